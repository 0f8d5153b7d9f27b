/*
 * Runs `marvane info`: opens the plug-in with the shared setup options, applies them, gathers its
 * properties, parameters and programs into one juce::var tree, and prints that tree either as JSON
 * or as a header and two tables. The text form reads the header values, current texts and choices
 * back from the same tree, so both outputs show the same values.
 */
#include "CommandError.h"
#include "Commands.h"
#include "ParameterTexts.h"
#include "TerminalText.h"
#include "UnitSetup.h"

#include "platform/CText.h"

#include <cstdio>

namespace
{
// The root object belongs to the reference-counted var `result`, so it lives on after this
// returns; every nested object is handed to a var the same way.
juce::var describe (const LoadedPlugin& plugin)
{
    auto& unit = *plugin.unit;
    const auto props = unit.properties();
    const auto& d = plugin.bundle.description;

    auto* root = new juce::DynamicObject();
    juce::var result (root);
    root->setProperty ("name", plugin.bundle.name);
    root->setProperty ("processor", CText::read (props.name));
    root->setProperty ("version", plugin.bundle.versionText);
    root->setProperty ("factory", plugin.bundle.factoryName);
    root->setProperty ("type", ComponentBundle::codeText (d.type));
    root->setProperty ("subtype", ComponentBundle::codeText (d.subtype));
    root->setProperty ("manufacturer", ComponentBundle::codeText (d.manufacturer));
    root->setProperty ("bundle", plugin.bundle.folder.getFullPathName());
    root->setProperty ("tailSeconds", props.tailSeconds);
    root->setProperty ("latencySeconds", props.latencySeconds);
    // True when the plug-in has any MIDI input or output.
    root->setProperty ("midi", props.midiInputs + props.midiOutputs > 0);
    root->setProperty ("editor", props.hasEditor != 0);

    juce::Array<juce::var> params;
    for (const auto& p : unit.parameters())
    {
        // The value is read once and used for the plain value and both texts; "text" and
        // "valueText" carry the same string.
        const auto current = unit.value (p);
        auto* o = new juce::DynamicObject();
        o->setProperty ("index", p.index);
        o->setProperty ("id", CText::read (p.identifier));
        o->setProperty ("hostId", static_cast<juce::int64> (p.id));
        o->setProperty ("name", CText::read (p.name));
        o->setProperty ("min", p.plainMin);
        o->setProperty ("max", p.plainMax);
        o->setProperty ("default", p.plainDefault);
        o->setProperty ("defaultText", unit.valueText (p, p.defaultValue));
        o->setProperty ("value", unit.plain (p, current));
        o->setProperty ("text", unit.valueText (p, current));
        o->setProperty ("valueText", unit.valueText (p, current));
        o->setProperty ("steps", static_cast<int> (p.numSteps));
        o->setProperty ("automatable", (p.flags & MV_PARAM_AUTOMATABLE) != 0);
        juce::Array<juce::var> choices;
        for (const auto& c : ParameterTexts::choices (unit, p))
        {
            auto* choice = new juce::DynamicObject();
            choice->setProperty ("value", c.plain);
            choice->setProperty ("text", c.text);
            choices.add (juce::var (choice));
        }
        // "choices" is always an array, possibly empty, which the table code relies on when it
        // calls getArray.
        o->setProperty ("choices", choices);
        params.add (juce::var (o));
    }
    root->setProperty ("parameters", params);

    juce::Array<juce::var> programs;
    const auto names = unit.presetNames();
    for (int i = 0; i < names.size(); ++i)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("index", i);
        o->setProperty ("name", names[i]);
        programs.add (juce::var (o));
    }
    root->setProperty ("programs", programs);
    root->setProperty ("currentProgram", unit.currentPreset());
    return result;
}

/** JSON as JUCE writes it, with DEL and the C1 controls, which it leaves as
    they are, escaped too, so no string in it can steer a terminal, and lines
    ended by LF alone. */
