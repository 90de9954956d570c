/*
 * Ties parameters to a signal generator, so that editing a setting also gets it rendered. Each
 * override first lets its base class write the number, then raises request flags on the generator,
 * recomputes its harmonics or copies its settings block. The generator is held as a plain pointer
 * and must outlive the parameter's use of it; most paths accept null and then act as the base
 * class does.
 */
#include "plugin/modulation/ZGeneratorParameterKinds.h"

#include "library/core/sync/ZEventQueue.h"
#include "plugin/modulation/ZSignalGenerator.h"

void RequestGeneratorRender(ZSignalGenerator* generator, bool harmonics) {
  if (!generator) return;
  generator->RegenerateRequest = 1;
  if (harmonics) generator->SpectrumDirty = 1;
  // Queued rather than run here, so the GUI's listeners do not execute on the calling thread.
  generator->ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, generator});
}

// ---- ZGeneratorHarmonicsParameter ---------------------------------------------------

void ZGeneratorHarmonicsParameter::SetNormalized(double n) {
  // The setting must be written before the request, or a render could start from the old number.
  ZGeneratorSettingParameter::SetNormalized(n);
  RequestGeneratorRender(GetGenerator(), true);
}

bool ZGeneratorHarmonicsParameter::SetValueNormalized(double n) {
  const bool changed = ZGeneratorSettingParameter::SetValueNormalized(n);
  // Recomputes even when the number did not change.
  if (ZSignalGenerator* generator = GetGenerator()) generator->ComputeHarmonics(generator->Harmonics);
  return changed;
}

// ---- ZGeneratorStepShapeParameter ---------------------------------------------------

void ZGeneratorStepShapeParameter::Bind(ZSignalGenerator* generator, int32_t* index) {
  generator_ = generator;
  // The options come before the binding because Clamp limits the bound index to their count. A
  // null index still gets the names.
  Value().SetOptions(ZSignalGenerator::StepShapeNames(), ZSignalGenerator::kStepShapeCount);
  if (!index) return;
  Value().GetStorage() = ZIntValueStorage::Bind(index, true);
  Clamp();
}

bool ZGeneratorStepShapeParameter::SetValueNormalized(double n) {
  const bool changed = ZParameterSelector::SetValueNormalized(n);
  RequestGeneratorRender(generator_, false);
  return changed;
}

void ZGeneratorStepShapeParameter::SyncProcessing() {
  ZParameterSelector::SyncProcessing();
  // Follows the base call, so the copied block includes what it synchronised.
  if (generator_) generator_->CopySettingsBlock();
}

// ---- ZGeneratorSwitchParameter ------------------------------------------------------

void ZGeneratorSwitchParameter::Bind(ZSignalGenerator* generator, bool* state) {
  generator_ = generator;
  if (state) BindState(ZBoolStorage::Bind(state, true));
}

void ZGeneratorSwitchParameter::Follow(ZEventT<ZSignalGeneratorEvent>* settingEvent, ZGeneratorGroupRelay* group) {
  if (settingEvent) settingEvent->SubscribeOnce(this, &ZGeneratorSwitchParameter::OnSettingChanged);
  // Either source may be null and is then skipped.
  if (group) group->Attach(*this);
}

void ZGeneratorSwitchParameter::SetNormalized(double n) {
  ZParameterSwitch::SetNormalized(n);
  RequestGeneratorRender(generator_, false);
}

void ZGeneratorSwitchParameter::SyncProcessing() {
  ZParameterSwitch::SyncProcessing();
  if (generator_) generator_->CopySettingsBlock();
}

// ---- ZGeneratorTableParameter -------------------------------------------------------

void ZGeneratorTableParameter::Bind(ZSignalGenerator* generator, float* setting) {
  generator_ = generator;
  ZParameterFloat::Bind(setting);
}

void ZGeneratorTableParameter::SetNormalized(double n) {
  ZParameterFloat::SetNormalized(n);
  RequestGeneratorRender(generator_, false);
}

void ZGeneratorTableParameter::SyncProcessing() {
  ZParameterFloat::SyncProcessing();
  if (generator_) generator_->CopySettingsBlock();
}
