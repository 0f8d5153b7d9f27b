/*
 * Explains what loading a saved processor state would do in a given plug-in. StatePolicy::read
 * decides, for each root index attribute and each stored element, what value loading takes and why
 * (the Taken cases). print turns that reading into a header line, a table of every parameter with
 * its stored, loaded and shown values, and then the warnings that warnings builds from the same
 * reading. Without a loadable owner, print still lists the stored entries but cannot judge them.
 */
#include "StateListing.h"

#include "TerminalText.h"
#include "UnitSetup.h"
#include "platform/CText.h"

#include <cmath>

namespace
{
using StatePolicy::Taken;

// Returns null when there is no owner or when loading or opening fails. print then lists without a
// plug-in.
std::unique_ptr<HostedUnit> openOwner (const ComponentBundle* owner)
{
    if (owner == nullptr)
        return nullptr;
    juce::String error;
    const auto* api = owner->load (error);
    return api != nullptr ? HostedUnit::open (*api, error) : nullptr;
}

/** A stored value: a plain number that a float holds as its shortest
    form, anything else quoted as it stands, "-" for none. */
juce::String storedText (const std::optional<juce::String>& text)
{
    if (!text)
        return "-";
    const auto number = StatePolicy::plainNumber (*text);
    // A plain number within the float range prints in the same shortest form as the loaded column.
    // A number beyond the range stays quoted as written.
    if (number && std::abs (*number) <= static_cast<double> (std::numeric_limits<float>::max()))
        return TerminalText::shortest (static_cast<float> (*number));
    return "'" + *text + "'";
}

/** What the plug-in shows for a legal plain value. */
juce::String shownText (const HostedUnit& unit, const MvParameterInfo& p, float plain)
{
    // The plain value goes back to the plug-in as text through valueFromString to get its host
    // value, and valueText then gives the display text. If the plug-in rejects the text, the bare
    // number is shown.
    float host = 0.0f;
    if (unit.api().valueFromString (unit.handle(), p.id, TerminalText::shortest (plain).toRawUTF8(), &host) != MV_OK)
        return TerminalText::shortest (plain);
    return unit.valueText (p, host);
}

/** A value loading gives, with the plug-in's text for it: "20000 (20 kHz)". */
juce::String valueAndText (const HostedUnit& unit, const MvParameterInfo& p, float plain)
{
    return TerminalText::shortest (plain) + " (" + shownText (unit, p, plain) + ")";
}

/** Why the value shown for an entry is not the one stored. */
juce::String note (Taken taken)
{
    switch (taken)
    {
        case Taken::limited:
            return " (limited to the range)";
        case Taken::stepped:
            return " (the nearest step)";
        case Taken::notANumber:
            return " (default: no plain number stored)";
        case Taken::noValue:
            return " (default: no value stored)";
        case Taken::asWritten:
        case Taken::replaced:
        case Taken::ignored:
            break;
    }
    return {};
}

juce::String quoted (const std::optional<juce::String>& text) { return text ? "'" + *text + "'" : juce::String ("-"); }
} // namespace

std::vector<StatePolicy::Parameter> StateListing::parameters (const HostedUnit& unit)
{
    std::vector<StatePolicy::Parameter> all;
    for (const auto& p : unit.parameters())
    {
        // A stepped parameter's legal values: numSteps of them, evenly from
        // the plain minimum to the maximum.
        const float interval = p.numSteps > 1 ? (p.plainMax - p.plainMin) / static_cast<float> (p.numSteps - 1) : 0.0f;
        // params keeps the unit's parameter order, so params[i] and unit.parameters()[i] describe
        // the same parameter. warnings and print both index the two lists alike.
        all.push_back ({ CText::read (p.identifier), p.plainMin, p.plainMax, interval, p.plainDefault });
    }
    return all;
}

juce::StringArray
StateListing::warnings (const juce::XmlElement& state, const HostedUnit& unit, const juce::String& pluginName)
{
    const auto& infos = unit.parameters();
    const auto params = parameters (unit);
    const auto reading = StatePolicy::read (state, params);

    juce::StringArray lines;
    // Each root index whose stored text is not a 32-bit whole number is loaded as 0 and gets its
    // own line.
    for (const auto& i : reading.indices)
        if (!i.asWritten)
            lines.add (i.name + " " + quoted (i.stored) + " is no whole number within 32 bits; " + i.name +
                       " 0 is taken");

    for (const auto& e : reading.entries)
    {
        // Ignored entries have no parameter behind them: either an element other than PARAM, or a
        // PARAM whose id the plug-in lacks.
        if (e.taken == Taken::ignored)
        {
            lines.add (e.tag != "PARAM" ? "the element <" + e.tag + "> holds no parameter; it is ignored"
                                        : "'" + e.id + "' = " + quoted (e.stored) + " is no parameter of " +
                                              pluginName + "; it is ignored");
            continue;
        }
        if (e.taken == Taken::asWritten)
            continue;

        // Every case past this point carries e.parameter, an index into both infos and params.
        const auto& p = infos[static_cast<size_t> (e.parameter)];
        const auto& range = params[static_cast<size_t> (e.parameter)];
        const auto taken = valueAndText (unit, p, e.value);
        const auto head = e.id + " = " + quoted (e.stored);
        switch (e.taken)
        {
            case Taken::replaced:
                lines.add (head + " is stored again further on; the last value stored is taken");
                break;
            case Taken::limited:
                lines.add (head + " is outside " + TerminalText::shortest (range.start) + " .. " +
                           TerminalText::shortest (range.end) + "; " + taken + " is taken");
                break;
            case Taken::stepped:
                lines.add (head + " lies between the values " + e.id + " takes; " + taken + " is taken");
                break;
            case Taken::notANumber:
                lines.add (head + " is no plain number; the default " + taken + " is taken");
                break;
            case Taken::noValue:
                lines.add (e.id + " has no value stored; the default " + taken + " is taken");
                break;
            case Taken::asWritten:
            case Taken::ignored:
                break;
        }
    }
    return lines;
}

