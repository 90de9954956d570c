// ZEdit.h
//
// The text entry control ("edit", "multilineedit", control type 17): single- or
// multi-line text with a caret, a selection, an optional maximum length, a character
// filter ("int", "float"), a mask character for hidden single-line input and clipboard
// keys. Multi-line text is laid out in display lines, wrapped at blanks by default. Every
// user edit posts the change event; Enter in a single-line edit posts the enter event.
//
//   auto* name = new ZEdit(panel, "Name", ZString("Preset 1"), false);
//   name->SetMaxLength(32);
//   name->enterEvent.Subscribe(&panel, &Panel::OnNameEntered);
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZOnScreenKeyboard.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/window/ZTimer.h"

class ZButton;
class ZCharPredicate;
class ZMenu;
struct ZPopupRowEvent;
class ZScrollBar;
struct ZClickEventInfo;

class ZEdit : public ZControl {
public:
  enum : uint8_t { kWrapLines = 0x01, kReadOnly = 0x02, kMultiLine = 0x04, kCenterText = 0x08, kClipboard = 0x10 };
  static constexpr int32_t kMaxPaste = 65536;
  struct Line {
    int32_t start;
    int32_t length;
  };

  ZEdit(ZControl* parent, const ZString& id, const ZString& text, bool withKeyboardButton);
  ~ZEdit() override;

  const ZString& GetText() const { return text_; }
  // A different text (compared exactly) replaces the text without a change event.
  void SetText(const ZString& text);
  void SetCursorPos(int32_t position);
  int32_t GetCursorPos() const { return cursor; }
  void SetSelection(int32_t anchor, int32_t end);
  bool HasSelection() const { return selectionEnd >= 0; }
  // The first and last selected index (each at most length - 1); false without a selection.
  bool GetSelection(int32_t& first, int32_t& last) const;
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return (options & kReadOnly) != 0; }
  void SetMaxLength(int32_t length);
  void SetFilter(const ZCharPredicate* filter);
  const ZCharPredicate* GetFilter() const { return filter_; }

  // The filters of "filter": everything, "int" ('-' and digits), "float" (also ',' '.').
  static const ZCharPredicate& AllCharacters();
  static const ZCharPredicate& IntegerCharacters();
  static const ZCharPredicate& FloatCharacters();

  // Editing: the user's operations (each posts the change event where it edits).
  void InsertChar(char16_t c);
  void DeleteSelection();
  void CopyToClipboard();
  void PasteFromClipboard();
  // The context menu's rows: "Copy" (0), "Paste" (1), "Cut" (2), "Clear" (3) and
  // "Select all" (4); a read-only edit offers only Copy and Select all.
  void BuildContextMenu(ZMenu& menu);
  void OnMenuCommand(int32_t command);
  // The context menu the edit keeps until the next one (null: none shown yet).
  ZMenu* GetContextMenu() const { return contextMenu_; }
  // This edit's settings and text into another edit (the read-only option stays).
  void CopyStateTo(ZEdit& target);
  // The on-screen keyboard's edit closed: its text and settings come back, then the
  // change and the enter event are posted.
  void OnKeyboardClosed(ZEdit& keyboardEdit);
  // The keyboard button's click: a keyboard window (replacing the one opened before) with
  // a copy of this edit, placed next to it; the copy has the focus.
  void ShowKeyboard();
  // The last keyboard window opened (null: none, or it is gone).
  ZOnScreenKeyboard* GetKeyboardWindow() const { return keyboardWindow_; }
  // The button "Key" at the right side (null: made without one).
  ZButton* GetKeyboardButton() const { return keyboardButton_; }
  // Whether a typed character goes in: above 31, room left and the filter's yes.
  bool AcceptsTyped(char16_t c) const;

  // Layout: the display lines of a multi-line edit (at least one line once the text
  // rectangle has a width), the cursor's line, the character under a point.
  void RebuildLines();
  int32_t GetCursorLine() const;
  // Scrolls a multi-line edit so the caret's line (and, without wrapping, its column) shows.
  void EnsureCaretVisible();
  // The bars' ranges, pages and positions from the lines (a single-line edit has none).
  void UpdateScrollBars();
  // A bar moved: the first visible line and the horizontal scroll follow it.
  void OnScrollBar();
  // A blink: the caret shown or hidden, repainted at once.
  void OnCaretTimer();
  int32_t HitTest(int32_t x, int32_t y);
  // The text as shown: masked in a single-line edit with a mask character.
  ZString GetDisplayText() const;
  virtual ZRect GetTextRect() const { return clientRect; }
  // How many characters from `start` fit a line `width` wide when lines break after
  // blanks (at least one: a line always makes progress); and how many whole characters
  // fit `width` regardless of words, up to a line feed.
  int32_t WrapCount(const ZString& text, int32_t start, int32_t width);
  int32_t CharCountInWidth(const ZString& text, int32_t start, int32_t count, int32_t width);
  int32_t TextWidth(const ZString& text, int32_t start, int32_t count);
  int32_t LineHeight();

  void LoadAttributes(ZXMLNode& node) override;
  // The preferred height: `rows` text lines.
  void GetPlasticBase(int32_t& width, int32_t& height) override {
    width = 0;
    height = rows * LineHeight();
  }
  void GetResizable(uint8_t& directions) override { directions = (options & kMultiLine) ? 3 : 1; }
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  void GetHelpText(ZXMLNode& node) override;

  ZInlineArray<Line, 0> lines;
  int32_t cursor = 0;
  int32_t horizontalScroll = 0;
  int32_t firstVisibleLine = 0;
  int32_t visibleLines = 1;
  int32_t widestLine = 0;
  bool caretShown = false;
  int32_t selectionAnchor = 0;
  int32_t selectionEnd = -1;
  int32_t maxLength = 2147483647;
  char16_t maskChar = 0;
  ZString hintText;
  int32_t rows = 1;
  int32_t textColorIndex = 0;
  uint8_t options = kWrapLines | kClipboard;
  ZEventT<ZControlEventInfo> enterEvent;
  ZScrollBar* vbar = nullptr;
  ZScrollBar* hbar = nullptr;
  // Blinks the caret every 200 ms between a focus gain (or a press) and the focus loss.
  ZTimer caretTimer;
  static constexpr uint32_t kCaretPeriod = 200;

