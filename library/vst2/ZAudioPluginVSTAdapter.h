// ZAudioPluginVSTAdapter.h
//
// The VST 2.4 face of one plug-in instance: the effect a host holds (its `AEffect`
// record) and the plug-in's host interface at once. It does no signal processing of
// its own; it turns host calls into plug-in calls and the plug-in's requests into host
// calls. Parameters are the plug-in's host-exposed parameters by position, values
// normalised; there is one program, and the state chunk is the plug-in's settings.
//
//   ZAudioPluginVSTAdapter* effect = ZAudioPluginVSTAdapter::CreateInstance("Sorvelin", "", 'Sorv', host);
//   AEffect* record = effect->getAeffect();          // what the host keeps
//   record->dispatcher(record, effClose, 0, 0, nullptr, 0.f);  // deletes the effect
//
// Threads: `processReplacing` and usually `processEvents` run on the host's audio thread
// and never allocate or wait: the incoming MIDI is a ring without a lock (one writer, one
// reader); the outgoing lists are reserved and their lock only tried. Host reads of
// parameters try the plug-in's table lock and answer 0.0 or "" while it is busy.
// Everything else runs on the host's GUI or loader thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/ZThisThread.h"
#include "library/platform/vst2/AudioEffectX.h"
#include "plugin/core/ZAudioPluginInterface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPlugin;
class ZModule;

class ZAudioPluginVSTAdapter : public vst2::AudioEffectX, public ZAudioPluginInterface {
public:
  // MIDI events a list holds between two blocks; more are dropped.
  static constexpr int32_t kMIDICapacity = 1024;
  // Longest texts copied into host buffers, in characters before the terminating zero.
  static constexpr int32_t kParameterTextLength = 24;
  static constexpr int32_t kProgramNameLength = 23;
  static constexpr int32_t kPinLabelLength = 63;
  static constexpr int32_t kEffectNameLength = 31;
  static constexpr int32_t kProductTextLength = 63;
  static constexpr int32_t kVendorVersion = 0x10300;
  // The most channel pointers a block hands the plug-in per direction.
  static constexpr int32_t kMaxChannelPointers = 512;

  // A new effect for the plug-in that CreatePluginInstance makes for `name`; null after a
  // failure, which is reported ("SYSTEM EXCEPTION! VST Plugin main"), with nothing left
  // behind. Host's loader thread.
  static ZAudioPluginVSTAdapter* CreateInstance(const char* name, const char* second, int32_t uniqueId,
                                                vst2::audioMasterCallback host);

  // An effect without a plug-in yet (SDK defaults); Attach gives it one.
  ZAudioPluginVSTAdapter(vst2::audioMasterCallback host, int32_t uniqueId);
  ~ZAudioPluginVSTAdapter() override;

  // Takes over `plugin` and one reference of `module` (either may be null) at once, even
  // when a later step throws, and configures the effect record for the host: parameter
  // count, channels and pins, flags, latency. Throws on failure (the caller deletes).
  void Attach(ZAudioPlugin* plugin, const ZString& name, ZModule* module);

  // ---- Audio and MIDI (ZAudioPluginVSTAdapterProcess.cpp) ----------------------------
  void processReplacing(float** inputs, float** outputs, vst2::int32 sampleFrames) override;
  // Queues the host's MIDI messages for the next block; other events are ignored. 1.
  vst2::int32 processEvents(vst2::VstEvents* events) override;
  void setSampleRate(float rate) override;
  void resume() override;
  // New host channel counts, applied at the next resume or sample rate. A missing
  // arrangement keeps that direction's count. False for more channels than the buses hold.
  bool setSpeakerArrangement(vst2::VstSpeakerArrangement* input, vst2::VstSpeakerArrangement* output) override;
  // The current counts as the adapter's own records; false unless the plug-in has one
  // input and one output bus (a host reads further buses from the pins).
  bool getSpeakerArrangement(vst2::VstSpeakerArrangement** input, vst2::VstSpeakerArrangement** output) override;
  bool getInputProperties(vst2::int32 index, vst2::VstPinProperties* properties) override;
  bool getOutputProperties(vst2::int32 index, vst2::VstPinProperties* properties) override;

