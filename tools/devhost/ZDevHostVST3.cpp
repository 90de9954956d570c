// ZDevHostVST3.cpp
//
// The development host's VST 3 side: ModuleEntry, the factory's class 0 as component,
// its controller (the same object, or a separate class connected to it), stereo main
// buses, and one ProcessData per block with the transport and queued parameter changes.
#include "library/platform/vst3/VST3Entry.h"
#include "library/platform/vst3/VST3View.h"
#include "library/platform/vst3/host/EventList.h"
#include "library/platform/vst3/host/HostApplication.h"
#include "library/platform/vst3/host/HostComponentHandler.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/platform/ZPlatformText.h"
#include "tools/devhost/ZDevHostFormats.h"

#include <algorithm>
#include <vector>

using namespace vst3;

namespace {

// The text must end in a zero, because the view finds its length by scanning for it.
std::string Utf8Of(const char16* text) { return ZPlatformUtf16ToUtf8(std::u16string_view(text)); }

// Folds A to Z only; other bytes must be equal. The size test has to come first, since std::equal
// takes its length from a alone and would read past a shorter b.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Owns the module, the component and its controller. The flags entered_, componentInitialized_,
// separateController_, active_ and processing_ record how far the start got, so that Teardown
// undoes exactly the steps that were taken.
class ZDevHostVST3 : public ZDevHostPlugin {
public:
  // A destructor does not run for an object whose constructor throws, so a failure in Create is
  // caught, torn down here and thrown on.
  explicit ZDevHostVST3(std::unique_ptr<ZDevHostLibrary> library) : library_(std::move(library)) {
    auto getFactory = reinterpret_cast<GetFactoryProc>(library_->Symbol(kGetFactoryProcName));
    if (!getFactory) throw ZDevHostError(library_->Path() + " has no VST 3 entry point GetPluginFactory");
    // ModuleEntry is optional, but where it exists it has to succeed before the factory is asked
    // for.
    auto entry = reinterpret_cast<ModuleEntryFunc>(library_->Symbol(kModuleEntryName));
    moduleExit_ = reinterpret_cast<ModuleExitFunc>(library_->Symbol(kModuleExitName));
    if (entry && !entry(library_->Handle())) {
      moduleExit_ = nullptr; // a module that did not start is not ended either
      throw ZDevHostError(library_->Path() + ": ModuleEntry refused to start");
    }
    // Ties the exit to the entry: a library that exports ModuleExit but no ModuleEntry gets no
    // exit call.
    entered_ = entry != nullptr;
    try {
      Create(getFactory);
    } catch (...) {
      Teardown();
      throw;
    }
  }
  ~ZDevHostVST3() override { Teardown(); }

  const char* Format() const override { return "VST3"; }
  std::string Name() const override { return name_; }

  // The order matters. Arrangements, bus activation and setupProcessing come while the component
  // is inactive, the buffers are built from the arrangement it settled on, and only then is it
  // activated and set processing.
  void Prepare(double sampleRate, int32_t blockSize) override {
    int32 inputBuses = component_->getBusCount(kAudio, kInput);
    int32 outputBuses = component_->getBusCount(kAudio, kOutput);
    std::vector<SpeakerArrangement> ins(static_cast<size_t>(inputBuses)), outs(static_cast<size_t>(outputBuses));
    // Stereo is asked for on the main bus only. The other buses are offered the arrangement they
    // already have, with stereo as the fallback when they cannot name one.
    for (int32 i = 0; i < inputBuses; ++i)
      if (i == 0 || processor_->getBusArrangement(kInput, i, ins[size_t(i)]) != kResultOk) ins[size_t(i)] = SpeakerArr::kStereo;
    for (int32 i = 0; i < outputBuses; ++i)
      if (i == 0 || processor_->getBusArrangement(kOutput, i, outs[size_t(i)]) != kResultOk) outs[size_t(i)] = SpeakerArr::kStereo;
    // A plug-in that refuses stereo keeps its own arrangement; the buffers follow it.
    processor_->setBusArrangements(ins.data(), inputBuses, outs.data(), outputBuses);
    for (int32 i = 0; i < inputBuses; ++i) component_->activateBus(kAudio, kInput, i, true);
    for (int32 i = 0; i < outputBuses; ++i) component_->activateBus(kAudio, kOutput, i, true);

    ProcessSetup setup{kRealtime, kSample32, blockSize, sampleRate};
    if (processor_->setupProcessing(setup) != kResultOk)
      throw ZDevHostError(name_ + " refused 32-bit processing at " + std::to_string(int64_t(sampleRate)) + " Hz");
    blockSize_ = blockSize;
    // Cleared once, before both calls: MakeBuses appends to storage_, and clearing it between them
    // would free the input buffers just made.
    storage_.clear();
    MakeBuses(kInput, inputBuses, inputs_, inputChannels_);
    MakeBuses(kOutput, outputBuses, outputs_, outputChannels_);
    component_->setActive(true);
    active_ = true;
    processor_->setProcessing(true);
    processing_ = true;
  }

