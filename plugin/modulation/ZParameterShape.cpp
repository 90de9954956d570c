#include "plugin/modulation/ZParameterShape.h"

#include "library/core/sync/ZEventQueue.h"
#include "plugin/modulation/ZSignalGenerator.h"

#include <cmath>
#include <utility>

ZParameterShape::ZParameterShape() {
  value_.Set(ZSignalGenerator::kDefaultShape);
  value_.SetDefault(ZSignalGenerator::kDefaultShape);
  processing_.Write(ZSignalGenerator::kDefaultShape);
  previous_ = ZSignalGenerator::kDefaultShape;
}

template <class Base>
void ZGeneratorBoundT<Base>::Bind(ZSignalGenerator* generator, double* setting) {
  generator_ = generator;
  if (!setting) return;
  // The generator's setting wins: both numbers now read it.
  this->Value().GetStorage() = ZValueStorage::Bind(setting, true);
  this->processing_ = ZValueStorage::Bind(setting, true);
  this->previous_ = *setting;
  this->Clamp();
}

template <class Base>
void ZGeneratorBoundT<Base>::SetNormalized(double n) {
  Base::SetNormalized(n);
  if (!generator_) return;
  generator_->RegenerateRequest = 1;
  generator_->SpectrumDirty = 0;
  generator_->ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, generator_});
}

template <class Base>
void ZGeneratorBoundT<Base>::SyncProcessing() {
  Base::SyncProcessing();
  if (generator_) generator_->CopySettingsBlock();
}

void ZGeneratorSettingParameter::BindRanged(ZSignalGenerator* generator, double* setting, double min, double max) {
  if (min > max) std::swap(min, max);
  Value().SetRange(min, max);
  Bind(generator, setting);
  Value().SetDefault(Value().Get());
}

template class ZGeneratorBoundT<ZParameterShape>;
template class ZGeneratorBoundT<ZParameterPercent>;
