// ZHostRunVST3.cpp
//
// The run's VST 3 host: the factory's class from GetPluginFactory, one object as component
// and controller, a frame that lends the view its run loop (the UI thread serves the
// descriptors and timers the view registers), edits from the UI thread handed to the next
// block as a host does, controllers through the MIDI mapping's parameters and notes as
// events.
#include "library/platform/vst3/VST3Component.h"
#include "library/platform/vst3/VST3Controller.h"
#include "library/platform/vst3/VST3Processor.h"
#include "library/platform/vst3/VST3View.h"
#include "library/platform/vst3/host/EventList.h"
#include "library/platform/vst3/host/HostApplication.h"
#include "library/platform/vst3/host/MemoryStream.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/platform/ZPlatformText.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3Entry.h"
#include "tools/hostrun/ZHostRunEntry.h"
#include "tools/hostrun/ZHostRunQueue.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>

using namespace vst3;

namespace {

// Receives what the plug-in tells its host. The three edit calls all end in report_, whatever the
// parameter or value, and a restart passes its flags to restart_; both callbacks run on the thread
// the plug-in called from.
class Handler : public FObject, public IComponentHandler {
public:
  Handler(std::function<void()> report, std::function<void(int32)> restart)
      : report_(std::move(report)), restart_(std::move(restart)) {}
  VST3_OBJECT_METHODS(Handler, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IComponentHandler>(this, iid, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  tresult beginEdit(ParamID) override { return Report(); }
  tresult performEdit(ParamID, ParamValue) override { return Report(); }
  tresult endEdit(ParamID) override { return Report(); }
  tresult restartComponent(int32 flags) override {
    restarts.fetch_add(1, std::memory_order_relaxed);
    restart_(flags);
    return kResultOk;
  }
  std::atomic<int64_t> restarts{0};

private:
  tresult Report() {
    report_();
    return kResultOk;
  }
  std::function<void()> report_;
  std::function<void(int32)> restart_;
};

// The host window's frame: resizes follow the view, and the UI thread's loop is lent.
class Frame : public FObject, public IPlugFrame, public IRunLoop {
public:
  VST3_OBJECT_METHODS(Frame, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IPlugFrame>(this, iid, obj)) return kResultOk;
    if (QueryAs<IRunLoop>(this, iid, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  // Grants the requested size at once by handing it back to the view; the parent window is not
  // touched here.
  tresult resizeView(IPlugView* view, ViewRect* size) override { return view && size ? view->onSize(size) : kInvalidArgument; }
  tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) override {
    if (!handler || fd < 0) return kInvalidArgument;
    // The pointer is kept without taking a reference, so the handler has to stay alive until it is
    // unregistered. One handler may watch several descriptors, and unregistering it removes them
    // all.
    handlers_.push_back({handler, fd});
    return kResultOk;
  }
  tresult unregisterEventHandler(IEventHandler* handler) override {
    std::erase_if(handlers_, [&](const Watch& w) { return w.handler == handler; });
    return kResultOk;
  }
  tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override {
    if (!handler) return kInvalidArgument;
    // A period of 0 would be due in every round and keep Run from waiting, hence the minimum of 1
    // ms. Starting from now puts the first tick one full period after registration.
    timers_.push_back({handler, std::max<TimerInterval>(milliseconds, 1), Clock::now()});
    return kResultOk;
  }
  tresult unregisterTimer(ITimerHandler* handler) override {
    std::erase_if(timers_, [&](const Timer& t) { return t.handler == handler; });
    return kResultOk;
  }

  // One round: waits for a watched descriptor or the next timer, at most `milliseconds`.
  void Run(int32_t milliseconds) {
    const auto now = Clock::now();
    auto wait = std::chrono::milliseconds(milliseconds);
    for (const Timer& t : timers_) {
      const auto due = t.last + std::chrono::milliseconds(t.period);
      // With 20 ms asked for and a 16 ms timer that last fired 10 ms ago, the wait becomes 6 ms.
      // An overdue timer is clamped to 0, because poll takes a negative timeout as waiting without
      // end.
      wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(std::max(due - now, Clock::duration(0))));
    }
    std::vector<pollfd> fds;
    // Built in the order of handlers_, so that fds[i] and watched[i] below describe the same
    // registration.
    for (const Watch& w : handlers_) fds.push_back({w.fd, POLLIN, 0});
    poll(fds.data(), fds.size(), int(wait.count()));
    // A handler may unregister others: work from copies, checking each is still listed.
    const std::vector<Watch> watched = handlers_;
    for (size_t i = 0; i < fds.size() && i < watched.size(); ++i)
      if ((fds[i].revents & POLLIN) && Listed(watched[i].handler)) watched[i].handler->onFDIsSet(watched[i].fd);
    const auto later = Clock::now();
    // Goes by index and reads the size anew each time, because onTimer may register or unregister
    // timers and so move the vector's contents. If a timer removes itself, the one that slides
    // into its place is looked at in the next round.
    for (size_t i = 0; i < timers_.size(); ++i) {
      Timer& t = timers_[i];
      if (later - t.last < std::chrono::milliseconds(t.period)) continue;
      // Set to the present time instead of advanced by one period, so missed ticks are dropped: a
      // 16 ms timer served 50 ms late fires once, not three times. It is written before the
      // callback, after which t may no longer refer to a live entry.
      t.last = later;
      ITimerHandler* handler = t.handler;
      handler->onTimer();
    }
  }

private:
  using Clock = std::chrono::steady_clock;
  struct Watch {
    IEventHandler* handler;
    int fd;
  };
  struct Timer {
    ITimerHandler* handler;
    TimerInterval period;
    Clock::time_point last;
  };
  bool Listed(IEventHandler* handler) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const Watch& w) { return w.handler == handler; });
  }
  std::vector<Watch> handlers_;
  std::vector<Timer> timers_;
};