void StateListing::warn (const juce::XmlElement& state,
                         const HostedUnit& unit,
                         const juce::String& pluginName,
                         const juce::File& file)
{
    for (const auto& line : warnings (state, unit, pluginName))
        TerminalText::printError ("warning: " + file.getFullPathName() + ": " + line);
}

void StateListing::print (const juce::XmlElement& state, const ComponentBundle* owner, const juce::File& file)
{
    const auto unit = openOwner (owner);
    const auto programs = unit != nullptr ? unit->presetNames() : juce::StringArray();
    const auto params = unit != nullptr ? parameters (*unit) : std::vector<StatePolicy::Parameter>();
    const auto reading = StatePolicy::read (state, params);

    // The root's attributes; an index as loading stores it.
    juce::String head = "state " + state.getTagName();
    // Each root attribute is printed. One that StatePolicy reads as an index shows the value
    // loading gives, plus the stored text when that differs. A program index is named from the
    // plug-in's presets when it is in range.
    for (int a = 0; a < state.getNumAttributes(); ++a)
    {
        const auto name = state.getAttributeName (a);
        const auto value = state.getAttributeValue (a);
        const StatePolicy::Index* index = nullptr;
        for (const auto& i : reading.indices)
            if (i.name == name)
                index = &i;
        if (index == nullptr)
        {
            head << ", " << name << " " << value;
            continue;
        }
        head << ", " << name << " " << index->value;
        if (!index->asWritten)
            head << " (stored '" << value << "')";
        else if (name == "program" && unit != nullptr)
            head << (index->value >= 0 && index->value < programs.size()
                         ? " (" + programs[index->value] + ")"
                         : " (no program of " + owner->name + ": no name)");
    }
    // Indices that loading uses but the root does not store are added with the value taken.
    for (const auto& index : reading.indices)
        if (!index.stored)
            head << ", " << index.name << " " << index.value << " (not stored)";
    TerminalText::printLine (head);

    std::vector<juce::StringArray> rows { { "#", "id", "stored", "loaded", "text" } };
    std::vector<bool> listed (reading.entries.size(), false);
    if (unit != nullptr)
    {
        const auto& infos = unit->parameters();
        for (size_t p = 0; p < infos.size(); ++p)
        {
            const auto& info = infos[p];
            // setBy gives the entry that sets this parameter, or a negative value when the state
            // sets none. In that case the instance keeps its current value.
            const int e = reading.setBy[p];
            if (e < 0)
            {
                // The value the instance has (read through the host's side,
                // so to as many digits as that keeps).
                const float current = unit->value (info);
                rows.push_back ({ juce::String (info.index),
                                  params[p].id,
                                  "-",
                                  UnitSetup::plain (unit->plain (info, current)),
                                  unit->valueText (info, current) + " (not in the state: kept)" });
                continue;
            }
            const auto& entry = reading.entries[static_cast<size_t> (e)];
            // Entries shown against a parameter are marked, so the pass below lists only the rest:
            // repeats, non-PARAM elements and unknown ids.
            listed[static_cast<size_t> (e)] = true;
            rows.push_back ({ juce::String (info.index),
                              params[p].id,
                              storedText (entry.stored),
                              TerminalText::shortest (entry.value),
                              shownText (*unit, info, entry.value) + note (entry.taken) });
        }
    }
    for (size_t e = 0; e < reading.entries.size(); ++e)
    {
        if (listed[e])
            continue;
        const auto& entry = reading.entries[e];
        juce::String why;
        // Without a plug-in there is nothing to judge an entry against, so the reason column stays
        // empty.
        if (unit != nullptr)
            why = entry.taken == Taken::replaced ? "(stored again further on: not used)"
                  : entry.tag != "PARAM"         ? "(no PARAM element: ignored)"
                                                 : "(no parameter of " + owner->name + ": ignored)";
        rows.push_back (
            { "-", entry.tag == "PARAM" ? entry.id : "<" + entry.tag + ">", storedText (entry.stored), "-", why });
    }

    // Counts PARAM elements only, repeats and unknown ids included, and no other elements.
    int stored = 0;
    for (const auto& entry : reading.entries)
        stored += entry.tag == "PARAM" ? 1 : 0;
    TerminalText::printLine ("parameters (" + juce::String (stored) + " stored):");
    TerminalText::printTable (rows);

    // The listing first, whole, then the warnings loading would print.
    if (unit != nullptr)
    {
        // Flushed first so the table on stdout comes out before the warnings on stderr when both
        // go to one terminal.
        TerminalText::flushStdout();
        warn (state, *unit, owner->name, file);
    }
}
