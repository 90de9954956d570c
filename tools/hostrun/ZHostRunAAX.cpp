// ZHostRunAAX.cpp
//
// The run's AAX host, over the AAX test rig's fake host pieces: the library's description
// into the fake collection, the effect from its callback, the stereo component's native
// process procedure for each block with MIDI through the input node, automation and the
// master bypass from the host's threads, the chunk on the UI thread, and the view from
// the GUI callback in a window container. The controller answers the plug-in's set-value
// requests as a host does (at once, or from the UI thread for a request made on the
// audio thread, which it counts).
#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/aax/ZAAXEntry.h"
#include "library/platform/aax/AAX_CEffectGUI.h"
#include "library/platform/aax/AAX_CString.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"
#include "tools/hostrun/ZHostRunEntry.h"
#include "tools/hostrun/ZHostRunQueue.h"

#include <poll.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

using CreateEffectProc = AAX_CEffectParameters* (*)();
using CreateGUIProc = AAX_CEffectGUI* (*)();

class Controller final : public AAX_IController, public AAX_IAutomationDelegate {
public:
  explicit Controller(std::function<void()> report) : report_(std::move(report)) {}
  AAX_Result GetSampleRate(float* rate) const override {
    *rate = sampleRate;
    return AAX_SUCCESS;
  }
  AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override {
    *format = AAX_eStemFormat_Stereo;
    return AAX_SUCCESS;
  }
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override {
    *format = AAX_eStemFormat_Stereo;
    return AAX_SUCCESS;
  }
  AAX_Result SetSignalLatency(int32_t samples) override {
    latency.store(samples, std::memory_order_release);
    return AAX_SUCCESS;
  }
  // The adapter's block reads the plug-in itself: the coefficient packets go nowhere.
  AAX_Result PostPacket(AAX_CFieldIndex, const void*, uint32_t) override { return AAX_SUCCESS; }
  AAX_ITransport* GetTransport() override { return &transport; }
  AAX_IAutomationDelegate* GetAutomationDelegate() override { return this; }

  AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override {
    report_();
    Request r{};
    std::strncpy(r.id, id ? id : "", sizeof(r.id) - 1);
    r.value = value;
    // Never back into the plug-in on its audio thread: the UI thread answers.
    if (ZHostRunEntry::OnAudioThread()) {
      fromAudio_.Push(r);
      return AAX_SUCCESS;
    }
    if (effect) effect->UpdateParameterNormalizedValue(r.id, value, 0);
    return AAX_SUCCESS;
  }
  AAX_Result PostTouchRequest(AAX_CParamID) override {
    report_();
    return AAX_SUCCESS;
  }
  AAX_Result PostReleaseRequest(AAX_CParamID) override {
    report_();
    return AAX_SUCCESS;
  }
  // The requests the audio thread made, answered on the UI thread.
  void AnswerQueued() {
    Request r{};
    while (fromAudio_.Pop(r))
      if (effect) effect->UpdateParameterNormalizedValue(r.id, r.value, 0);
  }

  float sampleRate = 48000;
  ZFakeAAXTransport transport;
  AAX_CEffectParameters* effect = nullptr;
  // The latency the plug-in set, host samples.
  std::atomic<int32_t> latency{0};

private:
  struct Request {
    char id[32];
    double value;
  };
  std::function<void()> report_;
  ZHostRunQueue<Request, 1024> fromAudio_;
};

class ZHostRunAAX : public ZHostRunEntry {
public:
  ZHostRunAAX() : controller_([this] { NoteReport(); }) {
    if (GetEffectDescriptions(&collection_) != AAX_SUCCESS || collection_.effects.empty())
      throw std::runtime_error("AAX: no effect described");
    const ZFakeAAXEffectDescriptor& effect = *collection_.effects[0].second;
    for (const ZFakeAAXComponentDescriptor* c : effect.components) {
      int32_t in = 0, out = 0;
      if (c->processProperties && c->processProperties->GetProperty(AAX_eProperty_InputStemFormat, &in) &&
          c->processProperties->GetProperty(AAX_eProperty_OutputStemFormat, &out) && in == AAX_eStemFormat_Stereo &&
          out == AAX_eStemFormat_Stereo)
        process_ = c->processProc;
    }
    createGUI_ = effect.Proc<CreateGUIProc>(AAX_eProcPtrID_Create_EffectGUI);
    create_ = effect.Proc<CreateEffectProc>(AAX_eProcPtrID_Create_EffectParameters);
    if (!process_ || !create_) throw std::runtime_error("AAX: no stereo configuration or no create callback");
    midiOut_.posted.reserve(4096);
    Create(48000.0);
  }
  ~ZHostRunAAX() override {
    CloseEditor();
    delete effect_;
  }

  const char* Format() const override { return "AAX"; }
  ZAudioPlugin& Plugin() override { return *static_cast<ZAudioPluginAAXAdapter*>(effect_)->GetAudioPlugin(); }
  int32_t ParameterCount() override { return int32_t(ids_.size()); }
  std::string ParameterName(int32_t index) override {
    AAX_CString name;
    effect_->GetParameterName(ids_[size_t(index)].c_str(), &name);
    return name.StdString();
  }

  // An AAX host makes the instance for its session's rate: another rate, another instance.
  void Prepare(double rate, int32_t) override {
    if (float(rate) != controller_.sampleRate) Create(rate);
  }
  void Stop() override {}

