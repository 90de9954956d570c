// ZShapeValue.h
//
// The signal generator's shape position: a number from 0 to 15 whose whole part n picks
// one of the generator's first sixteen built-in shapes and whose fraction is the share of
// shape n + 1 mixed in. Its texts name the shapes instead of printing the number:
//
//   FormatShapePosition(5.0);                 // "Sine"
//   FormatShapePosition(5.4);                 // "60% Sine, 40% Harmonics"
//
//   ZShapeValue shape(ZValueStorage(5.0));    // 0..15, quantum 0.01, default 5
//   shape.NormalizedToText(0.5);              // "50% More harmonics, 50% Disharmonics"
//
// Construction limits the number without the quantum (the first clamp applies it) and
// keeps the record's number, unlimited, as the default. Not synchronised (see ZValueBase).
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/parameters/ZStepDoubleValue.h"

#include <cstdint>

// The name of built-in shape n (0..15), empty outside.
const char* ShapePositionName(int32_t n);

// The text of a shape position: limited to 0..15 (not-a-number counts as 15); n is the
// whole part (14 at 15) and the share 100 x the fraction (100 at 15), rounded half to
// even. Share 0 names shape n, share 100 shape n + 1, any other share
// "{100 - share}% {name n}, {share}% {name n + 1}".
ZString FormatShapePosition(double position);

class ZShapeValue : public ZStepDoubleValue {
public:
  explicit ZShapeValue(const ZValueStorage& storage) : ZShapeValue(storage, storage.Get()) {}

  ZString ToText() const override;
  // The text of the position 15 x n (the fixed factor, not the range).
  ZString NormalizedToText(double n) const override;

private:
  ZShapeValue(const ZValueStorage& storage, double given);
};
