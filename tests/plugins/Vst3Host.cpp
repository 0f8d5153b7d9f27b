/*
 * Hosts a VST3 bundle in-process for tests. It loads the bundle's factory with dlopen, makes the
 * audio-effect component and its controller, connects them and runs blocks. Parameter values move
 * three ways: host edits go to the controller and into the next block's input changes; values a
 * block reports go into the host's controls and the next block, and reach the controller later
 * through serve on the host thread; restarts re-read the controller's values. One mutex guards
 * controls, pending changes and reports, and a second keeps process and setState apart. Each host
 * change gets a rising counter value, so a report from a block that began before a newer host
 * change is dropped.
 */
#include "Vst3Host.h"

#include <pluginterfaces/vst/ivstpluginterfacesupport.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Steinberg;

namespace Vst3Host
{
namespace
{
// Answers queryInterface for an object with one interface. Either I's iid or FUnknown's hands back
// self without adding a reference, because these host objects do not count references; any other
// iid gives null and kNoInterface.
template<class I>
tresult answer (I* self, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, I::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

/** A chunk as a stream, read from or written to. */
class Stream final : public IBStream
{
public:
    // The whole chunk. Writing past its end grows it, and reading stops at its end.
    Chunk bytes;

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Clamped to the range 0 to numBytes. With 10 bytes, position 8 and a request for 4, n is
        // 2. A position past the end, which seek allows, gives 0 rather than a negative count.
        const auto n = std::clamp<int64> (static_cast<int64> (bytes.size()) - position, 0, std::max (numBytes, 0));
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, static_cast<size_t> (n));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32> (n);
        // Succeeds even when nothing was read; the caller learns of the end from numBytesRead.
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        // A write starting past the end after a seek grows bytes far enough to cover the whole
        // write.
        const auto end = static_cast<size_t> (position) + static_cast<size_t> (numBytes);
        if (bytes.size() < end)
            bytes.resize (end);
        std::memcpy (bytes.data() + position, buffer, static_cast<size_t> (numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // kIBSeekSet counts from 0, kIBSeekCur from the current position, and any other mode from
        // the end. Seeking past the end is allowed; only a negative result is refused.
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64> (bytes.size());
        if (base + pos < 0)
            return kInvalidArgument;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answer<IBStream> (this, iid, obj); }
    // The stream lives on the caller's stack. A fixed count stops the plug-in's release from
    // deleting it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    int64 position = 0;
};

class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // sizeof includes the terminating zero, so it is copied too and the name ends properly.
        const char text[] = "Marvane test host";
        for (size_t i = 0; i < sizeof (text); ++i)
            name[i] = static_cast<Vst::TChar> (text[i]);
        return kResultOk;
    }

    // Refuses every request to make host-side objects.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answer<Vst::IHostApplication> (this, iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// One context shared by every instance. It is built on first use and lives until the program ends.
HostApplication& hostApplication()
{
    static HostApplication host;
    return host;
}

/** The host's run loop, as a DAW hands it to a plug-in with an editor's
    frame: the plug-in registers its file descriptors, and the host calls the
    plug-in back on its own thread when one is ready. Also the host's context
    (so that a factory handed it makes its instances with it). */
class RunLoopHost final : public Vst::IHostApplication, public Linux::IRunLoop
{
public:
    // Names and object creation are the same as the plain host context; only the run loop is
    // added.
    tresult PLUGIN_API getName (Vst::String128 name) override { return hostApplication().getName (name); }
    tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override
    {
        return hostApplication().createInstance (cid, iid, obj);
    }

    // May be called from plug-in threads, hence the lock. Each registration adds its own entry, so
    // one handler can watch several descriptors.
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        const std::lock_guard<std::mutex> l (lock);
        handlers.emplace_back (handler, fd);
        return kResultOk;
    }

