#pragma once

#include "core/ParamUtil.h"
#include "support/TreeHost.h"

#include <vector>

/** An engine with its own parameter tree, bound and prepared, for tests and
    benchmarks: set parameters by id in plain units, apply presets, run blocks. */
template<class Engine>
class EngineRig
{
public:
    explicit EngineRig (double sampleRate = 48000.0, int blockSize = 512)
        : host (layout())
    {
        ParamUtil::bindCache (engine.cache, host.tree, Engine::paramDefs(), {});
        engine.prepare (sampleRate, blockSize);
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        ParamUtil::addParams (l, Engine::paramDefs(), {}, {});
        return l;
    }

    /** Sets a parameter in plain units (limited to its range), as a host would. */
    void set (const char* id, float plainValue)
    {
        auto* p = host.tree.getParameter (id);
        jassert (p != nullptr);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    /** Writes a raw value straight into the tree's atomic, bypassing the range
        (for toggles at exactly 0.5, or non-finite values). */
    void setRaw (const char* id, float rawValue) { host.tree.getRawParameterValue (id)->store (rawValue); }

    void applyPreset (int index)
    {
        ParamUtil::applyPreset (host.tree, Engine::paramDefs(), {}, Engine::presets()[static_cast<size_t> (index)]);
    }

    /** Processes the two buffers in place, in blocks of at most blockSize. */
    void run (std::vector<float>& left, std::vector<float>& right, int blockSize = 512)
    {
        const int n = static_cast<int> (left.size());
        for (int start = 0; start < n; start += blockSize)
        {
            const int count = std::min (blockSize, n - start);
            engine.process (left.data() + start, right.data() + start, count);
        }
    }

    TreeHost host;
    Engine engine;
};
