#pragma once

#include <atomic>

/** An engine's display data for its panel. The audio thread writes it, the
    panel reads it on the message thread without a lock: every element and
    position is one relaxed 32-bit atomic, so a snapshot may mix older and
    newer samples but never holds a torn value. The levels and `hot` are
    exchanged once per block. */
struct Readout
{
    static constexpr int scopeSize = 4096;
    static constexpr int traceSize = 512;

    std::atomic<float> scope[scopeSize] {};    ///< (left + right) / 2 of the final output
    std::atomic<int> scopePos { 0 };           ///< next write index of scope
    std::atomic<float> lfoTrace[traceSize] {}; ///< one point every 256 samples
    std::atomic<float> modTrace[traceSize] {}; ///< one point every 256 samples, -1..1
    std::atomic<int> tracePos { 0 };           ///< next write index of both traces

    std::atomic<float> inPeak { 0.0f };       ///< block peak of the input as received
    std::atomic<float> outPeak { 0.0f };      ///< block peak of the final output
    std::atomic<float> engineMeter { 0.0f };  ///< engine-specific level
    std::atomic<float> squeakPeak { 0.0f };   ///< Tamsel only
    std::atomic<float> feedbackPeak { 0.0f }; ///< Tamsel only
    std::atomic<bool> hot { false };          ///< output peak above 0.85 of the ceiling
};
