// ZParameterModulation.h
//
// The modulation block of one modulatable parameter: up to four slots, each a chain of
// up to four modulation sources (modulators of the plug-in, addressed by their index in
// its source list) with their amounts, combine operations and invert flags, an overall
// Depth, an Analog drift amount, an optional output curve, a circular flag for phase-like
// parameters and a frequency domain for frequency parameters.
//
// The block holds the settings with their storage and evaluates the modulation: the sum
// of the slots read from the modulators through a ZModulationVoice, shaped by the curves,
// scaled by Depth, plus the analog drift; then moves a parameter's normalised positions
// by it (wrapped or limited into 0..1).
//
//   ZParameterModulation block(&plugin.Sources());
//   block.SetSlotCount(1);
//   block.SetChainLength(0, 1);
//   block.GetSource(0, 0).sourceIndex = 2;
//   block.PrepareCurves();                         // after settings change
//   block.ApplyToBlock(&voice, positions, n);      // audio thread
//   ZXMLStoreContext save{ZXMLStoreContext::kSave, child};
//   block.Store(save);
//
// Settings change and are stored on the host's or the GUI thread under the owner's
// locks; the evaluations run on the audio thread: they never wait for a lock (a curve
// being edited leaves that block unshaped) and allocate only when a voice has to grow
// beyond what it reserved. Evaluations work in pieces of at most kPiece samples.
#pragma once

#include "library/io/xml/ZPresetObject.h"

#include <cstdint>

class ZCriticalSection;
class ZModulationSourceList;
class ZModulationVoice;
class ZParameterBase;
class ZPointArray;
class ZPointArrayEvaluator;
struct ZXMLStoreContext;

// One source of a slot's chain.
struct ZModulationSource {
  // How a chained source (the second and later of a slot) combines with the slot so far.
  enum Operation : int32_t { kMul = 0, kAdd = 1, kSub = 2, kMax = 3, kMin = 4 };

  int32_t sourceIndex = -1; // index in the source list; -1: none
  bool invert = false;      // the modulator value x is read as 1 - x
  int32_t operation = kMul;
  double amount = 1.0;      // -1..1 for the first source of a slot, 0..1 for the others
  bool transformationEnabled = false;
  // The source's curve (owned, Y range -1..1) or null, and its built form; both are
  // created and deleted together under `lock`.
  ZPointArray* curve = nullptr;
  ZPointArrayEvaluator* prepared = nullptr;
  ZCriticalSection* lock;
  // The change stamp of points that could not be built (the curve is skipped until they
  // change), or -1.
  mutable int32_t brokenStamp = -1;

  ZModulationSource();
  ZModulationSource(const ZModulationSource&) = delete;
  ZModulationSource& operator=(const ZModulationSource&) = delete;
  ~ZModulationSource();

  // Back to the defaults (no source, amount 1, no curve).
  void Reset();
  // Gives the source a curve (the line from (0, 0) to (1, 1)) when it has none.
  // Allocates; not for the audio thread.
  void CreateTransformation();
  // Deletes the curve (waits for its lock).
  void DeleteTransformation();
  // Brings the built curve up to date with its points (after a load or an edit). May
  // allocate; not for the audio thread.
  void PrepareCurve();

  // A modulator value as this source passes it on: 1 - x when inverted, then through
  // the curve when the transformation is on (unless the curve is locked by an editor).
  // Audio thread.
  double Shape(double x) const;
  // The same over a block; `out` may be `in`.
  void ShapeBlock(float* out, const float* in, int32_t count) const;
  // True when ShapeBlock changes anything.
  bool ShapesValues() const { return invert || (transformationEnabled && curve); }
};

class ZParameterModulation : public ZPresetObject {
public:
  static constexpr int32_t kSlots = 4;
  static constexpr int32_t kChainLength = 4;
  // The longest piece evaluated at once (scratch buffers live on the stack).
  static constexpr int32_t kPiece = 1024;
  enum Domain : int32_t { kDomainOff = 0, kDomainLinearFrequency = 1 };

  // `sources` may be null (no source names to store or find); it must outlive the block.
  explicit ZParameterModulation(ZModulationSourceList* sources);
  ~ZParameterModulation() override;
  ZParameterModulation(const ZParameterModulation&) = delete;
  ZParameterModulation& operator=(const ZParameterModulation&) = delete;

  // Saves the settings into the context's node, or loads them from it. Defaults are not
  // written; missing attributes load as defaults; counts read from outside are limited
  // to 0..4. A load ends by preparing the curves. Saving allocates attributes and child
  // elements; may throw what the XML operations throw.
  void Store(const ZXMLStoreContext& context);
  // Builds every curve from its points; call after editing a curve. Not for the audio
  // thread.
  void PrepareCurves();

  // The parameter the block modulates (passed to the modulators), or null.
  const ZParameterBase* GetTarget() const { return target_; }
  void SetTarget(const ZParameterBase* target) { target_ = target; }

  // Drift is allowed by the plug-in, not suppressed now, and the Analog drift amount is
  // above 1e-8.
  bool IsDriftActive() const;
  // True when the block cannot change the parameter: no drift, and no slot stage that
  // reads a missing source or an active one.
  bool IsIdle() const;
  // True when the block moves the parameter in the current block: drift is active, or
  // the block is enabled and not idle.
  bool IsActive() const;

