// The control side of help: help pages, the structure dump and the caption-bar
// diagnostics (the help dialog itself is ZWindowsModuleHelp.cpp).
#include "library/gui/controls/ZControl.h"

#include "library/io/variant/ZVariant.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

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
    ExportScreenshots();
}

void ZControl::ExportDocumentationAndClose(intptr_t argument, const ZString& text, int32_t number) {
  SetFlag(kFlagDeactivationEndsModal, false);
  SetFlag(kFlagAutoSaveState, false);
  ShowWindow();
  ExportSubWindowDocumentation(argument, text, number);
  CloseWindow();
}

void ZControl::ExportScreenshots() {}

void ZControl::ExportSubWindowDocumentation(intptr_t, const ZString&, int32_t) {}
