#include "library/gui/controls/ZEdit.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZFontFace.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZClipboard.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kEnd = 35,
                  kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46, kF1 = 112;
constexpr int32_t kInvert = 14;

struct AllFilter final : ZCharPredicate {
  bool Accept(char16_t) const override { return true; }
};
struct IntFilter final : ZCharPredicate {
  bool Accept(char16_t c) const override { return c == u'-' || (c >= u'0' && c <= u'9'); }
};
struct FloatFilter final : ZCharPredicate {
  bool Accept(char16_t c) const override { return c == u',' || c == u'.' || c == u'-' || (c >= u'0' && c <= u'9'); }
};

bool IsWordChar(char16_t c) {
  c = RemoveAccent(c);
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool SameNoCase(const ZString& a, const char* b) {
  const ZString other(b);
  return a.Length() == other.Length() && CompareTextNoCase(a, 0, other, 0, a.Length()) == 0;
}

// Characters of code 32 or less become blanks.
ZString ReplaceControlChars(const ZString& text) {
  std::u16string units;
  units.reserve(size_t(text.Length()));
  for (int32_t i = 0; i < text.Length(); ++i) units += text.At(i) <= 32 ? u' ' : text.At(i);
  return ZString(units.c_str(), int32_t(units.size()));
}

ZString Filtered(const ZString& text, const ZCharPredicate& filter) {
  std::u16string units;
  for (int32_t i = 0; i < text.Length(); ++i)
    if (filter.Accept(text.At(i))) units += text.At(i);
  return ZString(units.c_str(), int32_t(units.size()));
}

} // namespace

const ZCharPredicate& ZEdit::AllCharacters() {
  static const AllFilter filter;
  return filter;
}
const ZCharPredicate& ZEdit::IntegerCharacters() {
  static const IntFilter filter;
  return filter;
}
const ZCharPredicate& ZEdit::FloatCharacters() {
  static const FloatFilter filter;
  return filter;
}

ZEdit::ZEdit(ZControl* parentControl, const ZString& controlId, const ZString& text, bool withKeyboardButton)
    : ZControl(parentControl, controlId), text_(text), filter_(&AllCharacters()) {
  controlType = 17;
  layoutRatio.y = 0;
  SetFlag(kFlagTabStop, true);
  receiver_.owner = this;
  caretTimer.tickEvent.Subscribe(&receiver_, &Receiver::OnTick);
  vbar = new ZScrollBar(this, ZString("VScrollBar"), ZScrollBar::kVertical, 0, 100, 0, 10);
  hbar = new ZScrollBar(this, ZString("HScrollBar"), ZScrollBar::kHorizontal, 0, 100, 0, 10);
  for (ZScrollBar* bar : {vbar, hbar}) {
    bar->SetVisible(false);
    bar->SetFlag(kFlagTabStop, false);
    bar->changeEvent.Subscribe(&receiver_, &Receiver::OnBar);
  }
  (new ZSideLayout(this, ZSideLayout::kRight))->Add(vbar);
  (new ZSideLayout(this, ZSideLayout::kBottom))->Add(hbar);
  if (withKeyboardButton) {
    DrawKeyboardIcon(keyboardIcon_);
    keyboardButton_ = new ZButton(this, ZString("Key"), ZContentRef::FromImage(&keyboardIcon_, -1, 0));
    keyboardButton_->controlType = 1;
    keyboardButton_->SetFlag(kFlagTabStop, false);
    keyboardButton_->clickEvent.Subscribe(&receiver_, &Receiver::OnKeyButton);
    keyboardButton_->destroyEvent.Subscribe(&receiver_, &Receiver::OnKeyButtonGone);
    (new ZSideLayout(this, ZSideLayout::kRight))->Add(keyboardButton_);
  }
}

ZEdit::~ZEdit() {
  caretTimer.Stop();
  enterEvent.CancelPending();
  DeleteContextMenu();
  // The keyboard window lives under the module's root: it goes with the edit.
  if (ZOnScreenKeyboard* keys = keyboardWindow_) {
    keyboardWindow_ = nullptr;
    keys->destroyEvent.RemoveSubscriber(&receiver_);
    delete keys;
  }
  // The button shows the icon; it goes first (unless the children went already).
  if (ZButton* button = keyboardButton_) {
    keyboardButton_ = nullptr;
    button->destroyEvent.RemoveSubscriber(&receiver_);
    delete button;
  }
  keyboardIcon_.Clear();
}

