#include "DemoPhrase.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double beat = 0.5; // seconds at 120 BPM
constexpr double bar = 4 * beat;

double midiHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** A small deterministic noise source (32-bit LCG), -1..1. */
struct Noise
{
    uint32_t state = 22222;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / 8388608.0 - 1.0;
    }
};

double kick (double t)
{
    if (t < 0.0 || t > 0.45)
        return 0.0;
    // Pitch falls from 150 to 45 Hz; the phase is the integral of it.
    const double phase = 2.0 * pi * (45.0 * t + (105.0 / 30.0) * (1.0 - std::exp (-30.0 * t)));
    return 0.9 * std::sin (phase) * std::exp (-7.0 * t);
}

double bassNote (double t, double hz)
{
    if (t < 0.0 || t > 0.24)
        return 0.0;
    // A saw through a one-step brightness envelope: the partials fade first.
    const double fade = std::exp (-6.0 * t); // partial k fades as fade^k
    double sum = 0.0, weight = fade;
    for (int k = 1; k <= 12; ++k, weight *= fade)
        sum += std::sin (2.0 * pi * hz * k * t) / k * weight;
    const double gate = std::min (1.0, t / 0.004) * std::min (1.0, (0.24 - t) / 0.02);
    return 0.35 * sum * gate;
}

double padVoice (double t, double hz, double detune)
{
    const double f = hz * detune;
    // A soft triangle-ish tone: odd partials, gently rolled off.
    return std::sin (2.0 * pi * f * t) + std::sin (6.0 * pi * f * t) / 9.0 + std::sin (10.0 * pi * f * t) / 25.0;
}
} // namespace

juce::AudioBuffer<float> DemoPhrase::render (double sampleRate, int channels, double seconds)
{
    const int frames = std::max (0, static_cast<int> (std::lround (seconds * sampleRate)));
    juce::AudioBuffer<float> out (juce::jlimit (1, 2, channels), frames);
    out.clear();

    // Bass line in eighths over A minor, F, G (one bar each); 0 is a rest.
    static const int bassLine[3][8] = {
        { 33, 33, 45, 33, 0, 33, 43, 45 },
        { 29, 29, 41, 29, 0, 29, 40, 41 },
        { 31, 31, 43, 31, 0, 38, 40, 43 },
    };
    static const int chords[3][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };

    Noise noise;
    double snareHp = 0.0, snarePrev = 0.0, hatPrev = 0.0;
    const double loop = 3 * bar;

    for (int i = 0; i < frames; ++i)
    {
        const double time = i / sampleRate;
        const double t = std::fmod (time, loop);
        const int barIndex = static_cast<int> (t / bar);
        const double inBar = t - barIndex * bar;
        const double inBeat = std::fmod (inBar, beat);
        const int beatIndex = static_cast<int> (inBar / beat);
        const double inEighth = std::fmod (inBar, beat / 2);
        const int eighth = static_cast<int> (inBar / (beat / 2));

        const double n = noise.next();

        // Drums: kick on 1 and 3 (and a pickup before bar 3), snare on 2 and 4,
        // closed hats on the off-beats.
        double drums = 0.0;
        if (beatIndex == 0 || beatIndex == 2)
            drums += kick (inBeat);
        if (barIndex == 1 && eighth == 7)
            drums += 0.6 * kick (inEighth);

        double snare = 0.0;
        if (beatIndex == 1 || beatIndex == 3)
        {
            snareHp = 0.7 * (snareHp + n - snarePrev);
            snare = (0.5 * snareHp * std::exp (-18.0 * inBeat) +
                     0.3 * std::sin (2.0 * pi * 190.0 * inBeat) * std::exp (-25.0 * inBeat));
        }
        snarePrev = n;

        double hat = 0.0;
        if (eighth % 2 == 1)
            hat = 0.18 * (n - hatPrev) * std::exp (-70.0 * inEighth);
        hatPrev = n;

        // Bass.
        const int note = bassLine[barIndex][eighth];
        const double bass = note > 0 ? bassNote (inEighth, midiHz (note)) : 0.0;

        // Pad: slow attack each bar, released before the bar ends.
        const double env = std::min (1.0, inBar / 0.6) * std::min (1.0, (bar - inBar) / 0.3);
        double padL = 0.0, padR = 0.0;
        for (const int chordNote : chords[barIndex])
        {
            const double hz = midiHz (chordNote);
            padL += padVoice (t, hz, 0.997);
            padR += padVoice (t, hz, 1.003);
        }
        padL *= 0.05 * env;
        padR *= 0.05 * env;

        // A lead blip on the last beat of each bar, for echoes and tails.
        double blip = 0.0;
        if (beatIndex == 3 && inBeat < 0.12)
            blip = 0.12 * (std::sin (2.0 * pi * midiHz (chords[barIndex][2] + 12) * inBeat) > 0.0 ? 1.0 : -1.0) *
                   std::exp (-25.0 * inBeat);

        const double centre = drums + snare + bass;
        const double left = centre + padL + 0.7 * hat + 0.4 * blip;
        const double right = centre + padR + 0.3 * hat + 0.8 * blip;

        // Gentle saturation keeps every peak below 0.9.
        const auto limit = [] (double x) { return static_cast<float> (0.89 * std::tanh (x)); };
        if (out.getNumChannels() == 2)
        {
            out.setSample (0, i, limit (left));
            out.setSample (1, i, limit (right));
        }
        else
        {
            out.setSample (0, i, static_cast<float> ((limit (left) + limit (right)) * 0.5f));
        }
    }
    return out;
}
