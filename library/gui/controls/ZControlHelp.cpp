// The control side of help: help pages, the structure dump and the caption-bar
// diagnostics (the help dialog itself is ZWindowsModuleHelp.cpp).
#include "library/gui/controls/ZControl.h"

#include "library/io/variant/ZVariant.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/file/ZFile.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/module/ZModule.h"
#include "library/io/ui/ZDialogHandler.h"

namespace {

// Keeps the cursor override balanced on a normal return and on an exception alike. The ZWindows
// pointer is read once, so the end goes to the same object that got the begin. Copying is deleted
// because a copy's destructor would end the override a second time.
class ZForcedCursor {
public:
  ZForcedCursor() : gui_(ZWindows::Get()) {
    if (gui_) gui_->BeginCursorOverride();
  }
  ~ZForcedCursor() {
    if (gui_) gui_->EndCursorOverride();
  }
  ZForcedCursor(const ZForcedCursor&) = delete;
  ZForcedCursor& operator=(const ZForcedCursor&) = delete;

private:
  ZWindows* gui_;
};

} // namespace

void ZControl::GetHelpText(ZXMLNode& node) {
  if (!helpText.IsEmpty()) node.SetAttribute("info", ZVariant::FromString(helpText));
}

// An empty text only clears helpText: kFlagUseParentHelp and captionButtons stay as they were, so
// a control set to use its parent's help goes on doing so.
void ZControl::SetHelp(const ZString& text) {
  helpText = text;
  if (!text.IsEmpty()) {
    SetFlag(kFlagUseParentHelp, false);
    captionButtons = uint8_t(captionButtons | 0x08);
  }
}

void ZControl::DumpControlStructure() {
  ZForcedCursor busy;
  ZString path = GetStructureFile();
  ZXMLNode node("ControlStructure");
  WriteStructure(node);
  node.SaveToTextFile(path, false);
}

// Both 0x10 and 0x40 must be set in the key state; 0x20 then picks the action. So 0x50 saves a
// picture, 0x70 writes the structure dump and 0x30 does nothing.
void ZControl::CaptionDiagnostics() {
  if (!HasNativeWindow()) return;
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
  if (!service) return;
  uint8_t keys = service->GetMouseKeyState();
  if ((keys & 0x10) == 0 || (keys & 0x40) == 0) return;
  if (keys & 0x20)
    DumpControlStructure();
  else
    SaveWindowScreenshot();
}

void ZControl::SaveWindowScreenshot() {
  ZWindows* gui = ZWindows::Get();
  if (gui) gui->BeginCursorOverride();
  try {
    const ZString screenshots = module ? module->GetDataPath_File_User(ZString("SCREENSHOTS"), false)
                                       : ZModule::GetRootDataPath_File_User(ZString("SCREENSHOTS"), false);
    ZBitmap picture;
    // A capture without pixels counts as a failure too; the exception ends in the handler below,
    // which shows its message.
    if (!GetScreenShot(picture) || picture.Width <= 0 || picture.Height <= 0)
      throw ZException(ZString("The window could not be captured."));
    ZString product = module ? module->GetName() : ZString();
    product.Replace(ZString("Ostrevan "), ZString(), true);
    // The name becomes one folder and a file prefix: no separators, no parent steps.
    product.Replace(ZString("/"), ZString(), true);
    product.Replace(ZString(".."), ZString(), true);
    if (product.IsEmpty()) product = ZString("Screenshot");
    const ZString folder = ZFile::CombinePath(screenshots, product);
    ZFile::CreatePath(folder);
    const ZString base = ZFile::CombinePath(folder, product);
    ZString path;
    // Takes the lowest free number: with 00 to 04 present it stops at 05. If all 100 exist, the
    // loop ends with path still at 99 and that picture is overwritten.
    for (int32_t i = 0; i < 100; ++i) {
      path = base;
      if (i < 10) path.Append(ZString("0"));
      path.Append(ZString::Int(i));
      path.Append(ZString(".png"));
      if (!ZFile::Exists(path)) break;
    }
    picture.SavePNG(path);
  } catch (const ZException& e) {
    // The override has to end before the dialog opens, or it would last as long as the dialog
    // does.
    if (gui) gui->EndCursorOverride();
    ShowErrorDialog(this, e.GetMessage());
    return;
  } catch (...) {
    if (gui) gui->EndCursorOverride();
    throw;
  }
  if (gui) gui->EndCursorOverride();
}