  int32_t Latency() override { return int32_t(processor_->getLatencySamples()); }

  // The value, normalised from 0 to 1, goes two ways: straight to the controller, and as a point
  // at sample offset 0 into changes_, which takes it to the processor with the next block. Without
  // a controller there are no titles to search, so the answer is false.
  bool SetParameter(const std::string& name, double value) override {
    if (!controller_) return false;
    for (int32 i = 0; i < controller_->getParameterCount(); ++i) {
      ParameterInfo info{};
      // An index whose information cannot be read is skipped like one with another name, and the
      // search goes on.
      if (controller_->getParameterInfo(i, info) != kResultOk || !SameNameIgnoringCase(Utf8Of(info.title), name))
        continue;
      controller_->setParamNormalized(info.id, value);
      int32 index = 0;
      if (IParamValueQueue* queue = changes_->addParameterData(info.id, index)) queue->addPoint(0, value, index);
      return true;
    }
    return false;
  }

  void Process(const float* const* inputs, float* const* outputs, int32_t frames,
               const ZDevHostTransport& transport) override {
    // The channel buffers were allocated for blockSize_ frames, so a longer request is cut to
    // that.
    frames = std::min(frames, blockSize_);
    // Main input from the host's stereo pair (a mono bus takes the left channel);
    // every other input channel is silent.
    for (size_t b = 0; b < inputs_.size(); ++b) {
      // The input is copied into the host's own buffers, which are refilled for every block, so
      // nothing the plug-in writes there reaches the caller's samples or the next block.
      for (int32 c = 0; c < inputs_[b].numChannels; ++c) {
        float* dst = inputs_[b].channelBuffers32[c];
        if (b == 0 && c < 2)
          std::copy_n(inputs[c], frames, dst);
        else
          std::fill_n(dst, frames, 0.f);
      }
    }
    // Lives on the stack: the plug-in may use the pointer in ProcessData only during the process
    // call.
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid | ProcessContext::kContTimeValid |
                    (transport.playing ? uint32(ProcessContext::kPlaying) : 0u);
    context.sampleRate = transport.sampleRate;
    // Project time and continuous time take the same position, as the transport passed in carries
    // only one.
    context.projectTimeSamples = transport.samplePosition;
    context.continousTimeSamples = transport.samplePosition;
    context.projectTimeMusic = transport.QuarterNotes();
    context.barPositionMusic = transport.BarStart();
    context.tempo = transport.tempo;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;

    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = int32(inputs_.size());
    data.numOutputs = int32(outputs_.size());
    // A plug-in without buses in a direction gets a null pointer along with the count of 0.
    data.inputs = inputs_.empty() ? nullptr : inputs_.data();
    data.outputs = outputs_.empty() ? nullptr : outputs_.data();
    data.inputParameterChanges = changes_.get();
    data.outputParameterChanges = outputChanges_.get();
    // Process adds nothing to events_, so the plug-in gets an event list without notes from it.
    data.inputEvents = events_.get();
    data.outputEvents = outputEvents_.get();
    data.processContext = &context;
    processor_->process(data);
    // Clearing after the call delivers each queued change exactly once. What the plug-in wrote to
    // the output queues is dropped, which also keeps them from growing from block to block.
    changes_->clear();
    outputChanges_->clear();
    outputEvents_->clear();

    // Only the main output bus is heard. A mono bus goes to both sides, since c = 1 gives min(1,
    // 0) = 0; without a bus or channel the result is silence.
    for (int c = 0; c < 2; ++c) {
      if (outputs_.empty() || outputs_[0].numChannels == 0) {
        std::fill_n(outputs[c], frames, 0.f);
        continue;
      }
      int32 source = std::min(c, outputs_[0].numChannels - 1);
      std::copy_n(outputs_[0].channelBuffers32[source], frames, outputs[c]);
    }
  }

private:
  // Any throw in here ends in the constructor's Teardown, so each flag is set only after its step
  // has succeeded. The host-side objects are made first because initialize already needs host_.
  void Create(GetFactoryProc getFactory) {
    factory_.adopt(getFactory());
    if (!factory_) throw ZDevHostError(library_->Path() + ": GetPluginFactory returned no factory");
    if (factory_->countClasses() < 1) throw ZDevHostError(library_->Path() + ": the factory has no class");
    PClassInfo info{};
    if (factory_->getClassInfo(0, &info) != kResultOk) throw ZDevHostError(library_->Path() + ": no class information");
    // The name is a fixed array, so it is closed by hand before it is read as a string.
    info.name[sizeof(info.name) - 1] = 0;
    name_ = info.name;

    host_.adopt(new HostApplication(u"Sorvelin Development Host"));
    handler_.adopt(new HostComponentHandler);
    changes_.adopt(new ParameterChanges);
    outputChanges_.adopt(new ParameterChanges);
    events_.adopt(new EventList);
    outputEvents_.adopt(new EventList(1024));

    // createInstance hands back a reference that the host owns, and adopt takes it over without
    // adding another.
    void* obj = nullptr;
    if (factory_->createInstance(info.cid, IComponent::iid.Data(), &obj) != kResultOk || !obj)
      throw ZDevHostError(name_ + ": the factory created no component");
    component_.adopt(static_cast<IComponent*>(obj));
    if (component_->initialize(host_->unknownCast()) != kResultOk)
      throw ZDevHostError(name_ + ": the component refused to initialise");
    componentInitialized_ = true;

    processor_ = FUnknownPtr<IAudioProcessor>(component_.get());
    if (!processor_) throw ZDevHostError(name_ + " is no audio processor");

    // If the component answers for IEditController itself, it is already initialised and must be
    // neither initialised nor terminated a second time. That is why separateController_ stays
    // false in this case.
    controller_ = FUnknownPtr<IEditController>(component_.get());
    if (!controller_) {
      TUID controllerId;
      obj = nullptr;
      if (component_->getControllerClassId(controllerId) == kResultOk &&
          factory_->createInstance(controllerId, IEditController::iid.Data(), &obj) == kResultOk && obj) {
        controller_.adopt(static_cast<IEditController*>(obj));
        if (controller_->initialize(host_->unknownCast()) != kResultOk) {
          // A missing or refusing controller is no error: the plug-in still renders, and only
          // SetParameter then returns false.
          controller_.reset();
        } else {
          separateController_ = true;
          Connect(true);
        }
      }
    }
    if (controller_) controller_->setComponentHandler(handler_.get());
  }

