#pragma once

#include "platform/UnitAbi.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** The host side of one open component instance: a C++ face on the C
    interface, closing the instance when it goes. Message thread. */
class HostedUnit
{
public:
    /** Opens an instance; null with `error` set on failure. */
    static std::unique_ptr<HostedUnit> open (const MvUnitInterface& api, juce::String& error);
    ~HostedUnit();

    HostedUnit (const HostedUnit&) = delete;
    HostedUnit& operator= (const HostedUnit&) = delete;

    const MvUnitInterface& api() const { return table; }
    MvUnit* handle() const { return unit; }

    MvUnitProperties properties() const;

    /** Every parameter in the processor's order. */
    const std::vector<MvParameterInfo>& parameters() const { return params; }

    /** The parameter with that text identifier (exact, else the only one that
        matches ignoring case), or null. */
    const MvParameterInfo* findParameter (const juce::String& identifier) const;

    float value (const MvParameterInfo& p) const;

    /** A host value in the parameter's plain units (the units of plainMin,
        plainMax and plainDefault). */
    float plain (const MvParameterInfo& p, float hostValue) const;
    juce::String valueText (const MvParameterInfo& p, float hostValue) const;

    juce::StringArray presetNames() const;
    int currentPreset() const;

    MvStatus initialize (double sampleRate, int channels, int maxFrames);
    MvStatus render (float* const* channels, int numChannels, int frames);

    /** The class-info dictionary as XML property-list bytes. */
    juce::MemoryBlock classInfo() const;
    MvStatus restoreClassInfo (const juce::MemoryBlock& data);

    /** Runs the component library's message loop for about `ms` ms. */
    void idle (int ms) const { table.idle (ms); }

    /** A one-line description of a status code. */
    static juce::String describe (MvStatus status);

private:
    HostedUnit (const MvUnitInterface& api, MvUnit* unit);

    const MvUnitInterface& table;
    MvUnit* unit;
    std::vector<MvParameterInfo> params;
};
