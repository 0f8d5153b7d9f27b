// What the DAW test chooses its case from: a deliverable's own parameter
// table and programs, as its processor holds them, written as a Lua table.
//
//   marvane_daw_table PLUGIN OUT.lua
//
// PLUGIN is the name hosts know the deliverable by ("Vorsk FX", "Marvane
// Chain"). OUT gets
//
//   return {
//       product = "Vorsk FX",
//       parameters = { { id = "squash", name = "Squash", kind = "Linear",
//                        min = 0, max = 1, default = 0.4 }, ... },
//       programs = { { index = 0, name = "...", values = { squash = 0.5, ... } }, ... },
//   }
//
// in the processor's parameter order: each parameter's id, its name (the
// label hosts show), the kind of its effect's table ("Choice" for a list of
// choices that no effect's table holds, the chain's stage order), its plain
// range and default; each program's name and every plain value once it is
// chosen. Exit 0 on success, 1 with a message on error.

#include "tests/support/ParamKinds.h"
#include "tests/support/ProcessorNamed.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
const char* kindName (PKind kind)
{
    switch (kind)
    {
        case PKind::Linear:
            return "Linear";
        case PKind::Frequency:
            return "Frequency";
        case PKind::Time:
            return "Time";
        case PKind::Decibels:
            return "Decibels";
        case PKind::Toggle:
            return "Toggle";
        case PKind::Shape:
            return "Shape";
        case PKind::FilterBlend:
            return "FilterBlend";
        case PKind::Octaves:
            return "Octaves";
        case PKind::Pulse:
            return "Pulse";
    }
    return nullptr;
}

/** A Lua string literal of any text (Lua strings hold the UTF-8 bytes as they are). */
std::string quoted (const juce::String& text)
{
    std::string out ("\"");
    for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char> (*p);
        if (c == '"' || c == '\\')
            out += '\\';
        if (c < 0x20 || c == 0x7f)
        {
            char escape[8];
            std::snprintf (escape, sizeof (escape), "\\%03u", static_cast<unsigned> (c));
            out += escape;
        }
        else
            out += static_cast<char> (c);
    }
    return out + "\"";
}

std::string number (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", static_cast<double> (value));
    return text;
}

struct Parameter
{
    juce::RangedAudioParameter* parameter;
    juce::String kind;
};

float plainOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: marvane_daw_table PLUGIN OUT.lua\n";
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juce;

    auto processor = processorNamed (juce::String::fromUTF8 (argv[1]));
    if (processor == nullptr)
    {
        std::cerr << "marvane_daw_table: no deliverable is named \"" << argv[1] << "\"\n";
        return 1;
    }

    std::vector<Parameter> parameters;
    for (auto* p : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
        {
            std::cerr << "marvane_daw_table: parameter " << p->getParameterIndex() << " has no id\n";
            return 1;
        }
        juce::String kind;
        if (const auto tableKind = kindOf (ranged->getParameterID()))
            kind = kindName (*tableKind);
        else if (dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr)
            kind = "Choice";
        if (kind.isEmpty())
        {
            std::cerr << "marvane_daw_table: no kind for parameter " << ranged->getParameterID() << "\n";
            return 1;
        }
        parameters.push_back ({ ranged, kind });
    }

    std::ostringstream text;
    text << "return {\n    product = " << quoted (juce::String::fromUTF8 (argv[1])) << ",\n    parameters = {\n";
    for (const auto& [p, kind] : parameters)
    {
        const auto& range = p->getNormalisableRange();
        text << "        { id = " << quoted (p->getParameterID()) << ", name = " << quoted (p->getName (1024))
             << ", kind = " << quoted (kind) << ", min = " << number (range.start) << ", max = " << number (range.end)
             << ", default = " << number (p->convertFrom0to1 (p->getDefaultValue())) << " },\n";
    }
    text << "    },\n    programs = {\n";
    for (int program = 0; program < processor->getNumPrograms(); ++program)
    {
        processor->setCurrentProgram (program);
        text << "        { index = " << program << ", name = " << quoted (processor->getProgramName (program))
             << ", values = {";
        for (const auto& parameter : parameters)
            text << " [" << quoted (parameter.parameter->getParameterID())
                 << "] = " << number (plainOf (*parameter.parameter)) << ",";
        text << " } },\n";
    }
    text << "    },\n}\n";

    std::ofstream out (argv[2], std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out)
    {
        std::cerr << "marvane_daw_table: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
