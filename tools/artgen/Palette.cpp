/*
 * Joins the words with the spaced separator; fromUTF8 reads the escaped bytes as UTF-8, and an
 * empty list gives an empty string.
 */
#include "tools/artgen/Palette.h"

namespace artgen
{
juce::String words (std::initializer_list<const char*> list)
{
    juce::StringArray all;
    for (const auto* word : list)
        all.add (word);
    return all.joinIntoString (juce::String::fromUTF8 ("  \xc2\xb7  "));
}
} // namespace artgen
