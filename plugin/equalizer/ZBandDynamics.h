// ZBandDynamics.h
//
// The dynamics settings of one band of the equaliser with band dynamics: how far and in
// which direction the band's gain may move (Depth, dB), the detector's times, threshold,
// level gain, focus filters and channel linking, the level-to-gain shape or a custom
// curve. Stored as "Dynamics.*" attributes of the band's element, "LinkGrid<r><c>" cells
// and a "DynamicGainShape" child. The gain shape, shifted and scaled, is kept built for
// block evaluation, so the band's stages never build it on the audio thread.
//
//   ZBandDynamics d;
//   d.SetDefaults(ZEqualizerBand::kDefaultWidth);   // Shape "Squared", 2 x 2 grid of 1
//   d.Store(ZXMLStoreContext{0, &point}, ZEqualizerBand::kDefaultWidth);
//   d.GainShapeShift = 0.2;  d.PrepareGainShape();  // after an edit of the shape
//
// Plain record; the engine's lock guards it. Store and PrepareGainShape allocate (the
// loading or editing side).
#pragma once

#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ZEqualizerBand;
struct ZXMLStoreContext;

struct ZBandDynamics {
  enum Mode : int32_t { kFilteredCompensated = 0, kFiltered = 1, kEntireSpectrum = 2 };
  enum Shape : int32_t { kLinear = 0, kSquared = 1, kLogarithmic = 2 };

  ZBandDynamics();

  // The reset values, both detector widths at `width`, the gain curve the straight line
  // from (min X, 0) to (max X, 1), and a 2 x 2 link grid of 1.
  void SetDefaults(double width);
  // Rows x columns; added cells are 1 (a grid grows with the channel count).
  void SetLinkGridSize(int32_t rows, int32_t columns);
  // The attributes and the curve child, each left out at its default; a flag's
  // dependent keys travel only while the flag is on. Names load case-insensitively (an
  // unknown name: 0). Loading never resizes the grid; loaded amounts are limited to their
  // parameters' ranges (one that is not a number takes its default) and the gain shape is
  // prepared. Allocates.
  void Store(const ZXMLStoreContext& context, double width);
  // Builds the evaluator of the gain shape offset by (0, GainShapeShift) and scaled in Y
  // by GainShapeScale (the shape itself when neither applies); empty while the shape is
  // off. Run after every change of the shape, its switch, shift or scale. Allocates.
  void PrepareGainShape();
  // True when the shape, its switch, shift or scale changed since the last preparation.
  bool IsGainShapeStale() const;
  // The prepared evaluator, or null while the shape is off or empty.
  const ZPointArrayEvaluator* PreparedGainShape() const;

  bool Enabled = true;
  ZEqualizerBand* Owner = nullptr;
  double Depth = 0.0;
  double Attack = 0.0;
  double Release = 0.0;
  double RMSLength = 0.002;
  double PeakHold = 0.002;
  double Threshold = 0.0;
  double LevelGain = 0.0;
  double LinkChannels = 1.0;
  double DetectorDelay = 0.0;
  double Transient = 0.0;
  std::vector<std::vector<float>> LinkGrid = {{1.0f, 1.0f}, {1.0f, 1.0f}};
  bool LinkGridEnabled = false;
  int32_t ModeValue = kFilteredCompensated;
  int32_t ShapeValue = kSquared;
  bool InputMeasurement = false;
  bool SideChain = false;
  double HighPass = 1.3010299956639813;
  double HighPassQ = 0.8746168546108438;
  double LowPass = 4.301029995663981;
  double LowPassQ = 0.8746168546108438;
  bool BandPassEnabled = false;
  // Held apart so that the band record stays movable (the curve owns events).
  std::unique_ptr<ZPointArray> GainShape = std::make_unique<ZPointArray>();
  bool GainShapeEnabled = false;
  double GainShapeShift = 0.0;
  double GainShapeScale = 1.0;
  bool HarmonicsByFundamental = false;

  // The longest detector delay, RMS length and peak hold (seconds), as their parameters.
  static constexpr double kMaxDetectorTime = 1.0;

private:
  struct PreparedShape {
    ZPointArray Reshaped;
    ZPointArrayEvaluator Curve;
    bool Enabled = false;
    double Shift = 0.0, Scale = 1.0;
    int32_t Stamp = 0;
    const ZPointArray* Source = nullptr;
  };
  std::unique_ptr<PreparedShape> prepared_ = std::make_unique<PreparedShape>();
};
