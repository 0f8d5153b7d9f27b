#pragma once

#include "core/ParamDef.h"
#include "core/Readout.h"

#include <atomic>

/** What the processors and panels know of an effect engine: prepare, reset,
    process a stereo block in place; the display data, the parameter cache and
    the panic flag.

    Threads: process() runs on the audio thread only; prepare() never runs
    concurrently with it. The editor's panic sets resetPending (atomic
    exchange); the next processed block serves it. */
class EngineBase
{
public:
    virtual ~EngineBase() = default;

    /** Sizes and clears delay lines and re-primes the smoother. Not on the
        audio thread while process() runs. */
    virtual void prepare (double sampleRate, int blockSize) = 0;

    /** Clears the signal state (filters, delay contents, envelopes). The LFO,
        the random generators, the smoother and the readout run on. */
    virtual void reset() = 0;

    /** Processes numSamples samples of two distinct buffers in place. */
    virtual void process (float* left, float* right, int numSamples) = 0;

    Readout readout;             ///< read by the panel on the message thread
    int traceCounter = 0;        ///< samples since the last trace point
    ParamCache cache;            ///< bound by the processor before the first block
    float sampleRate = 44100.0f; ///< Hz
    std::atomic<bool> resetPending { false };
};
