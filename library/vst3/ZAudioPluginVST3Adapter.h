// ZAudioPluginVST3Adapter.h
//
// The VST 3 face of one plug-in instance: a single object that is the host's processing
// component and its edit controller at once (the host reaches both sides through the
// same object; `IConnectionPoint` is never handed out). It owns the plug-in through its
// `ZAudioPluginInterface` part and turns the host's calls into the plug-in's:
//
//   ids 0..N-1      the plug-in's host-exposed parameters (N at initialize)
//   10000 + ...     MIDI controllers: channel * 130 + controller (128 aftertouch,
//                   129 pitch bend); channel 0 only for a plug-in with input buses
//   32766           program change of the list "Presets" (128 programs)
//   32767           "Bypass"
//
//   ZAudioPluginVST3Adapter* adapter = new ZAudioPluginVST3Adapter(plugin, name, module);
//   adapter->initialize(hostContext);                 // buses and the parameter list
//   adapter->setupProcessing(setup);                  // rate and block size
//   adapter->setActive(true);
//   adapter->process(data);                           // audio thread
//   adapter->release();                               // the last reference deletes it
//
// Threads: `process` runs on the host's audio thread and never allocates or waits: the
// output-event queue and the value cache are reserved beforehand and their locks only
// tried there. Controller calls come from the host's GUI thread; reads of the plug-in's
// parameters try its table lock and answer a neutral value while it is busy.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/platform/vst3/Bus.h"
#include "library/platform/vst3/EditControllerEx1.h"
#include "library/platform/vst3/VST3Processor.h"
#include "plugin/core/ZAudioPluginInterface.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZAudioPlugin;
class ZModule;
class ZVST3EditorView;

class ZAudioPluginVST3Adapter : public vst3::EditControllerEx1,
                                public vst3::IComponent,
                                public vst3::IAudioProcessor,
                                public vst3::IMidiMapping,
                                public vst3::ChannelContext::IInfoListener,
                                public ZAudioPluginInterface {
public:
  // Parameter ids beside the plug-in's own.
  static constexpr vst3::ParamID kMIDIControllerBase = 10000;
  static constexpr int32_t kControllersPerChannel = 130;
  static constexpr vst3::ParamID kProgramChangeId = 32766;
  static constexpr vst3::ParamID kBypassId = 32767;
  static constexpr vst3::ProgramListID kProgramListId = 32766;
  static constexpr int32_t kProgramCount = 128;
  // What setState reads at a time, and the largest document it accepts.
  static constexpr int32_t kStateChunk = 4096;
  static constexpr int64_t kMaxStateBytes = int64_t(256) << 20;
  // Outgoing events a block can queue; the queue is reserved before processing starts.
  static constexpr int32_t kOutputEventCapacity = 4096;

  // Takes over `plugin` and one reference of `module` (either may be null for tests):
  // the plug-in is attached under `name` with the host type "VST3".
  ZAudioPluginVST3Adapter(ZAudioPlugin* plugin, const ZString& name, ZModule* module);
  ~ZAudioPluginVST3Adapter() override;

  // ---- FUnknown / FObject ----------------------------------------------------------------
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  VST3_REFCOUNT_METHODS(EditControllerEx1)
  VST3_OBJECT_METHODS(ZAudioPluginVST3Adapter, EditControllerEx1)

  // ---- IPluginBase (all three tables) ----------------------------------------------------
  // Buses, parameters and the set-up; a second call answers kResultOk and changes
  // nothing. kInternalError when building them threw.
  vst3::tresult initialize(vst3::FUnknown* context) override;
  vst3::tresult terminate() override;

  // ---- IComponent ------------------------------------------------------------------------
  vst3::tresult getControllerClassId(vst3::TUID classId) override;
  vst3::tresult setIoMode(vst3::IoMode mode) override;
  vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                           vst3::BusInfo& bus) override;
  vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
  vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                            vst3::TBool state) override;
  vst3::tresult setActive(vst3::TBool state) override;
  // Component and controller state are one document: the plug-in's settings. A load that
  // fails (a host read error, an empty or oversized stream, a document the plug-in
  // refuses) answers kInternalError and keeps the previous state; a good one asks the
  // host to re-read the parameter values.
  vst3::tresult setState(vst3::IBStream* state) override;
  vst3::tresult getState(vst3::IBStream* state) override;

  // ---- IAudioProcessor -------------------------------------------------------------------
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                   vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                  vst3::SpeakerArrangement& arr) override;
  vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 getLatencySamples() override;
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult setProcessing(vst3::TBool state) override;
  vst3::tresult process(vst3::ProcessData& data) override;
  vst3::uint32 getTailSamples() override;

  // ---- IEditController -------------------------------------------------------------------
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                      vst3::String128 string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                      vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  // Under the window lock: the plug-in's message thread reports through the handler.
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::tresult openHelp(vst3::TBool onlyCheck) override;
  // "editor" of a plug-in with an editor: a new view; null otherwise.
  vst3::IPlugView* createView(vst3::FIDString name) override;
  vst3::tresult openAboutBox(vst3::TBool onlyCheck) override;

  // ---- IUnitInfo -------------------------------------------------------------------------
  vst3::int32 getUnitCount() override;
  vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
  vst3::int32 getProgramListCount() override;
  vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
  vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;
  vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
  vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::int16 midiPitch,
                                    vst3::String128 name) override;
  vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                             vst3::int32 channel, vst3::UnitID& unitId) override;
  vst3::tresult setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex,
                                   vst3::IBStream* data) override;

  // ---- IMidiMapping, IInfoListener -------------------------------------------------------
  // Controllers 0..129 of the channels the parameter list has; kResultFalse otherwise.
  vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                            vst3::CtrlNumber midiControllerNumber, vst3::ParamID& id) override;
  vst3::tresult setChannelContextInfos(vst3::IAttributeList* list) override;

  // ---- ZAudioPluginInterface -------------------------------------------------------------
  void BeginEdit(int32_t index) override;
  void SetParameterAutomated(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool on) override;
  // Queues one outgoing event for the host (the plug-in's MIDI output, audio thread).
  // Dropped when the queue is busy or full: the audio thread neither waits nor allocates.
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) override;
  void ReportLatency(int32_t samples) override;
  void UpdateParameterNames() override;
  // The editor's new size to the view's frame; true when the host followed.
  bool ChangeEditorSize(int32_t width, int32_t height) override;
  // Touches as edits; a context click on a parameter control opens the host's own
  // parameter menu with the plug-in's rows added (a host with IComponentHandler3), which
  // takes the click from the plug-in's menu.
  void TouchAutomation(int32_t index, ZParameterTouchEvent& event) override;

  // ---- Own operations --------------------------------------------------------------------
  // One host parameter change at `offset` of the coming block (audio thread).
  void ApplyParameterChange(vst3::ParamID id, int32_t offset, double value);
  // The MIDI channels the controller parameters cover: 1 with input buses, else 16.
  int32_t GetControllerChannels() const { return controllerChannels_; }
  int32_t GetQueuedOutputEvents() const { return int32_t(outputEvents_.size()); }
  bool IsActive() const { return active_.load(); }
  bool IsProcessing() const { return processing_.load(); }
  const vst3::ProcessSetup& GetProcessSetup() const { return processSetup_; }
  // The view created last while it lives; a destroyed view calls ViewGone.
  ZVST3EditorView* GetView() const { return view_; }
  void ViewGone(ZVST3EditorView* view);

