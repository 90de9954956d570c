// ZHostRunEntry.h
//
// The scripted host run's view of one product instance made through one of the library's
// own entries (the VST 3 factory, the VST 2.4 main, the AAX description and its callback),
// in this process, and driven the way that format's hosts drive it: Process on the
// host's audio thread, everything else on the host threads the format gives it.
//
//   auto entry = ZHostRunEntry::Create(ZHostRunFormat::kVST3);
//   entry->Prepare(48000, 512);                 // UI thread
//   entry->Process(block);                      // audio thread
//
// Failures of the entry (no instance, a refused set-up) throw std::runtime_error.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZAudioPlugin;

enum class ZHostRunFormat { kVST3, kVST2, kAAX };

// A host parameter change the host delivers with a block (VST 3: a point of the block's
// parameter changes; VST 2.4: setParameter on the audio thread just before the block).
struct ZHostRunPoint {
  int32_t index;
  int32_t offset;
  double value;
};

struct ZHostRunMIDI {
  int32_t offset;
  uint8_t bytes[3];
};

struct ZHostRunBlock {
  float* inputs[2];
  float* outputs[2];
  int32_t frames = 0;
  int64_t samplePosition = 0;
  const ZHostRunPoint* points = nullptr;
  int32_t pointCount = 0;
  const ZHostRunMIDI* midi = nullptr;
  int32_t midiCount = 0;
  // The host's bypass for this block (where it travels with the block).
  bool bypass = false;
};

class ZHostRunEntry {
public:
  virtual ~ZHostRunEntry() = default;

  static std::unique_ptr<ZHostRunEntry> Create(ZHostRunFormat format);

  virtual const char* Format() const = 0;
  // The product behind the entry, for the host's own preparation of its states and for
  // finding the editor's controls on the GUI thread.
  virtual ZAudioPlugin& Plugin() = 0;

  // Host parameters: count and names as the host lists them.
  virtual int32_t ParameterCount() = 0;
  virtual std::string ParameterName(int32_t index) = 0;

  // Rate, block size, stereo buses, activation (the host's set-up thread).
  virtual void Prepare(double rate, int32_t block) = 0;
  // Processing stopped and the instance deactivated.
  virtual void Stop() = 0;

  // One block (audio thread).
  virtual void Process(const ZHostRunBlock& block) = 0;
  // The latency the plug-in told the host, in host samples, as the host last read it (the
  // VST 2.4 record's delay at its I/O notice, VST 3's latency at its restart, AAX's signal
  // latency). Any thread.
  virtual int32_t Latency() const = 0;
  // Whether the format's host renders offline through the instance it plays in real time
  // (VST 2.4's process level, VST 3's process mode); AAX's does not here.
  virtual bool HasProcessLevel() const { return false; }
  // The host renders offline, or in real time again, from the next block on: VST 2.4
  // answers the new level when processReplacing asks, VST 3 sets processing up for the new
  // mode before its next process call. Audio thread, between blocks. True when the host's
  // own call set the plug-in up again (its processing starts afresh).
  virtual bool SetProcessLevel(bool /*offline*/) { return false; }
  // Whether the host's bypass travels with Process; otherwise SetBypass sets it from a
  // host thread.
  virtual bool BypassThroughProcess() const = 0;
  virtual void SetBypass(bool on) = 0;

  // A host's edit of a parameter off the audio thread (VST 3: the UI thread's
  // setParamNormalized, which the host also hands to the next block; VST 2.4 and AAX: the
  // host's automation thread).
  virtual void SetParameter(int32_t index, double value) = 0;
  // Host changes the next block must carry (VST 3's UI-side edits), taken on the audio
  // thread; the default has none.
  virtual int32_t TakeQueuedPoints(ZHostRunPoint*, int32_t) { return 0; }

  // State (UI thread).
  virtual std::vector<uint8_t> GetState() = 0;
  virtual bool SetState(const std::vector<uint8_t>& state) = 0;

  // The editor inside the host's X11 window `parent` (UI thread); false when it did not
  // open.
  virtual bool OpenEditor(uint64_t parent) = 0;
  virtual void CloseEditor() = 0;
  // One round of the host's UI thread: the run loop's descriptors and timers a VST 3
  // view registered, a VST 2.4 host's idle call while its editor is open. Waits at most
  // `milliseconds` for something to do.
  virtual void Idle(int32_t milliseconds) = 0;

  // Edits the plug-in reported to the host (begin, perform, end), and how many of them
  // arrived on the audio thread.
  int64_t ReportedEdits() const { return reportedEdits_; }
  int64_t ReportsFromAudioThread() const { return audioReports_; }
  // Marks the calling thread as the host's audio thread (its reports are counted apart).
  static void MarkAudioThread();
  static bool OnAudioThread();

protected:
  void NoteReport();
  // Marks the entry's own call on the audio thread, where the run watches the heap.
  struct HostCall {
    HostCall();
    ~HostCall();
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;
  };

private:
  std::atomic_int64_t reportedEdits_{0};
  std::atomic_int64_t audioReports_{0};
};