void ZEdit::DrawKeyboardIcon(ZAlphaMask& mask) {
  mask.SetSize(ZPoint(19, 11));
  mask.Fill(0);
  // The case's outline, then three rows of keys: two of dots, a space bar below.
  for (int32_t x = 0; x < 19; ++x) *mask.MaskAt(x, 0) = *mask.MaskAt(x, 10) = 255;
  for (int32_t y = 0; y < 11; ++y) *mask.MaskAt(0, y) = *mask.MaskAt(18, y) = 255;
  for (int32_t x = 3; x <= 15; x += 3) *mask.MaskAt(x, 3) = 255;
  for (int32_t x = 4; x <= 14; x += 3) *mask.MaskAt(x, 5) = 255;
  for (int32_t x = 5; x <= 13; ++x) *mask.MaskAt(x, 7) = 255;
}

bool ZEdit::KeyboardFilter::Accepts(char16_t c) const { return edit_.filter_->Accept(c); }

uint8_t ZEdit::KeyboardFilter::GetCategoryFlags() const {
  // Bit 1 shows the letters, bit 2 the numbers.
  if (edit_.filter_ == &IntegerCharacters()) return 2;
  if (edit_.filter_ == &FloatCharacters()) return 6;
  return ZOnScreenKeyboard::kDefaultCategories;
}

void ZEdit::ShowKeyboard() {
  if (ZOnScreenKeyboard* previous = keyboardWindow_) {
    keyboardWindow_ = nullptr;
    previous->destroyEvent.RemoveSubscriber(&receiver_);
    delete previous;
  }
  keyboardWindow_ = ZOnScreenKeyboard::OpenWindow(*this, &keyboardFilter_, (options & kMultiLine) != 0);
  if (keyboardWindow_) keyboardWindow_->destroyEvent.Subscribe(&receiver_, &Receiver::OnKeyboardGone);
}

void ZEdit::ShowCaret() {
  caretShown = true;
  Invalidate();
  caretTimer.Start(kCaretPeriod);
}

void ZEdit::OnCaretTimer() {
  caretShown = !caretShown;
  InvalidateRect(clientRect);
  // Blinks without waiting for the next paint cycle.
  if (window && window->HasFlag(kFlagLayoutReady) && window->HasNativeWindow()) window->FlushInvalidation();
}

void ZEdit::OnScrollBar() {
  firstVisibleLine = vbar->position;
  horizontalScroll = hbar->position;
  Invalidate();
}

void ZEdit::UpdateScrollBars() {
  // Showing a bar lays the edit out again, which comes back here.
  if (updatingBars_) return;
  updatingBars_ = true;
  auto show = [](ZScrollBar* bar, bool on) {
    if (bar->IsVisible() != on) bar->SetVisible(on);
  };
  if (!(options & kMultiLine)) {
    show(vbar, false);
    show(hbar, false);
    updatingBars_ = false;
    return;
  }
  // A bar with nothing to scroll is hidden or disabled by its own setting (SetRange).
  const bool wraps = options & kWrapLines;
  show(hbar, !wraps);
  if (!wraps) {
    const ZRect r = GetTextRect();
    const int32_t page = std::max(1, std::min(widestLine + 1, r.right - r.left));
    hbar->SetRange(0, widestLine, std::clamp(horizontalScroll, 0, std::max(0, widestLine + 1 - page)), page, false);
    horizontalScroll = hbar->position;
  }
  show(vbar, true);
  const int32_t count = std::max(lines.Count(), 1);
  const int32_t page = std::max(1, std::min(count, visibleLines));
  vbar->SetRange(0, count - 1, std::clamp(firstVisibleLine, 0, count - page), page, false);
  firstVisibleLine = vbar->position;
  vbar->Invalidate();
  hbar->Invalidate();
  updatingBars_ = false;
}

int32_t ZEdit::CharAdvance(char16_t c) {
  ZFont* font = GetFont();
  if (!font || !font->Face) return 0;
  // Controls other than the tab take no room.
  if (c < 32 && c != 9) return 0;
  return font->Advance(c);
}

int32_t ZEdit::LineHeight() {
  ZFont* font = GetFont();
  return font && font->Face && font->Face->LineHeight > 0 ? font->Face->LineHeight : 1;
}

