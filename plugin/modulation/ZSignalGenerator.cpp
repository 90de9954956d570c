/*
 * Fills a one-period sine table with guard points at both ends, turns shape positions into display
 * names, and saves or loads the generator's settings. The constructor builds the table, so it is
 * filled before any other method runs.
 */
#include "plugin/modulation/ZSignalGenerator.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZKey.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZShapeValue.h"

#include <cmath>

// Indexed by shape number, and names repeat: "Wobble 1" stands at 21 and 25, so a name alone can't
// identify a shape.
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
  // Shifted by one so that t[-1] is a valid element.
  float* t = table_ + 1;
  for (int32_t i = 0; i < kTableSize; ++i) t[i] = float(std::sin(2.0 * M_PI * double(i) / double(kTableSize)));
  // Copied after the loop because they repeat finished entries; a read from one point before to
  // two points after any index then needs no wrapping.
  t[-1] = t[kTableSize - 1];
  t[kTableSize] = t[0];
  t[kTableSize + 1] = t[1];
  RegenerateRequest = 0;
}

const char* ZSignalGenerator::ShapeName(int32_t index) { return ShapePositionName(index); }

ZString ZSignalGenerator::DescribeShapePosition(double position) { return FormatShapePosition(position); }

void ZSignalGenerator::Store(const ZXMLStoreContext& context) {
  StoredElement.Store(context);
  // Without a node, only StoredElement has been handled.
  if (!context.node) return;
  // The kept copy may carry an older "Assignable": the generator's own setting wins.
  if (context.IsSaving()) context.node->RemoveAttribute(ZKey("Assignable"));
  context.Store(ZKey("Assignable"), Assignable, true);
}
