/*
 * Implements an order editor whose items can be switched by other parameters. Filling appends one
 * slot per AddLink call; the switch methods then use the item index directly as the slot index,
 * and a change of a linked parameter repaints the editor.
 */
#include "plugin/modulation/ZMultiParameterOrderEditor.h"

#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/parameters/ZParameterBase.h"

ZMultiParameterOrderEditor::ZMultiParameterOrderEditor(ZControl* parent, const ZString& id, ZValueBase* bound,
                                                       ZMultiParameter* owner)
    : ZOrderEditor(parent, id, bound), ownerMultiParameter(owner) {}

void ZMultiParameterOrderEditor::SetItemCount(int32_t count) { model->SetItemCount(count); }

void ZMultiParameterOrderEditor::AddItem(const ZString& name, const ZColor& colour) {
  ZOrderEditor::AddItem(ZContentRef(name, 24), colour);
}

void ZMultiParameterOrderEditor::AddLink(ZParameterBase* link) {
  // Null links are stored too, because skipping one would shift the slots of later items.
  links_.push_back(link);
  if (link) link->DeferredChangeEvent().Subscribe(this, &ZMultiParameterOrderEditor::OnLinkChanged);
}

void ZMultiParameterOrderEditor::OnLinkChanged(const ZParameterEvent&) { Invalidate(); }

bool ZMultiParameterOrderEditor::ReadSwitch(int32_t item) const {
  // Needs a non-null slot, which HasSwitch reports.
  return links_[size_t(item)]->GetAutomationValue() >= 0.5;
}

void ZMultiParameterOrderEditor::WriteSwitch(int32_t item, bool on) {
  ZParameterBase* link = links_[size_t(item)];
  link->SetValueNormalized(on ? 1.0 : 0.0);
  link->Changed(true, false, false);
  // Runs after the link has its new value, so the owner's controls are updated from the current
  // state.
  if (ownerMultiParameter) ownerMultiParameter->UpdateControls();
  Invalidate();
}
