// ZBlockBookkeeping.h
//
// The per-block parameter bookkeeping of modules that run the voice path: for each
// modulatable parameter that has a modulation block, once per block, the block start is
// the remembered (previous) processing number and the block end the current one (which
// becomes the remembered one); the block moved when they differ by 1e-10 or more; the
// modulation is active and idle as its block says (switched off: inactive and idle; no
// sources: active with drift, idle without drift or when the block is idle; else active,
// idle as the block); steady means not moved and idle. The parameter's own block fields
// (ZModulatableParameter::SetBlockValues) are written too, so the plug-in core's
// modulated channel operations and FillBlock read the same start, end and flags.
//
//   ZBlockBookkeeping book;                  // set-up: the parameters in their order
//   book.Add(ratio);  book.Add(gain);
//   book.Update();                           // PrepareModulatedBlock, every block
//   if (book.Get(0).steady) ...              // one value instead of a curve
//
// Add allocates (set-up thread). Update and the reads run on the audio thread: no
// allocation, no lock. Parameters without a modulation block are listed but left alone
// (their status stays steady and idle).
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZModulationVoice;
class ZValueParameter;

class ZBlockBookkeeping {
public:
  // What one block's bookkeeping found for a parameter.
  struct Status {
    double start = 0.0;
    double end = 0.0;
    bool changed = false;
    bool active = false;
    bool idle = true;
    bool steady = true;
  };

  // Appends a parameter (kept by pointer; it must outlive the bookkeeping).
  void Add(ZValueParameter& parameter);
  void Clear() { entries_.Clear(); }
  int32_t Count() const { return entries_.Count(); }

  // The bookkeeping of every listed parameter that has a modulation block, in order.
  void Update();
  // Entry i's status, and the status of a listed parameter (null when not listed).
  const Status& Get(int32_t i) const { return entries_[i].status; }
  const Status* Find(const ZValueParameter& parameter) const;

  // One parameter's bookkeeping into `status`; nothing (status untouched) without a
  // modulation block.
  static void UpdateParameter(ZValueParameter& parameter, Status& status);
  // A parameter whose values the voice path renders per sample: it has a modulation
  // block and is not steady in this block.
  static bool PerSample(const ZValueParameter& parameter, const Status& status);
  // The parameter's one value for a block that is not modulated per sample: its
  // processing number, moved once by its modulation (at the block start, for `voice`)
  // while the status says the modulation is active: through the value's curve on the
  // linear position, or, logarithmically, on ln(max(x, min)) between ln min and ln max.
  static double BlockValue(ZValueParameter& parameter, const Status& status, ZModulationVoice* voice);
  static double BlockValueLogarithmic(ZValueParameter& parameter, const Status& status, ZModulationVoice* voice);
  // The block ramp of the block path: from the remembered number to the processing
  // number `now` over n samples when they differ by 1e-10 or more (true), else the
  // constant `now`; `now` becomes the remembered number.
  static bool BlockRamp(ZValueParameter& parameter, double now, int32_t n, double& start, double& step);
  static bool BlockRamp(ZValueParameter& parameter, int32_t n, double& start, double& step);

private:
  struct Entry {
    ZValueParameter* parameter;
    Status status;
  };
  ZInlineArray<Entry, 16> entries_;
};