// Parameter changes reach the processor by two routes that meet in Process: the points that come
// with a block, and the edits SetParameter queues from another thread. The change and event lists
// are created once and reused for each block. A parameter index in this class is a position in
// parameters_, not a VST 3 id.
class ZHostRunVST3 : public ZHostRunEntry {
public:
  ZHostRunVST3() {
    factory_.adopt(GetPluginFactory());
    // The run takes the class at index 0, so the factory must offer at least one.
    if (!factory_ || factory_->countClasses() < 1) throw std::runtime_error("VST 3: no factory class");
    PClassInfo info{};
    if (factory_->getClassInfo(0, &info) != kResultOk) throw std::runtime_error("VST 3: no class information");
    host_.adopt(new HostApplication(u"Sorvelin Host Run"));
    // A host reads the latency again when the restart says it changed.
    handler_.adopt(new Handler([this] { NoteReport(); }, [this](int32 flags) {
      // This may run on a different thread from the one that calls Latency, so the value goes
      // through an atomic.
      if ((flags & kLatencyChanged) && processor_) latency_.store(int32_t(processor_->getLatencySamples()), std::memory_order_release);
    }));
    frame_.adopt(new Frame);
    changes_.adopt(new ParameterChanges(64));
    outputChanges_.adopt(new ParameterChanges(16));
    events_.adopt(new EventList(1024));
    outputEvents_.adopt(new EventList(1024));
    void* object = nullptr;
    if (factory_->createInstance(info.cid, IComponent::iid.Data(), &object) != kResultOk || !object)
      throw std::runtime_error("VST 3: the factory created no component");
    component_.adopt(static_cast<IComponent*>(object));
    if (component_->initialize(host_->unknownCast()) != kResultOk) throw std::runtime_error("VST 3: initialize refused");
    // All three interfaces are asked of the same object, so a component whose controller is a
    // separate class is refused below.
    processor_ = FUnknownPtr<IAudioProcessor>(component_.get());
    controller_ = FUnknownPtr<IEditController>(component_.get());
    FUnknownPtr<IMidiMapping> mapping(component_.get());
    if (!processor_ || !controller_ || !mapping) throw std::runtime_error("VST 3: no processor, controller or MIDI mapping");
    // Set before the editor or any processing can start, so that edits and latency changes made
    // from then on are reported.
    controller_->setComponentHandler(handler_.get());
    for (int32 i = 0; i < controller_->getParameterCount(); ++i) {
      ParameterInfo p{};
      if (controller_->getParameterInfo(i, p) != kResultOk) continue;
      // Kept apart from the indexed parameters, because Process sends the bypass itself from the
      // block's flag.
      if (p.flags & ParameterInfo::kIsBypass) bypassId_ = p.id;
      // The plug-in's own parameters come first, by index.
      if (p.id < ZAudioPluginVST3Adapter::kMIDIControllerBase)
        parameters_.push_back({p.id, ZPlatformUtf16ToUtf8(std::u16string_view(p.title))});
    }
    // Asked once, for bus 0 and channel 0, so that Process needs only a table look-up for each
    // controller. The 64-bit entries leave room for -1 as "not mapped" beside every 32-bit id.
    for (int32_t cc = 0; cc < 128; ++cc) {
      ParamID id = 0;
      controllerIds_[size_t(cc)] = mapping->getMidiControllerAssignment(0, 0, CtrlNumber(cc), id) == kResultOk ? int64_t(id) : -1;
    }
  }
  ~ZHostRunVST3() override {
    // The order matters: the view goes while its frame and controller exist, processing stops
    // before terminate, and the handler is detached before the object is released.
    CloseEditor();
    Stop();
    controller_->setComponentHandler(nullptr);
    component_->terminate();
    controller_.reset();
    processor_.reset();
    component_.reset();
  }

