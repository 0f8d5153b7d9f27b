// The two exported factories of one component library. Compiled into each
// component with its identity: MARVANE_UNIT_EXPORT_PREFIX (the product name
// with blanks as underscores), MARVANE_UNIT_SUBTYPE and MARVANE_UNIT_MANUFACTURER
// (four characters each) and MARVANE_UNIT_VERSION (0xMMMMmmbb). Everything else
// in the library is hidden by its version script.

#include "platform/UnitClient.h"

#define MARVANE_JOIN_(a, b) a##b
#define MARVANE_JOIN(a, b) MARVANE_JOIN_ (a, b)
#define MARVANE_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
constexpr uint32_t fourCharCode (const char (&code)[5])
{
    return MV_FOURCC (static_cast<unsigned char> (code[0]),
                      static_cast<unsigned char> (code[1]),
                      static_cast<unsigned char> (code[2]),
                      static_cast<unsigned char> (code[3]));
}

constexpr MvComponentDescription ownDescription { fourCharCode ("aufx"),
                                                  fourCharCode (MARVANE_UNIT_SUBTYPE),
                                                  fourCharCode (MARVANE_UNIT_MANUFACTURER),
                                                  MARVANE_UNIT_VERSION };
} // namespace

MARVANE_EXPORT const MvUnitInterface* JuceAUFactory (const MvComponentDescription* description)
{
    return UnitClient::factory (description, ownDescription);
}

MARVANE_EXPORT const MvUnitInterface* MARVANE_JOIN (MARVANE_UNIT_EXPORT_PREFIX,
                                                    AUFactory) (const MvComponentDescription* description)
{
    return UnitClient::factory (description, ownDescription);
}
