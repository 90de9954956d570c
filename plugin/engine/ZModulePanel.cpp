/*
 * Turns a module's parameter list into grouped controls and keeps the two in step. The constructor
 * sorts parameters into groups, then makes the panels and controls, and Bind records each pair in
 * `bindings_`, which the later handlers search. An edit goes from control to parameter through
 * OnControlChanged; a change made elsewhere comes back through OnParameterChanged. Groups have a
 * similar link to their panel items, by matching positions in `groups_` and `items_`.
 */
#include "plugin/engine/ZModulePanel.h"

#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZParameterUserEdit.h"
#include "plugin/parameters/ZOnOffParameter.h"
#include "plugin/parameters/ZParameter.h"
#include "plugin/parameters/ZParameterPanel.h"

#include <algorithm>

// Works in two passes, because AddGroup needs the number of controls before the first one is made.
// The first pass only collects pointers; the second creates the panels and controls in the same
// order.
ZModulePanel::ZModulePanel(ZControl* parent, ZAudioPlugin& module)
    : ZPanel(parent, module.GetPluginName(), false), module_(&module) {
  // The module's own list (the plug-in's GetParameterCount counts its table), gathered
  // into groups first: a group's grid is as wide as its row of controls.
  struct Gathered {
    ZParameterPanel* item;
    std::vector<ZParameterBase*> parameters;
  };
  std::vector<Gathered> gathered;
  const ZParameterGroup& list = module;
  for (int32_t i = 0; i < list.GetParameterCount(); ++i) {
    ZParameterBase* parameter = list.GetParameter(i);
    if (!parameter) continue;
    // The static cast relies on type 7 being used by ZParameterPanel objects alone.
    if (parameter->GetType() == 7) {
      gathered.push_back({static_cast<ZParameterPanel*>(parameter), {}});
      continue;
    }
    // What the module lists for the host; the framework's own options (bypass,
    // oversampling) are not the module's to show.
    const uint32_t kind = parameter->GetFlags() & (ZParameterBase::kTable | ZParameterBase::kNotTableItem);
    // Both flags are masked out and compared with kTable, so a parameter passes only with kTable
    // set and kNotTableItem clear; having both is not enough.
    if (kind != ZParameterBase::kTable) continue;
    // A knob needs a value object to work on, so a parameter that is neither a switch nor has a
    // value is left out. AddKnob relies on this check.
    if (!dynamic_cast<ZOnOffParameter*>(parameter) && !parameter->GetValue()) continue;
    // The group without a panel item is opened only when a parameter needs it, so a list that
    // starts with a panel item gets no empty leading group.
    if (gathered.empty()) gathered.push_back({nullptr, {}});
    gathered.back().parameters.push_back(parameter);
  }
  for (const Gathered& g : gathered) {
    ZPanel* group = AddGroup(g.item, int32_t(g.parameters.size()));
    for (ZParameterBase* parameter : g.parameters) {
      if (auto* onOff = dynamic_cast<ZOnOffParameter*>(parameter)) AddCheckBox(group, *onOff);
      else AddKnob(group, *parameter);
    }
  }
}

ZModulePanel::~ZModulePanel() {
  // The controls and groups are destroyed after this part of the panel: none may call
  // back into it.
  for (ZPanel* group : groups_) group->changeEvent.RemoveSubscriber(this);
  // Controls that were destroyed earlier have already left `bindings_` through OnControlDestroyed,
  // so this loop touches only living ones.
  for (const Binding& b : bindings_) {
    b.control->changeEvent.RemoveSubscriber(this);
    b.control->destroyEvent.RemoveSubscriber(this);
    b.parameter->DeferredChangeEvent().RemoveSubscriber(this);
  }
}

ZControl* ZModulePanel::Build(ZAudioPlugin& module, ZControl* parent) { return new ZModulePanel(parent, module); }

// `item` is null for the group without a caption, which then cannot collapse and has no
// subscription. The column count is `count` held between 1 and kColumns: 0 controls still give 1
// column, 3 give 3, and 11 give 8, with the other three in a second row.
ZPanel* ZModulePanel::AddGroup(ZParameterPanel* item, int32_t count) {
  auto* group = new ZPanel(this, item ? ZString(item->GetId()) : ZString("Parameters"), true);
  if (item) {
    group->SetCaption(item->GetDisplayName(false), 2);
    group->SetHelp(item->GetHelpText());
    group->SetFlag(kFlagCollapsable, true);
    group->SetCollapsed(item->IsCollapsed() ? 1 : 0, nullptr, true);
    group->changeEvent.Subscribe(this, &ZModulePanel::OnGroupChanged);
  }
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(group);
  // Rows of at most kColumns controls: a long group wraps instead of squeezing them.
  new ZGridLayout(group, std::clamp(count, 1, kColumns));
  // Both lists grow together, so an index means the same group in each; OnGroupChanged depends on
  // it.
  groups_.push_back(group);
  items_.push_back(item);
  return group;
}

