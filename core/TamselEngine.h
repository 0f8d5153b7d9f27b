#pragma once

#include "core/EngineFrame.h"
#include "core/ParamDef.h"

#include <vector>

/** The filter, resonator and feedback effect.

    The parameter table's order is the engine's contract: the engine reads
    ParamDef i through entry i of its ParamCache. */
class TamselEngine final : public EngineFrame<TamselEngine>
{
public:
    /** Indices into paramDefs(). */
    enum Param : int
    {
        pCutoff1,
        pCutoff2,
        pResonance,
        pBandpass,
        pWarp,
        pMutation,
        pSpeed,
        pDepth,
        pShape,
        pSweep,
        pJitter,
        pSqueak,
        pFeedback,
        pDrive,
        pScream,
        pRespeak,
        pSquelch,
        pMorph,
        pTwist,
        pPinch,
        pMix,
        pSpread,
        pFbtime,
        pDamp,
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
    friend class EngineFrame<TamselEngine>;

    // Per-block and per-sample work, called by the frame's block skeleton.
    void beginBlock();
    void processSample (float& left, float& right);
    void traceValues (float& lfoPoint, float& modPoint) const;
    void publishBlock();
};
