#pragma once

#include "platform/HostedUnit.h"

#include <vector>

/** What a parameter calls its values, found by asking the plug-in through
    its value texts: what info lists and a refused value points to. */
namespace ParameterTexts
{
struct Choice
{
    float plain;       ///< the value, in the parameter's plain units
    juce::String text; ///< as the plug-in shows it
};

/** Every step of a discrete parameter, in order ("Off", "On"). For a
    continuous one, its named positions: the texts without a digit met along
    its range ("Sine" .. "S&H", "LP" .. "HP", "Smooth", "Hard Pulse"), each
    with the value the plug-in reads that name as. Empty when every text of
    the parameter is a number. */
std::vector<Choice> choices (const HostedUnit& unit, const MvParameterInfo& p);

/** The values a parameter accepts, for a message about one it refused:
    "Sine, Triangle, Saw, Square, S&H, or a number 0 .. 4". */
juce::String accepted (const HostedUnit& unit, const MvParameterInfo& p);
} // namespace ParameterTexts
