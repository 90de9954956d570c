// ZMeterPanel.h
//
// The meter panels of a modulator section: small objects the section feeds once per block
// (a constant level, a sample buffer, or channel buffers for the history of the signal's
// extent) that only pass anything on while the editor shows one of their display items.
// Create builds the panel's data source and display items (through the display's item
// factory); Attach hands them to the meters display, which owns them from then on, and
// Forget drops the panel's pointers when the display goes away.
//
//   ZLevelMeterPanel panel;
//   panel.PushConstant(0, level, frames);    // nothing until attached and visible
//   panel.Create(factory);
//   panel.Attach(display);
//   panel.PushConstant(0, level, frames);    // reaches the source in chunks of 64
//
// Audio thread: the pushes never allocate or wait. Create, Attach, Forget and the item
// setters run on the GUI thread, which keeps them apart from the pushes (the editor is
// built and torn down under the plug-in's locks).
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/modulation/ZMeterOwner.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// What a panel's display item offers: its visibility and the properties the panels set.
// The meters display's items derive from it; their drawing is theirs.
class ZMeterDisplayItem {
public:
  static constexpr uint32_t kInitialFlags = 0x010101;
  virtual ~ZMeterDisplayItem() = default;

  // Kept by the display as the item is shown or hidden (GUI thread); the pushes read it.
  std::atomic<bool> Visible{false};

  uint32_t Flags = kInitialFlags;
  int32_t HistoryWords[2] = {};
  uint8_t HistoryMode = 0;
  ZString FirstText;
  ZString SecondText;
};

// The data behind a panel's items. The level sources keep smoothed levels, peaks and a
// history of the displayed level; the history source keeps two levels and two histories.
//
// Every source is also a level detector: SetUp sizes it for channels and a time
// constant, ProcessChannel / ProcessBlock cut the audio into blocks of the owner's block
// length, each block's largest absolute sample per channel becomes that channel's level
// (SetChannelLevel) and the largest of them the running level (SetLevel), and with a
// history every full block appends the running RMS to it. SetUp reserves every buffer
// for the owner's block length and PreparedBlockSize; the block path then never
// allocates (longer calls are taken in pieces).
class ZMeterSource {
public:
  static constexpr int32_t kWindow = 256;
  // exp(-1 / 256): the smoothing of a source as built.
  static constexpr double kInitialDecay = 0.9961013694701175;

  ZMeterSource();
  virtual ~ZMeterSource();
  ZMeterSource(const ZMeterSource&) = delete;
  ZMeterSource& operator=(const ZMeterSource&) = delete;

  // Channels and rate: the smoothing pair (1 - d, d) with d = exp(-10 / rate) (0 when |0.1 x
  // rate| is below 1e-10), the length field int(2 x rate), the history released when
  // something was written into it, the per-channel records sized. Allocates.
  virtual void Setup(int32_t channels, double rate);
  // The sample input: each sample's magnitude updates the channel's smoothed square and
  // its peak record. Channels outside the set-up are ignored. No allocation.
  virtual void PushSamples(int32_t channel, const float* samples, int32_t count);
  // The level input: `channels` buffers of `count` levels, each a peak update.
  virtual void PushLevels(int32_t channels, const float* const* data, int32_t count);
  // The display position of a level (linear: the level itself).
  virtual double Position(double x) const { return x; }
  // The position on a display whose lowest value is `lowest` dB (linear: the level).
  virtual double DisplayPosition(double x, int32_t /*lowest*/) const { return x; }
  // Peak update of channel i with value x for n samples; returns x.
  double UpdatePeak(int32_t channel, double x, int32_t n);
  // History length in samples (resized, new room filled with the reset value). Allocates.
  virtual void SetHistoryLength(int32_t n);
  // Appends the current level to the history. No allocation.
  virtual void Advance();
  // Copies history `which` (the level history is 0) into `out`, sized to the history's
  // length, and returns its write position, where its oldest entry stands. A history the
  // source does not have leaves `out` empty. May allocate.
  virtual int32_t CopyHistory(int32_t which, ZAlignedArray<float>& out) const;

  // ---- Level detector --------------------------------------------------------------
  static constexpr double kRecordTimeConstant = 2560.0;
  static constexpr double kRecordComplement = 0.0038986305298824853;  // 1 - exp(-10 / 2560)

