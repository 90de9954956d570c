#include "modules/reverb/ZReverbProcessingState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

bool Finite(const double* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

} // namespace

bool ZReverbModulationLine::Resize(int32_t n) {
  if (n == Length) return false;
  Requested = n;
  // The storage always holds the longest ring (a shorter count would give storage back).
  if (Samples.Count() < kLongest) Samples.SetCount(kLongest);
  Length = std::clamp(n, 1, kLongest);
  WriteIndex = 0;
  return true;
}

void ZReverbModulationLine::Zero() {
  if (Samples.Count() > 0) std::memset(Samples.Items(), 0, sizeof(double) * size_t(Samples.Count()));
}

ZReverbProcessingState::ZReverbProcessingState() {
  Saturator.Setup(0, 0.0, true, false);
  for (ZReverbModulationLine& line : Modulation) line.Taps = 5;
}

ZReverbProcessingState::~ZReverbProcessingState() = default;

void ZReverbProcessingState::Reserve(double sampleRate) {
  const double rate = std::max(sampleRate, 1.0);
  // The longest lengths the parameter ranges allow (Size and Width at most 0.15 s and 1):
  // early lines below 0.4 s, late lines below 0.2 s, predelays below 0.55 s of samples,
  // each with room for the prime that replaces a target.
  const int32_t early = int32_t(std::ceil(0.5 * rate)) + 64;
  const int32_t late = int32_t(std::ceil(0.25 * rate)) + 64;
  const int32_t predelay = int32_t(std::ceil(0.6 * rate)) + 64;
  for (int32_t i = 0; i < 4; ++i) {
    EarlyA[i].Reserve(early);
    EarlyB[i].Reserve(early);
    LateA[i].Reserve(late);
    LateB[i].Reserve(late);
  }
  for (ZVariableDelayLine& line : Predelay) line.Reserve(predelay + 1);
  for (ZReverbModulationLine& line : Modulation) {
    if (line.Samples.Count() < ZReverbModulationLine::kLongest) line.Samples.SetCount(ZReverbModulationLine::kLongest);
  }
}

void ZReverbProcessingState::ClearSignals() {
  for (int32_t i = 0; i < 4; ++i) {
    EarlyA[i].Zero();
    EarlyB[i].Zero();
    LateA[i].Zero();
    LateB[i].Zero();
  }
  for (ZReverbModulationLine& line : Modulation) line.Zero();
  for (ZVariableDelayLine& line : Predelay) {
    if (line.Buffer && line.Used > 0) std::memset(line.Buffer, 0, sizeof(float) * size_t(line.Used));
  }
  std::memset(EarlyStates, 0, sizeof EarlyStates);
  std::memset(LateStates, 0, sizeof LateStates);
  std::memset(DistanceStates, 0, sizeof DistanceStates);
  for (ZSaturatorState& s : SaturatorStates) s = ZSaturatorState();
}

void ZReverbProcessingState::Reset() {
  ClearSignals();
  // The predelays become empty lines (the reserve stays): the next set-up makes new rings
  // instead of gliding from the old lengths.
  for (ZVariableDelayLine& line : Predelay) line.SetLengthTape(0);
  std::memset(Modulated, 0, sizeof Modulated);
  ModulationCounter = 0;
  std::fill(std::begin(Phases), std::end(Phases), 0.0);
  ChangeCounter = -1;
}

bool ZReverbProcessingState::HasNonFiniteLateState() const {
  if (!Finite(&LateStates[0][0][0], 4 * 6 * 4)) return true;
  for (int32_t i = 0; i < 4; ++i) {
    if (!Finite(LateA[i].Samples.Items(), LateA[i].Length) || !Finite(LateB[i].Samples.Items(), LateB[i].Length))
      return true;
  }
  for (const ZReverbModulationLine& line : Modulation)
    if (!Finite(line.Samples.Items(), line.Samples.Count())) return true;
  return false;
}
