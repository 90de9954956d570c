#include "library/io/ui/ZDialogHandler.h"

#include "library/core/module/ZWarningMessage.h"

#include <atomic>

namespace {

std::atomic<ZDialogHandler*> g_handler{nullptr};

} // namespace

ZDialogHandler* ZDialogHandler::Install(ZDialogHandler* handler) {
  return g_handler.exchange(handler, std::memory_order_acq_rel);
}

ZDialogHandler* ZDialogHandler::Current() { return g_handler.load(std::memory_order_acquire); }

bool ZDialogHandler::EditWithInfo(ZControl*, const ZString&, ZString&, const ZString&, ZString&, bool,
                                  const ZCharPredicate*, bool) {
  return false;
}

bool ZDialogHandler::Edit(ZControl*, const ZString&, ZString&, bool) { return false; }

bool ZDialogHandler::EditMultiLine(ZControl*, const ZString&, ZString&, bool) { return false; }

void ZDialogHandler::ShowError(ZControl*, const ZString& text, const ZString&) { ShowMessage(text); }

bool ZDialogHandler::AskQuestion(ZControl*, const ZString&, const ZString&, bool) { return false; }

bool ZDialogHandler::ChooseOption(ZControl*, const ZString&, const ZStringArray&, int32_t&) { return false; }

bool ZDialogHandler::SelectFile(ZControl*, const ZString&, const ZString&, bool, ZString&) { return false; }

bool ZDialogHandler::SelectFolder(ZControl*, const ZString&, ZString&) { return false; }

bool ZDialogHandler::ChooseColor(ZControl*, ZColor&) { return false; }

int32_t ZDialogHandler::RunDialog(ZControl*) { return 2; }

void ZDialogHandler::ShowInformation(ZControl*, const ZString& markup, const ZString&) { ShowMessage(markup); }

bool ShowEditDialogWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption,
                            ZString& info, bool withCancel, const ZCharPredicate* filter, bool password) {
  ZDialogHandler* handler = ZDialogHandler::Current();
  if (!handler) return false;
  return handler->EditWithInfo(owner, prompt, text, infoCaption, info, withCancel, filter, password);
}

bool ShowEditDialog(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel) {
  ZDialogHandler* handler = ZDialogHandler::Current();
  if (!handler) return false;
  return handler->Edit(owner, prompt, text, withCancel);
}

bool ShowEditDialogMultiLine(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel) {
  ZDialogHandler* handler = ZDialogHandler::Current();
  if (!handler) return false;
  return handler->EditMultiLine(owner, prompt, text, withCancel);
}

void ShowErrorDialog(ZControl* owner, const ZString& text, const ZString& caption) {
  if (ZDialogHandler* handler = ZDialogHandler::Current())
    handler->ShowError(owner, text, caption.IsEmpty() ? ZString("Error") : caption);
  else
    ShowMessage(text);
}

bool ShowQuestionDialog(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes) {
  ZDialogHandler* handler = ZDialogHandler::Current();
  if (!handler) return false;
  return handler->AskQuestion(owner, text, caption.IsEmpty() ? ZString("Question") : caption, defaultYes);
}

int32_t RunModalDialog(ZControl* dialog) {
  ZDialogHandler* handler = ZDialogHandler::Current();
  return handler && dialog ? handler->RunDialog(dialog) : 2;
}

void ShowInformationDialog(ZControl* owner, const ZString& markup, const ZString& caption) {
  if (ZDialogHandler* handler = ZDialogHandler::Current())
    handler->ShowInformation(owner, markup, caption.IsEmpty() ? ZString("Information") : caption);
  else
    ShowMessage(markup);
}

ZString ShowFileDialog(ZControl* owner, bool save, const ZString& title, const ZString& filter) {
  ZString path;
  ZDialogHandler* handler = ZDialogHandler::Current();
  if (!handler || !handler->SelectFile(owner, title, filter, save, path)) return ZString();
  return path;
}
