#pragma once

// A small VST3 host over a bundle's own interfaces, behaving as a DAW does:
// it keeps a control per parameter, writes the edits the plug-in performs
// and the values it reports from process() back into the edit controller and
// into the next process() call, and re-reads every value when the plug-in
// asks it to.
//
// Threads, as in a DAW: the thread that makes an instance is the host's own
// (its GUI thread): it calls the controller, chooses programs, restores
// states and takes in what the blocks reported (serve()). Blocks may run on
// any one other thread (the render thread); a block and a restore never
// overlap. A state may be saved from any thread. What a block reports for a
// parameter the host has changed since that block began is older than the
// host's own change and is dropped; a restore drops whatever the host had
// queued for the instance.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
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
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace Vst3Host
{
/** A mutex whose end ThreadSanitizer sees. std::mutex is never destroyed as
    far as it can tell, so a lock later made at the same stack address (the
    next instance's, or JUCE's message-manager lock) would be taken for this
    one, and misuse or an inversion reported between two unrelated locks. */
class HostMutex
{
public:
    HostMutex() noexcept { pthread_mutex_init (&mutex, nullptr); }
    ~HostMutex() { pthread_mutex_destroy (&mutex); }
    HostMutex (const HostMutex&) = delete;
    HostMutex& operator= (const HostMutex&) = delete;

    void lock() noexcept { pthread_mutex_lock (&mutex); }
    void unlock() noexcept { pthread_mutex_unlock (&mutex); }

private:
    pthread_mutex_t mutex;
};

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

/** Whose thread the plug-in's message thread is. */
enum class MessageThread
{
    plugins, ///< the plug-in's own (the host hands it no run loop)
    hosts    ///< the host's: the host hands the plug-in its run loop, as with an editor's frame
};

/** One instance of a bundle, stereo, with the host's controls beside it. */
class Instance
{
public:
    /** Loads the bundle (once per process) and makes an instance; check
        valid() after. With MessageThread::hosts the plug-in's messages run
        on the calling thread, when serve() is called, as they do once an
        editor has opened. */
    explicit Instance (const std::string& bundlePath, MessageThread messages = MessageThread::plugins);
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
        call get the value. Host thread. */
    void hostSet (Steinberg::Vst::ParamID id, double value);
    /** Only the controller gets the value. Host thread. */
    void controllerSet (Steinberg::Vst::ParamID id, double value);
    /** Only the next process() call gets the value. */
    void processSet (Steinberg::Vst::ParamID id, double value);

    /** The component's state; any thread. */
    Chunk getState();
    /** Restores the component; host thread, never during a block. The
        host's queued changes are dropped. */
    bool setState (const Chunk& chunk);
    /** The controller learns a state; host thread. Returns once the plug-in
        has told the host of it (a restart), false if it never does. */
    bool setControllerState (const Chunk& chunk);

    /** One process() call over a stereo block in place (no audio and no
        samples: a parameter flush). What the plug-in reported goes into the
        host's controls and the next block at once, and into the controller
        when the host thread serves (at once when called on it). */
    void process (float* left, float* right, int numSamples);

    /** Host thread: hands the controller what the blocks reported, and serves
        the plug-in's pending messages when its message thread is ours. */
    void serve();

    double controllerValue (Steinberg::Vst::ParamID id) const;
    /** The controller's text for a value of a parameter. */
    std::string valueText (Steinberg::Vst::ParamID id, double value) const;
    /** What the host's control of that parameter shows. */
    double hostValue (Steinberg::Vst::ParamID id) const;
    /** How many blocks have run. */
    int blocks() const { return blockCount.load(); }

private:
    void reReadAll();
    /** Marks a change of the host's own; under lock. */
    void changedByHost (Steinberg::Vst::ParamID id);

    struct Report
    {
        Steinberg::Vst::ParamID id;
        double value;
        unsigned long long at; ///< the host's change count when it was taken in
    };

    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    std::unique_ptr<Handler> handler;
    std::vector<Parameter> params;
    const std::thread::id hostThread = std::this_thread::get_id();
    const MessageThread messages;
    mutable HostMutex lock; ///< guards the host's side: its controls, the next block's changes, the reports
    HostMutex blockLock;    ///< held by a block and by a restore
    std::map<Steinberg::Vst::ParamID, double> controls;
    std::map<Steinberg::Vst::ParamID, unsigned long long> changedAt; ///< the host's change count at its last own change
    unsigned long long hostChanges = 0;
    std::vector<Report> reported; ///< for the controller, in order
    std::map<Steinberg::Vst::ParamID, int> unserved; ///< reports not yet in the controller, by parameter
    Changes nextInput, output;
    std::atomic<int> blockCount { 0 };
    std::atomic<int> restarts { 0 }; ///< restarts the plug-in asked for
    bool active = false;
};
} // namespace Vst3Host