  // Links both directions or neither: when one side has no IConnectionPoint, nothing is done.
  // Teardown makes the same test through the same function, so connects and disconnects pair up.
  void Connect(bool on) {
    FUnknownPtr<IConnectionPoint> a(component_.get()), b(controller_.get());
    if (!a || !b) return;
    if (on) {
      a->connect(b.get());
      b->connect(a.get());
    } else {
      a->disconnect(b.get());
      b->disconnect(a.get());
    }
  }

  // Builds one direction in three layers: the samples in storage_, a list of channel pointers for
  // each bus, and the AudioBusBuffers that point to those lists. It relies on blockSize_ being
  // set.
  void MakeBuses(BusDirection direction, int32 count, std::vector<AudioBusBuffers>& buses,
                 std::vector<std::vector<float*>>& pointers) {
    buses.assign(size_t(count), AudioBusBuffers{});
    pointers.assign(size_t(count), {});
    for (int32 b = 0; b < count; ++b) {
      BusInfo info{};
      // The arrangement overrides the count in the bus information: if that says 2 and the
      // arrangement is mono, the bus gets 1 channel. The information counts only when the
      // arrangement cannot be read.
      int32 channels = component_->getBusInfo(kAudio, direction, b, info) == kResultOk ? info.channelCount : 0;
      SpeakerArrangement arrangement = 0;
      if (processor_->getBusArrangement(direction, b, arrangement) == kResultOk)
        channels = SpeakerArr::getChannelCount(arrangement);
      channels = std::max(0, std::min(channels, 64));
      for (int32 c = 0; c < channels; ++c) {
        // Growing storage_ moves the inner vectors but not their heap blocks, so the pointers
        // taken earlier stay valid.
        storage_.emplace_back(size_t(blockSize_), 0.f);
        pointers[size_t(b)].push_back(storage_.back().data());
      }
      buses[size_t(b)].numChannels = channels;
      // Taken after the inner loop, because push_back can move the list while it grows.
      buses[size_t(b)].channelBuffers32 = pointers[size_t(b)].data();
    }
  }