  void Process(const ZHostRunBlock& b) override {
    ZFakeAAXTransport& t = controller_.transport;
    t.tempo = 120.0;
    t.playing = true;
    t.sampleLocation = b.samplePosition;
    t.ticks = int64_t(double(b.samplePosition) / double(controller_.sampleRate) * 2.0 * double(kAAXTicksPerQuarter));
    packets_.clear();
    for (int32_t i = 0; i < b.midiCount; ++i) {
      AAX_CMidiPacket p{};
      p.mTimestamp = uint32_t(b.midi[i].offset);
      p.mLength = 3;
      std::memcpy(p.mData, b.midi[i].bytes, 3);
      packets_.push_back(p);
    }
    midiIn_.SetInput(packets_);
    float* ins[2] = {b.inputs[0], b.inputs[1]};
    float* outs[2] = {b.outputs[0], b.outputs[1]};
    frames_ = b.frames;
    void* fields[8] = {ins, nullptr, outs, &frames_, nullptr, static_cast<AAX_IMIDINode*>(&midiIn_),
                       static_cast<AAX_IMIDINode*>(&midiOut_), privateData_};
    void* contexts[1] = {fields};
    {
      HostCall call;
      process_(contexts, contexts + 1);
    }
    midiOut_.posted.clear();
  }
  int32_t Latency() const override { return controller_.latency.load(std::memory_order_acquire); }
  bool BypassThroughProcess() const override { return false; }
  void SetBypass(bool on) override { effect_->SetParameterNormalizedValue(ZAudioPluginAAXAdapter::kBypassId, on ? 1.0 : 0.0); }

  void SetParameter(int32_t index, double value) override {
    effect_->SetParameterNormalizedValue(ids_[size_t(index)].c_str(), value);
  }

  std::vector<uint8_t> GetState() override {
    uint32_t size = 0;
    if (effect_->GetChunkSize(ZAudioPluginAAXAdapter::kStateChunkID, &size) != AAX_SUCCESS) return {};
    std::vector<uint8_t> record(kAAXChunkHeaderSize + size);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = int32_t(size);
    if (effect_->GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, chunk) != AAX_SUCCESS) return {};
    return {record.begin() + kAAXChunkHeaderSize, record.begin() + kAAXChunkHeaderSize + chunk->fSize};
  }
  bool SetState(const std::vector<uint8_t>& state) override {
    std::vector<uint8_t> record(kAAXChunkHeaderSize + state.size());
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = int32_t(state.size());
    chunk->fChunkID = ZAudioPluginAAXAdapter::kStateChunkID;
    std::memcpy(record.data() + kAAXChunkHeaderSize, state.data(), state.size());
    return effect_->SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, chunk) == AAX_SUCCESS;
  }

  bool OpenEditor(uint64_t parent) override {
    if (!createGUI_) return false;
    gui_ = createGUI_();
    if (!gui_ || gui_->Initialize(effect_) != AAX_SUCCESS) {
      delete gui_;
      gui_ = nullptr;
      return false;
    }
    container_.type = AAX_eViewContainer_Type_HWND;
    container_.ptr = reinterpret_cast<void*>(uintptr_t(parent));
    gui_->SetViewContainer(&container_);
    return true;
  }
  void CloseEditor() override {
    if (!gui_) return;
    gui_->SetViewContainer(nullptr);
    delete gui_;
    gui_ = nullptr;
  }
  // No host loop: the plug-in's message thread runs its GUI. The UI thread answers what
  // the audio thread asked for.
  void Idle(int32_t milliseconds) override {
    poll(nullptr, 0, milliseconds);
    controller_.AnswerQueued();
  }

private:
  void Create(double rate) {
    controller_.effect = nullptr;
    delete effect_;
    ids_.clear();
    controller_.sampleRate = float(rate);
    effect_ = create_();
    if (!effect_) throw std::runtime_error("AAX: the callback made no instance");
    controller_.effect = effect_;
    if (effect_->Initialize(&controller_) != AAX_SUCCESS) throw std::runtime_error("AAX: initialisation failed");
    effect_->ResetFieldData(ZAudioPluginAAXAdapter::kFieldPrivateData, privateData_, sizeof(privateData_));
    int32_t count = 0;
    effect_->GetNumberOfParameters(&count);
    for (int32_t i = 0; i < count; ++i) {
      AAX_CString id;
      if (effect_->GetParameterIDFromIndex(i, &id) == AAX_SUCCESS && id.StdString() != ZAudioPluginAAXAdapter::kBypassId)
        ids_.push_back(id.StdString());
    }
  }

  ZFakeAAXCollection collection_;
  Controller controller_;
  ZFakeAAXMIDINode midiIn_, midiOut_;
  ZFakeAAXViewContainer container_;
  std::vector<AAX_CMidiPacket> packets_;
  AAX_CProcessProc process_ = nullptr;
  CreateEffectProc create_ = nullptr;
  CreateGUIProc createGUI_ = nullptr;
  AAX_CEffectParameters* effect_ = nullptr;
  AAX_CEffectGUI* gui_ = nullptr;
  std::vector<std::string> ids_;
  alignas(8) unsigned char privateData_[8] = {};
  int32_t frames_ = 0;
};

} // namespace

std::unique_ptr<ZHostRunEntry> ZHostRunCreateAAX() { return std::make_unique<ZHostRunAAX>(); }
