// ZParameterShape.h
//
// The shape parameters of a modulator's shape block: the shape position (0..15 in steps
// of 0.01, shown as the built-in shapes it morphs between) and the percent settings bound
// to a signal generator. A generator-bound parameter asks its generator to rebuild its
// table on every host or editor change and makes the edited settings active when its
// value is applied.
//
//   ZParameterGeneratorShape shape;
//   shape.Bind(&generator, &generator.Settings.Shape);
//   shape.SetNormalized(0.4);               // Shape 6, regenerate requested
//   shape.NormalizedToText(0.02);           // "70% Sine, 30% Harmonics"
//
// SetNormalized runs on the host's threads (it queues the generator's change event for
// the GUI thread); texts allocate.
#pragma once

#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZShapeValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZSignalGenerator;

// The shape position (ZShapeValue: 0..15 in steps of 0.01, shown by the shapes' names),
// value and default 5.
class ZParameterShape : public ZValueParameterT<ZShapeValue> {
public:
  ZParameterShape();
};

// The generator-bound behaviour over a parameter kind: the bound generator hears of
// every SetNormalized (regenerate request set, the following flag cleared, its change
// event queued for the GUI) and copies its edited settings over the active ones when the
// value is applied. Without a generator only the base behaviour runs.
template <class Base>
class ZGeneratorBoundT : public Base {
public:
  using Base::Base;

  // Binds the generator and makes `setting` (may be null) the parameter's value and
  // processing number, so host and editor changes write the generator's edited settings.
  void Bind(ZSignalGenerator* generator, double* setting);
  ZSignalGenerator* GetGenerator() const { return generator_; }

  void SetNormalized(double n) override;
  void SyncProcessing() override;

private:
  ZSignalGenerator* generator_ = nullptr;
};

class ZParameterGeneratorShape : public ZGeneratorBoundT<ZParameterShape> {};

// A percent setting of the generator: 0..1 unless told otherwise, step 0.00025, maximum
// step 0.0025, value 0.
class ZGeneratorSettingParameter : public ZGeneratorBoundT<ZParameterPercent> {
public:
  explicit ZGeneratorSettingParameter(double min = 0.0, double max = 1.0) : ZGeneratorBoundT<ZParameterPercent>(min, max) {}
  // Bind with the range set first (the smaller bound as minimum, steps from the new
  // range); the default becomes the setting's value at this moment.
  void BindRanged(ZSignalGenerator* generator, double* setting, double min, double max);
};
using ZParameterGeneratorPercent = ZGeneratorSettingParameter;

extern template class ZGeneratorBoundT<ZParameterShape>;
extern template class ZGeneratorBoundT<ZParameterPercent>;
