#include "plugin/modulation/ZParameterShape.h"

#include "library/core/sync/ZEventQueue.h"
#include "plugin/modulation/ZSignalGenerator.h"

#include <cmath>

ZShapeValue::ZShapeValue(const ZValueStorage& storage, double min, double max) : ZValue(storage, min, max) {
  SetSteps(0.01, 0.1);
  format_ = ZString();
}

ZParameterShape::ZParameterShape() {
  value_.Set(ZSignalGenerator::kDefaultShape);
  value_.SetDefault(ZSignalGenerator::kDefaultShape);
  processing_.Write(ZSignalGenerator::kDefaultShape);
  previous_ = ZSignalGenerator::kDefaultShape;
}

void ZParameterShape::Clamp() {
  ZValueStorage& storage = value_.GetStorage();
  const double x = storage.Get();
  // NaN stays NaN here and lands at the bottom in the limit below.
  storage.Write(std::floor(x * 100.0 + 0.5) * 0.01);
  value_.Clamp();
}

ZString ZParameterShape::NormalizedToText(double n) const {
  return ZSignalGenerator::DescribeShapePosition(n * double(ZSignalGenerator::kShapeCount - 1));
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

template class ZGeneratorBoundT<ZParameterShape>;
template class ZGeneratorBoundT<ZParameterPercent>;
