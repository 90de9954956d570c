#include "library/io/ui/ZEditDialog.h"

#include <atomic>

namespace {

std::atomic<ZEditDialogHandler*> g_handler{nullptr};

} // namespace

ZEditDialogHandler* ZEditDialogHandler::Install(ZEditDialogHandler* handler) {
  return g_handler.exchange(handler, std::memory_order_acq_rel);
}

ZEditDialogHandler* ZEditDialogHandler::Current() { return g_handler.load(std::memory_order_acquire); }

bool ShowEditDialogWithInfo(ZControl* owner, const ZString& prompt, ZString& text, const ZString& infoCaption,
                            ZString& info, bool withCancel, const ZCharPredicate* filter, bool password) {
  ZEditDialogHandler* handler = ZEditDialogHandler::Current();
  if (!handler) return false;
  return handler->EditWithInfo(owner, prompt, text, infoCaption, info, withCancel, filter, password);
}

bool ZEditDialogHandler::AskQuestion(ZControl*, const ZString&, const ZString&, bool) { return false; }

bool ShowQuestionDialog(ZControl* owner, const ZString& text, const ZString& caption, bool defaultYes) {
  ZEditDialogHandler* handler = ZEditDialogHandler::Current();
  if (!handler) return false;
  return handler->AskQuestion(owner, text, caption.IsEmpty() ? ZString("Question") : caption, defaultYes);
}
