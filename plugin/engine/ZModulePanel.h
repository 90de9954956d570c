// ZModulePanel.h
//
// The panel the engine builds for a hosted module from its parameters, the GUI slot of
// every catalogue entry whose module registers no panel of its own. It walks the module's
// own parameter list in registration order: each panel item (ZParameterPanel) starts a
// captioned group, and each parameter that the module lists for its parameter table
// becomes a control in the group above it: a check box for an on/off switch, a knob for
// every kind with a value, labelled with the parameter's short name and carrying its help
// text (the framework's own options, bypass and oversampling, are not listed so). Parameters before the first panel item form a group
// without a caption. A captioned group collapses from its caption as the panel item's
// collapsed state says, and collapsing it sets that state (which the module stores when
// the item keeps it).
//
// A control is bound to its parameter both ways: turning a knob or clicking a box is a
// user's edit of the parameter (the processing number follows, the host and undo hear
// of it, the module's next block runs its ParametersChanged), and a change made
// elsewhere (the host, a preset, a load) shows on the control once the parameter's
// deferred change runs.
//
//   ZControl* panel = ZModulePanel::Build(module, parent);
//   auto* own = static_cast<ZModulePanel*>(panel);
//   own->SetView(graph);              // a module's own view fills the space below the groups
//
// GUI thread; building allocates. The module must outlive the panel: the engine's module
// record deletes the panel it made before its module.
#pragma once

#include "library/gui/controls/ZPanel.h"

#include <vector>

class ZAudioPlugin;
class ZCheckBox;
class ZKnob;
class ZOnOffParameter;
class ZParameterBase;
class ZParameterPanel;
struct ZParameterEvent;

class ZModulePanel : public ZPanel {
public:
  // The smallest client size of a knob, unscaled.
  static constexpr int32_t kKnobWidth = 96;
  static constexpr int32_t kKnobHeight = 88;
  // The most controls in one row of a group.
  static constexpr int32_t kColumns = 8;

  ZModulePanel(ZControl* parent, ZAudioPlugin& module);
  ~ZModulePanel() override;

  // The catalogue's default GUI slot: a new panel for `module` under `parent`.
  static ZControl* Build(ZAudioPlugin& module, ZControl* parent);

  // The control bound to `parameter`, or null (none made, or already destroyed); the
  // typed forms are null for a control of the other kind.
  ZControl* FindControl(const ZParameterBase* parameter) const;
  ZKnob* FindKnob(const ZParameterBase* parameter) const;
  ZCheckBox* FindCheckBox(const ZParameterBase* parameter) const;
  // The group panels in order (the caption-less first group only when parameters come
  // before the first panel item; a panel item without controls still has its group).
  const std::vector<ZPanel*>& GetGroups() const { return groups_; }
  // The bound controls, knobs and check boxes.
  int32_t GetControlCount() const { return int32_t(bindings_.size()); }
  // Makes `view` (a child of this panel) fill the space below the groups.
  void SetView(ZControl* view);
  ZAudioPlugin& GetModule() const { return *module_; }

private:
  struct Binding {
    ZParameterBase* parameter;
    ZControl* control;
    ZOnOffParameter* onOff;  // set for a check box
  };
  ZPanel* AddGroup(ZParameterPanel* item, int32_t count);
  void AddKnob(ZPanel* group, ZParameterBase& parameter);
  void AddCheckBox(ZPanel* group, ZOnOffParameter& parameter);
  // The control's common set-up: flags, layout, subscriptions, the binding.
  void Bind(ZPanel* group, ZControl* control, ZParameterBase& parameter, ZOnOffParameter* onOff);
  const Binding* FindByControl(const ZControl* control) const;
  void OnControlChanged(const ZControlEventInfo& info);
  void OnControlDestroyed(const ZControlEventInfo& info);
  void OnParameterChanged(const ZParameterEvent& event);
  void OnGroupChanged(const ZControlEventInfo& info);

  ZAudioPlugin* module_;
  std::vector<ZPanel*> groups_;
  // The panel item of each group (null for the caption-less one).
  std::vector<ZParameterPanel*> items_;
  std::vector<Binding> bindings_;
};
