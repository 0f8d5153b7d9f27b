// `marvane render` of a file gives exactly what the processor gives when it
// runs the same input directly, block for block.

#include "AudioFiles.h"
#include "HostRun.h"
#include "support/ProcessorNamed.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// One test setting: the plug-in, mono or stereo, the block size given to --block and to the direct
// run, and at most one parameter assignment.
struct Case
{
    const char* plugin;
    int channels;
    int block;
    const char* set; // one --set, nullptr for none
};

// Lets gtest print a Case readably in failure messages, e.g. 'Tamsel FX, 2 channel(s), block 100,
// --set cutoff1=900'.
void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.plugin << ", " << c.channels << " channel(s), block " << c.block << (c.set != nullptr ? ", --set " : "")
        << (c.set != nullptr ? c.set : "");
}

juce::AudioBuffer<float> inputSignal (int channels, int frames)
{
    juce::AudioBuffer<float> b (channels, frames);
    // A fixed seed: every run of the test sees the same signal.
    juce::Random random (7);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const double t = i / 44100.0;
            // A noise burst in the first 10 ms of every 100 ms, up to ±0.25, on top of a 0.4 sine
            // at 90 Hz on channel 0 and 150 Hz on channel 1.
            const double burst = std::fmod (t, 0.1) < 0.01 ? 0.5 * (random.nextDouble() - 0.5) : 0.0;
            b.setSample (c,
                         i,
                         static_cast<float> (
                             0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (90.0 + 60.0 * c) * t) + burst));
        }
    return b;
}

/** What the processor gives for the input plus `tailFrames` of silence, in
    blocks of `block`, set up as the component client sets it up. */
juce::AudioBuffer<float> runDirect (const Case& c, juce::AudioBuffer<float> audio, int tailFrames)
{
    auto p = processorNamed (c.plugin);
    const auto set = c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The same channel set on input and output; a refusal is reported but the run goes on.
    EXPECT_TRUE (p->setBusesLayout (layout));
    if (c.set != nullptr)
    {
        const juce::String assignment (c.set);
        // Splits at the first '=' only, so 'order=Vorsk > Tamsel > Gurrow' gives id 'order' and
        // the text after it, which getValueForText turns into the parameter's value.
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        bool found = false;
        for (auto* param : p->getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param);
                withId != nullptr && withId->paramID == id)
            {
                param->setValueNotifyingHost (
                    param->getValueForText (assignment.fromFirstOccurrenceOf ("=", false, false)));
                found = true;
            }
        EXPECT_TRUE (found) << id;
    }
    p->setRateAndBufferSizeDetails (44100.0, c.block);
    // Prepared at 44.1 kHz, the rate in.wav is written with, and with the case's block.
    p->prepareToPlay (44100.0, c.block);

    const int inputFrames = audio.getNumSamples();
    // Keeps the input and appends tailFrames of zeros, the silence that --tail adds after the
    // file.
    audio.setSize (c.channels, inputFrames + tailFrames, true, true);
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += c.block)
    {
        // A view into audio starting at start, so the processor works in place; the last block is
        // shorter, e.g. 15435 frames at block 4096 end with a block of 3147.
        juce::AudioBuffer<float> view (
            audio.getArrayOfWritePointers(), c.channels, start, std::min (c.block, audio.getNumSamples() - start));
        p->processBlock (view, midi);
    }
    return audio;
}
} // namespace

class RenderMatchesProcessor : public HostFixture, public ::testing::WithParamInterface<Case>
{
};

TEST_P (RenderMatchesProcessor, SampleForSample)
{
    const auto& c = GetParam();
    const int frames = 11025; // 0.25 s
    // 0.1 s at 44.1 kHz, matching --tail 0.1.
    const int tailFrames = 4410;
    const auto input = inputSignal (c.channels, frames);

    {
        juce::FileOutputStream stream (file ("in.wav"));
        ASSERT_TRUE (AudioFiles::writeWav (stream, input, 44100.0));
    }
    juce::StringArray args {
        "render", c.plugin, "in.wav", "out.wav", "--block", juce::String (c.block), "--tail", "0.1"
    };
    if (c.set != nullptr)
        args.addArray ({ "--set", c.set });
    const auto result = run (args);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto rendered = AudioFiles::read (file ("out.wav"));
    EXPECT_EQ (rendered.sampleRate, 44100.0);
    // runDirect takes input by value, so the buffer written to in.wav stays as it was.
    const auto expected = runDirect (c, input, tailFrames);
    ASSERT_EQ (rendered.samples.getNumChannels(), c.channels);
    ASSERT_EQ (rendered.samples.getNumSamples(), frames + tailFrames);

    double energy = 0.0;
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
        {
            // Exact equality: marvane must give the processor the same samples in the same blocks,
            // not merely close ones.
            ASSERT_EQ (rendered.samples.getSample (ch, i), expected.getSample (ch, i))
                << "channel " << ch << ", sample " << i;
            energy += expected.getSample (ch, i) * expected.getSample (ch, i);
        }
    EXPECT_GT (energy, 1.0); // the comparison saw sound, not silence
}

INSTANTIATE_TEST_SUITE_P (Blocks,
                          RenderMatchesProcessor,
                          ::testing::Values (Case { "Tamsel FX", 2, 1, nullptr },
                                             Case { "Tamsel FX", 2, 100, "cutoff1=900" },
                                             Case { "Tamsel FX", 2, 4096, nullptr },
                                             Case { "Tamsel FX", 1, 1, nullptr },
                                             Case { "Tamsel FX", 1, 100, "cutoff1=900" },
                                             Case { "Tamsel FX", 1, 4096, nullptr },
                                             Case { "Vorsk FX", 1, 100, nullptr },
                                             Case { "Gurrow FX", 2, 100, nullptr },
                                             Case { "Marvane Chain", 2, 100, "order=Vorsk > Tamsel > Gurrow" },
                                             Case { "Marvane Chain", 1, 4096, nullptr }),
                          [] (const auto& info)
                          {
                              // Names such as MarvaneChainStereoBlock100WithSet; the plug-in
                              // name's blanks are removed, since gtest names allow only letters,
                              // digits and underscores.
                              return juce::String (info.param.plugin).removeCharacters (" ").toStdString() +
                                     (info.param.channels == 1 ? "Mono" : "Stereo") + "Block" +
                                     std::to_string (info.param.block) + (info.param.set != nullptr ? "WithSet" : "");
                          });
