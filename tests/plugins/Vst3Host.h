#pragma once

// A small VST3 host over a bundle's own interfaces, behaving as a DAW does:
// it keeps a control per parameter, writes the edits the plug-in performs
// and the values it reports from process() back into the edit controller and
// into the next process() call, and re-reads every value when the plug-in
// asks it to. It drives one instance from one thread (the host's own); the
// plug-in may call back from its message thread.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vst3Host
{
/** A state chunk as the host stores it in its session. */
using Chunk = std::vector<char>;

/** The parameter changes of one process() call, in or out. */
class Changes final : public Steinberg::Vst::IParameterChanges
{
public:
    Changes();

    /** Adds a point at sample 0 (replacing an earlier one of the id). */
    void set (Steinberg::Vst::ParamID id, double value);
    void clear();
    /** The last point of each queue, by parameter id. */
    std::map<Steinberg::Vst::ParamID, double> lastValues() const;

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        Steinberg::Vst::ParamID id = 0;
        std::vector<std::pair<Steinberg::int32, double>> points;

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32> (points.size()); }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index,
                                                Steinberg::int32& offset,
                                                Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset,
                                                Steinberg::Vst::ParamValue value,
                                                Steinberg::int32& index) override;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
    };

    std::vector<Queue> queues; ///< reserved once: the plug-in keeps pointers into it during a call
    size_t used = 0;
};

/** What the plug-in tells the host through its component handler, handed on
    at once, on the thread the plug-in calls from, as a DAW handles it. */
class Handler final : public Steinberg::Vst::IComponentHandler
{
public:
    std::function<void (Steinberg::Vst::ParamID, double)> onEdit;
    std::function<void (Steinberg::int32)> onRestart;
    std::atomic<int> calls { 0 };

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/** One parameter as the edit controller lists it. */
struct Parameter
{
    Steinberg::Vst::ParamID id;
    std::string title;
    Steinberg::int32 flags;
    Steinberg::int32 stepCount;
};

/** One instance of a bundle, stereo, with the host's controls beside it. */
class Instance
{
public:
    /** Loads the bundle (once per process) and makes an instance; check
        valid() after. */
    explicit Instance (const std::string& bundlePath);
    ~Instance();

    bool valid() const { return controller != nullptr; }

    /** Stereo buses, the processing setup, active and processing. */
    bool activate (double sampleRate, int maximumBlock);

    const std::vector<Parameter>& parameters() const { return params; }
    /** The id of the parameter with that title (0 when there is none). */
    Steinberg::Vst::ParamID idOf (const std::string& title) const;
    /** The program-change parameter and its step count. */
    const Parameter* programParameter() const;
    /** The host's own bypass switch, added by the plug-in's client. */
    bool isHostBypass (const Parameter& p) const { return (p.flags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0; }

    /** The host's user sets a control: the controller and the next process()
        call get the value. */
    void hostSet (Steinberg::Vst::ParamID id, double value);
    /** Only the controller gets the value. */
    void controllerSet (Steinberg::Vst::ParamID id, double value);
    /** Only the next process() call gets the value. */
    void processSet (Steinberg::Vst::ParamID id, double value);

    Chunk getState();
    bool setState (const Chunk& chunk);
    bool setControllerState (const Chunk& chunk);

    /** One process() call over a stereo block in place (no audio and no
        samples: a parameter flush), then what a DAW does with the values
        the plug-in reported. */
    void process (float* left, float* right, int numSamples);
    /** Lets the plug-in's deferred calls arrive and handles them as a DAW
        does. */
    void settle();

    double controllerValue (Steinberg::Vst::ParamID id) const;
    /** The controller's text for a value of a parameter. */
    std::string valueText (Steinberg::Vst::ParamID id, double value) const;
    /** What the host's control of that parameter shows. */
    double hostValue (Steinberg::Vst::ParamID id) const;

private:
    void reReadAll();

    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    std::unique_ptr<Handler> handler;
    std::vector<Parameter> params;
    mutable std::mutex lock; ///< guards the host's side: its controls and the next block's changes
    std::map<Steinberg::Vst::ParamID, double> controls;
    Changes nextInput, output;
    bool active = false;
};
} // namespace Vst3Host