int32_t ZEdit::TextWidth(const ZString& text, int32_t start, int32_t count) {
  int64_t w = 0;
  const int32_t end = std::min(text.Length(), start + std::max(count, 0));
  for (int32_t i = std::max(start, 0); i < end; ++i) w += Advance(text.At(i));
  return int32_t(std::min<int64_t>(w, 2147483647));
}

int32_t ZEdit::WrapCount(const ZString& text, int32_t start, int32_t width) {
  int64_t x = 0;
  int32_t walked = 0, candidate = -1;
  const int32_t n = text.Length() - start;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = text.At(start + i);
    if (c == 10) {
      candidate = i + 1;
      walked = i + 1;
      break;
    }
    const int32_t a = Advance(c);
    if (x + a > width) break;
    x += a;
    walked = i + 1;
    if (c <= 32) candidate = i + 1;
  }
  int32_t count = walked;
  const bool stopped = walked < n || (walked > 0 && text.At(start + walked - 1) == 10);
  if (stopped && candidate > 0) count = candidate;
  // A line always takes a character, however narrow the edit.
  return std::max(count, n > 0 ? 1 : 0);
}

int32_t ZEdit::CharCountInWidth(const ZString& text, int32_t start, int32_t count, int32_t width) {
  int64_t x = 0;
  int32_t fits = 0;
  const int32_t end = std::min(text.Length(), start + std::max(count, 0));
  for (int32_t i = std::max(start, 0); i < end; ++i) {
    const char16_t c = text.At(i);
    if (c == 10) break;
    x += CharAdvance(c);
    if (x > width) break;
    ++fits;
  }
  return fits;
}

ZString ZEdit::GetDisplayText() const {
  if ((options & kMultiLine) || maskChar == 0) return text_;
  std::u16string masked(size_t(text_.Length()), maskChar);
  return ZString(masked.c_str(), int32_t(masked.size()));
}

void ZEdit::RebuildLines() {
  if (!(options & kMultiLine)) return;
  const ZString text = text_;
  lines.Clear();
  const ZRect r = GetTextRect();
  const int32_t w = int32_t(r.Width());
  if (w < 1) return;
  const int32_t n = text.Length();
  for (int32_t c = 0; c < 128; ++c) ascii_[c] = CharAdvance(char16_t(c));
  asciiCached_ = true;
  if (options & kWrapLines) {
    int32_t position = 0;
    while (position < n) {
      const int32_t start = position;
      const int32_t count = WrapCount(text, position, w - 1);
      position += count;
      const bool feed = text.At(position - 1) == 10;
      if (position >= n && feed) {
        lines.Append({start, count - 1});
        lines.Append({position, 0});
        break;
      }
      lines.Append({start, feed ? count - 1 : count});
    }
  } else {
    widestLine = 0;
    int32_t start = 0;
    auto add = [&](int32_t from, int32_t count) {
      widestLine = std::max(widestLine, TextWidth(text, from, count));
      lines.Append({from, count});
    };
    for (int32_t i = 0; i < n; ++i) {
      if (text.At(i) != 10) continue;
      add(start, i - start);
      start = i + 1;
    }
    if (start < n)
      add(start, n - start);
    else if (n > 0)
      lines.Append({n, 0});
  }
  if (lines.Count() == 0) lines.Append({0, 0});
  asciiCached_ = false;
  firstVisibleLine = std::clamp(firstVisibleLine, 0, lines.Count() - 1);
  visibleLines = std::max(1, int32_t(r.Height()) / LineHeight());
  UpdateScrollBars();
}

int32_t ZEdit::GetCursorLine() const {
  if (lines.Count() == 0) return -1;
  for (int32_t i = 0; i < lines.Count(); ++i)
    if (lines[i].start <= cursor && cursor - lines[i].start <= lines[i].length) return i;
  return lines.Count() - 1;
}

int32_t ZEdit::HitTest(int32_t x, int32_t y) {
  if (options & kCenterText) return cursor;
  const ZRect r = GetTextRect();
  if (options & kMultiLine) {
    if (lines.Count() == 0) return 0;
    const int32_t h = LineHeight();
    const int32_t line = std::clamp((y + h * firstVisibleLine - r.top) / h, 0, lines.Count() - 1);
    const Line& l = lines[line];
    return l.start + std::max(0, CharCountInWidth(text_, l.start, l.length, x + horizontalScroll - r.left));
  }
  const ZString shown = GetDisplayText();
  int32_t a = x - r.left;
  if (a >= 0) return horizontalScroll + CharCountInWidth(shown, horizontalScroll, shown.Length(), a);
  for (int32_t i = horizontalScroll - 1; i >= 1; --i) {
    a += CharAdvance(shown.At(i));
    if (a >= 0) return i;
  }
  return 0;
}

