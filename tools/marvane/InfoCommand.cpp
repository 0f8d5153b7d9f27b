#include "CommandError.h"
#include "Commands.h"
#include "UnitSetup.h"

#include "platform/CText.h"

#include <iostream>

namespace
{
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
    root->setProperty ("midi", props.midiInputs + props.midiOutputs > 0);
    root->setProperty ("editor", props.hasEditor != 0);

    juce::Array<juce::var> params;
    for (const auto& p : unit.parameters())
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("index", p.index);
        o->setProperty ("id", CText::read (p.identifier));
        o->setProperty ("hostId", static_cast<juce::int64> (p.id));
        o->setProperty ("name", CText::read (p.name));
        o->setProperty ("min", p.plainMin);
        o->setProperty ("max", p.plainMax);
        o->setProperty ("default", p.plainDefault);
        o->setProperty ("defaultText", unit.valueText (p, p.defaultValue));
        o->setProperty ("value", unit.value (p) / std::max (1.0f, p.maxValue));
        o->setProperty ("valueText", unit.valueText (p, unit.value (p)));
        o->setProperty ("steps", static_cast<int> (p.numSteps));
        o->setProperty ("automatable", (p.flags & MV_PARAM_AUTOMATABLE) != 0);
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

void printTable (const std::vector<juce::StringArray>& rows)
{
    std::vector<int> widths;
    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
        {
            if (static_cast<size_t> (c) >= widths.size())
                widths.push_back (0);
            widths[static_cast<size_t> (c)] = std::max (widths[static_cast<size_t> (c)], row[c].length());
        }
    for (const auto& row : rows)
    {
        juce::String text ("  ");
        for (int c = 0; c < row.size(); ++c)
            text << (c + 1 < row.size() ? row[c].paddedRight (' ', widths[static_cast<size_t> (c)] + 2) : row[c]);
        std::cout << text.trimEnd() << "\n";
    }
}
} // namespace

int Commands::info (const juce::StringArray& args)
{
    const auto line = CommandLine::parse (args, UnitSetup::withSetupOptions ({ {}, {}, { "json" } }));
    if (line.positional.size() != 1)
        throw UsageError ("usage: marvane info PLUGIN [--json]");

    auto plugin = UnitSetup::open (line.positional[0], line);
    UnitSetup::apply (plugin, line);
    const auto info = describe (plugin);

    if (line.has ("json"))
    {
        std::cout << juce::JSON::toString (info, false).toStdString() << "\n";
        return 0;
    }

    std::cout << plugin.bundle.name << " " << plugin.bundle.versionText << "  (" << info["type"].toString() << " "
              << info["subtype"].toString() << " " << info["manufacturer"].toString() << ", factory "
              << plugin.bundle.factoryName << ")\n";
    std::cout << "processor " << info["processor"].toString() << ", tail "
              << UnitSetup::plain (static_cast<float> (static_cast<double> (info["tailSeconds"]))) << " s, latency "
              << UnitSetup::plain (static_cast<float> (static_cast<double> (info["latencySeconds"]))) << " s, "
              << (static_cast<bool> (info["midi"]) ? "MIDI" : "no MIDI") << ", "
              << (static_cast<bool> (info["editor"]) ? "editor" : "no editor yet") << "\n\n";

    const auto& params = plugin.unit->parameters();
    std::cout << "Parameters (" << static_cast<int> (params.size()) << "):\n";
    std::vector<juce::StringArray> rows { { "#", "id", "host id", "name", "range", "default" } };
    for (const auto& p : params)
        rows.push_back (
            { juce::String (p.index),
              CText::read (p.identifier),
              juce::String (static_cast<juce::int64> (p.id)),
              CText::read (p.name),
              UnitSetup::plain (p.plainMin) + " .. " + UnitSetup::plain (p.plainMax),
              UnitSetup::plain (p.plainDefault) + "  (" + plugin.unit->valueText (p, p.defaultValue) + ")" });
    printTable (rows);

    const auto names = plugin.unit->presetNames();
    const int current = plugin.unit->currentPreset();
    std::cout << "\nPrograms (" << names.size() << "):\n";
    rows.clear();
    for (int i = 0; i < names.size(); ++i)
        rows.push_back ({ juce::String (i), names[i] + (i == current ? "  (current)" : "") });
    printTable (rows);
    return 0;
}
