/*
 * Ties parameters to a signal generator by pointing their value and processing storage at doubles
 * of its settings, so that writing the parameter writes the setting. SetNormalized then asks the
 * generator for a new table, and SyncProcessing makes the edited settings the active ones. In the
 * other direction a setting's event marks the parameter as changed, while a relay forwards
 * deferred parameter changes to a group's event. The bound doubles must outlive the parameter's
 * use of them.
 */
#include "plugin/modulation/ZParameterShape.h"

#include "library/core/sync/ZEventQueue.h"
#include "plugin/modulation/ZSignalGenerator.h"

#include <algorithm>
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
void ZGeneratorBoundT<Base>::Bind(const ZGeneratorBinding& b, bool ranged) {
  generator_ = b.generator;
  auto& value = this->Value();
  if (ranged) {
    value.SetRange(std::min(b.minimum, b.maximum), std::max(b.minimum, b.maximum));
    if (b.stored) value.SetDefault(*b.stored);
  }
  this->Init(nullptr, b.id, ZString("~"), ZString());
  // Done while the value still has its own storage: after the stored setting is bound below, this
  // would overwrite it with the default.
  value.Set(value.GetDefault());
  this->SetOrderNumber(std::max(b.order, b.blockOrder));
  this->SetFlag(ZParameterBase::kHostExposed, b.published);
  if (b.stored) value.GetStorage() = ZValueStorage::Bind(b.stored, true);
  value.Clamp();
  // The working value starts as the stored one when it is the parameter's own.
  if (b.working) this->processing_ = ZValueStorage::Bind(b.working, true);
  else this->processing_ = ZValueStorage(value.Get(), true);
  // Read once the working storage is in place, so it starts from the bound number if there is one.
  this->previous_ = this->processing_.Get();
  Follow(b.settingEvent, b.group);
}

template <class Base>
void ZGeneratorBoundT<Base>::Follow(ZEventT<ZSignalGeneratorEvent>* settingEvent, ZGeneratorGroupRelay* group) {
  if (settingEvent) settingEvent->SubscribeOnce(this, &ZGeneratorBoundT<Base>::OnSettingChanged);
  if (group) group->Attach(*this);
}

template <class Base>
void ZGeneratorBoundT<Base>::SetNormalized(double n) {
  // The number goes in first, so a table rendered for the request below already uses it.
  Base::SetNormalized(n);
  if (!generator_) return;
  // The render leaves the harmonics as they are, unless another change asked for them
  // (clearing that request would render a harmonic-generator change with the old table).
  generator_->RegenerateRequest = 1;
  generator_->ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, generator_});
}

template <class Base>
void ZGeneratorBoundT<Base>::SyncProcessing() {
  Base::SyncProcessing();
  if (generator_) generator_->CopySettingsBlock();
}

void ZGeneratorSettingParameter::BindRanged(ZSignalGenerator* generator, double* setting, double min, double max) {
  ZGeneratorBinding binding;
  binding.generator = generator;
  // Id, order number and host flag are read before Bind sets them again, so the parameter keeps
  // its own.
  binding.id = GetDisplayName(false);
  binding.minimum = min;
  binding.maximum = max;
  binding.stored = binding.working = setting;
  binding.order = GetOrderNumber();
  binding.published = HasFlag(kHostExposed);
  Bind(binding, true);
}

void ZGeneratorGroupRelay::Set(ZSignalGenerator* generator, int32_t group) {
  generator_ = generator;
  // A null generator or a group outside 0..kGroups - 1 leaves no target, and OnDeferredChange then
  // drops the changes.
  target_ = generator && group >= 0 && group < ZSignalGenerator::kGroups ? &generator->GroupEvents[group] : nullptr;
}

void ZGeneratorGroupRelay::Attach(ZParameterBase& parameter) {
  // The target is looked up at each change, so Attach may come before Set.
  parameter.DeferredChangeEvent().SubscribeOnce(this, &ZGeneratorGroupRelay::OnDeferredChange);
}

void ZGeneratorGroupRelay::OnDeferredChange(const ZParameterEvent& event) {
  if (!target_ || !target_->MayHaveSubscribers()) return;
  const ZSignalGeneratorEvent payload{nullptr, generator_};
  if (event.queue) target_->AppendPendingEvent(event.queue, payload);
  else target_->ExecuteImmediately(payload);
}

// The template bodies are in this source file, so a further base needs its own instantiation here,
// or its users do not link.
template class ZGeneratorBoundT<ZParameterShape>;
template class ZGeneratorBoundT<ZParameterPercent>;
