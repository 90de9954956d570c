// ZSolidColorSource.h
//
// The two-colour source of the graph painters: every position gives the first colour,
// the base colour is the second.
//
//   ZSolidColorSource source(ZColor(255, 255, 255, 200), ZColor(255, 255, 255, 200));
//   source.ScaleAlpha(2.0f);           // 255
//
// A plain value.
#pragma once

#include "library/gui/graphics/ZColorSource.h"

class ZSolidColorSource final : public ZColorSource {
public:
  ZSolidColorSource(ZColor first, ZColor second) : First(first), Second(second) {}

  bool IsUniform() const override { return First.GetValue() == Second.GetValue(); }
  ZColor ColorAt(float) const override { return First; }
  ZColor BaseColor() const override { return Second; }
  // Both alphas; returns the second colour's.
  uint8_t ScaleAlpha(float factor) override {
    First.alpha = ScaledAlpha(First.alpha, factor);
    Second.alpha = ScaledAlpha(Second.alpha, factor);
    return Second.alpha;
  }

  ZColor First;
  ZColor Second;
};
