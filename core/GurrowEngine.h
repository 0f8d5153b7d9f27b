#pragma once

#include "core/EngineFrame.h"
#include "core/ParamDef.h"

#include <vector>

/** The blown-bottle resonator effect.

    The parameter table's order is the engine's contract: the engine reads
    ParamDef i through entry i of its ParamCache. */
class GurrowEngine final : public EngineFrame<GurrowEngine>
{
public:
    /** Indices into paramDefs(). */
    enum Param : int
    {
        pBlow,
        pAirspeed,
        pNeck,
        pDeepres,
        pHollowbass,
        pWhistle,
        pPulserate,
        pAirflow,
        pSwirl,
        pTurbulence,
        pGurgle,
        pSubblow,
        pOverdrive,
        pGlassres,
        pScream,
        pPressurebtn,
        pCork,
        pMorphjuice,
        pLiquid,
        pHollowecho,
        pMix,
        pSpread,
        pEchotime,
        pEchodamp,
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
    friend class EngineFrame<GurrowEngine>;

    // Per-block and per-sample work, called by the frame's block skeleton.
    void beginBlock();
    void processSample (float& left, float& right);
    void traceValues (float& lfoPoint, float& modPoint) const;
    void publishBlock();
};
