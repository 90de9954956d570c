/*
 * Puts a parameter face on the numbers inside a modulation block: depth, drift and one amount per
 * slot and chain entry. Each parameter is bound to the block's own double, so an edit or
 * automation changes the block directly and nothing has to be copied across. The constructor
 * binds, names and hides them, and AddParameters later enters them in the plug-in's table in the
 * order Parameter gives.
 */
#include "plugin/parameters/ZModulationBlockParameters.h"

#include "library/modulation/ZParameterModulation.h"
#include "plugin/core/ZAudioPluginBase.h"

namespace {

constexpr const char* kDepthHelp =
    "<name>Depth</name> controls the overall modulation depth. You may think of it as the output volume for the "
    "modulator. It is processing the overall output after all sources and output transformation.";
constexpr const char* kDriftHelp =
    "<name>Analog drift</name> controls the analog drift amount applied to this parameter. This feature randomly "
    "modulates the target parameter, each voice differently, making things unpredictable and moving, the same way "
    "the analog devices work. It's controlled mainly by the global amount available directly from the main plugin, "
    "but each parameter has it's own depth as well. Note that this feature will require additional CPU power.";

// The letter is the slot and the digit the chain entry, in the order of the index s * kChainLength
// + k; "B3" is index 6.
constexpr const char* kAmountNames[ZModulationBlockParameters::kAmounts] = {
    "A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "C1", "C2", "C3", "C4", "D1", "D2", "D3", "D4"};

// Range, steps from the range, default; the value and the processing number read and
// write `number`.
template <class P>
void Bind(P& p, double* number, double min, double max, double fallback) {
  auto& value = p.Value();
  value.SetRange(min, max);
  // A range of -1..1 gives the step 0.0005 and the maximum step 0.005.
  value.SetSteps((max - min) * 2.5e-4, (max - min) * 2.5e-3);
  value.SetDefault(fallback);
  // Binding comes last, so the set-up above does not touch the block's number. Both storages then
  // share that one double, which must outlive the parameter.
  value.GetStorage() = ZValueStorage::Bind(number, true);
  p.GetProcessingStorage() = ZValueStorage::Bind(number, true);
}

// Not exposed to hosts, not in the generic parameter storage.
void Hide(ZParameterBase& p) {
  p.SetFlag(ZParameterBase::kHostExposed, false);
  p.SetFlag(ZParameterBase::kStored, false);
}

} // namespace

ZModulationBlockParameters::ZModulationBlockParameters(ZParameter& target, ZParameterModulation& block)
    : block_(block) {
  // Owner and display name are read once, here, so the target needs both before its modulation is
  // enabled.
  ZParameterGroup* group = target.GetOwner();
  ZString prefix = target.GetDisplayName(false);
  prefix.Append(ZString(" mod  - "));

  Bind(Depth, block.GetDepthNumber(), -1.0, 1.0, 0.0);
  Depth.Value().SetModulation(&target, &block);
  Depth.Init(group, ZString("Depth"), ZString(), ZString(kDepthHelp));
  Depth.PrefixName(prefix);
  Hide(Depth);

  Bind(AnalogDrift, block.GetDriftNumber(), 0.0, 1.0, block.GetDriftDefault());
  AnalogDrift.Init(group, ZString("Analog drift"), ZString("Analog"), ZString(kDriftHelp));
  AnalogDrift.PrefixName(prefix);
  Hide(AnalogDrift);

  for (int32_t s = 0; s < ZParameterModulation::kSlots; ++s) {
    for (int32_t k = 0; k < ZParameterModulation::kChainLength; ++k) {
      ZModulationAmountParameter& amount = Amounts[s * ZParameterModulation::kChainLength + k];
      Bind(amount, &block.GetSource(s, k).amount, ZParameterModulation::AmountMinimum(k), 1.0, 1.0);
      // A slot's first amount runs from -1 to 1, so its origin is the middle of the range, where
      // the amount is 0; the others start at the bottom.
      amount.Value().SetOrigin(k == 0 ? 0.5 : 0.0);
      amount.Init(group, ZString(kAmountNames[s * ZParameterModulation::kChainLength + k]), ZString("~"), ZString());
      Hide(amount);
    }
  }
}

void ZModulationBlockParameters::SetDriftDefault(double x) {
  block_.SetDriftDefault(x);
  // Read back from the block, so the parameter takes the default the block really holds.
  const double d = block_.GetDriftDefault();
  AnalogDrift.Value().SetDefault(d);
  // The current drift moves to the new default too, replacing an earlier setting.
  AnalogDrift.Value().GetStorage().Change(d);
  AnalogDrift.GetProcessingStorage().Write(d);
}

ZValueParameter& ZModulationBlockParameters::Parameter(int32_t i) {
  if (i == 0) return Depth;
  if (i == 1) return AnalogDrift;
  // Amounts follow the two fixed parameters, so i = 8 is Amounts[6]. The index is not checked and
  // must be from 0 to kCount - 1.
  return Amounts[i - 2];
}

void ZModulationBlockParameters::AddParameters(ZAudioPluginBase& plugin, const ZString& groupText) {
  for (int32_t i = 0; i < kCount; ++i) plugin.AddParameter(&Parameter(i), groupText);
}
