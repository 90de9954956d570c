// ZHarmonicsBarItem.h
//
// The bars of a generator's harmonic magnitudes or phases: single-precision values edited
// with the step bars' mouse rules, the octave harmonics (1, 2, 4, 8, ...) marked by a
// band and an accent colour and labelled "Fundamental", "+1 oct", "+2 oct", ... Labels
// along a horizontal harmonic axis are rendered once into cached masks and drawn again
// from them while their text stays the same.
//
//   ZHarmonicsBarItem magnitudes;
//   magnitudes.floats = generator.Harmonics.Magnitudes;
//   magnitudes.count = &generator.Count;
//   graph.AddGraph(magnitudes);
//
// GUI thread only.
#pragma once

#include "library/gui/editors/ZStepBarItem.h"

#include <map>
#include <memory>

class ZAlphaMask;

class ZHarmonicsBarItem : public ZStepBarItem {
public:
  ZHarmonicsBarItem();
  ~ZHarmonicsBarItem() override;

  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  // The default into the harmonic, the change event, a repaint; no shapes.
  void ResetStep(ZGraphEditor& graph, int32_t index) override;
  double GetValue(int32_t i) const override { return double(floats[i]); }

  // "Fundamental" for harmonic 1 (index 0), "+n oct" for harmonic 2^n, else empty.
  static ZString LabelOf(int32_t index);
  static bool IsOctave(int32_t index) { return ((index + 1) & index) == 0; }
  // Black on a light colour (luminance 128 or more), white on a dark one; the alpha kept.
  static ZColor TextColorOn(ZColor bar);

  float* floats = nullptr;
  int32_t accentColorIndex = 4;
  // Label masks rendered so far (every text change renders one).
  int32_t labelRenders = 0;

protected:
  void StoreValue(int32_t i, double v) override { floats[i] = float(v); }

private:
  struct Label {
    ZString text;
    std::unique_ptr<ZAlphaMask> mask;
  };
  void PaintLabel(ZDrawer& drawer, int32_t index, const ZRect& box, ZColor color);

  std::map<int32_t, Label> labels_;
};
