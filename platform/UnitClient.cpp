#include "UnitClient.h"

#include "core/HostParameters.h"
#include "platform/EditorPages.h"
#include "platform/HeadlessWindow.h"
#include "platform/PropertyList.h"

#include "core/XmlCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace juce::detail
{
// JUCE's Linux event loop: serves one pending message or event on the calling
// thread; returns false when nothing was pending. The Linux plug-in clients
// drive the loop through it the same way when the host owns the thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

/** One open instance: the processor, its editor while the host shows one, and
    the parameter id map built when it opened. */
struct MvUnit
{
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HeadlessWindow> window; // shows the editor; goes before it

    std::vector<juce::AudioProcessorParameter*> parameters; // processor index order
    std::vector<uint32_t> ids;                              // same order
    std::unordered_map<uint32_t, juce::AudioProcessorParameter*> byId;

    juce::MidiBuffer midi;
    bool initialised = false;
    uint32_t channels = 0; // channels handed to render: max (inputs, outputs)
    uint32_t maxFrames = 0;
    double sampleRate = 0.0;
};

namespace
{
MvComponentDescription identity {};

// Live instances of this library; the first starts JUCE's message and GUI
// system, the last one to close shuts it down.
std::mutex lifeLock;
uint32_t liveCount = 0;

template<typename Fn>
MvStatus guarded (Fn&& fn) noexcept
{
    try
    {
        return fn();
    }
    catch (...)
    {
        return MV_ERR_FAILED;
    }
}

MvStatus copyText (const juce::String& text, char* out, uint32_t capacity)
{
    if (out == nullptr || capacity == 0)
        return MV_ERR_BAD_ARGUMENT;
    const auto bytes = text.getNumBytesAsUTF8();
    // Cut on a character boundary so the result stays valid UTF-8.
    size_t n = std::min (bytes, static_cast<size_t> (capacity - 1));
    const char* utf8 = text.toRawUTF8();
    while (n > 0 && n < bytes && (static_cast<unsigned char> (utf8[n]) & 0xc0) == 0x80)
        --n;
    std::memcpy (out, utf8, n);
    out[n] = 0;
    return n == bytes ? MV_OK : MV_ERR_BUFFER_TOO_SMALL;
}

template<size_t N>
void copyField (const juce::String& text, char (&field)[N])
{
    copyText (text, field, static_cast<uint32_t> (N));
}

/** The host-facing id of a parameter: its text identifier's JUCE string hash
    with the top bit cleared (hosts that read ids as signed numbers choke on
    negative ones), so ids survive reordering of the parameter list. Without a
    text identifier the index stands in. */
uint32_t hostIdOf (juce::AudioProcessorParameter& p)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&p))
        return static_cast<uint32_t> (withId->paramID.hashCode()) & 0x7fffffffu;
    return static_cast<uint32_t> (p.getParameterIndex());
}

/** Host values run 0..1 for continuous parameters and over the step numbers
    for discrete ones. */
float hostMaximum (const juce::AudioProcessorParameter& p)
{
    return p.isDiscrete() ? static_cast<float> (std::max (1, p.getNumSteps() - 1)) : 1.0f;
}

// A host value (0..1, or a step number) as the parameter's normalised value.
float normalisedFromHost (const juce::AudioProcessorParameter& p, float value)
{
    return juce::jlimit (0.0f, 1.0f, value / hostMaximum (p));
}

juce::AudioProcessorParameter* find (MvUnit* unit, uint32_t id)
{
    const auto it = unit->byId.find (id);
    return it == unit->byId.end() ? nullptr : it->second;
}

juce::AudioChannelSet channelSet (uint32_t channels)
{
    return channels == 0 ? juce::AudioChannelSet::disabled()
                         : juce::AudioChannelSet::canonicalChannelSet (static_cast<int> (channels));
}

juce::AudioProcessor::BusesLayout layoutFor (uint32_t inputs, uint32_t outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (inputs));
    layout.outputBuses.add (channelSet (outputs));
    return layout;
}

// A plain decimal number, nothing else: no hexadecimal, "inf" or "nan", which
// strtod would take but JUCE's own number reading would not.
std::optional<double> plainNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty() || trimmed.find_first_not_of ("0123456789+-.eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod (trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite (v))
        return std::nullopt;
    return v;
}

