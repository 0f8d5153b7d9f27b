// The file side of `marvane render`, without a plug-in: reading a 16-bit
// stereo WAV through the checked reader, writing 32-bit float WAV, and both
// in turn as render does, a chunk at a time. Ten seconds at 48 kHz per run,
// from and to files in the temporary folder (hot in the page cache, as a
// copy by another tool would find them). ns_per_sample is the time per
// stereo sample; compare `sox in.wav -e floating-point -b 32 out.wav` on the
// same file.

#include "AudioFiles.h"
#include "BenchMain.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int frames = 10 * 48000;
constexpr int chunk = 16384; // frames per read and write, as render uses them at --block 512

const juce::File& inputFile()
{
    static const juce::File file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("marvane-bench-in.wav");
        juce::AudioBuffer<float> signal (2, frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                signal.setSample (c, i, 0.5f * std::sin (0.01f * static_cast<float> (i * (c + 1))));
        juce::WavAudioFormat wav;
        f.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (f.createOutputStream().release(), sampleRate, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (signal, 0, frames);
        return f;
    }();
    return file;
}

juce::File outputFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("marvane-bench-out.wav");
}

void setCounters (benchmark::State& state)
{
    const auto samples = static_cast<double> (state.iterations()) * frames;
    state.counters["ns_per_sample"] =
        benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void read (benchmark::State& state)
{
    juce::AudioBuffer<float> buffer (2, chunk);
    for (auto _ : state)
    {
        auto input = AudioFiles::Input::open (inputFile());
        for (int start = 0; start < frames; start += chunk)
            input->read (buffer.getArrayOfWritePointers(), std::min (chunk, frames - start));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    setCounters (state);
}

void write (benchmark::State& state)
{
    juce::AudioBuffer<float> buffer (2, chunk);
    buffer.clear();
    for (auto _ : state)
    {
        juce::FileOutputStream stream (outputFile());
        stream.setPosition (0);
        stream.truncate();
        auto writer = AudioFiles::wavWriter (stream, sampleRate, 2);
        for (int start = 0; start < frames; start += chunk)
            writer->writeFromAudioSampleBuffer (buffer, 0, std::min (chunk, frames - start));
    }
    setCounters (state);
}

void copy (benchmark::State& state)
{
    juce::AudioBuffer<float> buffer (2, chunk);
    for (auto _ : state)
    {
        auto input = AudioFiles::Input::open (inputFile());
        juce::FileOutputStream stream (outputFile());
        stream.setPosition (0);
        stream.truncate();
        auto writer = AudioFiles::wavWriter (stream, sampleRate, 2);
        for (int start = 0; start < frames; start += chunk)
        {
            const int n = std::min (chunk, frames - start);
            input->read (buffer.getArrayOfWritePointers(), n);
            writer->writeFromAudioSampleBuffer (buffer, 0, n);
        }
    }
    setCounters (state);
}
} // namespace

BENCHMARK (read)->Name ("ReadWav16Stereo")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (write)->Name ("WriteFloatWavStereo")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (copy)->Name ("CopyWav16ToFloatWav")->Unit (benchmark::kMillisecond)->UseRealTime();

int main (int argc, char** argv)
{
    const int result = bench::runAll (argc, argv);
    inputFile().deleteFile();
    outputFile().deleteFile();
    return result;
}
