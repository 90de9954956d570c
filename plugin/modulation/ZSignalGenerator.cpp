#include "plugin/modulation/ZSignalGenerator.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZKey.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>

namespace {

const char* const kShapeNames[ZSignalGenerator::kShapeCount] = {
    "Exponential",      "Triangle",    "Sine power 8", "Sine power 4", "Sine square", "Sine",
    "Harmonics",        "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
    "Rect-saw",         "Saw",         "Noise",        "Mess"};

} // namespace

const char* const ZSignalGenerator::kStepShapeNames[kStepShapeCount] = {
    "Default",         "Linear up",        "Linear down",      "Sqr up",           "Sqr down",
    "4th up",          "4th down",         "SqrRoot up",       "SqrRoot down",     "1/4th up",
    "1/4th down",      "Sine up",          "Sine down",        "Step left smooth", "Step right smooth",
    "Step left",       "Step right",       "Saw",              "Saw down",         "Sine saw",
    "Sine saw down",   "Wobble 1",         "Wobble 2",         "Wobble 3",         "Wobble 4",
    "Wobble 1",        "Wobble 2",         "Wobble 3",         "Wobble 4",         "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror",  "Wobble 4 mirror",  "Wobble 1 mirror",  "Wobble 2 mirror",
    "Wobble 3 mirror", "Wobble 4 mirror"};

ZSignalGenerator::ZSignalGenerator() { Regenerate(); }

ZSignalGenerator::~ZSignalGenerator() = default;

void ZSignalGenerator::Regenerate() {
  float* t = table_ + 1;
  for (int32_t i = 0; i < kTableSize; ++i) t[i] = float(std::sin(2.0 * M_PI * double(i) / double(kTableSize)));
  t[-1] = t[kTableSize - 1];
  t[kTableSize] = t[0];
  t[kTableSize + 1] = t[1];
  RegenerateRequest = 0;
}

const char* ZSignalGenerator::ShapeName(int32_t index) {
  if (index < 0 || index >= kShapeCount) return "";
  return kShapeNames[index];
}

ZString ZSignalGenerator::DescribeShapePosition(double position) {
  // NaN reads as the first shape.
  const double x = position > 15.0 ? 15.0 : (position >= 0.0 ? position : 0.0);
  const int32_t n = x < 15.0 ? int32_t(x) : 14;
  const double p = x < 15.0 ? 100.0 * (x - double(n)) : 100.0;
  const int32_t r = int32_t(std::nearbyint(p));
  if (r >= 100) return ZString(ShapeName(n + 1));
  if (r <= 0) return ZString(ShapeName(n));
  return Format(ZString("{0}% {1}, {2}% {3}"))
      .Arg(100 - r)
      .Arg(ShapeName(n))
      .Arg(r)
      .Arg(ShapeName(n + 1))
      .GetResult();
}

void ZSignalGenerator::Store(const ZXMLStoreContext& context) {
  StoredElement.Store(context);
  if (!context.node) return;
  // The kept copy may carry an older "Assignable": the generator's own setting wins.
  if (context.IsSaving()) context.node->RemoveAttribute(ZKey("Assignable"));
  context.Store(ZKey("Assignable"), Assignable, true);
}
