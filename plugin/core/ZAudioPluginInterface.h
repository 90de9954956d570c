// ZAudioPluginInterface.h
//
// How a plug-in talks to the host adapter that wraps it: the adapters (VST 2, VST 3,
// AAX) implement these operations over their host SDKs. A plug-in hosted by another
// plug-in has no interface of its own.
//
//   class TestHost : public ZAudioPluginInterface {
//     void BeginEdit(int32_t index) override { ... }
//     void SetParameterAutomated(int32_t index, double value) override { ... }
//     void EndEdit(int32_t index) override { ... }
//     void UpdateParameterNames() override {}
//   };
//   host.LinkPlugin(&plugin);
//
// Called on the thread that made the change (the GUI thread for editor changes; latency
// reports come from set-up); an implementation may call back into the plug-in.
//
// Edit gestures: the interface keeps the parameters the editor is touching. The first
// touch of a parameter (a touch-begin or a sent change) opens a begin-edit, later ones
// refresh its time; an end-touch closes it, and a touch left unrefreshed for more than a
// second is closed by the 100 ms timer (EndExpiredTouches). The touch lock guards the
// list and is held while BeginEdit and EndEdit run; it follows the plug-in's table lock.
//
// The adapter also hands the plug-in to the interface, which owns it from then on, and
// announces the host's layout and streams audio through it:
//   host.AttachPlugin(new Echo, ZString("Echo"), ZModuleAcquire("Sorvelin"));
//   host.SetSampleRate(48000.0);
//   host.SetChannelCounts(2, 2);
//   host.ApplyChannelCounts(false);           // set-up: allocates, may wait for locks
//   host.ProcessAudio(inputs, outputs, 512);  // audio thread: no allocation, no waiting
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/window/ZTimer.h"
#include "plugin/core/ZPlaybackInfo.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZAudioPlugin;
class ZModule;
class ZStream;
class ZXMLNode;

class ZAudioPluginBase;
class ZControl;

// What an editor control tells about a touch of its parameter.
struct ZParameterTouchEvent {
  enum : int32_t { kHandled = -1, kBegin = 0, kEnd = 3, kContextClick = 4 };
  static constexpr uint8_t kModifierMask = 0x70;

  ZControl* control = nullptr;
  int32_t kind = kBegin;
  uint8_t modifiers = 0;
};

// Raises a plug-in's automation suspend counter for its lifetime (changes made then are
// not reported back); a counter that would end below 0 is reset to 0.
class ZAutomationSuspend {
public:
  explicit ZAutomationSuspend(std::atomic<int32_t>& counter) : counter_(counter) { counter_.fetch_add(1); }
  ~ZAutomationSuspend() {
    if (counter_.fetch_sub(1) - 1 < 0) counter_.store(0);
  }
  ZAutomationSuspend(const ZAutomationSuspend&) = delete;
  ZAutomationSuspend& operator=(const ZAutomationSuspend&) = delete;

private:
  std::atomic<int32_t>& counter_;
};

class ZAudioPluginInterface {
public:
  ZAudioPluginInterface();
  // An attached plug-in's DestroyParameters, its deletion, then the module reference.
  virtual ~ZAudioPluginInterface();
  ZAudioPluginInterface(const ZAudioPluginInterface&) = delete;
  ZAudioPluginInterface& operator=(const ZAudioPluginInterface&) = delete;

  // The link both ways: this interface serves `plugin`, and the plug-in reports to it.
  void LinkPlugin(ZAudioPluginBase* plugin);
  ZAudioPluginBase* GetPlugin() const { return plugin_.load(std::memory_order_acquire); }

