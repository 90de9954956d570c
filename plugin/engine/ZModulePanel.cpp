#include "plugin/engine/ZModulePanel.h"

#include "library/gui/controls/ZKnob.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZParameterUserEdit.h"
#include "plugin/parameters/ZParameter.h"
#include "plugin/parameters/ZParameterPanel.h"

#include <algorithm>

ZModulePanel::ZModulePanel(ZControl* parent, ZAudioPlugin& module)
    : ZPanel(parent, module.GetPluginName(), false), module_(&module) {
  // The module's own list (the plug-in's GetParameterCount counts its table).
  const ZParameterGroup& list = module;
  ZPanel* group = nullptr;
  for (int32_t i = 0; i < list.GetParameterCount(); ++i) {
    ZParameterBase* parameter = list.GetParameter(i);
    if (!parameter) continue;
    if (parameter->GetType() == 7) {
      group = AddGroup(static_cast<ZParameterPanel*>(parameter));
      continue;
    }
    // What the module lists for the host; the framework's own options (bypass,
    // oversampling) are not the module's to show.
    const uint32_t kind = parameter->GetFlags() & (ZParameterBase::kTable | ZParameterBase::kNotTableItem);
    if (kind != ZParameterBase::kTable || !parameter->GetValue()) continue;
    if (!group) group = AddGroup(nullptr);
    AddKnob(group, *parameter);
  }
}

ZModulePanel::~ZModulePanel() {
  // The knobs and groups are destroyed after this part of the panel: none may call back
  // into it.
  for (ZPanel* group : groups_) group->changeEvent.RemoveSubscriber(this);
  for (const Binding& b : bindings_) {
    b.knob->changeEvent.RemoveSubscriber(this);
    b.knob->destroyEvent.RemoveSubscriber(this);
    b.parameter->DeferredChangeEvent().RemoveSubscriber(this);
  }
}

ZControl* ZModulePanel::Build(ZAudioPlugin& module, ZControl* parent) { return new ZModulePanel(parent, module); }

ZPanel* ZModulePanel::AddGroup(ZParameterPanel* item) {
  auto* group = new ZPanel(this, item ? ZString(item->GetId()) : ZString("Parameters"), true);
  if (item) {
    group->SetCaption(item->GetDisplayName(false), 2);
    group->SetHelp(item->GetHelpText());
    group->SetFlag(kFlagCollapsable, true);
    group->SetCollapsed(item->IsCollapsed() ? 1 : 0, nullptr, true);
    group->changeEvent.Subscribe(this, &ZModulePanel::OnGroupChanged);
  }
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(group);
  new ZLinearLayout(group, 0);
  groups_.push_back(group);
  items_.push_back(item);
  return group;
}

void ZModulePanel::AddKnob(ZPanel* group, ZParameterBase& parameter) {
  auto* knob = new ZKnob(group, ZString(parameter.GetId()), parameter.GetValue(), false);
  knob->SetLabel(ZContentRef(parameter.GetDisplayName(true), 24));
  // Room for the caption above the knob and the value text below it.
  knob->minClientSize = ZPoint(kKnobWidth, kKnobHeight);
  knob->SetHelp(parameter.GetHelpText());
  knob->SetEnabled(parameter.HasFlag(ZParameterBase::kControlEnabled));
  knob->SetVisible((parameter.GetSecondFlags() & ZParameterBase::kControlVisible) != 0);
  group->layouts[group->layouts.Count() - 1]->Add(knob);
  if (auto* p = dynamic_cast<ZParameter*>(&parameter)) p->AttachControl(knob);
  knob->changeEvent.Subscribe(this, &ZModulePanel::OnKnobChanged);
  knob->destroyEvent.Subscribe(this, &ZModulePanel::OnKnobDestroyed);
  // One subscription a parameter, however many panels show it.
  parameter.DeferredChangeEvent().RemoveSubscriber(this);
  parameter.DeferredChangeEvent().Subscribe(this, &ZModulePanel::OnParameterChanged);
  bindings_.push_back({&parameter, knob});
}

const ZModulePanel::Binding* ZModulePanel::FindByKnob(const ZControl* control) const {
  for (const Binding& b : bindings_)
    if (b.knob == control) return &b;
  return nullptr;
}

ZKnob* ZModulePanel::FindKnob(const ZParameterBase* parameter) const {
  for (const Binding& b : bindings_)
    if (b.parameter == parameter) return b.knob;
  return nullptr;
}

void ZModulePanel::SetView(ZControl* view) {
  if (!view) return;
  SetClientControl(view);
}

void ZModulePanel::OnKnobChanged(const ZControlEventInfo& info) {
  // The knob wrote the value number: announce it as the editor's edit.
  if (const Binding* b = FindByKnob(info.control)) AnnounceParameterUserEdit(*b->parameter);
}

void ZModulePanel::OnKnobDestroyed(const ZControlEventInfo& info) {
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                 [&](const Binding& b) { return b.knob == info.control; }),
                  bindings_.end());
}

void ZModulePanel::OnGroupChanged(const ZControlEventInfo& info) {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i] == info.control && items_[i]) items_[i]->SetCollapsed(groups_[i]->IsCollapsed());
}

void ZModulePanel::OnParameterChanged(const ZParameterEvent& event) {
  for (const Binding& b : bindings_)
    if (b.parameter == event.parameter) {
      b.knob->Refresh();
      b.knob->Invalidate();
    }
}