void ZEdit::SetText(const ZString& text) {
  // Exact: a text that differs only in accents is a new text.
  if (text == text_) return;
  text_ = text;
  const int32_t old = cursor;
  cursor = -1;
  SetCursorPos(old);
  RebuildLines();
  DropSelection();
  Invalidate();
}

void ZEdit::SetCursorPos(int32_t position) {
  position = std::clamp(position, 0, text_.Length());
  // Without a selection the anchor stays on the caret.
  if (selectionEnd < 0) selectionAnchor = position;
  if (position == cursor) return;
  cursor = position;
  Invalidate();
}

void ZEdit::SetSelection(int32_t anchor, int32_t end) {
  if (anchor == selectionAnchor && end == selectionEnd) return;
  selectionAnchor = anchor;
  selectionEnd = end;
  Invalidate();
}

bool ZEdit::GetSelection(int32_t& first, int32_t& last) const {
  if (selectionEnd < 0) return false;
  const int32_t top = std::max(text_.Length() - 1, 0);
  first = std::min(std::min(selectionAnchor, selectionEnd), top);
  last = std::min(std::max(selectionAnchor, selectionEnd) - 1, top);
  return last >= first;
}

void ZEdit::DropSelection() {
  if (selectionEnd >= 0) Invalidate();
  selectionEnd = -1;
  selectionAnchor = cursor;
}

void ZEdit::SetReadOnly(bool readOnly) {
  options = uint8_t(readOnly ? options | kReadOnly : options & ~kReadOnly);
  if (keyboardButton_) keyboardButton_->SetVisible(!readOnly);
}

void ZEdit::SetMaxLength(int32_t length) {
  if (length == maxLength) return;
  maxLength = std::max(length, 0);
  if (text_.Length() > maxLength) {
    text_.Delete(maxLength, text_.Length() - maxLength);
    cursor = std::min(cursor, text_.Length());
    DropSelection();
    RebuildLines();
    Invalidate();
  }
}

void ZEdit::SetFilter(const ZCharPredicate* filter) {
  if (!filter) filter = &AllCharacters();
  if (filter == filter_) return;
  filter_ = filter;
  Invalidate();
}

bool ZEdit::AcceptsTyped(char16_t c) const { return c > 31 && text_.Length() < maxLength && filter_->Accept(c); }

void ZEdit::EnsureCaretVisible() {
  if (!(options & kMultiLine) || lines.Count() == 0) return;
  const int32_t line = GetCursorLine();
  const int32_t top = firstVisibleLine, left = horizontalScroll;
  if (line < firstVisibleLine)
    firstVisibleLine = line;
  else if (line >= firstVisibleLine + visibleLines)
    firstVisibleLine = line - visibleLines + 1;
  if (!(options & kWrapLines)) {
    const int32_t x = TextWidth(text_, lines[line].start, cursor - lines[line].start);
    const int32_t w = int32_t(GetTextRect().Width());
    if (x < horizontalScroll)
      horizontalScroll = std::max(x, 0);
    else if (x >= horizontalScroll + w)
      horizontalScroll = x - w + 1;
  }
  if (top != firstVisibleLine || left != horizontalScroll) UpdateScrollBars();
  Invalidate();
}

void ZEdit::AfterEdit() {
  RebuildLines();
  EnsureCaretVisible();
  Invalidate();
  PostOnChange();
}

void ZEdit::InsertChar(char16_t c) {
  DeleteSelection();
  const char16_t unit[2] = {c, 0};
  const int32_t at = std::min(cursor, text_.Length());
  text_.Insert(at, ZString(unit, 1));
  cursor = at + 1;
  selectionAnchor = cursor;
  AfterEdit();
}

void ZEdit::DeleteSelection() {
  int32_t first = 0, last = 0;
  if (!GetSelection(first, last)) {
    selectionEnd = -1;
    return;
  }
  text_.Delete(first, last - first + 1);
  cursor = first;
  DropSelection();
  RebuildLines();
}

ZString ZEdit::ReadClipboard() { return ClipboardGetText(); }

void ZEdit::WriteClipboard(const ZString& text) { ClipboardCopyText(text); }

void ZEdit::CopyToClipboard() {
  int32_t first = 0, last = 0;
  if (!GetSelection(first, last)) return;
  try {
    WriteClipboard(text_.Mid(first, last - first + 1));
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage());
  }
}