  // A touch from the editor: kind 0 begins, kind 3 ends a touch; other kinds, and
  // indexes outside the plug-in's host-exposed count, nothing.
  virtual void TouchAutomation(int32_t index, ZParameterTouchEvent& event);
  virtual void BeginEdit(int32_t index) = 0;
  virtual void SetParameterAutomated(int32_t index, double value) = 0;
  // The automate call of a full re-send (SendAllAutomation).
  virtual void SetParameterAutomatedDirect(int32_t index, double value) { SetParameterAutomated(index, value); }
  virtual void EndEdit(int32_t index) = 0;
  // Sends the bypass state to a host that has its own bypass parameter; nothing here.
  virtual void SendBypassAutomation(bool /*on*/) {}
  // Sends a MIDI event to the host; adapters that can send MIDI replace it.
  virtual void GenerateMIDIEvent(int32_t, const uint8_t*) {}
  // The latency in host samples the host should compensate; a nonzero one also marks
  // that a latency was reported. Adapters call this base first, then tell their host.
  virtual void ReportLatency(int32_t samples);
  // Tells the host that the names of the host-exposed parameters changed.
  virtual void UpdateParameterNames() = 0;
  // A plug-in preset was loaded into the top-level plug-in; nothing here.
  virtual void NotifyPresetChanged() {}
  // The editor asks the host for a new size; true when the host's frame followed.
  // False here (no host frame).
  virtual bool ChangeEditorSize(int32_t /*width*/, int32_t /*height*/) { return false; }

  int32_t GetLatency() const { return latency_; }
  // True once a nonzero latency was reported.
  bool IsLatencyReported() const { return latencyReported_.load(std::memory_order_acquire); }
  // The adapters' own flag word (editor resizing in progress, ...); 0 at construction.
  std::atomic<int32_t>& AdapterFlag() { return adapterFlag_; }
  // What changed since the host last asked: 1 latency, 2 structure (parameters).
  // Any thread (set-ups mark, the GUI timer reads and clears).
  int32_t GetChangedMark() const { return changedMark_.load(std::memory_order_relaxed); }
  void SetChangedMark(int32_t mark) { changedMark_.store(mark, std::memory_order_relaxed); }

  // Sends an editor change of the host-exposed parameter `index` (a normalised value) to
  // the host inside a touch, with the plug-in's automation suspended so that the host's
  // echo is ignored. Indexes outside the host-exposed count are ignored; exceptions are
  // reported, never passed on.
  void SendAutomation(int32_t index, double value);
  // A parameter change from the host, as adapters deliver it: clamped to 0..1 and
  // ignored while the plug-in's automation is suspended (the host echoing a sent value).
  void HostParameterChanged(int32_t offset, int32_t index, double value);

  // Touch bookkeeping, under the touch lock.
  void BeginTouch(int32_t index);
  void EndTouch(int32_t index);
  // Ends every touch in list order and empties the list.
  void EndAllTouches();
  // The timer's part: ends the touches not refreshed for more than 1000 ms (ZClock).
  void EndExpiredTouches();
  int32_t GetTouchCount();

  // ---- The plug-in, the host's layout, audio and settings ------------------------------

  // Takes ownership of `plugin` and of one reference of `module` (may be null), links
  // the plug-in here, runs its PrepareParameters and sets both host channel counts and
  // its host channels per bus to its maximum channels per bus. A failing initialisation
  // is reported as a warning; the interface stays usable. Once, before any block. The
  // entries hold the window lock from the plug-in's construction through this, so no round
  // of the message thread meets the plug-in half made.
  void AttachPlugin(ZAudioPlugin* plugin, const ZString& name, ZModule* module = nullptr);
  // Deletes the attached plug-in (its parameters first) under the window lock, so that no
  // round of the message thread runs its deferred work meanwhile. An adapter calls it first
  // thing in its destructor, as that work may call the adapter's own overrides; the
  // interface's destructor calls it too. The module reference stays until then.
  void DestroyPlugin();
  ZAudioPlugin* GetAudioPlugin() const { return owned_; }
  // The module reference taken over by AttachPlugin (null when none was given).
  ZModule* GetModule() const { return module_; }
  const ZString& GetPluginName() const { return name_; }
  // The host's product name, as the adapter learned it; DetectHost reads it.
  void SetHostProductText(const ZString& text) { hostProduct_ = text; }
  const ZString& GetHostProductText() const { return hostProduct_; }
  // Sets HostQuirkBitwig when the host's product text begins like "Bitwig" (accents and
  // case ignored; the whole six letters are needed).
  void DetectHost();
  static std::atomic<bool> HostQuirkBitwig;
  // The host's track the instance sits on, as the adapter learned it: its name and its
  // colour (the host's 32-bit value). Host thread.
  const ZString& GetHostTrackName() const { return hostTrackName_; }
  void SetHostTrackName(const ZString& name) { hostTrackName_ = name; }
  int32_t GetHostTrackColour() const { return hostTrackColour_; }
  void SetHostTrackColour(int32_t colour) { hostTrackColour_ = colour; }

