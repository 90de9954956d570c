// ZMeters.h
//
// The meter set of a modulator block: the sources that feed level meters and scrolling
// time graphs, the meters and graphs themselves, the graphs' time base (seconds per
// pixel), four guide levels and the display switches, stored with the modulator's
// settings. Until the modulator attaches itself as host, settings are only kept: what a
// load brought is written back unchanged by the next save.
//
//   ZMeters meters;
//   meters.SetHost(&lfo);
//   meters.AddMeter(new PeakMeter);                  // owned from now on
//   meters.SetBlock(256, 48000.0);                   // 240 samples per pixel
//   meters.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
//
// Items are owned by the set and deleted with it. The modulator's thread sets up,
// stores and updates; Reset takes the list lock.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/modulation/ZMeterOwner.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZMeters;
struct ZXMLStoreContext;

// A source, meter or time graph of a meter set. Every operation does nothing here.
class ZMeterItem {
public:
  virtual ~ZMeterItem() = default;
  // Meters and graphs store themselves in the child named GetName() + "M" / "T".
  virtual ZString GetName() const { return ZString(); }
  virtual void Store(const ZXMLStoreContext& /*context*/) {}
  virtual void SetSampleRate(double /*rate*/) {}
  virtual void Reset() {}
  // A new meter hears the set's block length and sample rate.
  virtual void SetBlockLength(int32_t /*length*/, double /*rate*/) {}
  // Meters: whether it wants processing. Graphs: the first of their two active flags.
  virtual bool IsActive() const { return true; }
  virtual bool IsSecondActive() const { return true; }
  // Graphs: the per-block update, and the defaults taken when a load has no element.
  virtual void Update() {}
  virtual void TakeDefaults() {}
  // The set took the item (its back pointer is set).
  virtual void OnAttached(ZMeters& /*meters*/) {}
  // Meters: whether it has a view control of its own for the GUI, which the display
  // window builds when the set takes the meter.
  virtual bool OffersView() const { return false; }
  // Graphs: samples of the block being processed (audio thread; no allocation).
  virtual void PushSamples(const float* /*samples*/, int32_t /*count*/) {}

  ZMeters* owner = nullptr;
};

// What the set repaints (its two views) and where it is shown (its display window).
class ZMeterView {
public:
  virtual ~ZMeterView() = default;
  virtual void Repaint() = 0;
};
class ZMeterWindow {
public:
  virtual ~ZMeterWindow() = default;
  virtual bool IsShown() const = 0;
  // Builds the view control of a meter that offers one (in the window's last layout).
  virtual void AddMeterView(ZMeterItem& /*meter*/) {}
  // Shows a time graph the set took (the window's graph display).
  virtual void AddTimeGraphView(ZMeterItem& /*graph*/) {}
  // The set is going (it is still the window's set: forget it).
  virtual void OnMetersDestroyed(ZMeters& /*meters*/) {}
};
// The spectrum analyser that detects the graphs' time base.
class ZMeterAnalyser {
public:
  virtual ~ZMeterAnalyser() = default;
  virtual void SetParameters(double a, double b, double c, double d) = 0;
  virtual void Setup(double b, double rate, int32_t length) = 0;
  virtual void Clear() = 0;
};

class ZMeters : public ZEventReceiver, public ZMeterOwner {
public:
  // Capability bits.
  enum : uint8_t { kStoresDetection = 0x1, kStoresTempoSync = 0x2 };
  // Option bits (bits 0 to 4 set at construction).
  enum : uint8_t { kStoresMode = 0x8 };
  static constexpr double kDefaultSecondsPerPixel = 0.005;
  // Beyond this a loaded time base is taken as damaged.
  static constexpr double kLongestSecondsPerPixel = 3600.0;
  static constexpr int32_t kGuides = 4;
  // The modulators' time graphs: the detected level (as their sample panel shows it) and
  // their output (0 to 1).
  enum : int32_t { kLevelGraph = 0, kOutputGraph = 1 };

  ZMeters();
  // Tells the window, then deletes the items, the detached view and the analyser, and
  // the kept settings.
  ~ZMeters() override;
  ZMeters(const ZMeters&) = delete;
  ZMeters& operator=(const ZMeters&) = delete;