private:
  struct CachedValue {
    vst3::ParamID id;
    double value;
  };
  // An outgoing event with room for the bytes a data event points at.
  struct QueuedEvent {
    vst3::Event event;
    uint8_t bytes[4];
  };

  void CreateAudioBuses();
  void AddEventInput(const char16_t* name, int32_t channels);
  void AddEventOutput(const char16_t* name, int32_t channels);
  void SetupParameters();
  // The step count and default the host sees for plug-in parameter `index`; false when
  // the table lock is busy or the parameter is gone.
  bool ReadParameterInfo(int32_t index, ZString& title, int32_t& steps, double& defaultValue);
  void ReserveOutputEvents();
  void TransportFromContext(const vst3::ProcessContext* context);
  void ScheduleHostEvents(vst3::IEventList* events);
  void HandOverOutputEvents(vst3::IEventList* events);
  bool IsBypassed();
  // Holds the set-up guard while true: setActive, setProcessing and the latency restart
  // never run at the same time, and none of them waits.
  bool TryTakeSetupGuard();
  void ReleaseSetupGuard() { setupGuard_.store(0, std::memory_order_release); }

  ZVST3EditorView* view_ = nullptr;
  int32_t processMode_ = -1;
  vst3::SpeakerArrangement inputArrangement_ = vst3::SpeakerArr::kStereo;
  vst3::SpeakerArrangement outputArrangement_ = vst3::SpeakerArr::kStereo;
  int32_t reportedLatency_ = 0;
  int32_t reportedTail_ = 0;
  int32_t controllerChannels_ = 1;
  bool parametersBuilt_ = false;

  ZCriticalSection outputEventLock_;
  std::vector<QueuedEvent> outputEvents_;
  ZCriticalSection valueCacheLock_;
  std::vector<CachedValue> valueCache_;

  std::atomic<bool> processing_{false};
  std::atomic<bool> active_{false};
  std::atomic<int32_t> setupGuard_{0};
  vst3::ProcessSetup processSetup_{0, vst3::kSample32, 1024, 44100.0};

  vst3::BusList audioInputs_{vst3::kAudio, vst3::kInput};
  vst3::BusList audioOutputs_{vst3::kAudio, vst3::kOutput};
  vst3::BusList eventInputs_{vst3::kEvent, vst3::kInput};
  vst3::BusList eventOutputs_{vst3::kEvent, vst3::kOutput};
};
