// Arbitrary bytes as a value typed into a parameter's text field, read by
// every parameter of the four deliverables the ways the clients read it:
// JUCE's value-from-text (VST3 and LV2 hosts), and HostValue::fromText (the
// stand-in client's value-from-string, which `marvane --set` calls) on the
// bytes as C text, as a host hands them over. Bytes that are not UTF-8 go
// to JUCE's clients as the UTF-16 a VST3 host hands over.
//
// Reading never fails unsafely; the clients agree on what a text names;
// what they take is a number inside the parameter's range; a bare number is
// a plain value; and the text the parameter shows for what it took reads
// back within one display step of it.

#include "MarvaneEffects.h"
#include "chain/ChainProcessor.h"
#include "core/HostParameters.h"
#include "core/ParamUtil.h"
#include "core/XmlCheck.h"
#include "fuzz/StateFuzz.h"
#include "platform/HostValue.h"
#include "single/SingleProcessor.h"
#include "support/ParamKinds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
struct Reader
{
    juce::RangedAudioParameter* param;
    const PlainParameter* own;
    std::optional<PKind> kind; // none for the chain's stage order
};

/** Every parameter of the four deliverables, from processors built once and
    kept until the process ends (see StateFuzz::startJuce). */
const std::vector<Reader>& readers()
{
    static const auto* all = []
    {
        StateFuzz::startJuce();
        std::vector<const juce::AudioProcessor*> processors;
        Effects::forEach (
            [&processors] (auto effect)
            {
                using E = typename decltype (effect)::Engine;
                processors.push_back (new SingleProcessor<E> (Effects::productOf<E>()));
            });
        processors.push_back (new ChainProcessor());
        auto* list = new std::vector<Reader>();
        for (const auto* processor : processors)
            for (auto* p : processor->getParameters())
            {
                auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                const auto* own = dynamic_cast<const PlainParameter*> (p);
                if (ranged == nullptr || own == nullptr)
                {
                    std::fprintf (stderr,
                                  "parameter %d of %s is not one of ours\n",
                                  p->getParameterIndex(),
                                  processor->getName().toRawUTF8());
                    std::abort();
                }
                list->push_back ({ ranged, own, kindOf (ranged->getParameterID()) });
            }
        return list;
    }();
    return *all;
}

[[noreturn]] void fail (const Reader& r, const juce::String& text, const char* what)
{
    std::fprintf (stderr, "%s, text '%s': %s\n", r.param->getParameterID().toRawUTF8(), text.toRawUTF8(), what);
    std::abort();
}

/** The distance between neighbouring numbers of a kind's value text near v:
    the last digit of the fixed forms, the sixth significant digit of the
    general ones (frequencies from 10 Hz below 1 kHz, times from 10 ms). */
double displayStep (PKind kind, float v)
{
    const auto sixthDigit = [v] { return std::pow (10.0, std::floor (std::log10 (std::abs (double (v)))) - 5.0); };
    switch (kind)
    {
        case PKind::Frequency:
            return v >= 1000.0f ? 10.0 : (v < 10.0f ? 0.01 : sixthDigit());
        case PKind::Time:
            return v < 10.0f ? 0.1 : sixthDigit();
        case PKind::Decibels:
            return 0.1;
        case PKind::Octaves:
            return 0.1 / 6.0;
        case PKind::Linear:
        case PKind::Shape:
        case PKind::Pulse:
        case PKind::FilterBlend:
        case PKind::Toggle:
        default:
            return 0.01;
    }
}

/** Reads the text every client's way and checks that they agree; `bytes`
    is the C text it came from, if any. Returns the normalised value that
    JUCE's clients take and the plain value the parameter's reading names,
    if any. */