void ZEdit::PasteFromClipboard() {
  try {
    ZString pasted = ReadClipboard();
    if (pasted.Length() > kMaxPaste) pasted = pasted.Mid(0, kMaxPaste);
    DeleteSelection();
    if (text_.Length() >= maxLength) return;
    if (!(options & kMultiLine)) pasted = ReplaceControlChars(pasted);
    pasted = Filtered(pasted, *filter_);
    const int32_t room = maxLength - text_.Length();
    if (pasted.Length() > room) pasted = pasted.Mid(0, room);
    const int32_t at = std::min(cursor, text_.Length());
    text_.Insert(at, pasted);
    cursor = at + pasted.Length();
    selectionAnchor = cursor;
    AfterEdit();
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage());
  }
}

void ZEdit::BuildContextMenu(ZMenu& menu) {
  const bool readOnly = IsReadOnly(), clipboard = (options & kClipboard) != 0, selection = HasSelection();
  auto add = [&](const char* text, int32_t icon, int32_t command, bool enabled) {
    auto* row = new ZPopupRow(ZString(text), icon, command, 0);
    row->SetEnabled(enabled);
    menu.AddRow(row);
  };
  add("Copy", 63, 0, clipboard && selection);
  if (!readOnly) {
    add("Paste", 64, 1, clipboard);
    add("Cut", 13, 2, selection);
    add("Clear", 50, 3, !text_.IsEmpty());
  }
  add("Select all", 49, 4, true);
}

void ZEdit::ShowContextMenu(ZMenu& menu) { menu.ShowModalNoLoop(); }

void ZEdit::Receiver::OnMenuRow(const ZPopupRowEvent& e) {
  if (e.row) owner->OnMenuCommand(e.row->command);
}

void ZEdit::DeleteContextMenu() {
  ZMenu* menu = contextMenu_;
  if (!menu) return;
  contextMenu_ = nullptr;
  menu->destroyEvent.RemoveSubscriber(&receiver_);
  delete menu;
}

void ZEdit::OnMenuCommand(int32_t command) {
  switch (command) {
  case 0: CopyToClipboard(); break;
  case 1: PasteFromClipboard(); break;
  case 2:
    if (IsReadOnly()) break;
    CopyToClipboard();
    if (HasSelection()) DeleteSelection();
    DropSelection();
    AfterEdit();
    break;
  case 3:
    if (IsReadOnly()) break;
    SetText(ZString());
    AfterEdit();
    break;
  case 4:
    selectionAnchor = 0;
    selectionEnd = 2147483647;
    Invalidate();
    break;
  default: break;
  }
}

void ZEdit::CopyStateTo(ZEdit& target) {
  target.SetText(text_);
  target.fontIndex = fontIndex;
  target.cursor = std::min(cursor, target.GetText().Length());
  target.selectionAnchor = selectionAnchor;
  target.selectionEnd = selectionEnd;
  target.maxLength = maxLength;
  target.filter_ = filter_;
  target.maskChar = maskChar;
  target.hintText = hintText;
  target.rows = rows;
  const uint8_t copied = kMultiLine | kWrapLines | kCenterText | kClipboard;
  const bool wrapChanged = ((target.options ^ options) & kWrapLines) != 0;
  target.options = uint8_t((target.options & ~copied) | (options & copied));
  if (wrapChanged) target.RebuildLines();
  target.minClientSize = minClientSize;
  target.Invalidate();
}

void ZEdit::OnKeyboardClosed(ZEdit& keyboardEdit) {
  keyboardEdit.CopyStateTo(*this);
  PostOnChange();
  enterEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
}

int32_t ZEdit::WordLeft(int32_t c) const {
  if (c < 2) return 0;
  for (int32_t p = c - 1; p >= 1; --p)
    if (text_.At(p - 1) <= 32) return p;
  return 0;
}

int32_t ZEdit::WordRight(int32_t c) const {
  const int32_t n = text_.Length();
  for (int32_t i = c + 1; i < n; ++i)
    if (text_.At(i) <= 32) return i;
  // No blank ahead: the end of the text, never one past it.
  return n;
}

int32_t ZEdit::LineStartColumnTarget(int32_t targetLine) {
  const int32_t line = GetCursorLine();
  if (line < 0) return cursor;
  const Line& from = lines[line];
  const Line& to = lines[targetLine];
  const int32_t x = TextWidth(text_, from.start, cursor - from.start);
  return to.start + CharCountInWidth(text_, to.start, to.length, x);
}

