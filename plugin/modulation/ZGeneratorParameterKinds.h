// ZGeneratorParameterKinds.h
//
// The generator-bound kinds of a shape block's generator set, beside the percent setting
// (ZGeneratorSettingParameter): each holds its generator and, on a host change, asks it
// to render again and queues its settings-changed event for the GUI, so a host that
// automates a step shape, the inversion, a harmonic-generator setting or a table entry
// hears the generator follow.
//
//   ZGeneratorStepShapeParameter shape;
//   shape.Bind(&generator, &generator.StepTypes[0]);
//   shape.SetValueNormalized(0.5);        // step shape 18 of 37, render requested
//
// SetNormalized is the host-automation path (no allocation once the generator's event
// has been posted once); the rest runs on the GUI and set-up threads.
#pragma once

#include "plugin/modulation/ZParameterFloat.h"
#include "plugin/modulation/ZParameterShape.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"

class ZSignalGenerator;

// A harmonic-generator setting: a host change also asks for the harmonics to be
// computed again, and a stored change computes the edited harmonic table at once.
class ZGeneratorHarmonicsParameter : public ZGeneratorSettingParameter {
public:
  using ZGeneratorSettingParameter::ZGeneratorSettingParameter;
  void SetNormalized(double n) override;
  bool SetValueNormalized(double n) override;
};

// One of the 32 step shapes: the generator's 37 shape names, index at
// rint(37 x position - 0.5); every stored set asks for a render, changed or not.
class ZGeneratorStepShapeParameter : public ZParameterSelector {
public:
  void Bind(ZSignalGenerator* generator, int32_t* index);
  ZSignalGenerator* GetGenerator() const { return generator_; }
  bool SetValueNormalized(double n) override;
  void SyncProcessing() override;

private:
  ZSignalGenerator* generator_ = nullptr;
};

// The inversion: on from position 0.5. A host change renders with the state as it is.
class ZGeneratorSwitchParameter : public ZParameterSwitch {
public:
  void Bind(ZSignalGenerator* generator, bool* state);
  // As ZGeneratorSettingParameter's: the setting's own event and the group relay.
  void Follow(ZEventT<ZSignalGeneratorEvent>* settingEvent, ZGeneratorGroupRelay* group);
  void OnSettingChanged(const ZSignalGeneratorEvent&) { Changed(true, false, true); }
  ZSignalGenerator* GetGenerator() const { return generator_; }
  void SetNormalized(double n) override;
  void SyncProcessing() override;

private:
  ZSignalGenerator* generator_ = nullptr;
};

// One level or phase of the 64 exposed harmonic-table entries (float storage).
class ZGeneratorTableParameter : public ZParameterFloat {
public:
  void Bind(ZSignalGenerator* generator, float* setting);
  ZSignalGenerator* GetGenerator() const { return generator_; }
  void SetNormalized(double n) override;
  void SyncProcessing() override;

private:
  ZSignalGenerator* generator_ = nullptr;
};

// A render of the generator's settings is due (with `harmonics`, of its harmonics too),
// and the GUI hears of the change. Null does nothing.
void RequestGeneratorRender(ZSignalGenerator* generator, bool harmonics);
