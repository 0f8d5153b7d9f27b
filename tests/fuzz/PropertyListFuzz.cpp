// Arbitrary bytes as a property list (a host's class-info dictionary, a
// state file, a bundle's Info.plist): reading never fails unsafely, and
// whatever reads as a value writes back and reads again as the same value.

#include "platform/PropertyList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Compares two values by structure. Objects must hold the same property names in the same order,
// so a dictionary whose keys come back reordered counts as different. Arrays are compared element
// by element. Int and int64 are one kind here, compared as 64-bit, so a small integer that reads
// back as int64 still matches. Any kind of value not handled below makes the result false, unless
// both sides are void.
bool same (const juce::var& a, const juce::var& b)
{
    if (auto* objectA = a.getDynamicObject())
    {
        auto* objectB = b.getDynamicObject();
        if (objectB == nullptr)
            return false;
        const auto& pa = objectA->getProperties();
        const auto& pb = objectB->getProperties();
        if (pa.size() != pb.size())
            return false;
        for (int i = 0; i < pa.size(); ++i)
            if (pa.getName (i) != pb.getName (i) || !same (*pa.getVarPointerAt (i), *pb.getVarPointerAt (i)))
                return false;
        return true;
    }
    if (auto* arrayA = a.getArray())
    {
        auto* arrayB = b.getArray();
        if (arrayB == nullptr || arrayA->size() != arrayB->size())
            return false;
        for (int i = 0; i < arrayA->size(); ++i)
            if (!same (arrayA->getReference (i), arrayB->getReference (i)))
                return false;
        return true;
    }
    if (auto* blockA = a.getBinaryData())
    {
        // Not MemoryBlock's ==, which hands memcmp null for empty blocks.
        auto* blockB = b.getBinaryData();
        // The isEmpty test keeps memcmp from ever being called for zero-length blocks.
        return blockB != nullptr && blockA->getSize() == blockB->getSize() &&
               (blockA->isEmpty() || std::memcmp (blockA->getData(), blockB->getData(), blockA->getSize()) == 0);
    }
    if (a.isBool())
        return b.isBool() && static_cast<bool> (a) == static_cast<bool> (b);
    if (a.isInt() || a.isInt64())
        return (b.isInt() || b.isInt64()) && static_cast<juce::int64> (a) == static_cast<juce::int64> (b);
    if (a.isDouble())
        return b.isDouble() && static_cast<double> (a) == static_cast<double> (b);
    if (a.isString())
        return b.isString() && a.toString() == b.toString();
    return a.isVoid() && b.isVoid();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Input the parser cannot read comes back void and ends the run with no finding.
    const auto value = PropertyList::parse (data, size);
    if (value.isVoid())
        return 0;

    const auto text = PropertyList::toXml (value);
    // The round trip is only required of written text within PropertyList::maxBytes; longer text
    // ends the run unchecked.
    if (text.getNumBytesAsUTF8() > PropertyList::maxBytes)
        return 0;
    if (!same (value, PropertyList::parse (text)))
    {
        // The written XML is printed before abort so that the logged crash shows what failed to
        // read back.
        std::fprintf (stderr, "property list does not read back as written:\n%s\n", text.toRawUTF8());
        std::abort();
    }
    return 0;
}