  // Undoes the start in reverse and copes with one that stopped halfway. It runs once for each
  // object, either from the constructor's catch or from the destructor.
  void Teardown() {
    if (processing_) processor_->setProcessing(false);
    if (active_) component_->setActive(false);
    processing_ = active_ = false;
    // The handler is taken away before the controller is terminated and released, so that the
    // controller does not keep a pointer to a host object.
    if (controller_) controller_->setComponentHandler(nullptr);
    if (separateController_) {
      Connect(false);
      controller_->terminate();
    }
    if (componentInitialized_) component_->terminate();
    componentInitialized_ = false;
    // All references into the module have to go before ModuleExit, since the objects behind them
    // belong to it. The library itself is unloaded later, when library_ is destroyed.
    controller_.reset();
    processor_.reset();
    component_.reset();
    factory_.reset();
    if (entered_ && moduleExit_) moduleExit_();
    entered_ = false;
  }

  // Declared first so that it is destroyed last, after the remaining members.
  std::unique_ptr<ZDevHostLibrary> library_;
  ModuleExitFunc moduleExit_ = nullptr;
  bool entered_ = false;
  std::string name_;
  IPtr<IPluginFactory> factory_;
  IPtr<HostApplication> host_;
  IPtr<HostComponentHandler> handler_;
  IPtr<ParameterChanges> changes_, outputChanges_;
  IPtr<EventList> events_, outputEvents_;
  IPtr<IComponent> component_;
  IPtr<IAudioProcessor> processor_;
  IPtr<IEditController> controller_;
  bool componentInitialized_ = false;
  bool separateController_ = false;
  bool active_ = false;
  bool processing_ = false;
  int32 blockSize_ = 0;
  // Owns the samples of all buses, inputs first and then outputs; the pointer lists and bus
  // records below only refer to it.
  std::vector<std::vector<float>> storage_;
  std::vector<AudioBusBuffers> inputs_, outputs_;
  std::vector<std::vector<float*>> inputChannels_, outputChannels_;
};

} // namespace

std::unique_ptr<ZDevHostPlugin> ZDevHostLoadVST3(std::unique_ptr<ZDevHostLibrary> library) {
  return std::make_unique<ZDevHostVST3>(std::move(library));
}