  // Host announcements, each followed by ApplyChannelCounts. True when something changed.
  bool SetSampleRate(double rate);
  bool SetChannelCounts(int32_t inputs, int32_t outputs);
  bool SetOffline(bool offline);
  // The second form: a change of the offline state is applied at once.
  void ChangeOffline(bool offline);
  // The host's process level as an adapter's process call reads it, before the call's
  // audio mark. Where the level changes nothing a set-up makes (ProcessLevelSizes), the
  // plug-in follows at once. Otherwise, into an offline render the set-up runs here: the
  // render thread has no deadline, and the render then holds no block of the old set-up;
  // its latency reaches the host by the next GUI tick. Back to real time the set-up goes to
  // the plug-in's set-up queue (the try post), and until it has run the blocks keep the
  // offline set-up: that way neither waits nor allocates.
  void FollowProcessLevel(bool offline);
  // The set-up for a new process level on the calling thread (a marked set-up scope); with
  // `report` the latency is reported at once, else left to the GUI tick. False when the
  // plug-in was at that level already.
  bool SetUpProcessLevel(bool offline, bool report);
  // Host channels per bus from the larger count (AdjustChannelCount); unless unchanged
  // with onlyIfChanged: the plug-in's set-up, its latency recomputed and reported, the
  // changed mark 1. Also sizes the channel lists. Not on the audio thread.
  void ApplyChannelCounts(bool onlyIfChanged);
  // The longest block the host announced; the plug-in is set up for it and longer
  // blocks are processed in chunks. Not on the audio thread.
  void SetBlockSize(int32_t frames);
  int32_t GetInputChannels() const { return inputChannels_.load(std::memory_order_relaxed); }
  int32_t GetOutputChannels() const { return outputChannels_.load(std::memory_order_relaxed); }
  ZPlaybackInfo& Transport() { return transport_; }

  // The audio entry of every adapter (audio thread): denormals flushed, the host's lists
  // completed (missing channels read silence, write scratch), broken input channels
  // silenced, the transport moved back by the reported latency, then the plug-in's
  // block. A null first output pointer processes nothing. Never allocates or waits:
  // while a set-up holds the plug-in's processing lock the input passes through.
  void ProcessAudio(float** inputs, float** outputs, int32_t frames);
  // An adapter's process call on the audio thread, from its start: one host call for the
  // locks' tries, the plug-in's processing lock tried once for all of it. The layout the
  // adapter reads, the host's parameter changes and events and the block then see what one
  // set-up left (set-ups write them under that lock), and a busy lock is not tried again
  // in the call: the adapter passes the input on instead of its block.
  class ProcessCall {
  public:
    ProcessCall(ZAudioPluginInterface& host, ZAudioPlugin& plugin);
    ~ProcessCall();
    ProcessCall(const ProcessCall&) = delete;
    ProcessCall& operator=(const ProcessCall&) = delete;
    bool Held() const { return held_; }
    // The busy call's block, counted as dry: the first bus's inputs to its outputs, from
    // the host's own lists of `inputCount` and `outputCount` channels (null entries: none).
    // Returns the outputs written, from the first.
    int32_t PassThrough(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                        int32_t frames) const;

  private:
    ZAudioPluginInterface& host_;
    ZAudioPlugin& plugin_;
    bool held_;
  };
  // Completes `buses` host buses of `hostChannels` channels, starting `offset` samples
  // in, into the interface's own list for `isInput`; returns it.
  float** PrepareChannelLists(float** list, int32_t hostChannels, int32_t buses, bool isInput, int32_t offset);

