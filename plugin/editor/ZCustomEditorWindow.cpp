#include "plugin/editor/ZCustomEditorWindow.h"

ZCustomEditorWindow::ZCustomEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin, bool secondary)
    : ZPluginEditorWindow(parent, id, plugin), secondary_(secondary) {
  SetCaptionType(0);
  // The editor neither shrinks when collapsed nor saves a state or position of its own.
  SetFlag(kFlagCollapseShrinksWidth, false);
  SetFlag(kFlagSaveStateBelowCancel, false);
  SetFlag(kFlagSaveWindowPos, false);
  if (!secondary_) {
    menuEvent.Subscribe(this, &ZCustomEditorWindow::OnMainMenu);
    editorEvent.Subscribe(this, &ZCustomEditorWindow::OnEditorEvent);
  }
}
