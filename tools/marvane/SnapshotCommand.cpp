/*
 * Implements "marvane snapshot": opens a plug-in's editor at a requested width, optionally shows a
 * stage and feeds it audio in real time, paints it into an RGBA buffer and saves that as a PNG
 * through PngFile. feed re-initializes the unit at 48000 Hz stereo and runs after the editor is
 * open and any stage is shown, so the displays have audio to reflect when painted.
 */
#include "CommandError.h"
#include "Commands.h"
#include "DemoPhrase.h"
#include "OutputFile.h"
#include "PngFile.h"
#include "TerminalText.h"
#include "UnitSetup.h"

namespace
{
/** Feeds `seconds` of the demo phrase through the plug-in at the pace of
    real time, serving the plug-in's message loop in between, so its meters,
    scope and traces move as they would in a host. */
void feed (LoadedPlugin& plugin, double seconds)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480; // 10 ms
    auto& unit = *plugin.unit;
    const auto status = unit.initialize (rate, 2, block);
    if (status != MV_OK)
        throw CommandError (plugin.bundle.name + " cannot be fed stereo audio: " + HostedUnit::describe (status));

    auto audio = DemoPhrase::render (rate, 2, seconds);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = std::min (block, audio.getNumSamples() - start);
        float* pointers[2] = { audio.getWritePointer (0, start), audio.getWritePointer (1, start) };
        if (unit.render (pointers, 2, n) != MV_OK)
            throw CommandError (plugin.bundle.name + " failed to render");
        // A block is due when its last frame would play. For start 4800 and n 480, that is started
        // + 110 ms. idle gets the time remaining, or 0 when rendering has fallen behind, so a late
        // block is not delayed further.
        const double due = started + 1000.0 * (start + n) / rate;
        unit.idle (std::max (0, static_cast<int> (due - juce::Time::getMillisecondCounterHiRes())));
    }
}
} // namespace

int Commands::snapshot (const juce::StringArray& args)
{
    const auto line = UnitSetup::parse (args, { { "width", "feed", "stage" }, {}, { "force" } });
    if (line.positional.size() != 2)
        throw UsageError ("usage: marvane snapshot PLUGIN OUT.png [--width W] [--feed SECONDS] [--stage N] [options]");
    const auto out = UnitSetup::argumentFile (line.positional[1], "OUT");
    if (!out.hasFileExtension ("png"))
        throw UsageError ("OUT must be a .png file, got " + line.positional[1]);
    // Without --width, 0 goes to editorOpen and the note about a changed width is skipped.
    const int width = line.integer ("width", 100, 8192).value_or (0);
    const double feedSeconds = line.number ("feed", 0.0, 600.0).value_or (0.0);
    const auto stage = line.integer ("stage", 0, 64);

    juce::Array<juce::File> inputs;
    if (line.has ("state"))
        inputs.add (UnitSetup::argumentFile (line.value ("state"), "--state"));
    OutputFile output (out, inputs, line.has ("force"), OwnFile::png);

    auto plugin = UnitSetup::open (line.positional[0], line);
    UnitSetup::apply (plugin, line);
    auto& unit = *plugin.unit;
    auto& api = unit.api();

    int32_t w = 0, h = 0;
    // The editor reports its actual size in w and h. The buffer and the PNG use that size, not the
    // width asked for.
    const auto opened = api.editorOpen (unit.handle(), width, 0, &w, &h);
    if (opened == MV_ERR_NO_EDITOR)
        throw CommandError (plugin.bundle.name + " has no editor yet");
    if (opened != MV_OK)
        throw CommandError (plugin.bundle.name + ": cannot open the editor: " + HostedUnit::describe (opened));
    if (width != 0 && w != width)
        TerminalText::printError ("note: --width " + juce::String (width) + " became " + juce::String (w) +
                                  " (the nearest width " + plugin.bundle.name + "'s editor takes)");

    // stage is optional, so --stage 0 still asks for page 0. With no --stage the editor stays on
    // the page it opened with.
    if (stage && api.editorShowPage (unit.handle(), *stage) != MV_OK)
        throw CommandError (plugin.bundle.name + "'s editor has no stage " + juce::String (*stage));
    if (feedSeconds > 0.0)
    {
        TerminalText::printError ("feeding " + plugin.bundle.name + " " +
                                  UnitSetup::plain (static_cast<float> (feedSeconds)) +
                                  " s of the demo phrase in real time (it takes that long)");
        feed (plugin, feedSeconds);
    }
    unit.idle (40); // one panel timer tick, so meters show the last blocks

    // The size is computed in size_t so a large editor's byte count cannot overflow int. The row
    // stride w * 4 is the tight packing that PngFile::write reads.
    std::vector<uint8_t> rgba (static_cast<size_t> (w) * static_cast<size_t> (h) * 4);
    const auto painted = api.editorPaint (unit.handle(), rgba.data(), w, h, w * 4);
    if (painted != MV_OK)
        throw CommandError (plugin.bundle.name + ": cannot paint the editor: " + HostedUnit::describe (painted));
    // Closed only after painting, once the pixels are in rgba.
    api.editorClose (unit.handle());

    output.write ([&] (juce::OutputStream& stream) { return PngFile::write (stream, rgba.data(), w, h); });
    TerminalText::printLine ("wrote " + output.target().getFullPathName() + " (" + juce::String (w) + " x " +
                             juce::String (h) + ")");
    return 0;
}