protected:
  // A character's advance in pixels (the control's font); tests give fixed widths.
  virtual int32_t CharAdvance(char16_t c);
  // The system clipboard's text, and a new text for it; failures throw ZException.
  virtual ZString ReadClipboard();
  virtual void WriteClipboard(const ZString& text);
  // Shows the context menu without a modal loop (ZMenu::ShowModalNoLoop); a chosen row
  // runs its command later, from the GUI queue.
  virtual void ShowContextMenu(ZMenu& menu);

private:
  void DropSelection();
  void AfterEdit();
  // The cursor moved by a key: Shift extends the selection, else a selection is dropped.
  void FinishMove(bool shift);
  int32_t LineStartColumnTarget(int32_t targetLine);
  int32_t WordLeft(int32_t c) const;
  int32_t WordRight(int32_t c) const;

  // ASCII advances taken once per line building (the font does not change meanwhile).
  int32_t Advance(char16_t c) { return c < 128 && asciiCached_ ? ascii_[c] : CharAdvance(c); }

  struct Receiver : ZEventReceiver {
    ZEdit* owner = nullptr;
    void OnBar(const ZControlEventInfo&) { owner->OnScrollBar(); }
    void OnTick(const ZTimerTick&) { owner->OnCaretTimer(); }
    void OnKeyButton(const ZClickEventInfo&) { owner->ShowKeyboard(); }
    void OnKeyboardGone(const ZControlEventInfo&) { owner->keyboardWindow_ = nullptr; }
    // A parent's DestroyChildren deletes the button before the edit itself.
    void OnKeyButtonGone(const ZControlEventInfo&) { owner->keyboardButton_ = nullptr; }
    void OnMenuRow(const ZPopupRowEvent& e);
    void OnMenuGone(const ZControlEventInfo&) { owner->contextMenu_ = nullptr; }
  };
  void DeleteContextMenu();
  // The edit's filter as the keyboard reads it: its test, and the panels of its classes.
  class KeyboardFilter : public ZOnScreenKeyboardFilter {
  public:
    explicit KeyboardFilter(const ZEdit& edit) : edit_(edit) {}
    bool Accepts(char16_t c) const override;
    uint8_t GetCategoryFlags() const override;

  private:
    const ZEdit& edit_;
  };
  void ShowCaret();
  static void DrawKeyboardIcon(ZAlphaMask& mask);

  Receiver receiver_;
  KeyboardFilter keyboardFilter_{*this};
  // A keyboard symbol, 19 x 11.
  ZAlphaMask keyboardIcon_;
  ZButton* keyboardButton_ = nullptr;
  ZOnScreenKeyboard* keyboardWindow_ = nullptr;
  ZMenu* contextMenu_ = nullptr;
  bool updatingBars_ = false;
  ZString text_;
  const ZCharPredicate* filter_;
  int32_t ascii_[128] = {};
  bool asciiCached_ = false;
};
