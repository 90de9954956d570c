// ZDelayTapKernels.h
//
// The delay's tap kernels: one routine per combination of seven options, so that no sample
// loop tests an option. The block processor picks one per tap and block by its options and
// calls it through the table here.
//
//   ZDelayTapOptions o;                      // steady, Default, A0B0, no filter, ...
//   o.mode = ZDelayTapOptions::kClassic;
//   ZDelayTapKernel k = ZDelayTapKernels::Select(o);
//   if (k) k(delay, delay.ProcessState, pan, 0, gain2, 0, 0, 0, feedback2, 0, tap, in, out, out, 0, n);
//   ZDelayTapKernels::Name(ZDelayTapKernels::Index(o));  // "ZDelay::ProcessTap_Steady_Classic_..."
//
// Axes, slowest first (the table's order): motion (steady, smoothed), mode (Default,
// Classic, PingPong), left offset line, right offset line, loop filter (none, low-pass,
// high-pass, band-pass), saturation, variant (plain, Silence, Freeze) with algorithm (Tape,
// Modern). 1,152 tuples; the eight Classic tuples without filter and saturation with Silence
// and Modern share the Default member, which computes the same.
//
// Threads: the kernels run on the audio thread inside block processing and never allocate
// while the lines stay inside their reserve. The table is filled once, on first use.
#pragma once

#include <cstdint>

class ZDelay;
class ZDelayProcessState;

// The common signature: delay, state, panorama (start, step), squared gain (start, step),
// saturation (start, step), squared feedback (start, step), tap, inputs, outputs, bases,
// first sample, sample count. Each output sample becomes its base sample plus the echo:
// bases == outputs adds the echo to what the outputs hold; the dry signal as bases writes
// dry plus echo in the same pass. A base buffer is its own output buffer or one that no
// output buffer overlaps; so is an input buffer (each sample is read before its output
// sample is written). Steady members ignore the three level steps;
// members without saturation ignore the saturation pair.
using ZDelayTapKernel = void (*)(ZDelay& core, ZDelayProcessState& state, double panorama, double panoramaStep,
                                 double gain, double gainStep, double saturation, double saturationStep,
                                 double feedback, double feedbackStep, int32_t tap, float* const* inputs,
                                 float* const* outputs, const float* const* bases, int32_t start, int32_t count);

struct ZDelayTapOptions {
  enum : int32_t { kDefault = 0, kClassic = 1, kPingPong = 2 };
  enum : int32_t { kNoFilter = 0, kLowpass = 1, kHighpass = 2, kBandpass = 3 };
  enum : int32_t { kPlain = 0, kSilence = 1, kFreeze = 2 };

  bool smoothed = false;
  int32_t mode = kDefault;  // a value outside 0..2 selects no kernel
  bool offsetA = false;     // left offset line in use
  bool offsetB = false;     // right offset line in use
  int32_t filter = kNoFilter;
  bool saturation = false;
  int32_t variant = kPlain;
  bool modern = false;
};

namespace ZDelayTapKernels {

constexpr int32_t kTupleCount = 1152;
constexpr int32_t kGroupCount = 24;  // motion x mode x offset pair: one translation unit each

// The tuple's place in the table, or -1 for a mode outside 0..2 (or another option out
// of range). Inline: the block processor forms it for every tap and block.
inline int32_t Index(const ZDelayTapOptions& o) {
  if (o.mode < 0 || o.mode > 2 || o.filter < 0 || o.filter > 3 || o.variant < 0 || o.variant > 2) return -1;
  int32_t i = o.smoothed ? 1 : 0;
  i = i * 3 + o.mode;
  i = i * 2 + (o.offsetA ? 1 : 0);
  i = i * 2 + (o.offsetB ? 1 : 0);
  i = i * 4 + o.filter;
  i = i * 2 + (o.saturation ? 1 : 0);
  return i * 6 + o.variant * 2 + (o.modern ? 1 : 0);
}
ZDelayTapOptions Options(int32_t index);
// The kernel a tuple runs (the shared Default member for the eight Classic tuples), or
// null when the tuple has none.
ZDelayTapKernel Get(int32_t index);
ZDelayTapKernel Select(const ZDelayTapOptions& options);
// "ZDelay::ProcessTap_" and the member's parts, as the kernel a tuple runs is named (the
// eight Classic tuples name the Default member). Empty for an index out of range.
const char* Name(int32_t index);

// Fills the 48 entries of one group (motion x mode x offset pair, in table order); one
// translation unit each. `group` is the tuple index divided by 48.
using GroupFill = void (*)(ZDelayTapKernel* entries);

} // namespace ZDelayTapKernels
