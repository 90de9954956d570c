/*
 * Builds the message window but does not run it. The constructor creates the window, chooses plain
 * text or mark-up for the message, then adds the button row. Captions and final results are left
 * to the caller, who must set them before starting the modal loop.
 */
#include "library/gui/files/ZMessageWindow.h"

#include "library/gui/files/ZDialogWindow.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/ZTextControl.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/ui/ZContent.h"

#include <algorithm>

// The count is forced into 1 to 3, so 0 gives one button and 5 gives three. The default index is
// stored as passed.
ZMessageWindow::ZMessageWindow(ZControl* owner, const ZString& caption, const ZString& message, int32_t count,
                               int32_t defaultButton)
    : ZControl(ZDialogWindow::Parent(owner), ZString("MessageWindow")), buttonCount(std::clamp(count, 1, 3)),
      defaultIndex(defaultButton) {
  ZControl* ownerWindow = ZDialogWindow::OwnerWindow(owner);
  CreateAsWindow(ownerWindow, caption, false, ZPoint(0, 0), ZPoint(1, 1), false);
  ZContentRef content;
  if (message.Find(ZString("<"), 0) >= 0) {
    content = ZContentRef(ZString(), 0);
    content.MakePrivate()->SetMarkup(message);
  } else {
    // Wrapping text: no single-line bit.
    content = ZContentRef(message, ZContentRef::kVCenter);
  }
  info = new ZTextControl(this, ZString("Info"), content);
  ZStatic::ApplyStaticDefaults(info);
  info->layoutRatio = ZPoint(100, 100);
  SetClientControl(info);
  auto* row = new ZSideLayout(this, ZSideLayout::kBottom);
  for (int32_t i = 0; i < buttonCount; ++i) {
    static const char* const ids[3] = {"Button0", "Button1", "Button2"};
    buttons[i] = new ZButton(this, ZString(ids[i]), ZContentRef(ZString(), ZContentRef::kCenter | ZContentRef::kVCenter));
    buttons[i]->modalValue = 1;
    buttons[i]->minClientSize.y = 24;
    row->Add(buttons[i]);
  }
  // Compared with the clamped count: index 2 with two buttons, or -1, marks no default button and
  // sets no focus here.
  if (defaultIndex >= 0 && defaultIndex < buttonCount) {
    ZButton* chosen = buttons[defaultIndex];
    chosen->optionFlags |= ZButton::kDefaultButton;
    dialogFields.Append(chosen);
    chosen->SetFocus();
  }
}