void ZEdit::FinishMove(bool shift) {
  if (shift) {
    if (selectionEnd != cursor) {
      selectionEnd = cursor;
      Invalidate();
    }
  } else {
    DropSelection();
  }
  EnsureCaretVisible();
}

int32_t ZEdit::ProcessEvent(ZInputEvent& event) {
  const bool readOnly = IsReadOnly(), multi = (options & kMultiLine) != 0;
  const bool ctrl = (event.keyState & KeyStateCtrl) != 0, shift = (event.keyState & KeyStateShift) != 0;
  const int32_t x = event.x - windowPos.x, y = event.y - windowPos.y;
  switch (event.kind) {
  case K::MouseLeftDown: {
    ShowCaret();
    cursor = std::clamp(HitTest(x, y), 0, text_.Length());
    if (shift)
      selectionEnd = cursor;
    else
      DropSelection();
    EnsureCaretVisible();
    Invalidate();
    return 1;
  }
  case K::MouseRightDown: return 1;
  case K::MouseRightUp: {
    // The edit keeps the menu until the next one; no modal loop waits for the choice.
    DeleteContextMenu();
    contextMenu_ = new ZMenu(this, ZString());
    contextMenu_->destroyEvent.Subscribe(&receiver_, &Receiver::OnMenuGone);
    BuildContextMenu(*contextMenu_);
    for (int32_t i = 0; i < contextMenu_->RowCount(); ++i)
      if (ZPopupRow* row = contextMenu_->GetRow(i)) row->firedEvent.Subscribe(&receiver_, &Receiver::OnMenuRow);
    ShowContextMenu(*contextMenu_);
    return 1;
  }
  case K::MouseLeftDoubleClick: {
    cursor = std::clamp(HitTest(x, y), 0, text_.Length());
    int32_t a = cursor, e = cursor;
    while (a > 0 && IsWordChar(text_.At(a - 1))) --a;
    while (e < text_.Length() && IsWordChar(text_.At(e))) ++e;
    selectionAnchor = a;
    selectionEnd = e;
    Invalidate();
    return 1;
  }
  case K::KeyDown: {
    const int32_t n = text_.Length();
    switch (event.key) {
    case kBackspace:
    case kDelete:
      if (readOnly) break;
      if (HasSelection()) {
        DeleteSelection();
      } else if (event.key == kBackspace && cursor > 0) {
        --cursor;
        text_.Delete(cursor, 1);
      } else if (event.key == kDelete && cursor < n) {
        text_.Delete(cursor, 1);
      }
      DropSelection();
      AfterEdit();
      return 1;
    case kTab:
      // Ctrl+Tab is the only way to type a tab; it obeys the length and the filter too.
      if (ctrl && !readOnly) {
        if (text_.Length() < maxLength && filter_->Accept(9)) InsertChar(9);
        return 1;
      }
      break;
    case kEnter:
      if (readOnly) break;
      if (multi) {
        if (text_.Length() < maxLength && filter_->Accept(10)) InsertChar(10);
        return 1;
      }
      if (enterEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0})) return 1;
      break;
    case kEscape: break;
    case kPageUp:
    case kPageDown:
    case kUp:
    case kDown: {
      if (!multi) break;
      const int32_t line = GetCursorLine();
      if (line >= 0) {
        const int32_t step = (event.key == kUp || event.key == kDown) ? 1 : visibleLines;
        const bool up = event.key == kUp || event.key == kPageUp;
        const int32_t target = up ? std::max(line - step, 0) : std::min(line + step, lines.Count() - 1);
        if (target != line) cursor = LineStartColumnTarget(target);
      }
      FinishMove(shift);
      return 1;
    }
    case kHome:
    case kEnd: {
      const int32_t line = multi ? GetCursorLine() : -1;
      if (line >= 0)
        cursor = event.key == kHome ? lines[line].start : lines[line].start + lines[line].length;
      else
        cursor = event.key == kHome ? 0 : n;
      FinishMove(shift);
      return 1;
    }
    case kLeft:
    case kRight: {
      const bool left = event.key == kLeft;
      if (!shift && HasSelection()) {
        cursor = left ? std::min(selectionAnchor, selectionEnd) : std::max(selectionAnchor, selectionEnd);
        cursor = std::clamp(cursor, 0, n);
      } else if (ctrl) {
        cursor = left ? WordLeft(cursor) : WordRight(cursor);
      } else {
        cursor = std::clamp(cursor + (left ? -1 : 1), 0, n);
      }
      FinishMove(shift);
      return 1;
    }
    case 'A':
      if (ctrl) {
        selectionAnchor = 0;
        cursor = n;
        selectionEnd = cursor;
        Invalidate();
      }
      return 1;
    case 'C':
      if (ctrl && (options & kClipboard)) CopyToClipboard();
      return 1;
    case 'V':
      if (ctrl && (options & kClipboard) && !readOnly) PasteFromClipboard();
      return 1;
    default:
      if (readOnly) break;
      return 1;
    }
    break;
  }
  case K::KeyUp:
    if (readOnly) break;
    if (event.key == kEnter) {
      if (multi || enterEvent.MayHaveSubscribers()) return 1;
      break;
    }
    if (event.key == kEscape) break;
    if (event.key == kUp || event.key == kDown) {
      if (multi) return 1;
      break;
    }
    if (event.key == kF1) break;
    return 1;
  case K::Char:
    if (!readOnly && AcceptsTyped(char16_t(event.character))) InsertChar(char16_t(event.character));
    return 1;
  case K::FocusGained: ShowCaret(); break;
  case K::FocusLost:
    caretShown = false;
    caretTimer.Stop();
    Invalidate();
    break;
  default: break;
  }
  return ZControl::ProcessEvent(event);
}

