/*
 * Wraps one component instance opened through the C dispatch table and owns that instance until
 * destruction. open checks the result and builds the wrapper, whose constructor reads each
 * parameter's info once. Value, text, preset and state calls pass straight to the table using the
 * stored handle. Output structs and buffers start zeroed or preset, and the statuses of the query
 * calls are not passed back to callers.
 */
#include "HostedUnit.h"

#include "platform/CText.h"

// A non-OK status and an OK status with a null handle are both failures, and either one is
// reported through describe.
std::unique_ptr<HostedUnit> HostedUnit::open (const MvUnitInterface& api, juce::String& error)
{
    MvUnit* unit = nullptr;
    const auto status = api.open (&unit);
    if (status != MV_OK || unit == nullptr)
    {
        error = "cannot open the plug-in: " + describe (status);
        return nullptr;
    }
    // The constructor is private, so the object is built with new here.
    return std::unique_ptr<HostedUnit> (new HostedUnit (api, unit));
}

HostedUnit::HostedUnit (const MvUnitInterface& api, MvUnit* u)
    : table (api)
    , unit (u)
{
    // The list is sized from the component's count. A parameter whose info call fails is left out,
    // so params can be shorter than that count.
    std::vector<uint32_t> ids (table.parameterCount (unit));
    if (!ids.empty())
        table.parameterList (unit, ids.data(), static_cast<uint32_t> (ids.size()));
    for (const auto id : ids)
    {
        MvParameterInfo info {};
        if (table.parameterInfo (unit, id, &info) == MV_OK)
            params.push_back (info);
    }
}

// Copying is deleted, so each instance is closed once, by its one owner.
HostedUnit::~HostedUnit() { table.close (unit); }

MvUnitProperties HostedUnit::properties() const
{
    // The struct starts zeroed, and the call's status is not looked at.
    MvUnitProperties p {};
    table.getProperties (unit, &p);
    return p;
}

const MvParameterInfo* HostedUnit::findParameter (const juce::String& identifier) const
{
    // The exact pass runs first, so "cutoff" finds "cutoff" even when "CUTOFF" also exists. Only
    // when there is no exact match does the case-insensitive pass run, and two case-insensitive
    // matches give null.
    for (const auto& p : params)
        if (identifier == CText::read (p.identifier))
            return &p;

    const MvParameterInfo* match = nullptr;
    for (const auto& p : params)
        if (identifier.equalsIgnoreCase (CText::read (p.identifier)))
        {
            if (match != nullptr)
                return nullptr;
            match = &p;
        }
    return match;
}

float HostedUnit::value (const MvParameterInfo& p) const
{
    // The value starts at 0, and the call's status is not passed on. plain below works the same
    // way.
    float v = 0.0f;
    table.getParameter (unit, p.id, &v);
    return v;
}

float HostedUnit::plain (const MvParameterInfo& p, float hostValue) const
{
    float v = 0.0f;
    table.plainFromValue (unit, p.id, hostValue, &v);
    return v;
}

juce::String HostedUnit::valueText (const MvParameterInfo& p, float hostValue) const
{
    // The ABI always NUL-terminates, so text longer than 255 bytes comes back cut short rather
    // than overrunning the buffer.
    char text[256] = {};
    table.stringFromValue (unit, p.id, hostValue, text, sizeof (text));
    return CText::read (text);
}

juce::StringArray HostedUnit::presetNames() const
{
    juce::StringArray names;
    const auto n = table.presetCount (unit);
    for (uint32_t i = 0; i < n; ++i)
    {
        char text[256] = {};
        table.presetName (unit, i, text, sizeof (text));
        names.add (CText::read (text));
    }
    return names;
}

int HostedUnit::currentPreset() const
{
    // The index starts at -1, which is what comes back if the call leaves it unchanged.
    int32_t index = -1;
    table.getCurrentPreset (unit, &index);
    return index;
}

MvStatus HostedUnit::initialize (double sampleRate, int channels, int maxFrames)
{
    MvStreamFormat format {};
    format.sampleRate = sampleRate;
    // Input and output get the same channel count, as befits processing in place.
    format.inputChannels = static_cast<uint32_t> (channels);
    format.outputChannels = static_cast<uint32_t> (channels);
    format.maxFrames = static_cast<uint32_t> (maxFrames);
    return table.initialize (unit, &format);
}

MvStatus HostedUnit::render (float* const* channels, int numChannels, int frames)
{
    return table.render (unit, channels, static_cast<uint32_t> (numChannels), static_cast<uint32_t> (frames));
}

juce::MemoryBlock HostedUnit::classInfo() const
{
    uint32_t size = 0;
    // The first call, with no buffer, only learns the size. A size of 0 returns an empty block,
    // and a failed second call empties the block.
    table.getClassInfo (unit, nullptr, 0, &size);
    juce::MemoryBlock data (size);
    if (size > 0 && table.getClassInfo (unit, data.getData(), size, &size) != MV_OK)
        data.reset();
    return data;
}

MvStatus HostedUnit::restoreClassInfo (const juce::MemoryBlock& data)
{
    return table.setClassInfo (unit, data.getData(), static_cast<uint32_t> (data.getSize()));
}

juce::String HostedUnit::describe (MvStatus status)
{
    switch (status)
    {
        case MV_OK:
            return "no error";
        case MV_ERR_BAD_ARGUMENT:
            return "bad argument";
        case MV_ERR_FORMAT_NOT_SUPPORTED:
            return "channel configuration or sample rate not supported";
        case MV_ERR_UNINITIALIZED:
            return "not initialised";
        case MV_ERR_TOO_MANY_FRAMES:
            return "block longer than initialised for";
        case MV_ERR_INVALID_PARAMETER:
            return "no such parameter";
        case MV_ERR_INVALID_VALUE:
            return "not a value of that parameter";
        case MV_ERR_OUT_OF_RANGE:
            return "outside the range of that parameter";
        case MV_ERR_INVALID_PRESET:
            return "no such program";
        case MV_ERR_INVALID_STATE:
            return "state unreadable or of another plug-in";
        case MV_ERR_NO_EDITOR:
            return "no editor";
        case MV_ERR_BUFFER_TOO_SMALL:
            return "buffer too small";
        case MV_ERR_FAILED:
            return "internal failure";
        default:
            // A code not listed here, including one from a newer component, shows as its number.
            return "error " + juce::String (status);
    }
}
