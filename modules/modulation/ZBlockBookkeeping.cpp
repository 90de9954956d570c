/*
 * Turns a parameter's remembered and current numbers into a block's start, end and flags, and
 * derives single values or ramps from them. Update comes first in a block, as BlockValue and
 * PerSample rely on the status it leaves. Both UpdateParameter and BlockRamp move the remembered
 * number on, so a second call in the same block finds no change.
 */
#include "modules/modulation/ZBlockBookkeeping.h"

#include "library/modulation/ZParameterModulation.h"
#include "plugin/parameters/ZValueParameter.h"

#include <algorithm>
#include <cmath>

void ZBlockBookkeeping::Add(ZValueParameter& parameter) { entries_.Append(Entry{&parameter, Status{}}); }

void ZBlockBookkeeping::Update() {
  for (Entry& entry : entries_) UpdateParameter(*entry.parameter, entry.status);
}

const ZBlockBookkeeping::Status* ZBlockBookkeeping::Find(const ZValueParameter& parameter) const {
  for (const Entry& entry : entries_)
    if (entry.parameter == &parameter) return &entry.status;
  return nullptr;
}

void ZBlockBookkeeping::UpdateParameter(ZValueParameter& parameter, Status& status) {
  const ZParameterModulation* block = parameter.GetModulation();
  if (!block) return;
  const double previous = parameter.GetPrevious();
  const double current = parameter.GetProcessing();
  // Stored only after the old number has been read; the next block starts from here.
  parameter.SetPrevious(current);
  status.start = previous;
  status.end = current;
  const bool changed = std::fabs(previous - current) >= 1e-10;
  status.changed = changed;
  bool active = changed;
  bool idle = true;
  // Switching the modulation off does not clear `changed`, so a parameter moved by hand is still
  // not steady.
  if (!block->IsEnabled()) {
    active = false;
    idle = true;
  } else if (block->GetSlotCount() <= 0) {
    active = block->IsDriftActive();
    idle = !active || block->IsIdle();
  } else {
    active = true;
    idle = block->IsIdle();
  }
  status.active = active;
  status.idle = idle;
  status.steady = !changed && idle;
  parameter.SetBlockValues(previous, current, changed, active);
}

double ZBlockBookkeeping::BlockValue(ZValueParameter& parameter, const Status& status, ZModulationVoice* voice) {
  const double v = parameter.GetProcessing();
  const ZParameterModulation* block = parameter.GetModulation();
  if (!block || !status.active) return v;
  const ZValue& value = *static_cast<ZValue*>(parameter.GetValue());
  const double min = value.GetMin(), max = value.GetMax();
  // An empty range gives position 0, which avoids dividing by zero.
  const double x = max > min ? std::clamp((v - min) / (max - min), 0.0, 1.0) : 0.0;
  // Modulation acts on the curved scale: on a square law over 0 .. 0.01, 0.0025 has linear
  // position 0.25 and normalized 0.5; moved to 0.6, it returns as 0.0036.
  const double moved = block->ApplyToNormalized(value.CurveToNormalized(x), voice, 0);
  return min + (max - min) * value.CurveFromNormalized(moved);
}

double ZBlockBookkeeping::BlockValueLogarithmic(ZValueParameter& parameter, const Status& status,
                                                ZModulationVoice* voice) {
  const double v = parameter.GetProcessing();
  const ZParameterModulation* block = parameter.GetModulation();
  if (!block || !status.active) return v;
  const ZValue& value = *static_cast<ZValue*>(parameter.GetValue());
  const double min = value.GetMin(), max = value.GetMax();
  // The logarithm needs a positive minimum; without one the value goes back unmodulated.
  if (!(min > 0.0) || !(max > min)) return v;
  const double a = std::log(min), b = std::log(max);
  // With limits 20 and 20000, a value of 200 lies at one third.
  const double x = std::clamp((std::log(std::max(v, min)) - a) / (b - a), 0.0, 1.0);
  const double moved = block->ApplyToNormalized(value.CurveToNormalized(x), voice, 0);
  return std::exp(a + (b - a) * value.CurveFromNormalized(moved));
}

bool ZBlockBookkeeping::BlockRamp(ZValueParameter& parameter, double now, int32_t n, double& start, double& step) {
  const double before = parameter.GetPrevious();
  // A remembered number that is not finite gives no ramp, and n above 0 guards the division below.
  const bool moved = std::fabs(now - before) >= 1e-10 && n > 0 && std::isfinite(before);
  start = moved ? before : now;
  step = moved ? (now - before) / double(n) : 0.0;
  parameter.SetPrevious(now);
  return moved;
}

bool ZBlockBookkeeping::BlockRamp(ZValueParameter& parameter, int32_t n, double& start, double& step) {
  return BlockRamp(parameter, parameter.GetProcessing(), n, start, step);
}

// A changed value counts even when its modulation is off or idle.
bool ZBlockBookkeeping::PerSample(const ZValueParameter& parameter, const Status& status) {
  return parameter.GetModulation() != nullptr && !status.steady;
}
