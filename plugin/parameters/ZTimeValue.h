// ZTimeValue.h
//
// Times in seconds, shown in milliseconds and typed in milliseconds, on a fourth-root
// scale: the normalised position of a linear position p is p^(1/4), so short times get
// most of a control's travel. Key steps move 0.00025 in normalised space. The word kinds
// show a word ("Peak", "Auto") at the bottom of the range; the peak kind uses a square
// root scale instead.
//
//   ZTimeValue attack(ZValueStorage(0.01), 0.0, 1.0);
//   attack.FromText("250");                 // 0.25 s
//   attack.SetFromSeconds(0.5);
//
// Not synchronised (see ZValueBase); the block curves never allocate.
#pragma once

#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueCurves.h"
#include "plugin/parameters/ZWordValue.h"

class ZTimeValue : public ZFourthRootCurveT<ZValue> {
public:
  void AddEditorPanel(ZControl* dialog) override;
  using ZFourthRootCurveT<ZValue>::ZFourthRootCurveT;

  bool IncrementSteps(int32_t count) override;
  // Stores the time, limited; true.
  bool SetFromSeconds(double seconds) override;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};

// "Peak" at the bottom, square-root scale.
class ZTimePeakValue : public ZSquareRootCurveT<ZWordValueT<ZTimeValue>> {
public:
  ZTimePeakValue(const ZValueStorage& storage, double min, double max);
};

// "Auto" at the bottom, fourth-root scale.
class ZTimeAutoValue : public ZWordValueT<ZTimeValue> {
public:
  ZTimeAutoValue(const ZValueStorage& storage, double min, double max);
};