int32_t ZEdit::GetCursorAt(int32_t, int32_t, ZStyleCursor*&) { return 3; }

void ZEdit::ComputeGeometry() {
  ZControl::ComputeGeometry();
  const bool v = vbar->IsVisible(), h = hbar->IsVisible();
  RebuildLines();
  // A bar that came or went changes the text rectangle: once more with it.
  if (v != vbar->IsVisible() || h != hbar->IsVisible()) {
    ZControl::ComputeGeometry();
    RebuildLines();
  }
}

void ZEdit::Paint(ZControlDrawer& drawer) {
  const ZString shown = GetDisplayText();
  if (shown.IsEmpty()) DropSelection();
  ZFont* font = drawer.GetStdFont(-1);
  if (!font) return;
  const ZColor color = drawer.GetStdColor(textColorIndex);
  const ZRect r = GetTextRect();
  if (r.IsEmpty()) return;
  ZClipRectGuard clip(&drawer, r, true);
  if (clip.Empty) return;
  if (shown.IsEmpty() && !HasFocus()) {
    // An empty field without the focus shows its hint.
    if (!hintText.IsEmpty())
      if (ZFont* hintFont = drawer.GetStdFont(2))
        drawer.AlignedTextOut(hintFont, r.left, r.top, r.right, r.bottom, &hintText,
                              uint8_t((options & kCenterText) ? 0x19 : 0x18), color, 1);
    return;
  }
  const int32_t h = LineHeight();
  int32_t first = 0, last = -1;
  const bool selected = GetSelection(first, last);
  const uint8_t center = (options & kCenterText) ? 0x01 : 0x00;
  const bool caret = caretShown && !IsReadOnly();
  if (options & kMultiLine) {
    const int32_t left = r.left - horizontalScroll;
    int32_t top = r.top;
    for (int32_t i = firstVisibleLine; i < lines.Count() && top <= r.bottom; ++i, top += h) {
      const Line& l = lines[i];
      const ZString part = shown.Mid(l.start, l.length);
      drawer.AlignedTextOut(font, left, top, r.right, r.bottom, &part, uint8_t(0x10 | center), color, 1);
      if (selected && last >= l.start && first < l.start + std::max(l.length, 1)) {
        const int32_t a = std::max(first - l.start, 0), b = std::min(last - l.start, l.length - 1);
        if (b >= a) {
          const int32_t x0 = left + TextWidth(shown, l.start, a);
          drawer.FillRectangle(x0, top, x0 + TextWidth(shown, l.start + a, b - a + 1) - 1, top + h - 1,
                               ZColor::FromValue(0xFFFFFFFFu), kInvert);
        }
      }
      const int32_t column = cursor - l.start;
      if (caret && column >= 0 && (column <= l.length || i == lines.Count() - 1)) {
        const int32_t cx = left + TextWidth(shown, l.start, column);
        drawer.Line(ZPoint(cx, top), ZPoint(cx, top + h - 1), ZPen(ZColor::FromValue(0xFFFFFFFFu), 1, kInvert));
      }
    }
    return;
  }
  // Single line: scrolled by whole characters so the caret stays inside.
  int32_t s = horizontalScroll;
  const int32_t room = r.right - r.left;
  if (TextWidth(shown, 0, shown.Length()) < room) {
    s = 0;
  } else if (cursor < s) {
    s = std::max(cursor, 0);
  } else {
    while (s < shown.Length() && TextWidth(shown, s, cursor - s) > room) ++s;
  }
  if (s != horizontalScroll) {
    horizontalScroll = s;
    UpdateScrollBars();
  }
  const ZString visible = shown.Mid(s, shown.Length() - s);
  drawer.AlignedTextOut(font, r.left, r.top, r.right, r.bottom, &visible, uint8_t(0x18 | center), color, 1);
  if (selected) {
    const int32_t a = std::max(first - s, 0), b = std::max(last - s, 0);
    const int32_t x0 = r.left + TextWidth(visible, 0, a);
    drawer.FillRectangle(x0, r.top, x0 + TextWidth(visible, a, b - a + 1) - 1, r.bottom,
                         ZColor::FromValue(0xFFFFFFFFu), kInvert);
  }
  if (caret) {
    const int32_t cx = r.left + TextWidth(visible, 0, cursor - s);
    drawer.Line(ZPoint(cx, r.top), ZPoint(cx, r.bottom), ZPen(ZColor::FromValue(0xFFFFFFFFu), 1, kInvert));
  }
}