std::string jsonText (const juce::var& info)
{
    // The multi-line form, whose CR LF line ends are cut down to LF below.
    const auto text = juce::JSON::toString (info, false).toStdString();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char> (text[i + 1]) : 0u;
        char buffer[8];
        // Only line-ending CRs are dropped here; a CR inside a string arrives already escaped as
        // \r.
        if (c == '\r') // JUCE ends its lines with CR LF; a CR in a string is written as \r
            continue;
        if (c == 0x7fu || (c == 0xc2u && next >= 0x80u && next < 0xa0u))
        {
            std::snprintf (buffer, sizeof (buffer), "\\u%04x", c == 0x7fu ? 0x7fu : next);
            out += buffer;
            // Skips the second byte of the pair just written; DEL has none.
            i += c == 0x7fu ? 0 : 1;
        }
        else
            out += static_cast<char> (c);
    }
    return out + "\n";
}
} // namespace

int Commands::info (const juce::StringArray& args)
{
    // Adds only the flag "json"; the positional count check runs after parsing.
    const auto line = CommandLine::parse (args, UnitSetup::withSetupOptions ({ {}, {}, { "json" } }));
    if (line.positional.size() != 1)
        throw UsageError ("usage: marvane info PLUGIN [--json]");

    // Opening comes before applying, since --state, --program and --set act on the loaded unit.
    auto plugin = UnitSetup::open (line.positional[0], line);
    UnitSetup::apply (plugin, line);
    const auto info = describe (plugin);

    if (line.has ("json"))
    {
        TerminalText::printRaw (jsonText (info));
        return 0;
    }

    TerminalText::printLine (plugin.bundle.name + " " + plugin.bundle.versionText + "  (" + info["type"].toString() +
                             " " + info["subtype"].toString() + " " + info["manufacturer"].toString() + ", factory " +
                             plugin.bundle.factoryName + ")");
    // The seconds are narrowed to float because `UnitSetup::plain` formats floats.
    TerminalText::printLine ("processor " + info["processor"].toString() + ", tail " +
                             UnitSetup::plain (static_cast<float> (static_cast<double> (info["tailSeconds"]))) +
                             " s, latency " +
                             UnitSetup::plain (static_cast<float> (static_cast<double> (info["latencySeconds"]))) +
                             " s, " + (static_cast<bool> (info["midi"]) ? "MIDI" : "no MIDI") + ", " +
                             (static_cast<bool> (info["editor"]) ? "editor" : "no editor yet"));
    TerminalText::printLine ({});

    const auto& params = plugin.unit->parameters();
    TerminalText::printLine ("Parameters (" + juce::String (static_cast<int> (params.size())) + "):");
    std::vector<juce::StringArray> rows { { "#", "id", "host id", "name", "range", "default", "value", "choices" } };
    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& p = params[i];
        // Index i matches because `describe` added the parameters in the order `parameters()`
        // gives them.
        const auto& described = info["parameters"][static_cast<int> (i)];
        juce::StringArray choices;
        for (const auto& c : *described["choices"].getArray())
            choices.add (c["text"].toString());
        rows.push_back ({ juce::String (p.index),
                          CText::read (p.identifier),
                          juce::String (static_cast<juce::int64> (p.id)),
                          CText::read (p.name),
                          UnitSetup::plain (p.plainMin) + " .. " + UnitSetup::plain (p.plainMax),
                          UnitSetup::plain (p.plainDefault) + "  (" + plugin.unit->valueText (p, p.defaultValue) + ")",
                          described["text"].toString(),
                          choices.joinIntoString (", ") });
    }
    TerminalText::printTable (rows);

    const auto names = plugin.unit->presetNames();
    const int current = plugin.unit->currentPreset();
    TerminalText::printLine ({});
    TerminalText::printLine ("Programs (" + juce::String (names.size()) + "):");
    // Clearing also removes the parameter header row, so the programs table is printed with none.
    rows.clear();
    for (int i = 0; i < names.size(); ++i)
        rows.push_back ({ juce::String (i), names[i] + (i == current ? "  (current)" : "") });
    TerminalText::printTable (rows);
    return 0;
}
