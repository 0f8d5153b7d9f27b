/*
 * Writes and reads the property-list dictionary a host keeps for an instance. write builds the
 * codes, the name and an optional state and serialises them as XML. read parses such text and
 * gives back the state only when the codes match the caller's.
 */
#include "platform/ClassInfo.h"

#include "platform/PropertyList.h"

juce::String ClassInfo::write (const Codes& codes, const juce::String& name, const juce::MemoryBlock& state)
{
    auto* dict = new juce::DynamicObject();
    juce::var root (dict);
    // read accepts only version 0, and takes a missing version as 0 too.
    dict->setProperty ("version", static_cast<juce::int64> (0));
    dict->setProperty ("type", static_cast<juce::int64> (codes.type));
    dict->setProperty ("subtype", static_cast<juce::int64> (codes.subtype));
    dict->setProperty ("manufacturer", static_cast<juce::int64> (codes.manufacturer));
    dict->setProperty ("name", name);
    // An empty state is left out, so read gives it back with hasState false.
    if (state.getSize() > 0)
        dict->setProperty ("jucePluginState", state);
    return PropertyList::toXml (root);
}

std::optional<ClassInfo::Saved> ClassInfo::read (const void* data, size_t size, const Codes& codes)
{
    const auto root = PropertyList::parse (data, size);
    auto* dict = root.getDynamicObject();
    if (dict == nullptr)
        return std::nullopt;

    const auto matches = [dict] (const char* key, uint32_t expected)
    {
        const auto& v = dict->getProperty (key);
        // Codes must be stored as numbers; a code stored as a string never matches.
        return (v.isInt() || v.isInt64()) && static_cast<juce::int64> (v) == static_cast<juce::int64> (expected);
    };
    if (!matches ("type", codes.type) || !matches ("subtype", codes.subtype) ||
        !matches ("manufacturer", codes.manufacturer))
        return std::nullopt;

    const auto& version = dict->getProperty ("version");
    if (!version.isVoid() && static_cast<juce::int64> (version) != 0)
        return std::nullopt;

    Saved saved;
    const auto& state = dict->getProperty ("jucePluginState");
    if (state.isVoid())
        return saved;
    // A state that is not binary data rejects the whole dictionary, while an absent state still
    // succeeds without a state.
    auto* block = state.getBinaryData();
    if (block == nullptr)
        return std::nullopt;
    saved.hasState = true;
    // An empty block is left as the empty state it already is: copying one
    // hands memcpy the block's null data pointer.
    if (block->getSize() > 0)
        saved.state = *block;
    return saved;
}