  // The owning modulator (any object; null: settings are only kept).
  void SetHost(const void* host) { host_ = host; }
  void SetViews(ZMeterView* first, ZMeterView* second) { views_[0] = first, views_[1] = second; }
  void SetWindow(ZMeterWindow* window) { window_.store(window, std::memory_order_release); }
  void SetDetachedView(std::unique_ptr<ZMeterView> view) { detached_ = std::move(view); }
  void SetAnalyser(std::unique_ptr<ZMeterAnalyser> analyser) { analyser_ = std::move(analyser); }

  // Appends an item (owned from now on) and points it back here; a meter also hears
  // the block length and sample rate, and one that offers a view gets it from the display
  // window (set the window first), which also shows every time graph.
  void AddSource(ZMeterItem* item);
  void AddMeter(ZMeterItem* item);
  void AddTimeGraph(ZMeterItem* item);

  // Saves or loads the settings (see the header comment for the unhosted case).
  void Store(const ZXMLStoreContext& context);
  // True when a save writes nothing: no kept settings (unhosted), or every stored setting
  // at exactly its default and no meter or time graph (hosted).
  bool HoldsDefaults() const;
  // Samples per pixel from the time base (at least 1); a rate of 1 or more reaches
  // every item; the analyser's length follows; the views repaint.
  void SetSampleRate(double rate);
  // Block length min(count, maximum block count), block position limited to it; then
  // SetSampleRate.
  void SetBlock(int32_t count, double rate);
  // Every source and meter resets (under the list lock); the views repaint.
  void Reset();
  // The per-block update: graphs visible from the window, then the time graphs (skipped
  // for the block while the list lock is busy).
  void ProcessUpdate();
  // The block's samples to time graph `graph` (every graph for -1) while it is processed
  // (ShouldProcessGraph); the list lock is only tried: while it is busy the block is
  // skipped. Audio thread.
  void PushGraphSamples(const float* samples, int32_t count, int32_t graph = -1);
  // The same with `count` samples of one value (a level held over the block).
  void PushGraphConstant(float value, int32_t count, int32_t graph = -1);
  bool ShouldProcessMeter(const ZMeterItem& meter) const;
  bool ShouldProcessGraph(const ZMeterItem& graph) const;

  // Four doubles keyed name + (start .. start + 3): attributes written when they differ
  // from the default by 1e-10 or more; read from a child of that name ("value"), else
  // an attribute, else the default.
  static void StoreDoubleArray(const ZXMLStoreContext& context, const char* name, int32_t start, double* values,
                               double fallback);

