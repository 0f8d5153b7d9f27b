// Component factories that misbehave, for the host's tests: each stands in
// for a bundle's factory function.

#include "platform/UnitAbi.h"

#include <stdexcept>

#define BAD_FACTORY extern "C" __attribute__ ((visibility ("default"))) const MvUnitInterface*

BAD_FACTORY throwsAnInt (const MvComponentDescription*) { throw 42; }

BAD_FACTORY throwsAnError (const MvComponentDescription*) { throw std::runtime_error ("no table today"); }

/** A table of the right version and size with no function in it. */
BAD_FACTORY answersWithNullEntries (const MvComponentDescription*)
{
    static MvUnitInterface table {};
    table.abiVersion = MV_UNIT_ABI_VERSION;
    table.structSize = sizeof (MvUnitInterface);
    return &table;
}

namespace
{
MvStatus openNothing (MvUnit**) { return MV_ERR_FAILED; }
void closeNothing (MvUnit*) {}
MvStatus propertiesOfNothing (MvUnit*, MvUnitProperties*) { return MV_ERR_FAILED; }
} // namespace

/** Every entry up to render set, render and what follows missing. */
BAD_FACTORY answersWithoutRender (const MvComponentDescription*)
{
    static MvUnitInterface table {};
    table.abiVersion = MV_UNIT_ABI_VERSION;
    table.structSize = sizeof (MvUnitInterface);
    table.open = openNothing;
    table.close = closeNothing;
    table.getProperties = propertiesOfNothing;
    table.supportsFormat = [] (MvUnit*, uint32_t, uint32_t) -> MvStatus { return MV_ERR_FAILED; };
    table.initialize = [] (MvUnit*, const MvStreamFormat*) -> MvStatus { return MV_ERR_FAILED; };
    table.uninitialize = [] (MvUnit*) {};
    table.reset = [] (MvUnit*) -> MvStatus { return MV_ERR_FAILED; };
    return &table;
}