  // ---- Parameters, program, state, names (ZAudioPluginVSTAdapterParameters.cpp) -----
  void setParameter(vst2::int32 index, float value) override;
  float getParameter(vst2::int32 index) override;
  void getParameterName(vst2::int32 index, char* text) override;
  void getParameterDisplay(vst2::int32 index, char* text) override;
  void getParameterLabel(vst2::int32 index, char* text) override;
  vst2::int32 getAutomationState() override;
  // The single program never changes.
  void setProgram(vst2::int32 program) override;
  void getProgramName(char* name) override;
  // The chunk stays valid until the next getChunk or the effect's end.
  vst2::int32 getChunk(void** data, bool isPreset) override;
  // 1 when the plug-in took the chunk; 0 keeps its state (the failure is reported).
  vst2::int32 setChunk(void* data, vst2::int32 byteSize, bool isPreset) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  vst2::int32 getVendorVersion() override;
  vst2::int32 canDo(char* text) override;
  bool getMidiKeyName(vst2::int32 channel, vst2::MidiKeyName* keyName) override;

  // ---- ZAudioPluginInterface ---------------------------------------------------------
  void BeginEdit(int32_t index) override;
  void SetParameterAutomated(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  // Queues one outgoing event; it leaves after the current block. Dropped when the
  // list is busy or full (the audio thread neither waits nor allocates).
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) override;
  void ReportLatency(int32_t samples) override;
  void UpdateParameterNames() override;
  void NotifyPresetChanged() override;
  // The editor's new size to the host (audioMasterSizeWindow); true when it followed.
  bool ChangeEditorSize(int32_t width, int32_t height) override;

  // ---- Read by tests -----------------------------------------------------------------
  const std::vector<ZString>& GetInputPinNames() const { return inputPins_; }
  const std::vector<ZString>& GetOutputPinNames() const { return outputPins_; }
  int32_t GetInputChannelCount() const { return inputChannelCount_; }
  int32_t GetOutputChannelCount() const { return outputChannelCount_; }
  bool IsFullLayout() const { return fullLayout_; }
  bool IsOfflineAllowed() const { return offlineAllowed_; }
  // True inside a process call on the calling thread: host reads there never wait.
  bool InProcessCall() const { return processThread_.load(std::memory_order_relaxed) == ZThisThread::Id(); }

private:
  void ReserveMIDILists();
  void ReadTransport();
  void DeliverMIDIInput();
  void SendMIDIOutput();
  bool GetPinProperties(bool input, vst2::int32 index, vst2::VstPinProperties* properties);
  // Offline when the host renders offline and is allowed to.
  bool IsOfflineLevel();
  void SetHostName(const char* text);

  ZMemoryStream chunk_;
  // Set under the list's lock when it holds events: a block with nothing to move takes
  // neither lock.
  // The thread inside processReplacing, 0 outside.
  std::atomic<uint32_t> processThread_{0};
#ifdef SORVELIN_RT_GUARD
  // The thread that ran the latest processReplacing: the host's audio thread.
  std::atomic<uint32_t> audioThread_{0};
#endif
  std::atomic<bool> outgoingPending_{false};
  ZCriticalSection outgoingLock_;
  std::vector<vst2::VstMidiEvent> outgoing_;
  std::vector<vst2::VstMidiEvent> sending_;
  // The VstEvents block handed to the host: header and one pointer per event.
  std::vector<uint64_t> eventBlock_;
  // The host's MIDI between its event call and the next block: a ring of kMIDICapacity
  // events, made with the effect, that processEvents alone writes and the block alone
  // reads, so neither takes a lock; the counts run on and wrap.
  std::unique_ptr<vst2::VstMidiEvent[]> incomingRing_;
  std::atomic<uint32_t> incomingWritten_{0};
  std::atomic<uint32_t> incomingRead_{0};
  vst2::VstSpeakerArrangement inputArrangement_{};
  vst2::VstSpeakerArrangement outputArrangement_{};
  int32_t inputChannelCount_ = 0;
  int32_t outputChannelCount_ = 0;
  bool fullLayout_ = true;
  bool offlineAllowed_ = true;
  std::vector<ZString> inputPins_;
  std::vector<ZString> outputPins_;
};

// The SDK's unique id 'Sorv' as one number, first character most significant.
constexpr int32_t kSorvelinUniqueId = vst2::FourCC('S', 'o', 'r', 'v');
