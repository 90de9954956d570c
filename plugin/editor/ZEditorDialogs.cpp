#include "plugin/editor/ZEditorDialogs.h"

#include "library/gui/files/ZStandardDialogs.h"

namespace {

int g_editors = 0;
// Whether the dialogs became the handler through an editor (and may be removed by one).
bool g_installed = false;

} // namespace

ZStandardDialogs& ZEditorDialogs::Dialogs() {
  static ZStandardDialogs dialogs;
  return dialogs;
}

void ZEditorDialogs::EditorCreated() {
  if (g_editors++ > 0) return;
  if (ZDialogHandler::Current()) return;
  ZDialogHandler::Install(&Dialogs());
  g_installed = true;
}

void ZEditorDialogs::EditorDestroyed() {
  if (g_editors <= 0) return;
  if (--g_editors > 0) return;
  // A handler installed over the dialogs meanwhile belongs to someone else.
  if (g_installed && ZDialogHandler::Current() == &Dialogs()) ZDialogHandler::Install(nullptr);
  g_installed = false;
}

int ZEditorDialogs::EditorCount() { return g_editors; }
