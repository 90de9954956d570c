// ZAudioPluginAAXAdapter.h
//
// The AAX face of one plug-in instance: the effect-parameters object the host creates
// through the description's callback. It owns the plug-in through its
// `ZAudioPluginInterface` part and publishes one AAX parameter per host-exposed plug-in
// parameter (ids "0", "1", ...) plus the master bypass "MasterBypassID".
//
//   auto* adapter = new ZAudioPluginAAXAdapter(plugin, ZString("Sorvelin"), module);
//   adapter->Initialize(&controller);        // host: EffectInit, parameters, stems, latency
//   adapter->ResetFieldData(7, block, 8);    // host: the private data holds the adapter
//   ZAAXProcessCallback(contexts, end);      // audio thread, one context per instance
//   delete adapter;                          // host: plug-in, then module reference go
//
// Process context record: pointer-sized fields, field k at byte offset 8 x k (see the
// field enumeration below). The private-data block holds the adapter's address.
//
// Threads: Process runs on the host's audio thread: it never allocates and never waits
// (the MIDI output queue is reserved at construction and its lock only tried: a busy
// queue is posted the next block, an event that meets a busy or full queue is dropped and
// counted). Parameter reads from host threads try
// the plug-in's table lock and answer a neutral value (0.0, empty text) while it is
// busy. Chunk operations belong to one host thread at a time.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/aax/AAX_CEffectParameters.h"
#include "plugin/core/ZAudioPluginInterface.h"

#include <atomic>
#include <cstdint>

class ZAAXGUI;
class ZAudioPlugin;
class ZModule;

class ZAudioPluginAAXAdapter : public AAX_CEffectParameters, public ZAudioPluginInterface {
public:
  // The context fields the description declares.
  enum : AAX_CFieldIndex {
    kFieldAudioIn = 0,
    kFieldSideChainIn = 1,
    kFieldAudioOut = 2,
    kFieldBufferLength = 3,
    kFieldBypassPort = 4,
    kFieldMIDIIn = 5,
    kFieldMIDIOut = 6,
    kFieldPrivateData = 7,
  };
  static constexpr const char* kBypassId = "MasterBypassID";
  static constexpr AAX_CTypeID kStateChunkID = AAX_FourCC('O', 's', 't', 'r');
  // Longest parameter name handed to the host.
  static constexpr int32_t kNameLength = 32;
  // The most channel pointers a block hands the plug-in per direction (buses x stride).
  static constexpr int32_t kMaxChannelPointers = 512;
  // MIDI packets the output queue holds between two blocks; more are dropped.
  static constexpr int32_t kMIDIOutputCapacity = 4096;

  // Takes over `plugin` and one reference of `module` (either may be null for tests),
  // sets the instance up at 44.1 kHz until the host's controller tells its rate.
  ZAudioPluginAAXAdapter(ZAudioPlugin* plugin, const ZString& name, ZModule* module);
  ~ZAudioPluginAAXAdapter() override;