    // Removes every entry of the handler, whatever descriptor it registered.
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        const std::lock_guard<std::mutex> l (lock);
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [&] (const auto& h) { return h.first == handler; }),
                        handlers.end());
        return kResultOk;
    }

    // The plug-in's timers run on its own timer thread; none is asked of us.
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultOk; }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override { return kResultOk; }

    /** Calls back every handler whose descriptor is ready, until none is. */
    void serve()
    {
        // Descriptors are polled with a zero timeout while the lock is held. Callbacks run after
        // it is released, so a callback can register or unregister. The loop repeats until a pass
        // finds nothing ready, so readiness caused by a callback is handled in the same call.
        for (;;)
        {
            std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> ready;
            {
                const std::lock_guard<std::mutex> l (lock);
                for (const auto& [handler, fd] : handlers)
                {
                    pollfd p { fd, POLLIN, 0 };
                    if (poll (&p, 1, 0) > 0 && (p.revents & POLLIN) != 0)
                        ready.emplace_back (handler, fd);
                }
            }
            if (ready.empty())
                return;
            for (const auto& [handler, fd] : ready)
                handler->onFDIsSet (fd);
        }
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        // The class has two interface bases. Each branch casts to pick the right base, and
        // FUnknown resolves through IHostApplication so the pointer is unambiguous.
        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        {
            *obj = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *obj = static_cast<Vst::IHostApplication*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::mutex lock;
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
};

RunLoopHost& runLoopHost()
{
    static RunLoopHost host;
    return host;
}

/** The bundle's factory; the module stays loaded for the whole program, and
    the factory is released when the program ends. */
IPluginFactory* factoryOf (const std::string& bundlePath)
{
    // Cache keyed by bundle path. A failed load is stored as null as well, so a bad bundle is not
    // opened again.
    static std::map<std::string, IPtr<IPluginFactory>> loaded;
    if (auto it = loaded.find (bundlePath); it != loaded.end())
        return it->second.get();

    const auto slash = bundlePath.find_last_of ('/');
    // The last path component without ".vst3". For "/x/Foo.vst3" (11 chars), slash is 2 and the
    // length is 11-2-1-5 = 3, giving "Foo".
    const auto name = bundlePath.substr (slash + 1, bundlePath.size() - slash - 1 - std::strlen (".vst3"));
    // Only the x86_64 Linux binary inside the bundle is looked for.
    const auto library = bundlePath + "/Contents/x86_64-linux/" + name + ".so";

    IPluginFactory* factory = nullptr;
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
    // mid-test. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    if (void* module = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        using Entry = bool (*) (void*);
        using GetFactory = IPluginFactory* (*) ();
        auto entry = reinterpret_cast<Entry> (dlsym (module, "ModuleEntry"));
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (module, "GetPluginFactory"));
        // ModuleEntry must succeed before the factory is asked for. A missing symbol or a false
        // entry leaves factory null.
        if (entry != nullptr && getFactory != nullptr && entry (module))
            factory = getFactory();
    }
    // owned takes over the reference GetPluginFactory returned, so the map releases it at exit.
    loaded[bundlePath] = owned (factory);
    return factory;
}

// Keeps the low byte of each UTF-16 unit and stops at the first zero or after 128 units, so only
// ASCII text comes through unchanged.
std::string titleOf (const Vst::String128 text)
{
    std::string s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += static_cast<char> (text[i]);
    return s;
}
} // namespace

// ---------------------------------------------------------------------------

Changes::Changes() { queues.resize (512); }

// Replaces any earlier point for id with one point at offset 0, so the last value set before a
// block wins. When all 512 queues are taken, the value is dropped.
void Changes::set (Vst::ParamID id, double value)
{
    int32 index = 0;
    if (auto* queue = addParameterData (id, index))
    {
        static_cast<Queue*> (queue)->points.clear();
        int32 point = 0;
        queue->addPoint (0, value, point);
    }
}

// Only the queues in use are emptied. The 512 queue objects stay allocated for reuse.
void Changes::clear()
{
    for (size_t i = 0; i < used; ++i)
        queues[i].points.clear();
    used = 0;
}

// Takes each parameter's last point: points (0, 0.2) and (64, 0.7) give 0.7. Queues with no points
// are left out.
std::map<Vst::ParamID, double> Changes::lastValues() const
{
    std::map<Vst::ParamID, double> values;
    for (size_t i = 0; i < used; ++i)
        if (!queues[i].points.empty())
            values[queues[i].id] = queues[i].points.back().second;
    return values;
}

int32 PLUGIN_API Changes::getParameterCount() { return static_cast<int32> (used); }

Vst::IParamValueQueue* PLUGIN_API Changes::getParameterData (int32 index)
{
    return index >= 0 && static_cast<size_t> (index) < used ? &queues[static_cast<size_t> (index)] : nullptr;
}

// Returns the existing queue for id, so each id appears once per block. A new id takes the next
// free slot. With every slot taken it returns null and leaves index as it was.
Vst::IParamValueQueue* PLUGIN_API Changes::addParameterData (const Vst::ParamID& id, int32& index)
{
    for (size_t i = 0; i < used; ++i)
        if (queues[i].id == id)
        {
            index = static_cast<int32> (i);
            return &queues[i];
        }
    if (used == queues.size())
        return nullptr;
    queues[used].id = id;
    queues[used].points.clear();
    index = static_cast<int32> (used);
    return &queues[used++];
}

