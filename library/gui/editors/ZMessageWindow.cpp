/*
 * Builds a modal window with a message above a row of buttons and reports which button ended it.
 * The main constructor measures the message to fix its size, then creates the buttons, whose modal
 * results are offset by kFirstButton. Run takes that offset off again, so the two must stay in
 * step. The second constructor turns plain text into content, delegates to the first and then
 * overwrites the button results.
 */
#include "library/gui/editors/ZMessageWindow.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/ZToolWindowParents.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZContent.h"

#include <algorithm>

ZMessageWindow::ZMessageWindow(ZControl* parent, const ZString& title, const ZContentRef& message,
                               const ZString* buttonCaptions, int32_t count, int32_t defaultButton)
    : ZControl(ZToolWindowParent(parent), ZString("MessageWindow")), buttonCount(count), defaultIndex(defaultButton) {
  // 1.
  CreateAsWindow(ZToolWindowOwner(parent), title, false, ZPoint(0, 0), ZPoint(1, 1), false);
  // 2. A private copy whose single centred line may wrap.
  ZContentRef content = message;
  ZContent* c = content.MakePrivate();
  // Only this exact pair of flags is relaxed; other combinations stay as given. The change is made
  // on the private copy, so the caller's content keeps its flags.
  if (c->TextFlags == (ZContentRef::kSingleLine | ZContentRef::kVCenter)) c->TextFlags = ZContentRef::kVCenter;
  info = new ZStatic(this, ZString("Info"), ZString());
  info->SetContent(content);
  info->layoutBorder = ZPoint(10, 10);
  int32_t width = 0, height = 0;
  {
    ZMeasuringDrawer measure(info);
    c->GetSize(content, measure.Get(), width, height);
    const int32_t wrap = measure.Get() ? measure.Get()->ScaleX(kWrapWidth) : kWrapWidth;
    // Unscaled, a natural width of 90 becomes 150, 400 stays and 2000 becomes 800. The height is
    // asked for afterwards because it depends on where the text wraps at this width.
    width = std::max(kMinimalWidth, std::min(width, wrap));
    height = c->GetHeightForWidth(content, measure.Get(), width, nullptr);
  }
  info->sizeFromContent = 0;
  info->minClientSize = ZPoint(width, height);
  SetClientControl(info);
  // 3.
  auto* row = new ZSideLayout(this, ZSideLayout::kBottom);
  for (int32_t i = 0; i < buttonCount; ++i) {
    ZString buttonId("Button");
    buttonId.Append(ZString::Int(i));
    auto* button = new ZButton(this, buttonId,
                               ZContentRef(buttonCaptions[i], ZContentRef::kSingleLine | ZContentRef::kVCenter));
    // Button 2 closes with 18. Results below 16 stay free for other ways of closing, which Run
    // reports as -1.
    button->modalValue = kFirstButton + i;
    button->minClientSize.y = 24;
    row->Add(button);
    buttons.push_back(button);
  }
  // 4.
  if (defaultButton >= 0 && defaultButton < buttonCount) {
    ZButton* chosen = buttons[size_t(defaultButton)];
    chosen->optionFlags |= ZButton::kDefaultButton;
    dialogFields.Append(chosen);
    chosen->SetFocus();
  }
}

// A "<" anywhere makes the whole message mark-up. The plain form has no single-line flag, so it
// can wrap without the constructor's adjustment.
ZContentRef ZMessageWindow::MessageContent(const ZString& message) {
  ZContentRef content;
  if (message.Find(ZString("<"), 0) >= 0) {
    content = ZContentRef(ZString(), 0);
    content.MakePrivate()->SetMarkup(message);
  } else {
    content = ZContentRef(message, ZContentRef::kVCenter);
  }
  return content;
}

namespace {
// One empty caption for each button the clamp below allows; a higher limit needs more entries, as
// the other constructor reads one per button.
const ZString kNoCaptions[3];
} // namespace

ZMessageWindow::ZMessageWindow(ZControl* parent, const ZString& title, const ZString& message, int32_t count,
                               int32_t defaultButton)
    : ZMessageWindow(parent, title, MessageContent(message), kNoCaptions, std::clamp(count, 1, 3), defaultButton) {
  // With this result Run computes 1 - 16 = -15 and answers -1, so a caller who wants an index from
  // Run must set results from kFirstButton upwards.
  for (ZButton* b : buttons) b->modalValue = 1;
}

ZMessageWindow::~ZMessageWindow() = default;

int32_t ZMessageWindow::Run() {
  // Lives until Run returns, so it covers the whole modal loop.
  ZCursorOverrideGuard normalCursors;
  const int32_t result = ShowModal() - kFirstButton;
  return result >= 0 && result < int32_t(buttons.size()) ? result : -1;
}
