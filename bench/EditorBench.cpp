// Editor painting with JUCE's software renderer: a full paint of each single
// editor at its opening size (1344 x 707), and one timer tick: the tick's own
// work plus the repaint of the regions it invalidates. The argument is the
// program: 0 is each effect's first factory preset, 1 its "Init" preset. The
// scope's cost grows with how busy the signal is (a squealing preset draws
// its 1024-point glow strokes across the whole screen height).

#include "BenchMain.h"
#include "MarvaneEffects.h"
#include "core/GurrowEngine.h"
#include "core/TamselEngine.h"
#include "panel/PanelDisplay.h"
#include "single/GurrowProduct.h"
#include "single/SingleEditor.h"
#include "single/SingleProcessor.h"
#include "single/TamselProduct.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

/** A processor fed with a decaying chord, so that meters, traces and scope
    have something to show, and an editor over it. */
template<class E>
struct LiveEditor
{
    LiveEditor (const ProductDescriptor& product, int program)
        : processor (product)
    {
        processor.setCurrentProgram (program);
        processor.prepareToPlay (sampleRate, blockSize);
        for (int i = 0; i < 40; ++i)
            feed();
        editor.reset (dynamic_cast<SingleEditor<E>*> (processor.createEditor()));
        for (int i = 0; i < 8; ++i)
            editor->getPanel().tick();
    }

    void feed()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int i = 0; i < blockSize; ++i, ++t)
        {
            const float x = (float)t / (float)sampleRate;
            const float v =
                0.3f * std::sin (2.0f * 3.14159265f * 110.0f * x) + 0.2f * std::sin (2.0f * 3.14159265f * 164.8f * x);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    SingleProcessor<E> processor;
    std::unique_ptr<SingleEditor<E>> editor;
    long t = 0;
};

template<class E>
void fullPaint (benchmark::State& state, const ProductDescriptor& product)
{
    LiveEditor<E> live (product, (int)state.range (0));
    juce::Image image (
        juce::Image::RGB, live.editor->getWidth(), live.editor->getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        live.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

template<class E>
void timerTick (benchmark::State& state, const ProductDescriptor& product)
{
    LiveEditor<E> live (product, (int)state.range (0));
    auto& panel = live.editor->getPanel();
    juce::Image image (
        juce::Image::RGB, live.editor->getWidth(), live.editor->getHeight(), true, juce::SoftwareImageType());

    juce::RectangleList<int> regions;
    PanelMeters::forEachLiveRegion (
        product.layout, panel.getWidth(), panel.getHeight(), [&] (juce::Rectangle<int> r) { regions.add (r); });

    for (auto _ : state)
    {
        state.PauseTiming();
        live.feed();
        state.ResumeTiming();

        panel.tick();
        juce::Graphics g (image);
        g.reduceClipRegion (regions);
        live.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
/** The repaint under one knob whose face stays as it was (hovered, or a
    neighbour repainting): the panel paints only what lies beneath it. */
template<class E>
void knobRepaint (benchmark::State& state, const ProductDescriptor& product)
{
    LiveEditor<E> live (product, 0);
    auto& panel = live.editor->getPanel();
    auto* knob = panel.getChildComponent (0);
    juce::Image image (
        juce::Image::RGB, live.editor->getWidth(), live.editor->getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (knob->getBounds());
        live.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

/** The same repaint while the knob turns: a new value every paint, so the
    knob draws its turned face afresh each time. */
template<class E>
void knobTurn (benchmark::State& state, const ProductDescriptor& product)
{
    LiveEditor<E> live (product, 0);
    auto& panel = live.editor->getPanel();
    auto& knob = dynamic_cast<juce::Slider&> (*panel.getChildComponent (0));
    juce::Image image (
        juce::Image::RGB, live.editor->getWidth(), live.editor->getHeight(), true, juce::SoftwareImageType());
    int step = 0;
    for (auto _ : state)
    {
        step = (step + 1) % 100;
        knob.setValue (knob.proportionOfLengthToValue (step / 100.0), juce::dontSendNotification);
        juce::Graphics g (image);
        g.reduceClipRegion (knob.getBounds());
        live.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

} // namespace

// A full paint and a timer tick of every effect's editor (fullPaintTamsel,
// timerTickTamsel, ...); the knob repaints of Tamsel's (knobs that grow) and
// Gurrow's (knobs that only turn).
const bool registered = []
{
    Effects::forEach (
        [] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            const std::string name = Effects::productOf<E>().stageName;
            benchmark::RegisterBenchmark (("fullPaint" + name).c_str(),
                                          [] (benchmark::State& state)
                                          { fullPaint<E> (state, Effects::productOf<E>()); })
                ->Arg (0)
                ->Arg (1)
                ->Unit (benchmark::kMillisecond);
            benchmark::RegisterBenchmark (("timerTick" + name).c_str(),
                                          [] (benchmark::State& state)
                                          { timerTick<E> (state, Effects::productOf<E>()); })
                ->Arg (0)
                ->Arg (1)
                ->Unit (benchmark::kMillisecond);
        });
    return true;
}();

void knobRepaintTamsel (benchmark::State& state) { knobRepaint<TamselEngine> (state, tamselProduct); }
void knobRepaintGurrow (benchmark::State& state) { knobRepaint<GurrowEngine> (state, gurrowProduct); }
void knobTurnTamsel (benchmark::State& state) { knobTurn<TamselEngine> (state, tamselProduct); }
void knobTurnGurrow (benchmark::State& state) { knobTurn<GurrowEngine> (state, gurrowProduct); }

BENCHMARK (knobRepaintTamsel)->Unit (benchmark::kMillisecond);
BENCHMARK (knobRepaintGurrow)->Unit (benchmark::kMillisecond);
BENCHMARK (knobTurnTamsel)->Unit (benchmark::kMillisecond);
BENCHMARK (knobTurnGurrow)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
