/*
 * Adapts the processor returned by createPluginFilter() to a C dispatch table of plain functions,
 * which a host gets from UnitClient::factory. Each open instance is an MvUnit: unitOpen creates it
 * and unitClose destroys it. The first instance starts JUCE's GUI and message system, and the last
 * one to close shuts it down; liveCount and lifeLock track this across instances. Every call that
 * touches the processor runs inside guarded, so an exception reaches the host as MV_ERR_FAILED
 * instead of crossing the C boundary. A host must initialize before render, open the editor before
 * painting it or showing a page, and call idle so JUCE's queued messages are served.
 */
#include "UnitClient.h"

#include "platform/CText.h"
#include "platform/ClassInfo.h"
#include "platform/EditorPages.h"
#include "platform/EditorSize.h"
#include "platform/HeadlessWindow.h"
#include "platform/HostValue.h"
#include "platform/ParameterIds.h"
#include "platform/ClientState.h"
#include "platform/StreamLimits.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstring>
#include <mutex>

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
    // Set in unitOpen from createPluginFilter(). A unit whose processor is null is never handed
    // out, so every other function dereferences it without a check.
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Declared after editor, so implicit destruction removes it first. Both close paths also reset
    // it before the editor explicitly.
    std::unique_ptr<HeadlessWindow> window; // shows the editor; goes before it

    // Built only once, in unitOpen. Every parameter call resolves the host's id through find on
    // this map.
    ParameterIds parameters;

    // Passed to processBlock and cleared after every block; unitOpen reserves 2048 bytes for it.
    juce::MidiBuffer midi;
    // True only between a successful initialize and the next uninitialize or re-initialize. Render
    // refuses to run while it is false, and close calls releaseResources only when it is true.
    bool initialised = false;
    // For example, 2 inputs and 1 output give 2, and render then requires exactly 2 channel
    // pointers.
    uint32_t channels = 0; // channels handed to render: max (inputs, outputs)
    // Render refuses blocks longer than this with MV_ERR_TOO_MANY_FRAMES.
    uint32_t maxFrames = 0;
    // Stays 0 until the first initialize, which keeps getProperties reporting zero latency. It is
    // not cleared by uninitialize.
    double sampleRate = 0.0;
};

namespace
{
// Written once by the first factory call and read by codes() and by the table's description. It is
// all zero until that call.
MvComponentDescription identity {};

// Live instances of this library; the first starts JUCE's message and GUI
// system, the last one to close shuts it down.
std::mutex lifeLock;
// Read and changed only under lifeLock.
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
    // A null buffer or zero capacity is refused before copying. Otherwise the result of
    // CText::copy decides between MV_OK and MV_ERR_BUFFER_TOO_SMALL.
    if (out == nullptr || capacity == 0)
        return MV_ERR_BAD_ARGUMENT;
    return CText::copy (text, out, capacity) ? MV_OK : MV_ERR_BUFFER_TOO_SMALL;
}

// These codes tag the dictionary written by getClassInfo and are checked when setClassInfo reads
// one back.
ClassInfo::Codes codes() { return { identity.type, identity.subtype, identity.manufacturer }; }

juce::AudioChannelSet channelSet (uint32_t channels)
{
    // Zero channels disable the bus; any other count uses JUCE's canonical set, so 1 is mono and 2
    // is stereo.
    return channels == 0 ? juce::AudioChannelSet::disabled()
                         : juce::AudioChannelSet::canonicalChannelSet (static_cast<int> (channels));
}

juce::AudioProcessor::BusesLayout layoutFor (uint32_t inputs, uint32_t outputs)
{
    // Always exactly one input bus and one output bus. For example, (0, 2) gives a disabled input
    // and a stereo output.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (inputs));
    layout.outputBuses.add (channelSet (outputs));
    return layout;
}

