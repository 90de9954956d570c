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
struct ZSignalGeneratorEvent;

// Passes the deferred changes of a group's parameters on to the generator's event of that
// group: a change that ran from a queue is queued there again (every one runs once, and
// only while the group event has subscribers), one fired at once fires it at once.
//
//   ZGeneratorGroupRelay relay;
//   relay.Set(&generator, ZSignalGenerator::kShapeGroup);
//   relay.Attach(parameter);     // parameter.PostChange() reaches GroupEvents[kShapeGroup]
//
// GUI thread, like the deferred changes it follows.
class ZGeneratorGroupRelay : public ZEventReceiver {
public:
  void Set(ZSignalGenerator* generator, int32_t group);
  void Attach(ZParameterBase& parameter);
  void OnDeferredChange(const ZParameterEvent& event);

private:
  ZSignalGenerator* generator_ = nullptr;
  ZEventT<ZSignalGeneratorEvent>* target_ = nullptr;
};

// How a parameter is tied to one generator setting: where its stored value (what the
// user and presets set) and its working value (what host automation writes and the
// generator renders from) live, null for the parameter's own; the generator's event for
// that setting (null: none), the relay into its group's event (null: none), whether hosts
// see the parameter and its order number (never below the block's).
struct ZGeneratorBinding {
  ZSignalGenerator* generator = nullptr;
  int32_t blockOrder = 0;
  ZString id;
  double minimum = 0.0, maximum = 1.0;  // ranged bindings only
  double* stored = nullptr;
  double* working = nullptr;
  ZEventT<ZSignalGeneratorEvent>* settingEvent = nullptr;
  ZGeneratorGroupRelay* group = nullptr;
  bool published = false;
  int32_t order = 0;
};

// The shape position (ZShapeValue: 0..15 in steps of 0.01, shown by the shapes' names),
// value and default 5.
class ZParameterShape : public ZValueParameterT<ZShapeValue> {
public:
  ZParameterShape();
};

// The generator-bound behaviour over a parameter kind: the bound generator hears of
// every SetNormalized (regenerate request set, a pending harmonics recompute kept, its
// change event queued for the GUI) and copies its edited settings over the active ones when the
// value is applied. Without a generator only the base behaviour runs.
template <class Base>
class ZGeneratorBoundT : public Base {
public:
  using Base::Base;

  // Binds the generator and makes `setting` (may be null) the parameter's value and
  // processing number, so host and editor changes write the generator's edited settings.
  void Bind(ZSignalGenerator* generator, double* setting);
  // Registers the parameter under the binding's id (name "~": the generator stores the
  // setting), at its default in its own storage, then points the stored and working
  // values where the binding says and follows its setting event. A ranged binding first
  // takes the binding's range (the smaller bound as minimum) and the stored setting as
  // its default.
  void Bind(const ZGeneratorBinding& binding, bool ranged);
  // Follows the generator's event of this one setting (an edit made in the generator's
  // own editors) and relays the parameter's deferred changes into `group` (either null:
  // not that one). Subscribes once, however often it is called.
  void Follow(ZEventT<ZSignalGeneratorEvent>* settingEvent, ZGeneratorGroupRelay* group);
  ZSignalGenerator* GetGenerator() const { return generator_; }
  // The setting's event: the change reaches the editors, the host and the GUI queue.
  void OnSettingChanged(const ZSignalGeneratorEvent&) { this->Changed(true, false, true); }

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
