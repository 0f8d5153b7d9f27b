// Every parameter of the four deliverables, as a host's text field uses it:
// the text shown for a value, typed back in, lands within one display step
// of that value.

#include "chain/ChainProcessor.h"
#include "single/SingleProcessor.h"
#include "support/Deliverable.h"
#include "support/ParamKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace
{
/** How far apart two values may be that show the same text: the last
    printed digit of the kind's number form, or the width of a named band. */
float displayStep (PKind kind, float value, const juce::String& text)
{
    const float magnitude = std::abs (value);
    switch (kind)
    {
        case PKind::Linear:
            return 0.01f;
        case PKind::Frequency:
            if (magnitude >= 1000.0f)
                return 10.0f;
            return magnitude < 10.0f ? 0.01f : 0.001f;
        case PKind::Time:
            return magnitude < 10.0f ? 0.1f : 0.001f;
        case PKind::Decibels:
            return 0.1f;
        case PKind::Octaves:
            return 0.1f / 6.0f;
        case PKind::Shape:
            return text.containsAnyOf ("0123456789") ? 0.01f : 0.05f;
        case PKind::Pulse:
            return text.containsAnyOf ("0123456789") ? 0.01f : 0.05f;
        case PKind::FilterBlend:
            return 0.15f; // the widest band is 0.3 wide; its name reads as its middle
        case PKind::Toggle:
        default:
            return 0.0f;
    }
}

void expectTextsReadBack (juce::AudioProcessor& processor)
{
    for (auto* param : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);
        const auto kind = kindOf (ranged->getParameterID());
        const int points = ranged->isDiscrete() ? ranged->getNumSteps() : 201;
        for (int i = 0; i < points; ++i)
        {
            const float normalised = static_cast<float> (i) / static_cast<float> (points - 1);
            const float value = ranged->convertFrom0to1 (normalised);
            const auto text = ranged->getText (ranged->convertTo0to1 (value), 0);
            SCOPED_TRACE (ranged->getParameterID() + " = " + juce::String (value) + " shown as '" + text + "'");

            const float back = ranged->convertFrom0to1 (ranged->getValueForText (text));
            if (!kind || *kind == PKind::Toggle)
            {
                EXPECT_EQ (back, value);
                continue;
            }
            const float step = displayStep (*kind, value, text);
            EXPECT_LE (std::abs (back - value), step * 1.0001f + 1.0e-6f);
            if (*kind == PKind::FilterBlend || !text.containsAnyOf ("0123456789"))
            {
                EXPECT_EQ (ranged->getText (ranged->convertTo0to1 (back), 0), text);
            }
        }
    }
}

template<class E>
void expectSingleTextsReadBack()
{
    SingleProcessor<E> processor { Deliverable<E>::product() };
    expectTextsReadBack (processor);
}
} // namespace

TEST (TypedValues, EveryParameterOfEveryDeliverableReadsBackWhatItShows)
{
    Effects::forEach (
        [] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            SCOPED_TRACE (Deliverable<E>::product().plugin.name);
            expectSingleTextsReadBack<E>();
        });
    {
        SCOPED_TRACE ("Marvane Chain");
        ChainProcessor chain;
        expectTextsReadBack (chain);
    }
}