//==============================================================================
MvStatus unitOpen (MvUnit** outUnit)
{
    if (outUnit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    *outUnit = nullptr;

    // Held for the whole open, so two concurrent opens cannot both see liveCount as 0 and both
    // start JUCE, or race a shutdown from close.
    std::lock_guard<std::mutex> lock (lifeLock);
    const auto status = guarded (
        [&]() -> MvStatus
        {
            // The message system is started before the processor is created, so it is already up
            // when the processor's constructor runs.
            if (liveCount == 0)
                juce::initialiseJuce_GUI();
            // Counted before anything can fail, so the check after the lambda undoes the count for
            // a null processor and for a thrown exception alike.
            ++liveCount;

            auto unit = std::make_unique<MvUnit>();
            // The wrapper type is set only around createPluginFilter, so this processor is created
            // as an AudioUnit wrapper. The reset afterwards keeps later creations untagged.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AudioUnit);
            unit->processor.reset (createPluginFilter());
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            // The unique_ptr destroys the half-built unit, and *outUnit stays null, which triggers
            // the cleanup below.
            if (unit->processor == nullptr)
                return MV_ERR_FAILED;
            unit->processor->enableAllBuses();

            // Only parameters present at this point get ids.
            unit->parameters = ParameterIds (unit->processor->getParameters());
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
            // Window and editor go before the processor, so the editor never outlives the
            // processor it shows.
            unit->window.reset();
            unit->editor.reset();
            if (unit->initialised)
                unit->processor->releaseResources();
            delete unit;

            // The lock is taken only after the unit is deleted, so the processor's destructor runs
            // while JUCE is still up and outside the lock.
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
            // The result of the copy is ignored here, unlike in copyText.
            CText::copy (p.getName(), out->name);
            out->tailSeconds = p.getTailLengthSeconds();
            // For example, 64 samples at 48000 Hz give about 0.00133 s. Before any initialize the
            // value is 0.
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
            // The stream limits are checked first, so an out-of-range count never reaches layout
            // building.
            if (!StreamLimits::channels (inputs, outputs))
                return MV_ERR_FORMAT_NOT_SUPPORTED;
            // checkBusesLayoutSupported only asks; the processor's current layout stays as it was.
            return unit->processor->checkBusesLayoutSupported (layoutFor (inputs, outputs))
                       ? MV_OK
                       : MV_ERR_FORMAT_NOT_SUPPORTED;
        });
}

MvStatus unitInitialize (MvUnit* unit, const MvStreamFormat* format)
{
    if (unit == nullptr || format == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    // Rate and block size are checked outside guarded, because these checks make no JUCE calls.
    if (!StreamLimits::rateAndBlock (format->sampleRate, format->maxFrames))
        return MV_ERR_FORMAT_NOT_SUPPORTED;

    return guarded (
        [&]() -> MvStatus
        {
            // This runs the same channel checks the host can call directly, so initialize accepts
            // exactly what supportsFormat accepts.
            const auto status = unitSupportsFormat (unit, format->inputChannels, format->outputChannels);
            if (status != MV_OK)
                return status;

            auto& p = *unit->processor;
            // A re-initialize releases resources first and clears the flag. If any later step
            // fails, the unit stays uninitialised and render refuses until a successful
            // initialize.
            if (unit->initialised)
            {
                p.releaseResources();
                unit->initialised = false;
            }
            // setBusesLayout can still refuse after the check, so its result is tested too.
            if (!p.setBusesLayout (layoutFor (format->inputChannels, format->outputChannels)))
                return MV_ERR_FORMAT_NOT_SUPPORTED;

            const auto maxFrames = static_cast<int> (format->maxFrames);
            // The rate and size are stored before prepareToPlay, so the processor's getSampleRate
            // and getBlockSize already report the new values while it prepares.
            p.setRateAndBufferSizeDetails (format->sampleRate, maxFrames);
            p.prepareToPlay (format->sampleRate, maxFrames);

            unit->channels = std::max (format->inputChannels, format->outputChannels);
            unit->maxFrames = format->maxFrames;
            unit->sampleRate = format->sampleRate;
            // Set only after every step has succeeded.
            unit->initialised = true;
            return MV_OK;
        });
}

void unitUninitialize (MvUnit* unit)
{
    // Calling this on a unit that is not initialised does nothing.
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
    // All validation happens before guarded and before the callback lock, so a bad call returns
    // without blocking.
    if (!unit->initialised)
        return MV_ERR_UNINITIALIZED;
    // The host must pass exactly max(inputs, outputs) channels from the last initialize, even when
    // one side has fewer channels.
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

            // The processor's callback lock serialises this block with suspendProcessing. A
            // suspended processor outputs silence instead of running.
            const juce::ScopedLock lock (p.getCallbackLock());
            if (p.isSuspended())
                buffer.clear();
            else
                p.processBlock (buffer, unit->midi);
            // Cleared after every block, so MIDI the processor leaves in the buffer is not fed
            // into the next block.
            unit->midi.clear();
            return MV_OK;
        });
}