  // Decay pair and hold length for time constant c, channel records sized (new ones
  // with the record defaults), every record given the pair and hold with an empty ring;
  // the history freed, the block position cleared, the block buffers reserved.
  // Allocates (set-up thread).
  virtual void SetUp(int32_t channels, double c);
  virtual void Reset();
  virtual void FillHistory();
  // Rotates the history (and every record's ring) so that index n is the write index;
  // n at or beyond the length frees it.
  virtual void SetDelay(int32_t n);
  // Channel `index`'s samples of this call (null: none); after the last channel the
  // call's block runs through ProcessBlock. Audio thread, no allocation.
  virtual void ProcessChannel(int32_t index, const float* samples, int32_t count);
  // Blocks of the owner's block length (analysed at once without a history); missing
  // channels count as the reset level. Audio thread, no allocation.
  virtual void ProcessBlock(const float* const* blocks, int32_t count, int32_t channels);
  virtual ZString FormatLevel(double x, bool decibels) const;
  // Linear mode: the write index kept below n, entries added or cut at the end; ring
  // mode: the newest entries kept, new ones (reset level) on the oldest side. Allocates.
  virtual void ResizeHistory(int32_t n);
  virtual double GetRms() const;
  virtual double GetValue() const;
  double GetValueAgain() const { return GetValue(); }
  virtual double GetMaximum() const { return RunningMaximum; }
  // The history into `out`; the write index into `index`, or with a linear-history owner
  // to the owner (and 0 into `index`).
  virtual void GetHistory(ZAlignedArray<float>& out, int32_t& index) const;
  virtual double GetChannelRms(int32_t i) const;
  virtual double GetChannelValue(int32_t i) const;
  double GetChannelValueAgain(int32_t i) const { return GetChannelValue(i); }
  virtual double GetChannelMaximum(int32_t i) const;
  virtual void SetLevel(double x);
  virtual void AnalyseBlock(const float* const* blocks, int32_t count, int32_t channels);
  virtual void AppendHistory();
  virtual double ChannelBlockLevel(int32_t i, const float* block, int32_t count) const;
  virtual void SetChannelLevel(int32_t i, double x);

  // A channel record: the meter's own peak fields, then the level detector's.
  struct Peak {
    double DecayingSquare = 0.0;
    double DecayBase = 0.0;
    double Held = 0.0;
    int32_t HoldCounter = 0;
    int32_t HoldLength = 0;
    double Maximum = 0.0;
    double Complement = kRecordComplement;
    double Decay = 1.0 - kRecordComplement;
    int32_t HoldSamples = 256;
    double MeanSquare = 0.0;
    double Value = 0.0;
    std::vector<float> Ring;
    int32_t RingIndex = 0;
  };

  int32_t Channels = 0;
  double Rate = 0.0;
  double Smoothing[2] = {1.0 - kInitialDecay, kInitialDecay};
  int32_t Window = kWindow;
  int32_t Length = 0;
  float ResetValue = 0.0f;
  std::vector<float> History;
  int32_t WritePosition = 0;
  std::vector<Peak> Peaks;
  std::vector<double> Squares;

  // Detector state.
  ZMeterOwner* Owner = nullptr;
  int32_t PreparedBlockSize = 1024;
  double TimeConstant = 0.0;
  double MeanSquare = 0.0;
  double CurrentValue = 0.0;
  double RunningMaximum = 0.0;
  bool HistoryChanged = false;
  int32_t BlockPosition = 0;
  int32_t BlockLength = kWindow;

private:
  int32_t OwnerBlockLength() const;
  // Per channel: the call's copy (ProcessChannel) and the block being filled.
  std::vector<std::vector<float>> copies_;
  std::vector<std::vector<float>> blocks_;
  std::vector<const float*> pointers_;
  std::vector<const float*> cursors_;
  std::vector<float*> blockPointers_;
  int32_t reserved_ = 0;
};

// Levels in decibels: 0 dB at 1, -80 dB at 0.
class ZLevelMeterSource : public ZMeterSource {
public:
  static constexpr double kPositionScale = 0.10857362047581297;  // 20 / ln(10) / 80
  // 1 + ln(max(x, 1e-20)) x 0.10857362047581297.
  double Position(double x) const override;
  // (lowest - 20 log10(max(x, 1e-20))) / lowest.
  double DisplayPosition(double x, int32_t lowest) const override;
};

class ZLinearMeterSource : public ZMeterSource {};

// The extent of a block of channels as two levels with a history each.
class ZLevelHistorySource : public ZMeterSource {
public:
  ZLevelHistorySource();
  // The base set-up, then the second smoothing pair, length and history likewise.
  void Setup(int32_t channels, double rate) override;
  // The block's minimum and maximum over every channel and sample (both 0 for an empty
  // block), then SetExtent. No allocation.
  void PushLevels(int32_t channels, const float* const* data, int32_t count) override;
  // Negative minimum: levels -minimum and -maximum; otherwise max(0, maximum) and
  // max(minimum, -maximum). Each is kept as its square.
  void SetExtent(double minimum, double maximum, int32_t count);
  double FirstLevel() const;
  double SecondLevel() const;
  void SetHistoryLength(int32_t n) override;
  void Advance() override;
  // 0: the first level's history, 1: the second's.
  int32_t CopyHistory(int32_t which, ZAlignedArray<float>& out) const override;

  double FirstSquare = 0.0;
  double SecondSquare = 0.0;
  double SecondSmoothing[2] = {1.0 - kInitialDecay, kInitialDecay};
  int32_t SecondWindow = kWindow;
  int32_t SecondLength = 0;
  std::vector<float> SecondHistory;
  int32_t SecondWritePosition = 0;
};