  // ---- Evaluation (audio thread). A null voice gives no modulation. Positions are
  // sample positions in the processing block; the block forms start at the voice's
  // position. ----

  // The modulation at `position`: the slots' sum (enabled block with slots), shaped,
  // times Depth, plus white drift (drawn anew each call, also for a disabled block).
  double GetModulation(ZModulationVoice* voice, int32_t position) const;
  // The modulation of `count` samples into `out`, with smooth drift.
  void FillModulation(ZModulationVoice* voice, float* out, int32_t count) const;
  // The amounts as the parameter kinds ask for them: the same two sums.
  double GetAmount(ZModulationVoice* voice, int32_t position) const { return GetModulation(voice, position); }
  void GetAmounts(ZModulationVoice* voice, float* amounts, int32_t count) const {
    FillModulation(voice, amounts, count);
  }
  // x moved by the modulation at `position`: added, or in the frequency domain added in
  // units of 10 kHz to 20 * 1000^x Hz (limited to 20 Hz .. 20 kHz) and mapped back; then
  // wrapped into [0, 1) when circular, else limited to 0..1.
  double ApplyToNormalized(double x, ZModulationVoice* voice, int32_t position) const;
  // The same for `count` normalised positions in place, with the block's per-sample
  // modulation; nothing for a disabled block or one without slots or drift.
  virtual void ApplyToFloatBlock(ZModulationVoice* voice, float* values, int32_t count);
  virtual void ApplyToBlock(ZModulationVoice* voice, double* values, int32_t count);
  // The block's modulation as one amount for `voice` at its position (added to the
  // normalised position, or in the frequency domain to the frequency in units of 10 kHz).
  virtual double GetBlockAmount(ZModulationVoice* voice) const;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsCircular() const { return circular_; }
  void SetCircular(bool circular) { circular_ = circular; }
  int32_t GetDomain() const { return domain_; }
  void SetDomain(int32_t domain) { domain_ = domain == kDomainLinearFrequency ? domain : kDomainOff; }
  int32_t GetSlotCount() const { return slotCount_; }
  // Limited to 0..4.
  void SetSlotCount(int32_t count);
  int32_t GetChainLength(int32_t slot) const { return chainLength_[slot]; }
  void SetChainLength(int32_t slot, int32_t length);
  bool IsBipolar(int32_t slot) const { return bipolar_[slot]; }
  void SetBipolar(int32_t slot, bool bipolar) { bipolar_[slot] = bipolar; }
  ZModulationSource& GetSource(int32_t slot, int32_t index) { return sources_[slot][index]; }
  const ZModulationSource& GetSource(int32_t slot, int32_t index) const { return sources_[slot][index]; }
  // Amount limits of a source: the first of a slot may invert.
  static double AmountMinimum(int32_t index) { return index == 0 ? -1.0 : 0.0; }

  // Depth -1..1 (default 0) and Analog drift 0..1 (default 0, raised by modulators that
  // want drift on their own stage parameters); values are limited to the ranges.
  double GetDepth() const { return depth_; }
  void SetDepth(double depth);
  double GetDrift() const { return drift_; }
  void SetDrift(double drift);
  double GetDriftDefault() const { return driftDefault_; }
  void SetDriftDefault(double drift);
  // The numbers behind Depth and Analog drift, for the parameters that expose them.
  double* GetDepthNumber() { return &depth_; }
  double* GetDriftNumber() { return &drift_; }

  bool IsTransformationEnabled() const { return transformationEnabled_; }
  void SetTransformationEnabled(bool enabled) { transformationEnabled_ = enabled; }
  // The output curve (Y range -1..1, the line from (0, 0) to (1, 1) by default); call
  // PrepareCurves after editing it.
  ZPointArray& GetTransformation() const { return *transformation_; }

  ZModulationSourceList* GetSourceList() const { return sourceList_; }

private:
  void StoreSlot(const ZXMLStoreContext& context, int32_t slot);
  void StoreSourceCurve(const ZXMLStoreContext& slotContext, ZModulationSource& source, int32_t index);
  void ResetUnusedSources();
  bool IsSumActive() const { return enabled_ && slotCount_ >= 1; }
  bool IsActiveSource(int32_t index) const;
  int32_t SumSlots(ZModulationVoice& voice, int32_t position, int32_t constantOver, double& sum) const;
  bool ModulatePiece(ZModulationVoice& voice, float* out, int32_t count, int32_t position, double& constant) const;
  int32_t FillSlot(ZModulationVoice& voice, int32_t slot, float* buffer, float* scratch, int32_t count,
                   int32_t position) const;
  void AddDrift(ZModulationVoice& voice, float* out, int32_t count) const;
  void ApplyCurve(float* values, int32_t count) const;
  double ApplyCurve(double x) const;

  ZModulationSourceList* sourceList_;
  const ZParameterBase* target_ = nullptr;
  bool enabled_ = true;
  bool circular_ = false;
  int32_t domain_ = kDomainOff;
  int32_t slotCount_ = 0;
  int32_t chainLength_[kSlots] = {};
  bool bipolar_[kSlots] = {};
  ZModulationSource sources_[kSlots][kChainLength];
  double depth_ = 0.0;
  double drift_ = 0.0;
  double driftDefault_ = 0.0;
  bool transformationEnabled_ = false;
  ZCriticalSection* lock_;
  ZPointArray* transformation_;
  ZPointArrayEvaluator* prepared_;
  mutable int32_t brokenStamp_ = -1;
};
