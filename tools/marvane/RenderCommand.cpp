#include "AudioFiles.h"
#include "CommandError.h"
#include "Commands.h"
#include "DemoPhrase.h"
#include "OutputFile.h"
#include "Progress.h"
#include "UnitSetup.h"

#include <cmath>
#include <iostream>

namespace
{
juce::File argumentFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** The input as the plug-in will get it: stereo stays stereo, mono stays
    mono, and --mono folds any file to one channel (the mean of all). */
juce::AudioBuffer<float> toChannels (juce::AudioBuffer<float> audio, bool mono, const juce::String& path)
{
    if (!mono)
    {
        if (audio.getNumChannels() > 2)
            throw CommandError (path + " has " + juce::String (audio.getNumChannels()) +
                                " channels; the plug-ins take mono or stereo (or use --mono)");
        return audio;
    }
    if (audio.getNumChannels() == 1)
        return audio;
    juce::AudioBuffer<float> folded (1, audio.getNumSamples());
    const float scale = 1.0f / static_cast<float> (audio.getNumChannels());
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            sum += audio.getSample (c, i);
        folded.setSample (0, i, sum * scale);
    }
    return folded;
}
} // namespace

int Commands::render (const juce::StringArray& args)
{
    const auto line = CommandLine::parse (
        args, UnitSetup::withSetupOptions ({ { "rate", "block", "tail" }, {}, { "mono", "force" } }));
    if (line.positional.size() < 2 || line.positional.size() > 3)
        throw UsageError ("usage: marvane render PLUGIN [IN] OUT [options]");

    const bool haveInput = line.positional.size() == 3;
    const auto outPath = line.positional[line.positional.size() - 1];
    const auto out = argumentFile (outPath);
    if (!out.hasFileExtension ("wav"))
        throw UsageError ("OUT must be a .wav file, got " + outPath);

    const int block = line.integer ("block", 1, 65536).value_or (512);
    const auto rateOption = line.number ("rate", 8000.0, 384000.0);
    const auto tailOption = line.number ("tail", 0.0, 600.0);
    const bool mono = line.has ("mono");

    juce::Array<juce::File> inputs;
    if (haveInput)
        inputs.add (argumentFile (line.positional[1]));
    if (line.has ("state"))
        inputs.add (argumentFile (line.value ("state")));
    OutputFile output (out, inputs, line.has ("force"), AudioFiles::isOurWav);

    // The input, read whole before the plug-in opens.
    juce::AudioBuffer<float> audio;
    double sampleRate = 48000.0;
    if (haveInput)
    {
        auto file = AudioFiles::read (inputs[0]);
        if (rateOption && *rateOption != file.sampleRate)
            throw UsageError ("--rate applies to the demo phrase only; " + line.positional[1] + " is at " +
                              juce::String (file.sampleRate) + " Hz");
        sampleRate = file.sampleRate;
        audio = toChannels (std::move (file.samples), mono, line.positional[1]);
    }
    else
    {
        sampleRate = rateOption.value_or (48000.0);
        audio = DemoPhrase::render (sampleRate, mono ? 1 : 2);
    }
    const int channels = audio.getNumChannels();

    auto plugin = UnitSetup::open (line.positional[0], line);
    UnitSetup::apply (plugin, line);
    auto& unit = *plugin.unit;

    const auto status = unit.initialize (sampleRate, channels, block);
    if (status != MV_OK)
        throw CommandError (plugin.bundle.name + " refuses " + juce::String (channels) + " channel(s) at " +
                            juce::String (sampleRate) + " Hz: " + HostedUnit::describe (status));

    // The input followed by the tail, in silence.
    const double tailSeconds = tailOption.value_or (unit.properties().tailSeconds);
    const auto tailFrames = static_cast<int> (std::lround (tailSeconds * sampleRate));
    const int inputFrames = audio.getNumSamples();
    audio.setSize (channels, inputFrames + tailFrames, true, true, false);

    {
        Progress progress ("rendering " + plugin.bundle.name, audio.getNumSamples());
        for (int start = 0; start < audio.getNumSamples(); start += block)
        {
            const int n = std::min (block, audio.getNumSamples() - start);
            float* pointers[2] = { audio.getWritePointer (0, start), audio.getWritePointer (channels - 1, start) };
            const auto rendered = unit.render (pointers, channels, n);
            if (rendered != MV_OK)
                throw CommandError (plugin.bundle.name + " failed to render: " + HostedUnit::describe (rendered));
            progress.update (start + n);
        }
    } // the bar ends its line before anything else is printed

    output.write ([&] (juce::OutputStream& stream) { return AudioFiles::writeWav (stream, audio, sampleRate); });
    std::cout << "wrote " << out.getFullPathName() << " (" << channels << (channels == 1 ? " channel, " : " channels, ")
              << UnitSetup::plain (static_cast<float> (audio.getNumSamples() / sampleRate)) << " s at "
              << UnitSetup::plain (static_cast<float> (sampleRate)) << " Hz)\n";
    return 0;
}
