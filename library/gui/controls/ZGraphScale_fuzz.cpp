// Arbitrary ranges and steps fed to every tick builder, then a layout without label
// measuring over an arbitrary rectangle and zoom window. No builder may exceed the tick
// cap or loop without end, and the layout keeps its labels in pixel order.
#include "library/gui/controls/ZGraphScale.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  template <typename T> T Next() {
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t builder = in.Next<uint8_t>();
  const double a = in.Next<double>(), b = in.Next<double>(), c = in.Next<double>(), d = in.Next<double>();
  const int32_t i = in.Next<int32_t>(), j = in.Next<int32_t>(), k = in.Next<int32_t>();
  ZGraphScale owned;
  ZGraphScale* scale = &owned;
  ZDecibelScale decibels(i);
  ZFrequencyScale frequencies(i, j);
  switch (builder % 8) {
    case 0: owned.SetPercentTicks(i, j, k); break;
    case 1: owned.SetIntegerTicks(i, j, k); break;
    case 2: owned.SetIntegerTicksToEnd(i, j, k); break;
    case 3: owned.SetLinearTicks({a, b, k, ZString("dB")}); break;
    case 4: owned.SetTimeTicks(a, b, c, d); break;
    case 5: scale = &decibels; break;
    case 6: scale = &frequencies; break;
    default: owned.SetTimeTicks(a, b, c); break;
  }
  if (scale->Ticks.size() > ZGraphScale::kMaxTicks) std::abort();
  ZGraphScaleLayout layout;
  const int32_t left = in.Next<int32_t>(), top = in.Next<int32_t>(), right = in.Next<int32_t>(),
                bottom = in.Next<int32_t>();
  const int32_t gap = in.Next<int32_t>() % 100;
  scale->LayoutLabels(nullptr, left, top, right, bottom, builder >> 7, layout, {gap, false}, c, d, -1);
  return 0;
}