  // The settings root: the plug-in name's ASCII letters and digits, then "settings".
  ZString GetSettingsRootName() const;
  // The plug-in's state as ZBX into / out of a stream. Failures are reported as
  // "Error saving plugin settings for {0}.\n\n{1}" (loading: "Error loading ...") and
  // return false; a failed load leaves the plug-in as it was up to the failure.
  bool SaveSettings(ZStream& stream);
  bool LoadSettings(ZStream& stream);
  // The attached plug-in's set-up work (its tree's set-up queue), done now on the calling
  // thread, round after round until nothing is left (a state load or an activation posts
  // set-up work there: a rotary's cabinet, a delay's lines), also while a message box is
  // open. The host's next block then meets the plug-in as set up, instead of one that
  // changes when the next tick comes, up to 100 ms later. Nothing of other instances and
  // nothing of the GUI queue (an editor's input, its layout, host notifications) runs here.
  // Work still left after 16 rounds is reported. Host calls that hold the window lock.
  void CompleteDeferredWork();
  static constexpr int32_t kSetupRounds = 16;

  // The GUI timer's tick (every 100 ms): expired touches end, a deferred latency update
  // that blocks armed runs, then the latency check that the changed mark asks for.
  void OnTimer();
  // OnTimer unless it ran less than 100 ms ago (ZClock): for every GUI tick, from the
  // interface's own subscription to the GUI timer (taken by AttachPlugin when the GUI runs,
  // so the work goes on without an editor) and from an open editor's.
  void OnGUITick();

private:
  // The interface's subscription to the GUI timer.
  struct TimerLink : ZEventReceiver {
    explicit TimerLink(ZAudioPluginInterface* owner) : owner(owner) {}
    void OnTick(const ZTimerTick&) { owner->OnGUITick(); }
    ZAudioPluginInterface* owner;
  };
  TimerLink timerLink_{this};
  // The way back to real time, run by the set-up queue.
  struct LevelRequest {
    ZEventQueue* queue;
    intptr_t value;
  };
  struct LevelLink : ZEventReceiver {
    explicit LevelLink(ZAudioPluginInterface* owner) : owner(owner) {}
    void OnRequest(const LevelRequest&) { owner->OnLevelRequest(); }
    ZAudioPluginInterface* owner;
  };
  void OnLevelRequest();
  ZEventT<LevelRequest> levelRequest_;
  LevelLink levelLink_{this};
  // The level the latest process call read (1 offline), and whether a request is posted.
  std::atomic<int32_t> levelWanted_{0};
  std::atomic<bool> levelPosted_{false};
  int64_t lastTimer_ = 0;
  // Read by the audio thread while set-up reports a new one.
  std::atomic<int32_t> latency_{0};
  std::atomic<bool> latencyReported_{false};
  std::atomic<int32_t> adapterFlag_{0};
  std::atomic<int32_t> changedMark_{0};
  struct Touch {
    int32_t index;
    int64_t time;
  };
  static constexpr int32_t kTouchInline = 16;

  void RemoveTouch(int32_t position);

  std::atomic<ZAudioPluginBase*> plugin_{nullptr};
  ZCriticalSection touchLock_;
  ZInlineArray<Touch, kTouchInline> touches_;

  void SizeChannelLists();
  // ApplyChannelCounts, the latency reported only with `report`.
  void ApplyLayout(bool onlyIfChanged, bool report);
  // A block that finds a set-up running: the first bus's input to its output (lists of at
  // least `inputCount` and `outputCount` entries); returns the outputs written.
  int32_t PassThroughBusy(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                          int32_t frames);
  void RunStore(bool saving, ZXMLNode& root);

  ZAudioPlugin* owned_ = nullptr;
  ZModule* module_ = nullptr;
  ZString name_;
  ZString hostProduct_;
  ZString hostTrackName_;
  int32_t hostTrackColour_ = 0;
  // Read by a busy block's pass-through while the host thread may announce new counts.
  std::atomic<int32_t> inputChannels_{1};
  std::atomic<int32_t> outputChannels_{1};
  // Set by a host thread's channel change and by the GUI timer.
  std::atomic<int32_t> lastLatencySeen_{0};
  int32_t blockSize_ = 2048;
  ZPlaybackInfo transport_;
  // Scratch for missing channels (the input one stays silent) and the completed lists.
  std::vector<float> inputScratch_;
  std::vector<float> outputScratch_;
  std::vector<float*> inputList_;
  std::vector<float*> outputList_;
};
