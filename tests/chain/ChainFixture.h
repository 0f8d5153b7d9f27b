#pragma once

#include "chain/ChainProcessor.h"
#include "core/GurrowEngine.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "support/EngineRig.h"
#include "support/ProcessorCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** A prepared chain and what its tests compare it with: every raw value by
    identifier, and each stage's engine run alone. */
class ChainFixture : public ::testing::Test
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

protected:
    ChainFixture() { chain.prepareToPlay (rate, blockSize); }

    /** Every raw value of the tree, in parameter order. */
    static std::vector<float> raws (ChainProcessor& p)
    {
        std::vector<float> values;
        for (auto* param : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                values.push_back (p.apvts.getRawParameterValue (ranged->getParameterID())->load());
        return values;
    }

    /** The raw values of one stage, in ParamDef order. */
    static std::vector<float> stageRaws (ChainProcessor& p, int stage)
    {
        std::vector<float> values;
        for (const auto& def : p.defs (stage))
            values.push_back (p.apvts.getRawParameterValue (prefixes[stage] + def.id)->load());
        return values;
    }

    /** The raw values of an engine's own tree, in ParamDef order. */
    template<class E>
    static std::vector<float> rigRaws (EngineRig<E>& r)
    {
        std::vector<float> values;
        for (const auto& def : E::paramDefs())
            values.push_back (r.host.tree.getRawParameterValue (def.id)->load());
        return values;
    }

    float raw (const juce::String& id) { return chain.apvts.getRawParameterValue (id)->load(); }
    void setRaw (const juce::String& id, float value) { chain.apvts.getRawParameterValue (id)->store (value); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        chain.processBlock (buffer, midi);
    }

    /** One stage's engine alone with its own tree at the given preset,
        prepared like the chain, with the raw values it reads. */
    template<class E>
    static std::unique_ptr<EngineRig<E>> rig (int preset)
    {
        auto r = std::make_unique<EngineRig<E>> (rate, blockSize);
        r->applyPreset (preset);
        return r;
    }

    /** Three engines alone at the given stage presets, run in the order of
        the given stage list (stages off left out). */
    struct Reference
    {
        Reference (const int presets[numStages])
            : tamsel (rig<TamselEngine> (presets[0]))
            , vorsk (rig<VorskEngine> (presets[1]))
            , gurrow (rig<GurrowEngine> (presets[2]))
        {
        }

        EngineBase& engine (int stage)
        {
            if (stage == 0)
                return tamsel->engine;
            if (stage == 1)
                return vorsk->engine;
            return gurrow->engine;
        }

        void run (const int32_t (&order)[numStages], const bool on[numStages], float* left, float* right, int n)
        {
            for (const int stage : order)
                if (on[stage])
                    engine (stage).process (left, right, n);
        }

        std::unique_ptr<EngineRig<TamselEngine>> tamsel;
        std::unique_ptr<EngineRig<VorskEngine>> vorsk;
        std::unique_ptr<EngineRig<GurrowEngine>> gurrow;
    };

    ChainProcessor chain;
};