  const char* Format() const override { return "VST3"; }
  ZAudioPlugin& Plugin() override {
    // The cast goes to the interface first, so that the step down to the adapter starts from the
    // right base. It holds only because the object comes from our own factory.
    return *static_cast<ZAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(processor_.get()))->GetAudioPlugin();
  }
  int32_t ParameterCount() override { return int32_t(parameters_.size()); }
  std::string ParameterName(int32_t index) override { return parameters_[size_t(index)].name; }

  void Prepare(double rate, int32_t block) override {
    // Buses and set-up come before activation, and processing starts last; Stop undoes the last
    // two steps in reverse. The rate and block size are kept for SetProcessLevel, which repeats
    // the set-up with another mode.
    SpeakerArrangement in[1] = {SpeakerArr::kStereo}, out[1] = {SpeakerArr::kStereo};
    processor_->setBusArrangements(in, 1, out, 1);
    component_->activateBus(kAudio, kInput, 0, true);
    component_->activateBus(kAudio, kOutput, 0, true);
    ProcessSetup setup{kRealtime, kSample32, block, rate};
    if (processor_->setupProcessing(setup) != kResultOk) throw std::runtime_error("VST 3: set-up refused");
    rate_ = rate;
    block_ = block;
    mode_ = kRealtime;
    component_->setActive(true);
    processor_->setProcessing(true);
    active_ = true;
    // Read after activation, so the value matches the rate and block size just set up.
    latency_.store(int32_t(processor_->getLatencySamples()), std::memory_order_release);
  }
  void Stop() override {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!active_) return;
    processor_->setProcessing(false);
    component_->setActive(false);
    active_ = false;
  }

  void Process(const ZHostRunBlock& b) override {
    // The lists are reused, so without clearing them the previous block's changes and notes would
    // be sent again.
    changes_->clear();
    events_->clear();
    int32 slot = 0;
    for (int32_t i = 0; i < b.pointCount; ++i)
      if (IParamValueQueue* q = changes_->addParameterData(parameters_[size_t(b.points[i].index)].id, slot))
        q->addPoint(b.points[i].offset, b.points[i].value, slot);
    // At most 64 queued edits go with one block and the rest wait: of 100, 64 are sent now and 36
    // with the next. They apply from the block's first sample.
    ZHostRunPoint queued[64];
    const int32_t n = TakeQueuedPoints(queued, 64);
    for (int32_t i = 0; i < n; ++i)
      if (IParamValueQueue* q = changes_->addParameterData(parameters_[size_t(queued[i].index)].id, slot))
        q->addPoint(0, queued[i].value, slot);
    // Sent only when the flag differs from the last one sent, so a bypass lasting many blocks
    // makes one point at its start and one at its end. Unlike a host that stops calling the
    // effect, this one keeps processing meanwhile.
    if (b.bypass != bypassed_ && bypassId_ >= 0) {
      if (IParamValueQueue* q = changes_->addParameterData(ParamID(bypassId_), slot)) q->addPoint(0, b.bypass ? 1.0 : 0.0, slot);
      bypassed_ = b.bypass;
    }
    for (int32_t i = 0; i < b.midiCount; ++i) {
      const ZHostRunMIDI& m = b.midi[i];
      // Drops the channel: 0x93, a note-on for channel index 3, gives 0x90.
      const int status = m.bytes[0] & 0xF0;
      if (status == 0xB0) {
        // Controllers reach a VST 3 plug-in as the parameters its MIDI mapping names.
        const int64_t id = controllerIds_[size_t(m.bytes[1] & 127)];
        if (id < 0) continue;
        // Seven-bit values are scaled to 0 to 1: 127 gives 1.0 and 64 about 0.504.
        if (IParamValueQueue* q = changes_->addParameterData(ParamID(id), slot)) q->addPoint(m.offset, m.bytes[2] / 127.0, slot);
        continue;
      }
      Event e{};
      e.sampleOffset = m.offset;
      // MIDI treats a note-on with velocity 0 as a note-off, so it falls through to the next
      // branch. The bytes 0x90, 60, 100 become channel 0, pitch 60, velocity 0.787; the id of -1
      // means that the host tracks no note ids.
      if (status == 0x90 && m.bytes[2] > 0) {
        e.type = Event::kNoteOnEvent;
        e.noteOn = {int16(m.bytes[0] & 15), int16(m.bytes[1]), 0.0f, m.bytes[2] / 127.0f, 0, -1};
      } else if (status == 0x80 || status == 0x90) {
        e.type = Event::kNoteOffEvent;
        e.noteOff = {int16(m.bytes[0] & 15), int16(m.bytes[1]), m.bytes[2] / 127.0f, -1, 0.0f};
      } else {
        // Other messages, pitch bend among them, are not passed on.
        continue;
      }
      events_->addEvent(e);
    }
    // Two channels each, with the silence flags at 0: even a silent input is not announced, so the
    // plug-in has to detect it from the samples.
    AudioBusBuffers in{2, 0, {const_cast<float**>(b.inputs)}}, out{2, 0, {const_cast<float**>(b.outputs)}};
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = rate_;
    context.projectTimeSamples = b.samplePosition;
    context.tempo = 120.0;
    // Position in quarter notes. 120 beats a minute are 2 a second, so sample 96000 at 48000 Hz is
    // 2 seconds in and gives 4.0.
    context.projectTimeMusic = double(b.samplePosition) / rate_ * 2.0;
    context.timeSigNumerator = context.timeSigDenominator = 4;
    ProcessData data{};
    data.processMode = mode_;
    data.symbolicSampleSize = kSample32;
    data.numSamples = b.frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes_.get();
    data.outputParameterChanges = outputChanges_.get();
    data.inputEvents = events_.get();
    data.outputEvents = outputEvents_.get();
    data.processContext = &context;
    {
      // The scope is kept this narrow so that the host's own list building and clearing do not
      // count as part of the plug-in's call.
      HostCall call;
      processor_->process(data);
    }
    // What the plug-in wrote is not read; clearing it only gives the next block empty lists.
    outputChanges_->clear();
    outputEvents_->clear();
  }
  int32_t Latency() const override { return latency_.load(std::memory_order_acquire); }
  bool HasProcessLevel() const override { return true; }
  // The new process mode set up between two process calls, on the thread that makes them,
  // as an engine that renders offline through its own thread does.
  bool SetProcessLevel(bool offline) override {
    const int32 mode = offline ? kOffline : kRealtime;
    // False means that nothing was set up, because the mode is already in force.
    if (mode == mode_) return false;
    ProcessSetup setup{mode, kSample32, block_, rate_};
    if (processor_->setupProcessing(setup) != kResultOk) throw std::runtime_error("VST 3: set-up refused");
    // Changed only once the plug-in has accepted the set-up, since Process passes this value on
    // with every block. It needs no atomic as long as both run on the same thread.
    mode_ = mode;
    return true;
  }
  bool BypassThroughProcess() const override { return true; }
  // Nothing to do here: Process turns the block's bypass flag into the parameter change.
  void SetBypass(bool) override {}

  void SetParameter(int32_t index, double value) override {
    // The controller gets the value at once, so the editor's side is current, while the processor
    // sees it only when Process takes it from the queue.
    controller_->setParamNormalized(parameters_[size_t(index)].id, value);
    // The host's own copy of the edit goes to the processor with the next block.
    uiPoints_.Push({index, 0, value});
  }
  int32_t TakeQueuedPoints(ZHostRunPoint* points, int32_t capacity) override {
    // The capacity is tested before Pop, so no point is taken off the queue without a place to put
    // it. A point taken here is gone from the queue, so a caller other than Process would have to
    // deliver it itself.
    int32_t n = 0;
    while (n < capacity && uiPoints_.Pop(points[n])) ++n;
    return n;
  }

  std::vector<uint8_t> GetState() override {
    IPtr<MemoryStream> stream;
    stream.adopt(new MemoryStream);
    // An empty result stands for a failed save.
    if (component_->getState(stream.get()) != kResultOk) return {};
    return {stream->bytes().begin(), stream->bytes().end()};
  }
  bool SetState(const std::vector<uint8_t>& state) override {
    IPtr<MemoryStream> stream;
    stream.adopt(new MemoryStream(state.data(), state.size()));
    // Only the component's answer decides success. Its reading has moved the stream's position, so
    // the stream is rewound before the controller reads the same bytes.
    const bool ok = component_->setState(stream.get()) == kResultOk;
    // Hosts hand the controller the same stream.
    stream->rewind();
    controller_->setComponentState(stream.get());
    return ok;
  }

  bool OpenEditor(uint64_t parent) override {
    IPlugView* view = controller_->createView(kEditorViewName);
    if (!view) return false;
    view_.adopt(view);
    // The frame is set before attaching, so that the view can already find the run loop and
    // register its descriptors and timers while it attaches.
    view_->setFrame(frame_.get());
    if (view_->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID) != kResultOk) {
      view_.reset();
      return false;
    }
    return true;
  }
  void CloseEditor() override {
    if (!view_) return;
    // The view is removed while it still has its frame, which lets it unregister its handlers
    // there; only then is the frame withdrawn and the view released.
    view_->removed();
    view_->setFrame(nullptr);
    view_.reset();
  }
  // With nothing registered, the frame polls an empty list, which is a plain wait of the given
  // length.
  void Idle(int32_t milliseconds) override { frame_->Run(milliseconds); }

