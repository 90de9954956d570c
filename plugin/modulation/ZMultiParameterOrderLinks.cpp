/*
 * Connects an existing order editor to a multiparameter's links without deriving from it. The
 * constructor installs this object as the editor's switch source; fill calls are then forwarded,
 * while the links are kept here. Either side may be destroyed first: the editor's destroy event
 * clears `editor_`, which the forwarding methods test before use.
 */
#include "plugin/modulation/ZMultiParameterOrderLinks.h"

#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/parameters/ZParameterBase.h"

ZMultiParameterOrderLinks::ZMultiParameterOrderLinks(ZOrderEditor& editor, ZMultiParameter* owner)
    : editor_(&editor), owner_(owner) {
  editor.switchSource = this;
  editor.destroyEvent.Subscribe(this, &ZMultiParameterOrderLinks::OnEditorDestroyed);
}

ZMultiParameterOrderLinks::~ZMultiParameterOrderLinks() {
  // Clears the source just when it is still this object, so another one installed since stays in
  // place.
  if (editor_ && editor_->switchSource == this) editor_->switchSource = nullptr;
}

void ZMultiParameterOrderLinks::OnEditorDestroyed(const ZControlEventInfo&) { editor_ = nullptr; }

void ZMultiParameterOrderLinks::SetItemCount(int32_t count) {
  if (editor_) editor_->model->SetItemCount(count);
}

void ZMultiParameterOrderLinks::AddItem(const ZString& name, const ZColor& colour) {
  if (editor_) editor_->AddItem(ZContentRef(name, 24), colour);
}

void ZMultiParameterOrderLinks::AddLink(ZParameterBase* link) {
  // Stored even when null or without an editor, keeping slot and item indices equal.
  links_.push_back(link);
  if (link) link->DeferredChangeEvent().Subscribe(this, &ZMultiParameterOrderLinks::OnLinkChanged);
}

void ZMultiParameterOrderLinks::SetHelp(const ZString& help) {
  if (editor_) editor_->SetHelp(help);
}

void ZMultiParameterOrderLinks::UpdateFromValue() {
  if (editor_) editor_->UpdateFromValue();
}

void ZMultiParameterOrderLinks::OnLinkChanged(const ZParameterEvent&) {
  if (editor_) editor_->Invalidate();
}

bool ZMultiParameterOrderLinks::ReadSwitch(int32_t item) const {
  // The slot must not be null; 0.5 itself reads as on.
  return links_[size_t(item)]->GetAutomationValue() >= 0.5;
}

void ZMultiParameterOrderLinks::WriteSwitch(int32_t item, bool on) {
  ZParameterBase* link = links_[size_t(item)];
  link->SetValueNormalized(on ? 1.0 : 0.0);
  link->Changed(true, false, false);
  if (owner_) owner_->UpdateControls();
}