void ZEdit::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  auto flag = [&](const char* key, uint8_t mask) {
    if (!node.HasAttribute(key)) return;
    options = uint8_t(node.GetCachedAttribute().GetBool() ? options | mask : options & ~mask);
  };
  flag("wraplines", kWrapLines);
  if (node.HasAttribute("readonly")) SetReadOnly(node.GetCachedAttribute().GetBool());
  flag("multiline", kMultiLine);
  flag("centertext", kCenterText);
  if (node.HasAttribute("maxlength")) SetMaxLength(node.GetCachedAttribute().GetInt32());
  if (node.HasAttribute("text")) SetText(node.GetCachedAttribute().ToString());
  if (node.HasAttribute("cursorpos")) SetCursorPos(node.GetCachedAttribute().GetInt32());
  if (node.HasAttribute("showchar")) {
    const ZString mask = node.GetCachedAttribute().ToString();
    if (!mask.IsEmpty()) maskChar = mask.At(0);
  }
  int32_t anchor = selectionAnchor, end = selectionEnd;
  if (node.HasAttribute("selectionstart")) anchor = node.GetCachedAttribute().GetInt32();
  if (node.HasAttribute("selectionend")) end = node.GetCachedAttribute().GetInt32();
  SetSelection(std::clamp(anchor, 0, text_.Length()), std::clamp(end, -1, text_.Length()));
  if (node.HasAttribute("filter")) {
    const ZString name = node.GetCachedAttribute().ToString();
    SetFilter(SameNoCase(name, "int") ? &IntegerCharacters() : SameNoCase(name, "float") ? &FloatCharacters()
                                                                                      : &AllCharacters());
  }
}

bool ZEdit::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute("text", ZVariant::FromString(text_));
  return true;
}

void ZEdit::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  ZString text = text_;
  node.GetAttributeString(text, "text", text_);
  text_ = text;
  cursor = std::min(cursor, text_.Length());
  stateLoadedEvent.ExecuteImmediately({nullptr, this, 0});
}

void ZEdit::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  node.SetAttribute("controlname", ZVariant::FromString(ZString("Edit")));
  node.SetAttribute("control", ZVariant::FromString(ZString(
                                   "Edit control provides a standard way to specify any kind of text or numeric string. "
                                   "It can have a limited length or a limited set of allowed characters.")));
  for (const char* line :
       {"<control>Shift+arrows/Home/End</control> modifies selection.",
        "<control>Ctrl+C</control> copies the selected text to the system clipboard.",
        "<control>Ctrl+V</control> pastes text from the system clipboard replacing the selected text or inserting it "
        "at the current cursor position.",
        "<control>Ctrl+A</control> selects the whole text.",
        "<control>Ctrl+Tab</control> inserts a tabulation character. This combination is provided because the Tab key "
        "alone moves the keyboard focus to the next control."}) {
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
    item->SetValue(ZVariant::FromString(ZString(line)));
    node.AppendChild(item);
  }
}