private:
  struct Parameter {
    ParamID id;
    std::string name;
  };
  IPtr<IPluginFactory> factory_;
  IPtr<HostApplication> host_;
  IPtr<Handler> handler_;
  IPtr<Frame> frame_;
  IPtr<ParameterChanges> changes_, outputChanges_;
  IPtr<EventList> events_, outputEvents_;
  IPtr<IComponent> component_;
  IPtr<IAudioProcessor> processor_;
  IPtr<IEditController> controller_;
  IPtr<IPlugView> view_;
  std::vector<Parameter> parameters_;
  int64_t controllerIds_[128] = {};
  // -1 until a parameter flagged as bypass is found; Process then sends no bypass changes.
  int64_t bypassId_ = -1;
  bool bypassed_ = false;
  bool active_ = false;
  double rate_ = 48000.0;
  int32_t block_ = 512;
  int32 mode_ = kRealtime;
  std::atomic<int32_t> latency_{0};
  // Carries edits from the thread that calls SetParameter to the one that calls Process, without
  // either touching the other's lists.
  ZHostRunQueue<ZHostRunPoint, 1024> uiPoints_;
};

} // namespace

std::unique_ptr<ZHostRunEntry> ZHostRunCreateVST3() { return std::make_unique<ZHostRunVST3>(); }
