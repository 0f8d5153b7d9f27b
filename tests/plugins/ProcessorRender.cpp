// The deliverables' processors run directly, for the host-level tests, which
// link a JUCE with plug-in hosting and so cannot hold the processors too.
//
//   marvane_processor_render PLUGIN CHANNELS BLOCK PROGRAM OUT
//
// renders RenderCase's input through PLUGIN ("Tamsel FX" ... "Marvane Chain")
// at RenderCase::sampleRate and writes the output to OUT as raw 32-bit floats,
// one channel after the other. Exit 0 on success, 1 with a message on error.

#include "RenderCase.h"

#include "tests/support/ProcessorNamed.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::cerr << "usage: marvane_processor_render PLUGIN CHANNELS BLOCK PROGRAM OUT\n";
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juce;

    auto processor = processorNamed (argv[1]);
    const int channels = juce::String (argv[2]).getIntValue();
    const int block = juce::String (argv[3]).getIntValue();
    const int program = juce::String (argv[4]).getIntValue();
    if (processor == nullptr || channels < 1 || channels > 2 || block < 1)
    {
        std::cerr << "marvane_processor_render: bad arguments\n";
        return 1;
    }

    if (!processor->setBusesLayout (RenderCase::layout (channels)))
    {
        std::cerr << "marvane_processor_render: layout refused\n";
        return 1;
    }
    processor->setCurrentProgram (program);
    processor->setRateAndBufferSizeDetails (RenderCase::sampleRate, block);
    processor->prepareToPlay (RenderCase::sampleRate, block);

    juce::AudioBuffer<float> audio (channels, RenderCase::frames);
    RenderCase::fill (audio);
    RenderCase::render (*processor, audio, block);
    processor->releaseResources();

    juce::FileOutputStream out { juce::File (argv[5]) };
    if (!out.openedOk() || !out.setPosition (0) || !out.truncate().wasOk())
    {
        std::cerr << "marvane_processor_render: cannot write " << argv[5] << "\n";
        return 1;
    }
    for (int c = 0; c < channels; ++c)
        out.write (audio.getReadPointer (c), sizeof (float) * static_cast<size_t> (RenderCase::frames));
    out.flush();
    return out.getStatus().wasOk() ? 0 : 1;
}