tresult PLUGIN_API Changes::queryInterface (const TUID iid, void** obj)
{
    return answer<Vst::IParameterChanges> (this, iid, obj);
}

tresult PLUGIN_API Changes::Queue::getPoint (int32 index, int32& offset, Vst::ParamValue& value)
{
    if (index < 0 || static_cast<size_t> (index) >= points.size())
        return kResultFalse;
    offset = points[static_cast<size_t> (index)].first;
    value = points[static_cast<size_t> (index)].second;
    return kResultTrue;
}

// Appends without ordering by offset. set only ever adds points at offset 0.
tresult PLUGIN_API Changes::Queue::addPoint (int32 offset, Vst::ParamValue value, int32& index)
{
    points.emplace_back (offset, value);
    index = static_cast<int32> (points.size() - 1);
    return kResultTrue;
}

tresult PLUGIN_API Changes::Queue::queryInterface (const TUID iid, void** obj)
{
    return answer<Vst::IParamValueQueue> (this, iid, obj);
}

// ---------------------------------------------------------------------------

tresult PLUGIN_API Handler::performEdit (Vst::ParamID id, Vst::ParamValue value)
{
    // calls counts every edit and restart, whether or not a callback is set.
    ++calls;
    if (onEdit)
        onEdit (id, value);
    return kResultOk;
}

tresult PLUGIN_API Handler::restartComponent (int32 flags)
{
    ++calls;
    if (onRestart)
        onRestart (flags);
    return kResultOk;
}

tresult PLUGIN_API Handler::queryInterface (const TUID iid, void** obj)
{
    return answer<Vst::IComponentHandler> (this, iid, obj);
}

// ---------------------------------------------------------------------------

Instance::Instance (const std::string& bundlePath, MessageThread messagesIn)
    : handler (std::make_unique<Handler>())
    , messages (messagesIn)
{
    // Every failure below returns early and leaves component, processor or controller null;
    // callers must check before using them.
    auto* factory = factoryOf (bundlePath);
    if (factory == nullptr)
        return;

    // The factory makes this instance's component and controller with the
    // host's run loop (their message thread becomes ours), and the next
    // instances without.
    FUnknownPtr<IPluginFactory3> factory3 (factory);
    // The destructor puts the plain context back on every way out of the constructor, so only this
    // instance is made with the run loop host.
    struct Context
    {
        IPluginFactory3* factory;
        ~Context()
        {
            if (factory != nullptr)
                factory->setHostContext (&hostApplication());
        }
    } context { messages == MessageThread::hosts ? factory3.getInterface() : nullptr };
    // factory3 is null when the plug-in lacks IPluginFactory3 or the instance was not asked for
    // the host's run loop; the context is then left alone.
    if (context.factory != nullptr)
        context.factory->setHostContext (static_cast<Vst::IHostApplication*> (&runLoopHost()));

    // Only the first audio-effect class is used. If making it fails, later classes are not tried.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;
        Vst::IComponent* c = nullptr;
        if (factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&c)) == kResultOk)
            component = owned (c);
        break;
    }
    if (component == nullptr || component->initialize (&hostApplication()) != kResultOk)
        return;

    TUID controllerId {};
    Vst::IEditController* ec = nullptr;
    if (component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&ec)) != kResultOk)
        return;
    auto editController = owned (ec);
    if (editController->initialize (&hostApplication()) != kResultOk)
        return;

    // Connected both ways so messages can flow in either direction. This is skipped if either side
    // lacks IConnectionPoint.
    FUnknownPtr<Vst::IConnectionPoint> componentPoint (component);
    FUnknownPtr<Vst::IConnectionPoint> controllerPoint (editController);
    if (componentPoint && controllerPoint)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    FUnknownPtr<Vst::IAudioProcessor> audio (component);
    if (!audio)
        return;
    processor = audio;

    // The parameter list is complete before the handler is in place: a
    // restart reaches reReadAll from the plug-in's message thread.
    for (int32 i = 0; i < editController->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (editController->getParameterInfo (i, info) == kResultOk)
            params.push_back ({ info.id, titleOf (info.title), info.flags, info.stepCount });
    }

    // An edit goes into the host's control, back into the controller and
    // into the next block; a restart re-reads every value.
    handler->onEdit = [this] (Vst::ParamID id, double value) { hostSet (id, value); };
    // restarts is counted for every restart, with or without kParamValuesChanged;
    // setControllerState waits on this counter.
    handler->onRestart = [this] (int32 flags)
    {
        if ((flags & Vst::kParamValuesChanged) != 0)
            reReadAll();
        ++restarts;
    };
    editController->setComponentHandler (handler.get());
    controller = editController;

    // As hosts do after making an instance: the controller learns the
    // component's state, and the host reads every value it then holds (a
    // restart the plug-in posts for it may come later, from its own thread).
    setControllerState (getState());
    // Fills controls with every controller value, since no block has reported anything yet.
    reReadAll();
}