// Builds the display items from the panel's item description (the meters display's).
class ZMeterItemFactory {
public:
  virtual ~ZMeterItemFactory() = default;
  virtual std::unique_ptr<ZMeterDisplayItem> MakeMeterItem(ZMeterSource& source) = 0;
  virtual std::unique_ptr<ZMeterDisplayItem> MakeHistoryItem(ZMeterSource& source) = 0;
};

// The meters display the panels' items live in.
class ZMeterItemDisplay {
public:
  virtual ~ZMeterItemDisplay() = default;
  // Takes the source and the items (item2 may be null) for good.
  virtual void Adopt(std::unique_ptr<ZMeterSource> source, std::unique_ptr<ZMeterDisplayItem> item1,
                     std::unique_ptr<ZMeterDisplayItem> item2) = 0;
  // The most channels a level push hands over.
  virtual int32_t GetChannelLimit() const = 0;
};

class ZMeterPanel {
public:
  static constexpr int32_t kConstantChunk = 64;

  ZMeterPanel();
  virtual ~ZMeterPanel();
  ZMeterPanel(const ZMeterPanel&) = delete;
  ZMeterPanel& operator=(const ZMeterPanel&) = delete;

  // Builds the source and the items; nothing is shown yet. Allocates.
  virtual void Create(ZMeterItemFactory& factory) = 0;
  // Hands source and items to the display; from now on the pushes reach the source.
  void Attach(ZMeterItemDisplay& display);
  // Not created any more, no source and no items (the display has gone).
  void Forget();
  bool IsCreated() const { return created_.load(std::memory_order_relaxed); }

  // Item properties, while created.
  void SetActive(bool on);
  void SetHistoryWords(int32_t n);
  void SetHistoryMode(uint8_t mode);
  void SetFirstText(ZString text);
  void SetSecondText(ZString text);
  void SetItemFlags(uint32_t flags);

  // The pushes: nothing unless created and an item is visible (tested inline, so a
  // hidden panel costs a few loads).
  void PushSamples(int32_t channel, const float* samples, int32_t count) {
    if (IsShown()) FeedSamples(channel, samples, count);
  }
  // `count` copies of `value`, handed over from a 64-sample stack buffer.
  void PushConstant(int32_t channel, float value, int32_t count) {
    if (IsShown()) FeedConstant(channel, value, count);
  }
  // At most the display's channel limit of `channels` buffers.
  void PushLevels(int32_t channels, const float* const* data, int32_t count) {
    if (IsShown()) FeedLevels(channels, data, count);
  }
  // The modulator sections' forms: channel 0; the levels take at most `channelLimit`
  // buffers.
  void PushSamples(const float* samples, int32_t count) { PushSamples(0, samples, count); }
  void PushConstant(double level, int32_t count) { PushConstant(0, float(level), count); }
  void PushLevels(const float* const* channels, int32_t frames, int32_t channelLimit) {
    PushLevels(channelLimit, channels, frames);
  }
  bool IsShown() const {
    return created_.load(std::memory_order_relaxed) &&
           ((item1_ && item1_->Visible.load(std::memory_order_relaxed)) ||
            (item2_ && item2_->Visible.load(std::memory_order_relaxed)));
  }

  ZMeterSource* GetSource() const { return source_; }
  ZMeterDisplayItem* GetItem(int32_t i) const { return i == 0 ? item1_ : i == 1 ? item2_ : nullptr; }

protected:
  ZMeterDisplayItem* LastItem() const { return item2_ ? item2_ : item1_; }

  // Built by Create, handed over by Attach.
  std::unique_ptr<ZMeterSource> ownedSource_;
  std::unique_ptr<ZMeterDisplayItem> ownedItem1_;
  std::unique_ptr<ZMeterDisplayItem> ownedItem2_;

private:
  void FeedSamples(int32_t channel, const float* samples, int32_t count);
  void FeedConstant(int32_t channel, float value, int32_t count);
  void FeedLevels(int32_t channels, const float* const* data, int32_t count);

  std::atomic<bool> created_{false};
  ZMeterSource* source_ = nullptr;
  ZMeterDisplayItem* item1_ = nullptr;
  ZMeterDisplayItem* item2_ = nullptr;
  ZMeterItemDisplay* display_ = nullptr;
};

// A level meter and a history item over a decibel source.
class ZLevelMeterPanel : public ZMeterPanel {
public:
  void Create(ZMeterItemFactory& factory) override;
};

// A level meter and a history item over a linear source.
class ZLinearMeterPanel : public ZMeterPanel {
public:
  void Create(ZMeterItemFactory& factory) override;
};

// The extent history of a block of channels, shown by a ZLevelHistoryDisplay (item 1).
class ZHistoryPanel : public ZMeterPanel {
public:
  void Create(ZMeterItemFactory& factory) override;
};
