// ZModulationBlockParameters.h
//
// The parameters of a modulatable parameter's modulation block: Depth, Analog drift and
// the sixteen source amounts "A1" to "D4", each bound to the block's own number, so that
// editing one edits the block. Depth and Analog drift are named after the target
// ("Attack mod  - Depth", short name "Depth"). All are registered in the target's owner
// group, kept out of the host's list and out of the generic parameter storage: the block
// stores its settings itself. The value and the processing number of each are the
// block's number, so an edit and a host's automation both reach the sums.
//
//   attack.EnableModulation(&sources);                // creates the block and these
//   attack.GetModulationParameters()->SetDriftDefault(0.1);
//   attack.AddToPlugin(plugin, group);                // Attack, Depth, Analog drift, A1 .. D4
//
// Set-up thread only; construction and registration allocate.
#pragma once

#include "plugin/parameters/ZModulationAmountParameter.h"
#include "plugin/parameters/ZModulationDepthParameter.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZValueCurves.h"

#include <cstdint>

class ZAudioPluginBase;
class ZParameter;
class ZParameterModulation;

class ZModulationBlockParameters {
public:
  static constexpr int32_t kAmounts = 16;
  static constexpr int32_t kCount = kAmounts + 2;

  ZModulationBlockParameters(ZParameter& target, ZParameterModulation& block);
  ZModulationBlockParameters(const ZModulationBlockParameters&) = delete;
  ZModulationBlockParameters& operator=(const ZModulationBlockParameters&) = delete;

  // Analog drift's default and value become x limited to 0..1, in the block as well.
  void SetDriftDefault(double x);
  // Enters Depth, Analog drift and the amounts slot by slot into the plug-in's table
  // under `groupText`.
  void AddParameters(ZAudioPluginBase& plugin, const ZString& groupText);
  // Parameter i in table order.
  ZValueParameter& Parameter(int32_t i);

  // A plain number: 0..1, format "{0.2}".
  struct Number : ZParameterNumber {
    Number() : ZParameterNumber(PlainValue{}) {}
  };

  // A percentage whose knob position is the square root of the amount: fine control of
  // the small drifts that are usual.
  struct DriftAmount : ZValueParameterT<ZSquareRootCurveT<ZPercentValue>> {
    DriftAmount() : ZValueParameterT<ZSquareRootCurveT<ZPercentValue>>(0.0, 1.0) {}
  };

  ZModulationDepthParameter Depth;
  DriftAmount AnalogDrift;
  // Slot s's source k at s * 4 + k: the first source of a slot from -1 to 1, the others
  // from 0 to 1, all 1 by default.
  ZModulationAmountParameter Amounts[kAmounts];

private:
  ZParameterModulation& block_;
};