Instance::~Instance()
{
    // Shutdown order: stop processing and deactivate, disconnect, detach the handler so no
    // callback reaches a half-destroyed Instance, then terminate controller and component.
    if (active)
    {
        processor->setProcessing (false);
        component->setActive (false);
    }
    FUnknownPtr<Vst::IConnectionPoint> componentPoint (component);
    FUnknownPtr<Vst::IConnectionPoint> controllerPoint (controller);
    if (componentPoint && controllerPoint)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
    }
    // processor is another interface of the component, so it is dropped before the component is
    // terminated.
    processor = nullptr;
    if (component != nullptr)
        component->terminate();
    controller = nullptr;
    component = nullptr;
}

bool Instance::activate (double sampleRate, int maximumBlock)
{
    // Always asks for stereo in and stereo out. If the plug-in refuses, nothing has been activated
    // yet.
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    if (processor->setBusArrangements (&stereo, 1, &stereo, 1) != kResultOk)
        return false;
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    // Processing setup must come before setActive, and setProcessing after it.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maximumBlock, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk || component->setActive (true) != kResultOk)
        return false;
    processor->setProcessing (true);
    active = true;
    return true;
}

// Returns 0 when no parameter matches the title; a host bypass parameter is never returned.
Vst::ParamID Instance::idOf (const std::string& title) const
{
    for (const auto& p : params)
        if (p.title == title && !isHostBypass (p))
            return p.id;
    return 0;
}

