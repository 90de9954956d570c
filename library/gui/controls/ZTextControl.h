// ZTextControl.h
//
// The base of the controls that show a content (statics, labels, buttons, value
// controls): the shown content is a shared reference guarded by the control's content
// lock, which the paint that reads it takes too.
//
//   auto* text = new ZTextControl(panel, "Info", ZContentRef(ZString("Ready"), 24));
//   text->SetContent(ZContentRef(ZString("Done"), 24));     // shown at the next paint
//
// GUI thread; SetContent and ReplaceContent may run on another thread than the paint.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/ui/ZContentRef.h"

class ZTextControl : public ZControl {
public:
  ZTextControl(ZControl* parent, const ZString& id, const ZContentRef& content);

  // Replaces the shown content and invalidates the control.
  void SetContent(const ZContentRef& content);
  // Replaces the shown content without invalidating.
  void ReplaceContent(const ZContentRef& content);
  // The shown content (a new reference to it).
  ZContentRef GetContent() const;
  void Paint(ZControlDrawer& drawer) override;

  // The text style byte the creators of GUI descriptions set (180 for statics).
  uint8_t textStyle = 0;

protected:
  // A class adapts a new content before it is shown (under the content lock).
  virtual void ApplyContent(ZContentRef& /*content*/) {}

private:
  ZContentRef content_;
  mutable ZCriticalSection contentLock_;
};
