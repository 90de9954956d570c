// ZMultiParameterOrderLinks.h
//
// What a multiparameter's "Info" text puts into an order editor (the plain editor or a
// skinned order control): the items named and coloured there, the help, and per item an
// optional link to another multiparameter's Value that switches the item on and off (a
// double-click toggles it; the owner's controls follow; the editor repaints on the
// link's deferred changes). An editor destroyed first is forgotten.
//
//   ZMultiParameterOrderLinks links(*orderControl, &multiparameter);
//   multiparameter.FillOrderEditor(links);     // "Dry#Delay*2;Wet#FF0000;Mix"
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/controls/ZOrderEditor.h"
#include "plugin/modulation/ZOrderEditorTarget.h"

#include <vector>

class ZMultiParameter;
class ZParameterBase;
struct ZParameterEvent;

class ZMultiParameterOrderLinks : public ZOrderEditorTarget, public ZOrderSwitchSource, public ZEventReceiver {
public:
  // Becomes the editor's switch source.
  ZMultiParameterOrderLinks(ZOrderEditor& editor, ZMultiParameter* owner);
  ~ZMultiParameterOrderLinks() override;

  void SetItemCount(int32_t count) override;
  void AddItem(const ZString& name, const ZColor& colour) override;
  void AddLink(ZParameterBase* value) override;
  void SetHelp(const ZString& help) override;
  void UpdateFromValue() override;

  int32_t GetSwitchCount() const override { return int32_t(links_.size()); }
  bool HasSwitch(int32_t item) const override { return links_[size_t(item)] != nullptr; }
  bool ReadSwitch(int32_t item) const override;
  void WriteSwitch(int32_t item, bool on) override;

  const std::vector<ZParameterBase*>& GetLinks() const { return links_; }

private:
  void OnLinkChanged(const ZParameterEvent& event);
  void OnEditorDestroyed(const ZControlEventInfo& info);
  ZOrderEditor* editor_;
  ZMultiParameter* owner_;
  std::vector<ZParameterBase*> links_;
};
