// ZParameterModulation.h
//
// The modulation block of one modulatable parameter: up to four slots, each a chain of
// up to four modulation sources (modulators of the plug-in, addressed by their index in
// its source list) with their amounts, combine operations and invert flags, an overall
// Depth, an Analog drift amount, an optional output curve, a circular flag for phase-like
// parameters and a frequency domain for frequency parameters.
//
// This is the block's settings model with its storage and its activity tests; the
// modulation sums that run per block and the editor's curve objects join it with the
// modulators. Until then a curve is kept as the element it was read from, so stored
// curves survive a load and a save.
//
//   ZParameterModulation block(&plugin.Sources());
//   block.SetSlotCount(1);
//   block.SetChainLength(0, 1);
//   block.GetSource(0, 0).sourceIndex = 2;
//   ZXMLStoreContext save{ZXMLStoreContext::kSave, child};
//   block.Store(save);
//
// Settings change and are stored on the host's or the GUI thread under the owner's
// locks; the activity tests may run on the audio thread (no allocation, no lock).
#pragma once

#include "library/io/xml/ZPresetObject.h"

#include <cstdint>

class ZModulationSourceList;
class ZModulationVoice;
class ZXMLNode;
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
  // The source's curve as stored (owned), or null.
  ZXMLNode* curve = nullptr;

  ZModulationSource() = default;
  ZModulationSource(const ZModulationSource&) = delete;
  ZModulationSource& operator=(const ZModulationSource&) = delete;
  ~ZModulationSource();

  // Back to the defaults (no source, amount 1, no curve).
  void Reset();
};

class ZParameterModulation : public ZPresetObject {
public:
  static constexpr int32_t kSlots = 4;
  static constexpr int32_t kChainLength = 4;
  enum Domain : int32_t { kDomainOff = 0, kDomainLinearFrequency = 1 };

  // `sources` may be null (no source names to store or find); it must outlive the block.
  explicit ZParameterModulation(ZModulationSourceList* sources);
  ~ZParameterModulation() override;
  ZParameterModulation(const ZParameterModulation&) = delete;
  ZParameterModulation& operator=(const ZParameterModulation&) = delete;

  // Saves the settings into the context's node, or loads them from it. Defaults are not
  // written; missing attributes load as defaults; counts read from outside are limited
  // to 0..4. Saving allocates attributes and child elements; may throw what the XML
  // operations throw.
  void Store(const ZXMLStoreContext& context);

  // Drift is allowed by the plug-in, not suppressed now, and the Analog drift amount is
  // above 1e-8.
  bool IsDriftActive() const;
  // True when the block cannot change the parameter: no drift, and no slot stage that
  // reads a missing source or an active one.
  bool IsIdle() const;
  // True when the block moves the parameter in the current block: drift is active, or
  // the block is enabled and not idle.
  bool IsActive() const;

  // Add the block's per-sample modulation for `voice` to `count` normalised positions in
  // place. The sums are computed from the modulators' block outputs, which arrive with
  // the modulators; until then a block leaves the positions as they are. Audio thread;
  // no allocation, no lock.
  virtual void ApplyToFloatBlock(ZModulationVoice* voice, float* values, int32_t count);
  virtual void ApplyToBlock(ZModulationVoice* voice, double* values, int32_t count);
  // The block's modulation as one amount for `voice` (added to the normalised position,
  // or in the frequency domain to the frequency in units of 10 kHz). 0 until the
  // modulators arrive. Audio thread; no allocation, no lock.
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

  bool IsTransformationEnabled() const { return transformationEnabled_; }
  void SetTransformationEnabled(bool enabled) { transformationEnabled_ = enabled; }
  // The output curve as stored, or null for the straight line.
  const ZXMLNode* GetTransformation() const { return transformation_; }

  ZModulationSourceList* GetSourceList() const { return sourceList_; }

private:
  void StoreSlot(const ZXMLStoreContext& context, int32_t slot);
  void StoreSourceCurve(ZXMLNode& slotNode, ZModulationSource& source, int32_t index, bool saving);
  void ResetUnusedSources();

  ZModulationSourceList* sourceList_;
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
  ZXMLNode* transformation_ = nullptr;
};