std::pair<float, std::optional<float>> read (const Reader& r, const juce::String& text, const char* bytes = nullptr)
{
    const auto& range = r.param->getNormalisableRange();
    const float taken = r.param->getValueForText (text);
    if (!std::isfinite (taken) || taken < 0.0f || taken > 1.0f)
        fail (r, text, "value-from-text gives no value in 0..1");

    const auto plain = r.own->plainValueForText (text);
    if (plain && !std::isfinite (*plain))
        fail (r, text, "the reading names a value that is not a finite number");

    const auto host = HostValue::fromText (*r.param, text);
    if (bytes != nullptr)
    {
        const auto fromC = HostValue::fromText (*r.param, bytes);
        if (fromC.verdict != host.verdict || fromC.hostValue != host.hostValue)
            fail (r, text, "C text reads otherwise than the same text");
    }
    switch (host.verdict)
    {
        case HostValue::Reading::value:
            if (!std::isfinite (host.hostValue) || host.hostValue < 0.0f ||
                host.hostValue > HostValue::maximum (*r.param))
                fail (r, text, "the host value is outside the host's scale");
            if (r.param->isDiscrete() && host.hostValue != std::round (host.hostValue))
                fail (r, text, "the host value of a stepped parameter is no step");
            if (!plain || *plain < range.start || *plain > range.end)
                fail (r, text, "the stand-in takes a value the reading does not name in range");
            if (HostValue::normalised (*r.param, host.hostValue) != taken)
                fail (r, text, "the stand-in and JUCE's clients take different values");
            break;
        case HostValue::Reading::outOfRange:
            if (!plain || (*plain >= range.start && *plain <= range.end))
                fail (r, text, "the stand-in says out of range for a value in range");
            if (taken != r.param->convertTo0to1 (*plain < range.start ? range.start : range.end))
                fail (r, text, "JUCE's clients do not limit a value beyond the range to its end");
            break;
        case HostValue::Reading::noValue:
        default:
            if (plain)
                fail (r, text, "the stand-in refuses a value the reading names");
            if (taken != r.param->getValue())
                fail (r, text, "JUCE's clients change the value for a text that names none");
            break;
    }
    return { taken, plain };
}

/** The text the parameter shows for a value it took reads back as a value
    in range within one display step, in every client; a name reads back as
    a value that shows the same name. */
void checkRoundTrip (const Reader& r, float taken)
{
    const auto shown = r.param->getText (taken, 0);
    const auto [again, back] = read (r, shown, shown.toRawUTF8());
    if (!back || *back < r.param->getNormalisableRange().start || *back > r.param->getNormalisableRange().end)
        fail (r, shown, "the parameter's own text names no value in its range");

    if (r.param->isDiscrete())
    {
        if (again != taken)
            fail (r, shown, "the parameter's own text reads back as another step");
        return;
    }
    if (!r.kind)
        fail (r, shown, "a continuous parameter of no known kind");
    if (!shown.containsAnyOf ("0123456789"))
    {
        if (r.param->getText (again, 0) != shown)
            fail (r, shown, "the name reads back as a value with another name");
        return;
    }
    const float v = r.param->convertFrom0to1 (taken);
    if (std::abs (double (*back) - double (v)) > displayStep (*r.kind, v))
        fail (r, shown, "the parameter's own text reads back more than one display step away");
}
/** Text from bytes that are not UTF-8: little-endian UTF-16 units, lone
    surrogates and all, as JUCE's VST3 client turns a host's text into a
    juce::String. */
juce::String fromUtf16 (const uint8_t* data, size_t size)
{
    std::vector<juce::CharPointer_UTF16::CharType> units (size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = static_cast<juce::CharPointer_UTF16::CharType> (data[i] | (data[i + 1] << 8));
    return juce::String (juce::CharPointer_UTF16 (units.data()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& all = readers();

    // C text ends at its first zero byte.
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const char* c = bytes.c_str();
    const bool utf8 = XmlCheck::validUtf8 (c, std::strlen (c));
    const auto text = utf8 ? juce::String::fromUTF8 (c) : fromUtf16 (data, size);

    // A bare number: decimal digits, sign, point and exponent, nothing else.
    const auto number = ParamUtil::plainNumber (text);
    if (number && (!std::isfinite (*number) || !text.trim().containsOnly ("+-.0123456789eE")))
        fail (all.front(), text, "plainNumber takes what is not a bare decimal number");

    for (const auto& r : all)
    {
        if (!utf8 && HostValue::fromText (*r.param, c).verdict != HostValue::Reading::noValue)
            fail (r, text, "C text that is not UTF-8 names a value");

        const auto [taken, plain] = read (r, text, utf8 ? c : nullptr);

        // Bare numbers are plain values, as scripts type them.
        if (number && plain && *plain != static_cast<float> (*number))
            fail (r, text, "a bare number does not read as that plain value");
        if (number && !r.param->isDiscrete() && std::abs (*number) <= std::numeric_limits<float>::max() && !plain)
            fail (r, text, "a bare number that a float holds names no value");

        checkRoundTrip (r, taken);
    }
    return 0;
}
