#include "StateListing.h"

#include "TerminalText.h"
#include "platform/CText.h"
#include "platform/HostedUnit.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{
std::unique_ptr<HostedUnit> openOwner (const ComponentBundle* owner)
{
    if (owner == nullptr)
        return nullptr;
    juce::String error;
    const auto* api = owner->load (error);
    return api != nullptr ? HostedUnit::open (*api, error) : nullptr;
}

/** A stored attribute that is a plain decimal number, as a float. */
std::optional<float> storedNumber (const juce::String& text)
{
    const auto s = text.trim().toStdString();
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod (s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite (v) || std::abs (v) > 3.0e38)
        return std::nullopt;
    return static_cast<float> (v);
}

juce::String storedText (const juce::String& text)
{
    const auto v = storedNumber (text);
    return v ? TerminalText::shortest (*v) : "'" + text + "'";
}

/** What the plug-in shows for a stored plain value. */
juce::String shownText (const HostedUnit& unit, const MvParameterInfo& p, const juce::String& stored)
{
    const auto v = storedNumber (stored);
    if (!v)
        return "(not a number)";
    float host = 0.0f;
    const auto read = unit.api().valueFromString (unit.handle(), p.id, TerminalText::shortest (*v).toRawUTF8(), &host);
    if (read == MV_ERR_OUT_OF_RANGE)
        return "(outside " + TerminalText::shortest (p.plainMin) + " .. " + TerminalText::shortest (p.plainMax) + ")";
    if (read != MV_OK)
        return "(no value of " + CText::read (p.identifier) + ")";
    return unit.valueText (p, host);
}

} // namespace

void StateListing::print (const juce::XmlElement& state, const ComponentBundle* owner)
{
    const auto unit = openOwner (owner);
    const auto programs = unit != nullptr ? unit->presetNames() : juce::StringArray();

    juce::String head = "state " + state.getTagName();
    for (int i = 0; i < state.getNumAttributes(); ++i)
    {
        const auto name = state.getAttributeName (i);
        const auto value = state.getAttributeValue (i);
        head << ", " << name << " " << value;
        const auto index = storedNumber (value);
        if (name == "program" && index && *index >= 0.0f && *index < static_cast<float> (programs.size()) &&
            std::floor (*index) == *index)
            head << " (" << programs[static_cast<int> (*index)] << ")";
    }
    TerminalText::printLine (head);

    std::vector<const juce::XmlElement*> stored;
    for (const auto* e : state.getChildWithTagNameIterator ("PARAM"))
        stored.push_back (e);

    std::vector<juce::StringArray> rows { { "#", "id", "stored", "text" } };
    std::vector<bool> listed (stored.size(), false);
    if (unit != nullptr)
    {
        for (const auto& p : unit->parameters())
        {
            const auto id = CText::read (p.identifier);
            const juce::XmlElement* e = nullptr;
            for (size_t i = 0; i < stored.size() && e == nullptr; ++i)
                if (!listed[i] && stored[i]->getStringAttribute ("id") == id)
                {
                    listed[i] = true;
                    e = stored[i];
                }
            if (e == nullptr)
                rows.push_back ({ juce::String (p.index), id, "-", "(not in the state)" });
            else
            {
                const auto value = e->getStringAttribute ("value");
                rows.push_back ({ juce::String (p.index), id, storedText (value), shownText (*unit, p, value) });
            }
        }
    }
    for (size_t i = 0; i < stored.size(); ++i)
    {
        if (listed[i])
            continue;
        const auto id = stored[i]->getStringAttribute ("id");
        juce::String note;
        if (unit != nullptr)
        {
            const auto* known = unit->findParameter (id);
            note = known != nullptr && CText::read (known->identifier) == id ? "(stored again)"
                                                                             : "(no parameter of " + owner->name + ")";
        }
        rows.push_back ({ "-", id, storedText (stored[i]->getStringAttribute ("value")), note });
    }

    TerminalText::printLine ("parameters (" + juce::String (static_cast<int> (stored.size())) + " stored):");
    TerminalText::printTable (rows);
}
