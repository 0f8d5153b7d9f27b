#pragma once

#include "core/EngineFrame.h"
#include "core/ParamDef.h"

#include <vector>

/** The crush effect.

    The parameter table's order is the engine's contract: the engine reads
    ParamDef i through entry i of its ParamCache. */
class VorskEngine final : public EngineFrame<VorskEngine>
{
public:
    /** Indices into paramDefs(). */
    enum Param : int
    {
        pSquash,
        pCutoff,
        pResonance,
        pZelpdrive,
        pSubdeep,
        pBandpass,
        pSpeed,
        pDepth,
        pPressure,
        pSqueeze,
        pPulse,
        pVorsk,
        pPunch,
        pSubbass,
        pScream,
        pLimiter,
        pSquelch,
        pJuice,
        pMorph,
        pClip,
        pMix,
        pSpread,
        pRelease,
        pLowcut,
        pInput,
        pOutput,
        pCeiling,
        pBypass,
        numParams
    };

    /** The 28 parameter definitions, in index order. */
    static const std::vector<ParamDef>& paramDefs();

    /** The factory presets; entry 1 is "Init" (every parameter at its default). */
    static const std::vector<FactoryPreset>& presets();

    void prepare (double sampleRate, int blockSize) override;
    void reset() override;

private:
    friend class EngineFrame<VorskEngine>;

    // Per-block and per-sample work, called by the frame's block skeleton.
    void beginBlock();
    void processSample (float& left, float& right);
    void traceValues (float& lfoPoint, float& modPoint) const;
    void publishBlock();
};