//==============================================================================
uint32_t unitParameterCount (MvUnit* unit)
{
    // A null unit reports zero parameters instead of an error.
    return unit == nullptr ? 0u : static_cast<uint32_t> (unit->parameters.ids().size());
}

MvStatus unitParameterList (MvUnit* unit, uint32_t* ids, uint32_t capacity)
{
    if (unit == nullptr || ids == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    const auto& all = unit->parameters.ids();
    // Copies min(capacity, total) ids. For example, 10 ids with capacity 4 copy the first 4 and
    // return MV_ERR_BUFFER_TOO_SMALL. A null ids pointer is refused even when there are no
    // parameters.
    const auto n = std::min (static_cast<size_t> (capacity), all.size());
    std::copy (all.begin(), all.begin() + static_cast<std::ptrdiff_t> (n), ids);
    return n == all.size() ? MV_OK : MV_ERR_BUFFER_TOO_SMALL;
}

MvStatus unitParameterInfo (MvUnit* unit, uint32_t id, MvParameterInfo* out)
{
    if (unit == nullptr || out == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    auto* p = unit->parameters.find (id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;

    return guarded (
        [&]() -> MvStatus
        {
            *out = {};
            out->id = id;
            out->index = p->getParameterIndex();
            // The identifier is the parameter's string id when it has one; otherwise it is its
            // index as text.
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                CText::copy (withId->paramID, out->identifier);
            else
                CText::copy (juce::String (out->index), out->identifier);
            // The name is requested with at most 1024 characters.
            CText::copy (p->getName (1024), out->name);

            // Host values run from 0 to this maximum. The default is the normalised default scaled
            // by it: a maximum of 4 with a normalised default of 0.5 gives 2.
            const auto maximum = HostValue::maximum (*p);
            out->minValue = 0.0f;
            out->maxValue = maximum;
            out->defaultValue = p->getDefaultValue() * maximum;

            // The plain range comes from the parameter's NormalisableRange. Parameters without one
            // are described as 0 to 1, which matches unitPlainFromValue.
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

            // Continuous parameters report zero steps.
            out->numSteps = p->isDiscrete() ? static_cast<uint32_t> (p->getNumSteps()) : 0u;
            // Each parameter is either discrete or rampable, never both; the boolean and
            // automatable flags are added on top.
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
    auto* p = unit->parameters.find (id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;
    *outValue = p->getValue() * HostValue::maximum (*p);
    return MV_OK;
}

/** Calls use (parameter, normalised value) for a host value of the parameter
    with that id, once the id and the value are known to be good. */
template<typename Use>
MvStatus withHostValue (MvUnit* unit, uint32_t id, float value, Use&& use)
{
    // The id is looked up before the value is tested, so an unknown id with a NaN value returns
    // MV_ERR_INVALID_PARAMETER. Callers check unit for null first.
    auto* p = unit->parameters.find (id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;
    // NaN and infinities are refused before HostValue converts them.
    if (!std::isfinite (value))
        return MV_ERR_INVALID_VALUE;
    return guarded ([&]() -> MvStatus { return use (*p, HostValue::normalised (*p, value)); });
}

MvStatus unitSetParameter (MvUnit* unit, uint32_t id, float value)
{
    if (unit == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    return withHostValue (unit,
                          id,
                          value,
                          [] (juce::AudioProcessorParameter& p, float normalised)
                          {
                              // An unchanged value sends no host notification, so repeated
                              // identical sets stay silent.
                              if (!juce::approximatelyEqual (normalised, p.getValue()))
                                  p.setValueNotifyingHost (normalised);
                              return MV_OK;
                          });
}

MvStatus unitStringFromValue (MvUnit* unit, uint32_t id, float value, char* text, uint32_t capacity)
{
    if (unit == nullptr || text == nullptr || capacity == 0)
        return MV_ERR_BAD_ARGUMENT;
    return withHostValue (unit,
                          id,
                          value,
                          [&] (juce::AudioProcessorParameter& p, float normalised)
                          { return copyText (p.getText (normalised, 0), text, capacity); });
}

MvStatus unitPlainFromValue (MvUnit* unit, uint32_t id, float value, float* outPlain)
{
    if (unit == nullptr || outPlain == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    return withHostValue (unit,
                          id,
                          value,
                          [&] (juce::AudioProcessorParameter& p, float normalised)
                          {
                              auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&p);
                              *outPlain = ranged != nullptr ? ranged->convertFrom0to1 (normalised) : normalised;
                              return MV_OK;
                          });
}

MvStatus unitValueFromString (MvUnit* unit, uint32_t id, const char* text, float* outValue)
{
    if (unit == nullptr || text == nullptr || outValue == nullptr)
        return MV_ERR_BAD_ARGUMENT;
    auto* p = unit->parameters.find (id);
    if (p == nullptr)
        return MV_ERR_INVALID_PARAMETER;

    return guarded (
        [&]() -> MvStatus
        {
            const auto reading = HostValue::fromText (*p, text);
            // Each verdict maps to a status: a value is returned as a host value, out-of-range
            // maps to MV_ERR_OUT_OF_RANGE, and anything else to MV_ERR_INVALID_VALUE.
            switch (reading.verdict)
            {
                case HostValue::Reading::value:
                    *outValue = reading.hostValue;
                    return MV_OK;
                case HostValue::Reading::outOfRange:
                    return MV_ERR_OUT_OF_RANGE;
                case HostValue::Reading::noValue:
                default:
                    return MV_ERR_INVALID_VALUE;
            }
        });
}

//==============================================================================
uint32_t unitPresetCount (MvUnit* unit)
{
    if (unit == nullptr)
        return 0;
    // A negative program count from the processor is clamped to 0.
    return static_cast<uint32_t> (std::max (0, unit->processor->getNumPrograms()));
}

MvStatus unitPresetName (MvUnit* unit, uint32_t index, char* text, uint32_t capacity)
{
    if (unit == nullptr || text == nullptr || capacity == 0)
        return MV_ERR_BAD_ARGUMENT;
    // Indexes at or past the count are refused, so a processor with no programs accepts none.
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
    // A null data pointer with zero capacity is a size query: *size is written, and any non-empty
    // dictionary returns MV_ERR_BUFFER_TOO_SMALL.
    if (unit == nullptr || size == nullptr || (data == nullptr && capacity > 0))
        return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            auto& p = *unit->processor;
            juce::MemoryBlock state;
            p.getStateInformation (state);

            // The dictionary carries the component codes, the current program's name and the
            // processor's state block.
            const auto xml = ClassInfo::write (codes(), p.getProgramName (p.getCurrentProgram()), state);
            const auto bytes = xml.getNumBytesAsUTF8();
            // The byte count must fit the 32-bit size; larger dictionaries fail.
            if (bytes > 0xffffffffu)
                return MV_ERR_FAILED;
            *size = static_cast<uint32_t> (bytes);
            if (capacity < bytes)
                return MV_ERR_BUFFER_TOO_SMALL;
            // getNumBytesAsUTF8 excludes the terminator, so exactly *size bytes are copied with no
            // trailing zero.
            std::memcpy (data, xml.toRawUTF8(), bytes);
            return MV_OK;
        });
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
            // ClassInfo::read checks the data against this component's codes; no result means the
            // dictionary is refused.
            const auto saved = ClassInfo::read (data, size, codes());
            if (!saved)
                return MV_ERR_INVALID_STATE;

            auto& processor = *unit->processor;
            juce::MemoryBlock own;
            // The processor's current state is fetched only to judge the saved one and is never
            // applied.
            processor.getStateInformation (own);
            // Saved without a state block only by a processor that keeps none.
            if (!saved->hasState)
                return own.isEmpty() ? MV_OK : MV_ERR_INVALID_STATE;
            // ClientState::takes compares the saved state with the current one and decides whether
            // the processor would accept it.
            if (!ClientState::takes (own, saved->state))
                return MV_ERR_INVALID_STATE;
            // The state is applied only after every check has passed, so a refused dictionary
            // leaves the processor unchanged.
            processor.setStateInformation (saved->state.getData(), static_cast<int> (saved->state.getSize()));
            return MV_OK;
        });
}

//==============================================================================
MvStatus unitEditorOpen (MvUnit* unit, int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight)
{
    // The requested size is validated before any editor is created.
    if (unit == nullptr || !EditorSize::isRequest (width, height))
        return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            // The editor is created once and then reused, so later calls only resize it.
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
            // The request is fitted to the editor's own limits; no result means it cannot be met.
            const auto size = EditorSize::forRequest (width, height, EditorSize::limitsOf (editor));
            if (!size)
                return MV_ERR_BAD_ARGUMENT;
            editor.setSize (size->width, size->height);
            // The size is read back from the editor rather than from the fitted size, so the host
            // learns what actually applied. Either output pointer may be null.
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
    // The buffer must match the editor's current size, with at least 4 bytes per pixel per row; a
    // 300-pixel-wide editor needs rowBytes of 1200 or more.
    if (width != editor.getWidth() || height != editor.getHeight() || rowBytes < width * 4)
        return MV_ERR_BAD_ARGUMENT;

    return guarded (
        [&]() -> MvStatus
        {
            // The editor is snapshotted at scale 1, so one image pixel is one buffer pixel.
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < height; ++y)
            {
                // Rows are stepped by rowBytes, so the host's buffer may pad each row.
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
            // Only editors that also implement EditorPages have pages; for any other editor this
            // call fails with MV_ERR_INVALID_VALUE.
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
                // The window is released first, as in unitClose; the next editorOpen then builds a
                // new editor.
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
            // Without a message manager (no live instance), this returns at once without sleeping.
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                return MV_OK;
            // A negative wait counts as 0: pending messages are drained once and the loop exits.
            const auto end =
                juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (std::max (0, milliseconds));
            for (;;)
            {
                // Drains everything pending, then sleeps 1 ms until the deadline; a 5 ms wait
                // therefore drains about five times.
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
    // Taken so the count is read consistently with concurrent opens and closes.
    std::lock_guard<std::mutex> lock (lifeLock);
    return liveCount;
}

uint32_t libraryMessageSystemRunning()
{
    // Reports whether JUCE's message manager exists, without creating one.
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr ? 1u : 0u;
}

const MvUnitInterface& table()
{
    // Built once, on the first call. description copies identity at that moment, and factory
    // always sets identity before calling this.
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
        i.plainFromValue = unitPlainFromValue;
        return i;
    }();
    return t;
}
} // namespace

const MvUnitInterface* UnitClient::factory (const MvComponentDescription* requested, const MvComponentDescription& own)
{
    // Runs only on the first call, so a later call with a different own description does not
    // change the identity.
    static const bool identified = [&]
    {
        identity = own;
        return true;
    }();
    juce::ignoreUnused (identified);

    if (requested != nullptr)
    {
        // A zero field in the request matches anything. For example, type 0 with a matching
        // subtype but a different manufacturer still returns null.
        const auto fits = [] (uint32_t asked, uint32_t have) { return asked == 0 || asked == have; };
        if (!fits (requested->type, identity.type) || !fits (requested->subtype, identity.subtype) ||
            !fits (requested->manufacturer, identity.manufacturer))
            return nullptr;
    }
    return &table();
}