bool isInteger (const juce::String& text)
{
    const auto t = text.trim();
    const auto digits = t.startsWithChar ('-') || t.startsWithChar ('+') ? t.substring (1) : t;
    return digits.isNotEmpty() && digits.length() < 10 && digits.containsOnly ("0123456789");
}

//==============================================================================
MvStatus unitOpen (MvUnit** outUnit)
{
    if (outUnit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    *outUnit = nullptr;

    std::lock_guard<std::mutex> lock (lifeLock);
    const auto status = guarded (
        [&]() -> MvStatus
        {
            if (liveCount == 0)
                juce::initialiseJuce_GUI();
            ++liveCount;

            auto unit = std::make_unique<MvUnit>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AudioUnit);
            unit->processor.reset (createPluginFilter());
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            if (unit->processor == nullptr)
                return MV_ERR_FAILED;
            unit->processor->enableAllBuses();

            for (auto* p : unit->processor->getParameters())
            {
                const auto id = hostIdOf (*p);
                unit->parameters.push_back (p);
                unit->ids.push_back (id);
                unit->byId.emplace (id, p);
            }
            unit->midi.ensureSize (2048);

            *outUnit = unit.release();
            return MV_OK;
        });

    // An instance that failed to open does not keep the message system up.
    if (*outUnit == nullptr && liveCount > 0 && --liveCount == 0)
        guarded (
            []() -> MvStatus
            {
                juce::shutdownJuce_GUI();
                return MV_OK;
            });
    return status;
}

void unitClose (MvUnit* unit)
{
    if (unit == nullptr)
        return;
    guarded (
        [&]() -> MvStatus
        {
            unit->window.reset();
            unit->editor.reset();
            if (unit->initialised)
                unit->processor->releaseResources();
            delete unit;

            std::lock_guard<std::mutex> lock (lifeLock);
            if (liveCount > 0 && --liveCount == 0)
                juce::shutdownJuce_GUI();
            return MV_OK;
        });
}