void ZModulePanel::AddKnob(ZPanel* group, ZParameterBase& parameter) {
  auto* knob = new ZKnob(group, ZString(parameter.GetId()), parameter.GetValue(), false);
  knob->SetLabel(ZContentRef(parameter.GetDisplayName(true), 24));
  // Room for the caption above the knob and the value text below it.
  knob->minClientSize = ZPoint(kKnobWidth, kKnobHeight);
  Bind(group, knob, parameter, nullptr);
}

// The box receives only a copy of the switch's present state, not the switch itself, so the
// handlers have to carry later changes in both directions.
void ZModulePanel::AddCheckBox(ZPanel* group, ZOnOffParameter& parameter) {
  auto* box = new ZCheckBox(group, ZString(parameter.GetId()), ZContentRef(parameter.GetDisplayName(true), 24),
                            ZCheckBox::Binding::Value(parameter.IsOn() ? 1 : 0));
  Bind(group, box, parameter, &parameter);
}

void ZModulePanel::Bind(ZPanel* group, ZControl* control, ZParameterBase& parameter, ZOnOffParameter* onOff) {
  control->SetHelp(parameter.GetHelpText());
  control->SetEnabled(parameter.HasFlag(ZParameterBase::kControlEnabled));
  control->SetVisible((parameter.GetSecondFlags() & ZParameterBase::kControlVisible) != 0);
  // The grid that AddGroup created is the group's last layout, so the control lands there. Adding
  // another layout to the group before its controls are bound would send them to the wrong one.
  group->layouts[group->layouts.Count() - 1]->Add(control);
  if (auto* p = dynamic_cast<ZParameter*>(&parameter)) p->AttachControl(control);
  control->changeEvent.Subscribe(this, &ZModulePanel::OnControlChanged);
  control->destroyEvent.Subscribe(this, &ZModulePanel::OnControlDestroyed);
  // One subscription a parameter, however many panels show it.
  parameter.DeferredChangeEvent().SubscribeOnce(this, &ZModulePanel::OnParameterChanged);
  bindings_.push_back({&parameter, control, onOff});
}

const ZModulePanel::Binding* ZModulePanel::FindByControl(const ZControl* control) const {
  for (const Binding& b : bindings_)
    if (b.control == control) return &b;
  return nullptr;
}

ZControl* ZModulePanel::FindControl(const ZParameterBase* parameter) const {
  for (const Binding& b : bindings_)
    if (b.parameter == parameter) return b.control;
  return nullptr;
}

ZKnob* ZModulePanel::FindKnob(const ZParameterBase* parameter) const {
  return dynamic_cast<ZKnob*>(FindControl(parameter));
}

ZCheckBox* ZModulePanel::FindCheckBox(const ZParameterBase* parameter) const {
  return dynamic_cast<ZCheckBox*>(FindControl(parameter));
}

void ZModulePanel::SetView(ZControl* view) {
  if (!view) return;
  SetClientControl(view);
}

// The switch has to take the box's state before the edit is announced, otherwise the announcement
// would go out with the old value.
void ZModulePanel::OnControlChanged(const ZControlEventInfo& info) {
  const Binding* b = FindByControl(info.control);
  if (!b) return;
  // A knob wrote the value number itself; a box's state becomes the switch's.
  if (b->onOff) b->onOff->SetValueNormalized(static_cast<ZCheckBox*>(b->control)->GetState() != 0 ? 1.0 : 0.0);
  AnnounceParameterUserEdit(*b->parameter);
}

// Dropping the binding makes the Find methods return null for this parameter and keeps later
// parameter changes from reaching a dead control.
void ZModulePanel::OnControlDestroyed(const ZControlEventInfo& info) {
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                 [&](const Binding& b) { return b.control == info.control; }),
                  bindings_.end());
}

void ZModulePanel::OnGroupChanged(const ZControlEventInfo& info) {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i] == info.control && items_[i]) items_[i]->SetCollapsed(groups_[i]->IsCollapsed());
}

// Reads the parameter's state at the time of the call, so several changes made before the event
// runs show only the latest value.
void ZModulePanel::OnParameterChanged(const ZParameterEvent& event) {
  for (const Binding& b : bindings_) {
    if (b.parameter != event.parameter) continue;
    if (b.onOff) static_cast<ZCheckBox*>(b.control)->SetState(ZCheckBox::Binding::Value(b.onOff->IsOn() ? 1 : 0));
    else if (auto* knob = dynamic_cast<ZKnob*>(b.control)) knob->Refresh();
    b.control->Invalidate();
  }
}
