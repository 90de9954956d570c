// The product editor's GUI switch and teardown.

#include "plugin/editor/ZCustomEditorWindow.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginConfiguration.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZEditorDisplays.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZMultiParameterOrderLinks.h"

void ZCustomEditorWindow::ForgetBuild() {
  placements.Clear();
  if (ZAudioPlugin* plugin = GetPlugin()) {
    // Neither the lists nor the parameters keep a control that is about to go.
    for (int32_t i = 0; i < plugin->GetMultiParameterObjectCount(); ++i) {
      ZMultiParameter* m = plugin->GetMultiParameter(i);
      m->ClearControls();
      if (m->Value.GetControl()) m->Value.DetachControl();
    }
    if (plugin->Bypass().GetControl()) plugin->Bypass().DetachControl();
    // The audio side stops feeding tuner displays that are about to go.
    if (ZPluginDefinition* definition = plugin->GetPluginDefinition(); definition && !displays_.empty())
      ZEditorDisplays::DropTuners(*definition, displays_);
  }
  bindings_.clear();
  hiddenOnBypass_.clear();
  displays_.clear();
  displaySeen_.clear();
  multiHiddenOnBypass_.clear();
}

void ZCustomEditorWindow::TearDown() {
  ForgetBuild();
  ZAudioPlugin* plugin = GetPlugin();
  if (ZPluginDefinition* definition = plugin ? plugin->GetPluginDefinition() : nullptr) {
    ZScopedLock hold(definition->lock);
    definition->ClearDisplays();
  }
  displayCount_ = 0;
  // The children go, the editor stays attached to its style (unlike DestroyChildren(0)).
  hoverChild = captureChild = focusControl = focusPath = nullptr;
  if (window) window->focusControl = nullptr;
  while (children.Count() > 0) {
    ZControl* child = children[children.Count() - 1];
    child->DestroyChildren(0);
    delete child;
  }
  // The controls that showed the texts and the order controls are gone.
  texts_.clear();
  orderLinks_.clear();
}

void ZCustomEditorWindow::SwitchGUI(const ZControlEventInfo&) {
  ZAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  ++guiIndex;
  ZXMLNode configuration{ZString(ZPluginConfiguration::kRootName)};
  ZPluginConfiguration files;
  files.LoadGlobalConfiguration(configuration);
  ZVariant index;
  index.SetInt32(guiIndex);
  configuration.SetAttribute(ZHashedString("GUI"), std::move(index));
  // A save that fails throws here, before anything is torn down.
  files.SaveGlobalConfiguration(configuration);
  TearDown();
  Build();
  Refresh();
}

ZCustomEditorWindow::~ZCustomEditorWindow() {
  if (ZWindows* gui = ZWindows::Get()) gui->GetTimer().tickEvent.RemoveSubscriber(this);
  // No multiparameter may keep a control the base destructor is about to delete.
  ForgetBuild();
  ZAudioPlugin* plugin = GetPlugin();
  if (plugin && ownDefinition_ && plugin->GetPluginDefinition() == ownDefinition_.get()) {
    {
      ZScopedLock hold(ownDefinition_->lock);
      ownDefinition_->ClearDisplays();
    }
    plugin->SetPluginDefinition(nullptr);
  }
  DestroyChildren(0);
}