MvStatus unitGetProperties (MvUnit* unit, MvUnitProperties* out)
{
    if (unit == nullptr || out == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    return guarded (
        [&]() -> MvStatus
        {
            auto& p = *unit->processor;
            *out = {};
            copyField (p.getName(), out->name);
            out->tailSeconds = p.getTailLengthSeconds();
            out->latencySeconds =
                unit->sampleRate > 0.0 ? static_cast<double> (p.getLatencySamples()) / unit->sampleRate : 0.0;
            out->midiInputs = p.acceptsMidi() ? 1u : 0u;
            out->midiOutputs = p.producesMidi() ? 1u : 0u;
            out->hasEditor = p.hasEditor() ? 1u : 0u;
            return MV_OK;
        });
}

//==============================================================================
MvStatus unitSupportsFormat (MvUnit* unit, uint32_t inputs, uint32_t outputs)
{
    if (unit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    return guarded (
        [&]() -> MvStatus
        {
            if (inputs > 64 || outputs > 64)
                return MV_ERR_FORMAT_NOT_SUPPORTED;
            return unit->processor->checkBusesLayoutSupported (layoutFor (inputs, outputs))
                       ? MV_OK
                       : MV_ERR_FORMAT_NOT_SUPPORTED;
        });
}

MvStatus unitInitialize (MvUnit* unit, const MvStreamFormat* format)
{
    if (unit == nullptr || format == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    if (!(format->sampleRate >= 1000.0 && format->sampleRate <= 1.0e6) || format->maxFrames == 0 ||
        format->maxFrames > (1u << 20))
        return MV_ERR_FORMAT_NOT_SUPPORTED;

    return guarded (
        [&]() -> MvStatus
        {
            const auto status = unitSupportsFormat (unit, format->inputChannels, format->outputChannels);
            if (status != MV_OK)
                return status;

            auto& p = *unit->processor;
            if (unit->initialised)
            {
                p.releaseResources();
                unit->initialised = false;
            }
            if (!p.setBusesLayout (layoutFor (format->inputChannels, format->outputChannels)))
                return MV_ERR_FORMAT_NOT_SUPPORTED;

            const auto maxFrames = static_cast<int> (format->maxFrames);
            p.setRateAndBufferSizeDetails (format->sampleRate, maxFrames);
            p.prepareToPlay (format->sampleRate, maxFrames);

            unit->channels = std::max (format->inputChannels, format->outputChannels);
            unit->maxFrames = format->maxFrames;
            unit->sampleRate = format->sampleRate;
            unit->initialised = true;
            return MV_OK;
        });
}

void unitUninitialize (MvUnit* unit)
{
    if (unit == nullptr || !unit->initialised)
        return;
    guarded (
        [&]() -> MvStatus
        {
            unit->processor->releaseResources();
            unit->initialised = false;
            return MV_OK;
        });
}

MvStatus unitReset (MvUnit* unit)
{
    if (unit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    return guarded (
        [&]() -> MvStatus
        {
            unit->processor->reset();
            return MV_OK;
        });
}

MvStatus unitRender (MvUnit* unit, float* const* channels, uint32_t numChannels, uint32_t frames)
{
    if (unit == nullptr || channels == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    if (!unit->initialised)
        return MV_ERR_UNINITIALIZED;
    if (numChannels != unit->channels)
        return MV_ERR_BAD_ARGUMENT;
    if (frames > unit->maxFrames)
        return MV_ERR_TOO_MANY_FRAMES;
    for (uint32_t c = 0; c < numChannels; ++c)
        if (channels[c] == nullptr)
            return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            // Refers to the host's memory; with at most a few channels this
            // allocates nothing.
            juce::AudioBuffer<float> buffer (channels, static_cast<int> (numChannels), static_cast<int> (frames));
            auto& p = *unit->processor;

            const juce::ScopedLock lock (p.getCallbackLock());
            if (p.isSuspended())
                buffer.clear();
            else
                p.processBlock (buffer, unit->midi);
            unit->midi.clear();
            return MV_OK;
        });
}

//==============================================================================
uint32_t unitParameterCount (MvUnit* unit) { return unit == nullptr ? 0u : static_cast<uint32_t> (unit->ids.size()); }

MvStatus unitParameterList (MvUnit* unit, uint32_t* ids, uint32_t capacity)
{
    if (unit == nullptr || ids == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    const auto n = std::min (static_cast<size_t> (capacity), unit->ids.size());
    std::copy (unit->ids.begin(), unit->ids.begin() + static_cast<std::ptrdiff_t> (n), ids);
    return n == unit->ids.size() ? MV_OK : MV_ERR_BUFFER_TOO_SMALL;
}

MvStatus unitParameterInfo (MvUnit* unit, uint32_t id, MvParameterInfo* out)
{
    if (unit == nullptr || out == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    auto* p = find (unit, id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;

    return guarded (
        [&]() -> MvStatus
        {
            *out = {};
            out->id = id;
            out->index = p->getParameterIndex();
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                copyField (withId->paramID, out->identifier);
            else
                copyField (juce::String (out->index), out->identifier);
            copyField (p->getName (1024), out->name);

            const auto maximum = hostMaximum (*p);
            out->minValue = 0.0f;
            out->maxValue = maximum;
            out->defaultValue = p->getDefaultValue() * maximum;

            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            {
                const auto& range = ranged->getNormalisableRange();
                out->plainMin = range.start;
                out->plainMax = range.end;
                out->plainDefault = ranged->convertFrom0to1 (p->getDefaultValue());
            }
            else
            {
                out->plainMin = 0.0f;
                out->plainMax = 1.0f;
                out->plainDefault = p->getDefaultValue();
            }

            out->numSteps = p->isDiscrete() ? static_cast<uint32_t> (p->getNumSteps()) : 0u;
            out->flags = static_cast<uint32_t> (p->isDiscrete() ? MV_PARAM_DISCRETE : MV_PARAM_CAN_RAMP) |
                         (p->isBoolean() ? static_cast<uint32_t> (MV_PARAM_BOOLEAN) : 0u) |
                         (p->isAutomatable() ? static_cast<uint32_t> (MV_PARAM_AUTOMATABLE) : 0u);
            return MV_OK;
        });
}

MvStatus unitGetParameter (MvUnit* unit, uint32_t id, float* outValue)
{
    if (unit == nullptr || outValue == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    auto* p = find (unit, id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;
    *outValue = p->getValue() * hostMaximum (*p);
    return MV_OK;
}

MvStatus unitSetParameter (MvUnit* unit, uint32_t id, float value)
{
    if (unit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    auto* p = find (unit, id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;
    if (!std::isfinite (value))
        return MV_ERR_INVALID_VALUE;

    return guarded (
        [&]() -> MvStatus
        {
            const auto normalised = normalisedFromHost (*p, value);
            if (!juce::approximatelyEqual (normalised, p->getValue()))
                p->setValueNotifyingHost (normalised);
            return MV_OK;
        });
}

MvStatus unitStringFromValue (MvUnit* unit, uint32_t id, float value, char* text, uint32_t capacity)
{
    if (unit == nullptr || text == nullptr || capacity == 0)
        return MV_ERR_BAD_ARGUMENT;
    auto* p = find (unit, id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;
    if (!std::isfinite (value))
        return MV_ERR_INVALID_VALUE;

    return guarded (
        [&]() -> MvStatus
        {
            const auto normalised = normalisedFromHost (*p, value);
            return copyText (p->getText (normalised, 0), text, capacity);
        });
}

/** A typed value, refused where taking it would silently turn a typing
    mistake into some value: text that names no value of the parameter, and
    a value outside its range, which a host would otherwise find limited.

    The processors' own parameters read the text one way, the way their
    value-from-text function reads it for JUCE's clients, and say what it
    names before any limiting. For any other parameter this is JUCE's
    reading: a continuous one takes a plain decimal number; an on/off one
    one of its words or a whole number; any other stepped one a step's text
    or its step number. */
MvStatus unitValueFromString (MvUnit* unit, uint32_t id, const char* text, float* outValue)
{
    if (unit == nullptr || text == nullptr || outValue == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    auto* p = find (unit, id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;

    return guarded (
        [&]() -> MvStatus
        {
            const auto typed = juce::String::fromUTF8 (text).trim();
            const auto maximum = hostMaximum (*p);
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

            if (auto* own = dynamic_cast<PlainParameter*> (p); own != nullptr && ranged != nullptr)
            {
                const auto plain = own->plainValueForText (typed);
                if (!plain)
                    return MV_ERR_INVALID_VALUE;
                const auto& range = ranged->getNormalisableRange();
                if (*plain < range.start || *plain > range.end)
                    return MV_ERR_OUT_OF_RANGE;
                const float host = ranged->convertTo0to1 (*plain) * maximum;
                *outValue = p->isDiscrete() ? std::round (host) : host;
                return MV_OK;
            }

            if (p->isBoolean())
            {
                static const juce::StringArray words { "on", "yes", "true", "off", "no", "false" };
                if (!words.contains (typed, true) && !isInteger (typed))
                    return MV_ERR_INVALID_VALUE;
                *outValue = p->getValueForText (typed) * maximum;
                return MV_OK;
            }
            if (p->isDiscrete())
            {
                // Stepped parameters here have a handful of steps; a huge count
                // is searched no further than a person would type.
                for (int step = 0; step <= std::min (static_cast<int> (maximum), 4096); ++step)
                    if (p->getText (static_cast<float> (step) / maximum, 0).equalsIgnoreCase (typed))
                    {
                        *outValue = static_cast<float> (step);
                        return MV_OK;
                    }
                if (isInteger (typed) && typed.getIntValue() >= 0 && typed.getIntValue() <= static_cast<int> (maximum))
                {
                    *outValue = static_cast<float> (typed.getIntValue());
                    return MV_OK;
                }
                return MV_ERR_INVALID_VALUE;
            }
            const auto number = plainNumber (typed);
            if (!number)
                return MV_ERR_INVALID_VALUE;
            if (ranged != nullptr && (*number < static_cast<double> (ranged->getNormalisableRange().start) ||
                                      *number > static_cast<double> (ranged->getNormalisableRange().end)))
                return MV_ERR_OUT_OF_RANGE;
            *outValue = p->getValueForText (typed) * maximum;
            return MV_OK;
        });
}

//==============================================================================
uint32_t unitPresetCount (MvUnit* unit)
{
    if (unit == nullptr)
        return 0;
    return static_cast<uint32_t> (std::max (0, unit->processor->getNumPrograms()));
}

MvStatus unitPresetName (MvUnit* unit, uint32_t index, char* text, uint32_t capacity)
{
    if (unit == nullptr || text == nullptr || capacity == 0)
        return MV_ERR_BAD_ARGUMENT;
    if (index >= unitPresetCount (unit))
        return MV_ERR_INVALID_PRESET;
    return guarded ([&]() -> MvStatus
                    { return copyText (unit->processor->getProgramName (static_cast<int> (index)), text, capacity); });
}

MvStatus unitGetCurrentPreset (MvUnit* unit, int32_t* outIndex)
{
    if (unit == nullptr || outIndex == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    return guarded (
        [&]() -> MvStatus
        {
            *outIndex = unit->processor->getCurrentProgram();
            return MV_OK;
        });
}

MvStatus unitSetCurrentPreset (MvUnit* unit, uint32_t index)
{
    if (unit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    if (index >= unitPresetCount (unit))
        return MV_ERR_INVALID_PRESET;
    return guarded (
        [&]() -> MvStatus
        {
            unit->processor->setCurrentProgram (static_cast<int> (index));
            return MV_OK;
        });
}

//==============================================================================
MvStatus unitGetClassInfo (MvUnit* unit, void* data, uint32_t capacity, uint32_t* size)
{
    if (unit == nullptr || size == nullptr || (data == nullptr && capacity > 0))
        return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            auto& p = *unit->processor;
            juce::MemoryBlock state;
            p.getStateInformation (state);

            auto* dict = new juce::DynamicObject();
            juce::var root (dict);
            dict->setProperty ("version", static_cast<juce::int64> (0));
            dict->setProperty ("type", static_cast<juce::int64> (identity.type));
            dict->setProperty ("subtype", static_cast<juce::int64> (identity.subtype));
            dict->setProperty ("manufacturer", static_cast<juce::int64> (identity.manufacturer));
            dict->setProperty ("name", p.getProgramName (p.getCurrentProgram()));
            if (state.getSize() > 0)
                dict->setProperty ("jucePluginState", state);

            const auto xml = PropertyList::toXml (root);
            const auto bytes = xml.getNumBytesAsUTF8();
            if (bytes > 0xffffffffu)
                return MV_ERR_FAILED;
            *size = static_cast<uint32_t> (bytes);
            if (capacity < bytes)
                return MV_ERR_BUFFER_TOO_SMALL;
            std::memcpy (data, xml.toRawUTF8(), bytes);
            return MV_OK;
        });
}

/** The root tag of a state block in JUCE's XML wrapping ("VC2!", a 32-bit
    length, the text), or nothing when the block is not one: too short, no
    magic, no text, text that the checks every processor state must pass
    refuse, or no XML. */
std::optional<juce::String> stateRootTag (const void* data, size_t size)
{
    if (data == nullptr || size <= 8 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356u)
        return std::nullopt;
    const auto stored = static_cast<int32_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (stored <= 0)
        return std::nullopt;
    const auto textSize = std::min (size - 8, static_cast<size_t> (stored));
    if (!XmlCheck::readable (bytes + 8, textSize, XmlCheck::stateLimits))
        return std::nullopt;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, static_cast<int> (size));
    if (xml == nullptr)
        return std::nullopt;
    return xml->getTagName();
}

/** Whether the processor will take a state block rather than ignore it. Its
    own saved state shows the form it takes: a processor that saves JUCE's
    XML wrapping takes a readable block of that kind whose root element has
    its own tag (any mix of cases) and ignores anything else, such as another
    product's state or an empty or damaged block. */
bool takesState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    juce::MemoryBlock own;
    processor.getStateInformation (own);
    const auto ownTag = stateRootTag (own.getData(), own.getSize());
    if (!ownTag)
        return block.getSize() > 0; // a state of some other form: only an empty one is surely ignored
    const auto tag = stateRootTag (block.getData(), block.getSize());
    return tag && tag->equalsIgnoreCase (*ownTag);
}

/** The class-info dictionary restores only what the processor takes: a
    dictionary of another component, or one whose state the processor would
    ignore, is refused, so the host knows that nothing was restored. */
MvStatus unitSetClassInfo (MvUnit* unit, const void* data, uint32_t size)
{
    if (unit == nullptr || data == nullptr || size == 0)
        return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            const auto root = PropertyList::parse (data, size);
            auto* dict = root.getDynamicObject();
            if (dict == nullptr)
                return MV_ERR_INVALID_STATE;

            // Only a dictionary saved by this very component is taken.
            const auto matches = [dict] (const char* key, uint32_t expected)
            {
                const auto& v = dict->getProperty (key);
                return (v.isInt() || v.isInt64()) &&
                       static_cast<juce::int64> (v) == static_cast<juce::int64> (expected);
            };
            if (!matches ("type", identity.type) || !matches ("subtype", identity.subtype) ||
                !matches ("manufacturer", identity.manufacturer))
                return MV_ERR_INVALID_STATE;

            const auto& version = dict->getProperty ("version");
            if (!version.isVoid() && static_cast<juce::int64> (version) != 0)
                return MV_ERR_INVALID_STATE;

            auto& processor = *unit->processor;
            const auto& state = dict->getProperty ("jucePluginState");
            if (state.isVoid())
            {
                // Saved without a state block only by a processor that keeps none.
                juce::MemoryBlock own;
                processor.getStateInformation (own);
                return own.isEmpty() ? MV_OK : MV_ERR_INVALID_STATE;
            }
            auto* block = state.getBinaryData();
            if (block == nullptr || !takesState (processor, *block))
                return MV_ERR_INVALID_STATE;
            processor.setStateInformation (block->getData(), static_cast<int> (block->getSize()));
            return MV_OK;
        });
}

//==============================================================================
MvStatus unitEditorOpen (MvUnit* unit, int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight)
{
    if (unit == nullptr || width < 0 || height < 0 || width > 16384 || height > 16384)
        return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            if (unit->editor == nullptr)
            {
                if (!unit->processor->hasEditor())
                    return MV_ERR_NO_EDITOR;
                unit->editor.reset (unit->processor->createEditorIfNeeded());
                if (unit->editor == nullptr)
                    return MV_ERR_NO_EDITOR;
                unit->window = std::make_unique<HeadlessWindow> (*unit->editor);
            }

            auto& editor = *unit->editor;
            int w = width > 0 ? width : editor.getWidth();
            int h = height;

            // The editor's own limits and fixed aspect ratio decide, as a host's
            // window would when resized from its corner.
            double aspect = editor.getHeight() > 0 ? editor.getWidth() / static_cast<double> (editor.getHeight()) : 0.0;
            if (auto* constrainer = editor.getConstrainer())
            {
                if (constrainer->getFixedAspectRatio() > 0.0)
                    aspect = constrainer->getFixedAspectRatio();
                w = juce::jlimit (constrainer->getMinimumWidth(), constrainer->getMaximumWidth(), w);
                if (h <= 0 || constrainer->getFixedAspectRatio() > 0.0)
                    h = aspect > 0.0 ? juce::roundToInt (w / aspect) : editor.getHeight();
                const int limited = juce::jlimit (constrainer->getMinimumHeight(), constrainer->getMaximumHeight(), h);
                if (limited != h && aspect > 0.0 && constrainer->getFixedAspectRatio() > 0.0)
                    w = juce::roundToInt (limited * aspect);
                h = limited;
            }
            else if (h <= 0)
            {
                h = aspect > 0.0 ? juce::roundToInt (w / aspect) : editor.getHeight();
            }

            editor.setSize (std::max (1, w), std::max (1, h));
            if (outWidth != nullptr)
                *outWidth = editor.getWidth();
            if (outHeight != nullptr)
                *outHeight = editor.getHeight();
            return MV_OK;
        });
}

MvStatus unitEditorPaint (MvUnit* unit, uint8_t* rgba, int32_t width, int32_t height, int32_t rowBytes)
{
    if (unit == nullptr || rgba == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    if (unit->editor == nullptr)
        return MV_ERR_NO_EDITOR;
    auto& editor = *unit->editor;
    if (width != editor.getWidth() || height != editor.getHeight() || rowBytes < width * 4)
        return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < height; ++y)
            {
                auto* row = rgba + static_cast<size_t> (y) * static_cast<size_t> (rowBytes);
                for (int x = 0; x < width; ++x)
                {
                    const auto c = pixels.getPixelColour (x, y); // not premultiplied
                    row[4 * x + 0] = c.getRed();
                    row[4 * x + 1] = c.getGreen();
                    row[4 * x + 2] = c.getBlue();
                    row[4 * x + 3] = c.getAlpha();
                }
            }
            return MV_OK;
        });
}

MvStatus unitEditorShowPage (MvUnit* unit, int32_t page)
{
    if (unit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    if (unit->editor == nullptr)
        return MV_ERR_NO_EDITOR;
    return guarded (
        [&]() -> MvStatus
        {
            auto* pages = dynamic_cast<EditorPages*> (unit->editor.get());
            if (pages == nullptr || page < 0 || page >= pages->numPages())
                return MV_ERR_INVALID_VALUE;
            pages->showPage (page);
            return MV_OK;
        });
}

void unitEditorClose (MvUnit* unit)
{
    if (unit != nullptr)
        guarded (
            [&]() -> MvStatus
            {
                unit->window.reset();
                unit->editor.reset();
                return MV_OK;
            });
}

//==============================================================================
void libraryIdle (int32_t milliseconds)
{
    guarded (
        [&]() -> MvStatus
        {
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                return MV_OK;
            const auto end =
                juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (std::max (0, milliseconds));
            for (;;)
            {
                while (juce::detail::dispatchNextMessageOnSystemQueue (true))
                {
                }
                if (juce::Time::getMillisecondCounter() >= end)
                    break;
                juce::Thread::sleep (1);
            }
            return MV_OK;
        });
}

uint32_t libraryLiveInstances()
{
    std::lock_guard<std::mutex> lock (lifeLock);
    return liveCount;
}

uint32_t libraryMessageSystemRunning()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr ? 1u : 0u;
}

const MvUnitInterface& table()
{
    static const MvUnitInterface t = []
    {
        MvUnitInterface i {};
        i.abiVersion = MV_UNIT_ABI_VERSION;
        i.structSize = sizeof (MvUnitInterface);
        i.description = identity;
        i.open = unitOpen;
        i.close = unitClose;
        i.getProperties = unitGetProperties;
        i.supportsFormat = unitSupportsFormat;
        i.initialize = unitInitialize;
        i.uninitialize = unitUninitialize;
        i.reset = unitReset;
        i.render = unitRender;
        i.parameterCount = unitParameterCount;
        i.parameterList = unitParameterList;
        i.parameterInfo = unitParameterInfo;
        i.getParameter = unitGetParameter;
        i.setParameter = unitSetParameter;
        i.stringFromValue = unitStringFromValue;
        i.valueFromString = unitValueFromString;
        i.presetCount = unitPresetCount;
        i.presetName = unitPresetName;
        i.getCurrentPreset = unitGetCurrentPreset;
        i.setCurrentPreset = unitSetCurrentPreset;
        i.getClassInfo = unitGetClassInfo;
        i.setClassInfo = unitSetClassInfo;
        i.editorOpen = unitEditorOpen;
        i.editorPaint = unitEditorPaint;
        i.editorShowPage = unitEditorShowPage;
        i.editorClose = unitEditorClose;
        i.idle = libraryIdle;
        i.liveInstances = libraryLiveInstances;
        i.messageSystemRunning = libraryMessageSystemRunning;
        return i;
    }();
    return t;
}
} // namespace

const MvUnitInterface* UnitClient::factory (const MvComponentDescription* requested, const MvComponentDescription& own)
{
    static const bool identified = [&]
    {
        identity = own;
        return true;
    }();
    juce::ignoreUnused (identified);

    if (requested != nullptr)
    {
        const auto fits = [] (uint32_t asked, uint32_t have) { return asked == 0 || asked == have; };
        if (!fits (requested->type, identity.type) || !fits (requested->subtype, identity.subtype) ||
            !fits (requested->manufacturer, identity.manufacturer))
            return nullptr;
    }
    return &table();
}