  double GetSecondsPerPixel() const { return secondsPerPixel_; }
  void SetSecondsPerPixel(double seconds) { secondsPerPixel_ = seconds; }
  int32_t GetSamplesPerPixel() const { return samplesPerPixel_; }
  int32_t GetBlockLength() const override { return blockLength_; }
  // The detectors' history: linear (the set keeps the write index) or a ring each.
  bool IsLinearHistory() const override { return linearHistory_; }
  void SetLinearHistory(bool on) { linearHistory_ = on; }
  void SetHistoryWriteIndex(int32_t index) override { historyWriteIndex_ = index; }
  int32_t GetHistoryWriteIndex() const { return historyWriteIndex_; }
  int32_t GetBlockPosition() const { return blockPosition_; }
  void SetBlockPosition(int32_t position) { blockPosition_ = position; }
  int32_t GetAnalysisLength() const { return analysisLength_; }
  double GetGuide(int32_t i) const { return guides_[i]; }
  void SetGuide(int32_t i, double value) { guides_[i] = value; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool AreGraphsVisible() const { return graphsVisible_.load(std::memory_order_relaxed); }
  // The mode byte, read and written as an atomic byte wherever it lives (the audio
  // thread reads it while the GUI thread changes it).
  uint8_t GetMode() const { return std::atomic_ref<uint8_t>(*mode_.load(std::memory_order_acquire)).load(std::memory_order_relaxed); }
  void SetMode(uint8_t mode) {
    std::atomic_ref<uint8_t>(*mode_.load(std::memory_order_acquire)).store(mode, std::memory_order_relaxed);
  }
  // The mode byte lives elsewhere (a control's storage, which writes it atomically too);
  // null: the set's own.
  void BindMode(uint8_t* mode) { mode_.store(mode ? mode : &ownMode_, std::memory_order_release); }
  void SetSuspended(bool on) { suspended_ = on; }
  uint8_t GetCapabilities() const { return capabilities_; }
  void SetCapabilities(uint8_t bits) { capabilities_ = bits; }
  uint8_t GetOptions() const { return options_; }
  void SetOptions(uint8_t bits) { options_ = bits; }
  void OfferTimeGraphStatic(bool on) { offersTimeGraphStatic_ = on; }
  bool HasLoadedSettings() const { return loaded_; }
  const ZXMLNode& KeptSettings() const { return kept_; }
  // Display flags: bit 0 title and value side by side, bit 1 value texts, bit 2 a text
  // per meter, bit 3 texts with extra precision.
  enum : uint8_t { kSideBySide = 0x1, kValueTexts = 0x2, kPerMeterTexts = 0x4, kPreciseTexts = 0x8 };
  uint8_t GetDisplayFlags() const { return displayFlags_; }
  void SetDisplayFlags(uint8_t bits) { displayFlags_ = bits; }
  // The meter panel's layout values (1, 0 font index, 40 meter size, 80 title width, 30).
  int32_t GetLayoutValue(int32_t i) const { return i >= 0 && i < 5 ? layoutValues_[i] : 0; }
  void SetLayoutValue(int32_t i, int32_t v) {
    if (i >= 0 && i < 5) layoutValues_[i] = v;
  }
  int32_t GetMaxBlockCount() const { return maxBlockCount_; }
  int32_t SourceCount() const { return sources_.Count(); }
  int32_t MeterCount() const { return meters_.Count(); }
  int32_t TimeGraphCount() const { return graphs_.Count(); }
  ZMeterItem* GetTimeGraph(int32_t i) const { return i >= 0 && i < graphs_.Count() ? graphs_[i] : nullptr; }
  // Static graphs stay in place and are overwritten at a moving position; otherwise they
  // scroll, the newest value at the right.
  bool IsTimeGraphStatic() const { return timeGraphStatic_; }
  void SetTimeGraphStatic(bool on) { timeGraphStatic_ = on; }

protected:
  // The set's own graph update, after the time graphs' (no window, or mode 0); nothing
  // here.
  virtual void UpdateOwnGraph() {}

private:
  using ItemList = ZInlineArray<ZMeterItem*, 0>;
  void Append(ItemList& list, ZMeterItem* item);
  void ConfigureAnalyser();
  void RepaintViews();
  // Nothing is processed: no host, suspended, disabled, or nothing shows.
  bool IsIdle() const;

  const void* host_ = nullptr;
  ZMeterWindow* Window() const { return window_.load(std::memory_order_acquire); }

  ZMeterView* views_[2] = {nullptr, nullptr};
  // The GUI thread sets the window, the graphs' visibility and the mode; the audio thread
  // reads them.
  std::atomic<ZMeterWindow*> window_{nullptr};
  double sampleRate_ = 0.0;
  int32_t blockPosition_ = 0;
  int32_t blockLength_ = 0;
  int32_t samplesPerPixel_ = 1;
  bool suspended_ = false;
  std::unique_ptr<ZMeterView> detached_;
  std::unique_ptr<ZMeterAnalyser> analyser_;
  mutable ZCriticalSection listLock_;
  ItemList sources_, meters_, graphs_;
  bool detectSecondsPerPixel_ = false;
  int32_t tempoSyncValue_ = 0;
  double guides_[kGuides] = {1.0, 1.0, 1.0, 1.0};
  ZXMLNode kept_;
  bool loaded_ = false;
  bool enabled_ = true;
  std::atomic<bool> graphsVisible_{false};
  uint8_t ownMode_ = 0;
  std::atomic<uint8_t*> mode_{&ownMode_};
  bool timeGraphStatic_ = true;
  bool processHiddenGraphs_ = false;
  bool offersTimeGraphStatic_ = true;
  int32_t maxBlockCount_ = 8;
  double secondsPerPixel_ = kDefaultSecondsPerPixel;
  uint8_t capabilities_ = 0;
  uint8_t options_ = 0x1F;
  int32_t analysisLength_ = 0;
  uint8_t displayFlags_ = kValueTexts;
  int32_t layoutValues_[5] = {1, 0, 40, 80, 30};
  bool linearHistory_ = false;
  int32_t historyWriteIndex_ = 0;
};
