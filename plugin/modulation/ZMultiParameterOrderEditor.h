// ZMultiParameterOrderEditor.h
//
// The order editor a multiparameter fills from its "Info" text: its items named and
// coloured there, and per item an optional link to another multiparameter's Value that
// switches the item on and off (a double-click toggles it; the owner's controls follow).
//
//   ZMultiParameterOrderEditor editor(panel, "Order", &orderValue, &multiparameter);
//   multiparameter.FillOrderEditor(editor);    // "Dry#Delay*2;Wet#FF0000;Mix"
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZOrderEditor.h"
#include "plugin/modulation/ZOrderEditorTarget.h"

#include <vector>

class ZMultiParameter;
class ZParameterBase;
struct ZParameterEvent;

class ZMultiParameterOrderEditor : public ZOrderEditor, public ZOrderEditorTarget {
public:
  ZMultiParameterOrderEditor(ZControl* parent, const ZString& id, ZValueBase* value, ZMultiParameter* owner);

  using ZOrderEditor::AddItem;
  void SetItemCount(int32_t count) override;
  void AddItem(const ZString& name, const ZColor& colour) override;
  void AddLink(ZParameterBase* value) override;
  void SetHelp(const ZString& help) override { ZControl::SetHelp(help); }
  void UpdateFromValue() override { ZOrderEditor::UpdateFromValue(); }

  const std::vector<ZParameterBase*>& GetLinks() const { return links_; }
  ZMultiParameter* ownerMultiParameter;

protected:
  int32_t GetSwitchCount() const override { return int32_t(links_.size()); }
  bool HasSwitch(int32_t item) const override { return links_[size_t(item)] != nullptr; }
  bool ReadSwitch(int32_t item) const override;
  void WriteSwitch(int32_t item, bool on) override;

private:
  void OnLinkChanged(const ZParameterEvent& event);
  std::vector<ZParameterBase*> links_;
};