// The first parameter flagged as program change, or null.
const Parameter* Instance::programParameter() const
{
    for (const auto& p : params)
        if ((p.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            return &p;
    return nullptr;
}

// Stamps id with the next counter value. For example, a block starts at hostChanges 5 and the host
// sets id 3 during it: changedAt[3] becomes 6, which is above 5, so that block's report for id 3
// is dropped.
void Instance::changedByHost (Vst::ParamID id) { changedAt[id] = ++hostChanges; }

void Instance::hostSet (Vst::ParamID id, double value)
{
    controllerSet (id, value);
    processSet (id, value);
}

// The controller is called after the lock is released, so any call back into this instance that
// takes the lock can do so.
void Instance::controllerSet (Vst::ParamID id, double value)
{
    {
        const std::lock_guard<HostMutex> l (lock);
        controls[id] = value;
        changedByHost (id);
    }
    controller->setParamNormalized (id, value);
}

// Reaches the plug-in in the next block and replaces any value still pending for id.
void Instance::processSet (Vst::ParamID id, double value)
{
    const std::lock_guard<HostMutex> l (lock);
    nextInput.set (id, value);
    controls[id] = value;
    changedByHost (id);
}

// Returns whatever the component wrote; if getState fails this may be empty.
Chunk Instance::getState()
{
    Stream stream;
    component->getState (&stream);
    return stream.bytes;
}

bool Instance::setState (const Chunk& chunk)
{
    // Holding blockLock keeps any block from running while the state changes. Pending changes and
    // unsent reports are dropped because they belong to the old state.
    const std::lock_guard<HostMutex> block (blockLock);
    {
        const std::lock_guard<HostMutex> l (lock);
        nextInput.clear();
        reported.clear();
        unserved.clear();
        ++hostChanges;
    }
    Stream stream;
    stream.bytes = chunk;
    return component->setState (&stream) == kResultOk;
}

bool Instance::setControllerState (const Chunk& chunk)
{
    Stream stream;
    stream.bytes = chunk;
    // Taken before the call so that a restart during setComponentState itself also counts.
    const int before = restarts.load();
    if (controller->setComponentState (&stream) != kResultOk)
        return false;

    // The plug-in tells the host of the values it took with a restart, during
    // the call or after it from its message thread; once any instance of the
    // library has run its messages on the host's run loop, all of them do,
    // so that loop is served while waiting.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    // Waits up to 60 s for a restart. A plug-in that never restarts after setComponentState costs
    // the full wait and returns false.
    while (restarts.load() == before && std::chrono::steady_clock::now() < giveUp)
    {
        runLoopHost().serve();
        std::this_thread::yield();
    }
    return restarts.load() != before;
}

void Instance::process (float* left, float* right, int numSamples)
{
    // The same two buffers serve as input and output, so processing is in place and always stereo.
    float* channels[2] { left, right };
    Vst::AudioBusBuffers in {}, out {};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = out.channelBuffers32 = channels;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    // A call with zero samples passes no buses and carries only parameter changes.
    if (numSamples > 0)
    {
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
    }
    // Held across process so setState cannot change the component while a block runs.
    std::unique_lock<HostMutex> block (blockLock);
    Changes input;
    unsigned long long started = 0;
    {
        const std::lock_guard<HostMutex> l (lock);
        // Copied and cleared under the lock. Host edits made while the block runs go to the next
        // block, and started marks which changes the block already saw.
        input = nextInput;
        nextInput.clear();
        started = hostChanges;
    }
    output.clear();
    data.inputParameterChanges = &input;
    data.outputParameterChanges = &output;
    processor->process (data);
    ++blockCount;

    // What the plug-in reports goes into the host's controls and into the
    // plug-in's next block, unless the host has changed the parameter since
    // the block began; the controller gets it on the host's thread.
    {
        const std::lock_guard<HostMutex> l (lock);
        for (const auto& [id, value] : output.lastValues())
        {
            // The host changed this parameter after the block began, so its value wins over the
            // report.
            if (changedAt[id] > started)
                continue;
            controls[id] = value;
            // The plug-in's reported value also becomes the next block's input.
            nextInput.set (id, value);
            // Stamped with the current counter so serve can tell whether the host changed the
            // parameter afterwards. unserved counts reports not yet handed to the controller, and
            // reReadAll does not overwrite those.
            reported.push_back ({ id, value, hostChanges });
            ++unserved[id];
        }
    }
    // Released before serve so controller calls do not hold up setState or another block.
    block.unlock();
    // Only the host thread hands reports to the controller; a block run on another thread leaves
    // them queued for a later serve.
    if (std::this_thread::get_id() == hostThread)
        serve();
}

void Instance::serve()
{
    std::vector<Report> taken;
    {
        const std::lock_guard<HostMutex> l (lock);
        // Takes every report at once. Reports from a block that runs meanwhile wait for the next
        // serve.
        taken.swap (reported);
    }
    for (const auto& report : taken)
    {
        bool stale = false;
        {
            const std::lock_guard<HostMutex> l (lock);
            // Stale when the host changed the parameter after the report was stamped. Stale
            // reports still lower unserved.
            stale = changedAt[report.id] > report.at;
        }
        if (!stale)
            controller->setParamNormalized (report.id, report.value);
        const std::lock_guard<HostMutex> l (lock);
        if (auto& count = unserved[report.id]; count > 0)
            --count;
    }
    // For a plug-in made with the host's run loop, its queued messages are also handled here.
    if (messages == MessageThread::hosts)
        runLoopHost().serve();
}

void Instance::reReadAll()
{
    // A value a block reported is in the host's control already and on its
    // way to the controller: the controller's older value does not replace
    // it (a host hands both over at once; here the controller gets it on the
    // host's thread, and a restart may come from the plug-in's in between).
    for (const auto& p : params)
    {
        const std::lock_guard<HostMutex> l (lock);
        // Each parameter takes the lock separately, so host changes can interleave with a long
        // re-read.
        if (unserved[p.id] == 0)
            controls[p.id] = controller->getParamNormalized (p.id);
    }
}

double Instance::controllerValue (Vst::ParamID id) const { return controller->getParamNormalized (id); }

std::string Instance::valueText (Vst::ParamID id, double value) const
{
    Vst::String128 text {};
    // Empty when the controller cannot format the value.
    return controller->getParamStringByValue (id, value, text) == kResultOk ? titleOf (text) : std::string();
}

double Instance::hostValue (Vst::ParamID id) const
{
    const std::lock_guard<HostMutex> l (lock);
    const auto it = controls.find (id);
    // -1 for a parameter the host has never held. This lies outside the normalized range of 0 to
    // 1, so it cannot be mistaken for a real value.
    return it != controls.end() ? it->second : -1.0;
}
} // namespace Vst3Host
