/*
 * Hosts the caption's text area and buttons, and turns a double click into the panel's own event
 * instead of the base handling. The bar holds plain pointers to the panel, so the destructor has
 * to clear them.
 */
#include "library/gui/styles/ZCaptionPanel.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/styles/ZCaptionBar.h"
#include "library/gui/styles/ZCaptionTextArea.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/ZStyleCaption.h"

ZCaptionPanel::ZCaptionPanel(ZControl* control, const ZStyleCaption* caption)
    : ZPanel(control, ZString("CaptionPanel"), false), caption(caption) {
  // Placed by the bar in the control's own coordinates, over the caption.
  SetFlag(kFlagOverlay, true);
  SetFlag(kFlagCaptionBarElement, true);
  SetFlag(kFlagHasLayouts, true);
  // The caption text painter sets the panel's inversion from the caption's state.
  ZStyleControlBits::Set(this, ZStyleControlBits::kKeepInversion, true);
  textArea = new ZCaptionTextArea(this);
}

ZCaptionPanel::~ZCaptionPanel() {
  // A bar that already points to another panel is left alone. The check box is dropped while the
  // bar's panel pointers are still set.
  if (bar && bar->captionPanel == this) {
    bar->DropCheckBox();
    bar->captionPanel = nullptr;
    bar->panel = nullptr;
  }
}

void ZCaptionPanel::AdjustMinimalSize(ZPoint& minimal) {
  if (caption) minimal.x += caption->contentLeftBorder + caption->contentRightBorder;
}

int32_t ZCaptionPanel::ProcessEvent(ZInputEvent& event) {
  if (event.kind != ZInputEventKind::MouseLeftDoubleClick) return ZPanel::ProcessEvent(event);
  // Stored before the event runs, so that its handlers can read it.
  clickKeyState = event.keyState;
  mouseEvents[kLeftDoubleClick].ExecuteImmediately({nullptr, this, event.x, event.y, 0});
  return 1;
}
