/*
 * Keeps one flat table of kernel pointers and their printable names, built together on the first
 * valid lookup. The number of a tuple is a mixed-radix value: Index packs the options into it,
 * Options unpacks it, and the table's slots follow the same order. Select goes through Index and
 * Get, so the sample code pays only for arithmetic, a range check and a load. The group list,
 * Index and Options must change together, or a tuple would run another tuple's kernel.
 */
#include "modules/delay/ZDelayTapKernels.h"

#include <cstring>
#include <initializer_list>

// The group translation units, one per motion, mode and offset pair, in table order.
#define SORVELIN_DELAY_TAP_GROUPS(X)                                                                               \
  X(Steady_Default_A0B0) X(Steady_Default_A0B1) X(Steady_Default_A1B0) X(Steady_Default_A1B1)                    \
  X(Steady_Classic_A0B0) X(Steady_Classic_A0B1) X(Steady_Classic_A1B0) X(Steady_Classic_A1B1)                    \
  X(Steady_PingPong_A0B0) X(Steady_PingPong_A0B1) X(Steady_PingPong_A1B0) X(Steady_PingPong_A1B1)                \
  X(Smoothed_Default_A0B0) X(Smoothed_Default_A0B1) X(Smoothed_Default_A1B0) X(Smoothed_Default_A1B1)            \
  X(Smoothed_Classic_A0B0) X(Smoothed_Classic_A0B1) X(Smoothed_Classic_A1B0) X(Smoothed_Classic_A1B1)            \
  X(Smoothed_PingPong_A0B0) X(Smoothed_PingPong_A0B1) X(Smoothed_PingPong_A1B0) X(Smoothed_PingPong_A1B1)

#define SORVELIN_DECLARE_GROUP(name) void ZDelayTapGroup_##name(ZDelayTapKernel* entries);
SORVELIN_DELAY_TAP_GROUPS(SORVELIN_DECLARE_GROUP)
#undef SORVELIN_DECLARE_GROUP

namespace ZDelayTapKernels {
namespace {

constexpr int32_t kGroupSize = kTupleCount / kGroupCount;  // 48

const char* const kMotions[] = {"Steady", "Smoothed"};
const char* const kModes[] = {"Default", "Classic", "PingPong"};
const char* const kFilters[] = {"NoFilter", "Lowpass", "Highpass", "Bandpass"};
const char* const kSaturations[] = {"NoSaturation", "Saturation"};
const char* const kVariants[] = {"", "_Modern", "_Silence", "_Silence_Modern", "_Freeze", "_Freeze_Modern"};

// The tuple a Classic no-filter, no-saturation Silence Modern tuple borrows its member from.
int32_t MemberIndex(int32_t index) {
  // Only names pass through this mapping; the pointer in such a slot is whatever its own group
  // stored. Example: tuple 195 (Steady Classic A0B0, Silence Modern) maps to 3.
  ZDelayTapOptions o = Options(index);
  if (o.mode == ZDelayTapOptions::kClassic && o.filter == ZDelayTapOptions::kNoFilter && !o.saturation &&
      o.variant == ZDelayTapOptions::kSilence && o.modern) {
    o.mode = ZDelayTapOptions::kDefault;
    return Index(o);
  }
  return index;
}

struct Table {
  // Zeroed first, so a slot that a group leaves unset reads as null.
  ZDelayTapKernel kernels[kTupleCount] = {};
  // The longest name takes 78 characters plus the terminator. strcat checks no bound and needs the
  // zeroed start, so longer parts need a larger array.
  char names[kTupleCount][96] = {};

  Table() {
    const GroupFill groups[kGroupCount] = {
#define SORVELIN_GROUP_ENTRY(name) &ZDelayTapGroup_##name,
        SORVELIN_DELAY_TAP_GROUPS(SORVELIN_GROUP_ENTRY)
#undef SORVELIN_GROUP_ENTRY
    };
    // Group 5, Steady_Classic_A0B1, fills slots 240 to 287.
    for (int32_t g = 0; g < kGroupCount; ++g) groups[g](kernels + g * kGroupSize);
    for (int32_t i = 0; i < kTupleCount; ++i) {
      const ZDelayTapOptions o = Options(MemberIndex(i));
      // Built without the heap: the first use may come from an audio thread.
      char* name = names[i];
      for (const char* part : {"ZDelay::ProcessTap_", kMotions[o.smoothed ? 1 : 0], "_", kModes[o.mode],
                               o.offsetA ? "_A1" : "_A0", o.offsetB ? "B1_" : "B0_", kFilters[o.filter], "_",
                               kSaturations[o.saturation ? 1 : 0], kVariants[o.variant * 2 + (o.modern ? 1 : 0)]})
        std::strcat(name, part);
    }
  }
};

const Table& TheTable() {
  // The language makes this initialization run once; threads arriving meanwhile wait for it.
  static const Table table;
  return table;
}

} // namespace

ZDelayTapOptions Options(int32_t index) {
  ZDelayTapOptions o;
  // Out of range gives the default options, the same result as index 0.
  if (index < 0 || index >= kTupleCount) return o;
  // Digits come off fastest axis first. 700 gives Freeze without Modern, then no saturation,
  // Highpass, B0, A1, Default, Smoothed.
  const int32_t six = index % 6;
  o.variant = six / 2;
  o.modern = (six & 1) != 0;
  index /= 6;
  o.saturation = (index & 1) != 0;
  index /= 2;
  o.filter = index % 4;
  index /= 4;
  o.offsetB = (index & 1) != 0;
  index /= 2;
  o.offsetA = (index & 1) != 0;
  index /= 2;
  o.mode = index % 3;
  o.smoothed = index / 3 != 0;
  return o;
}

ZDelayTapKernel Get(int32_t index) {
  if (index < 0 || index >= kTupleCount) return nullptr;
  return TheTable().kernels[index];
}

// Index's -1 for invalid options becomes null in Get.
ZDelayTapKernel Select(const ZDelayTapOptions& options) { return Get(Index(options)); }

const char* Name(int32_t index) {
  if (index < 0 || index >= kTupleCount) return "";
  return TheTable().names[index];
}

} // namespace ZDelayTapKernels