  // ---- AAX: notifications, parameters, fields, chunks -----------------------------------
  // 'AXof'/'AXox' switch offline rendering; 'AXtn'/'AXsp' (data: an AAX_IString) tell
  // the plug-in of a new track name or session path when it differs. Then the base.
  AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
  AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name) const override;
  AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t length) const override;
  AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const override;
  AAX_Result GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text,
                                         int32_t maxLength) const override;
  AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override;
  AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
  AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double delta) override;
  // Stored in the AAX parameter; applied to the plug-in unless the plug-in is sending
  // values itself (its automation suspend counter above 0).
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) override;
  // The private-data field: zeroed, then the adapter's address in its first 8 bytes.
  AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;

  // 'elck' (index 0, the base's) and 'Ostr' (index 1, the plug-in's settings).
  AAX_Result GetNumberOfChunks(int32_t* count) const override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const override;
  // 'Ostr': serialises the state and keeps it for the GetChunk that follows, so the
  // size told and the bytes delivered are one serialisation.
  AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const override;
  // 'Ostr': the bytes kept by GetChunkSize, else a fresh serialisation that is written
  // only when it fits the size the record announces (AAX_ERROR_INCORRECT_CHUNK_SIZE).
  AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const override;
  // 'Ostr': AAX_ERROR_INCORRECT_CHUNK_SIZE when the plug-in refuses the data (its state
  // is kept).
  AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;

  // ---- Processing (ZAudioPluginAAXAdapterProcess.cpp) -----------------------------------
  // Adopts the host's stem formats and reports the latency. Host thread.
  virtual void PreparePlugin();
  // One block of this instance from its context record. Audio thread.
  void Process(const void* context);
  // The transport record from the host's transport. Audio thread.
  void GetPlaybackInfo();

  // ---- ZAudioPluginInterface -------------------------------------------------------------
  void TouchAutomation(int32_t index, ZParameterTouchEvent& event) override;
  void BeginEdit(int32_t index) override;
  void SetParameterAutomated(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool on) override;
  // Queues the message for the host's MIDI output node, posted after the block. Any
  // thread; never waits or allocates (a busy or full queue drops the event and counts it).
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) override;
  void ReportLatency(int32_t samples) override;
  void UpdateParameterNames() override {}
  bool ChangeEditorSize(int32_t width, int32_t height) override;

  // ---- Own operations --------------------------------------------------------------------
  ZAAXGUI* GetView() const { return view_; }
  void SetView(ZAAXGUI* view) { view_ = view; }
  const ZString& GetSessionPath() const { return sessionPath_; }
  int32_t GetMIDIOutputCapacity() const { return midiOut_.capacity; }
  int32_t GetMIDIOutputCount() const { return midiOut_.count; }
  // Events GenerateMIDIEvent dropped since construction (queue busy or full).
  int64_t GetDroppedMIDIOutputCount() const { return droppedMIDIOutput_.load(std::memory_order_relaxed); }
  bool IsReady() const { return ready_.load(std::memory_order_acquire); }

protected:
  AAX_Result EffectInit() override;

private:
  struct MIDIQueue {
    AAX_CMidiPacket* packets = nullptr; // 32-byte aligned
    int32_t capacity = 0;
    int32_t count = 0;
  };

  // The host parameter of plug-in parameter `index` (name, default, steps).
  void AddHostParameter(int32_t index);
  // Index of a plug-in parameter id: its leading decimal digits (none: 0).
  static int32_t IndexOf(AAX_CParamID id);
  static bool IsBypass(AAX_CParamID id);
  // The automation value of parameter `index`, or 0.0 when the table lock is busy or the
  // index lies outside the host-exposed parameters.
  double ReadValue(int32_t index) const;
  bool IsValidIndex(int32_t index) const;
  // The host name of the parameter shortened to `length` characters (neutral: empty).
  AAX_Result NameOfLength(AAX_CParamID id, AAX_IString* name, int32_t length) const;
  void ApplyFromHost(AAX_CParamID id, double value);
  // The host's MIDI packets into the plug-in's queue, the plug-in's out to the host.
  void ScheduleMIDIInput(AAX_IMIDINode* node);
  void PostMIDIOutput(AAX_IMIDINode* node);
  // The output queue's storage for kMIDIOutputCapacity packets. Set-up thread.
  void ReserveMIDIQueue();
  void FreeMIDIQueue();
  // The settings serialised into the chunk cache.
  void SerialiseState() const;

  int32_t baseChunkCount_ = 1;
  mutable ZMemoryStream chunkCache_;
  mutable bool chunkCached_ = false;
  int32_t inputChannels_ = 0;
  int32_t outputChannels_ = 0;
  std::atomic<bool> ready_{false};
  ZCriticalSection midiOutLock_;
  MIDIQueue midiOut_;
  std::atomic<int64_t> droppedMIDIOutput_{0};
  ZAAXGUI* view_ = nullptr;
  ZString sessionPath_;
};
