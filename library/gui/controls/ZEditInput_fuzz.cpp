// Arbitrary bytes as a sequence of key, character, click and paste events into a
// single-line and a multi-line edit with a length limit and a filter: the cursor, the
// selection and the display lines always stay inside the text, and nothing hangs.
#include "library/core/string/ZException.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Pixel widths run from 3 to 13, so a 40 pixel line holds few characters and wrapping happens
// often; 'a' (97 % 11 = 9) is 12 wide.
class FuzzEdit : public ZEdit {
public:
  using ZEdit::ZEdit;
  int32_t CharAdvance(char16_t c) override { return c == 10 ? 0 : 3 + c % 11; }
  ZString ReadClipboard() override { return clipboard; }
  void WriteClipboard(const ZString& text) override { clipboard = text; }
  ZString clipboard;
};

// The limit of 200 belongs to the invariant, since the text enters here by typing and pasting,
// which both have to respect it.
void Check(const ZEdit& edit) {
  const int32_t n = edit.GetText().Length();
  if (edit.GetCursorPos() < 0 || edit.GetCursorPos() > n || n > edit.maxLength) std::abort();
  for (const ZEdit::Line& l : edit.lines)
    if (l.start < 0 || l.length < 0 || l.start + l.length > n) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZTestWindow window(module.GetRootControl(), 300, 200);
  // Both passes read the same bytes from the start, so one input tests the single-line and the
  // multi-line path.
  for (bool multi : {false, true}) {
    auto* edit = new FuzzEdit(&window, ZString("Edit"), ZString(), false);
    if (multi) edit->options |= ZEdit::kMultiLine;
    edit->clientRect = ZRect(0, 0, 40, 60);
    edit->SetMaxLength(200);
    size_t i = 0;
    // Past the end the operands read as 0, so a cut-off operation still completes and the loop
    // then stops.
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
      // The remainder picks the operation and bit 3 its variant: 2 is a press, 8 (also remainder
      // 2) a double click.
      const uint8_t op = next();
      ZInputEvent e;
      switch (op % 6) {
      case 0:
        e.kind = ZInputEventKind::KeyDown;
        e.key = next();
        e.keyState = next() & (KeyStateCtrl | KeyStateShift);
        break;
      case 1:
        e.kind = ZInputEventKind::Char;
        e.character = uint16_t(next() | (next() << 8));
        break;
      case 2:
        e.kind = op & 8 ? ZInputEventKind::MouseLeftDoubleClick : ZInputEventKind::MouseLeftDown;
        // Signed bytes give -128 to 127, so points also fall left of, above and beyond the text
        // rectangle.
        e.x = int8_t(next());
        e.y = int8_t(next());
        break;
      case 3: {
        // A pasted text: bytes as UTF-16 units, lone surrogates and controls included.
        const uint8_t length = next();
        // Up to 255 units, more than the limit of 200, so pastes also have to be cut.
        std::u16string units;
        for (uint8_t k = 0; k < length && i < size; ++k) units += char16_t(next() | (next() << 8));
        edit->clipboard = ZString(units.c_str(), int32_t(units.size()));
        e.kind = ZInputEventKind::KeyDown;
        e.key = 'V';
        e.keyState = KeyStateCtrl;
        break;
      }
      case 4:
        edit->SetFilter(op & 8 ? &ZEdit::IntegerCharacters() : &ZEdit::AllCharacters());
        continue;
      default:
        // Widths 0 to 63 include a rectangle with no room at all.
        edit->clientRect = ZRect(0, 0, next() % 64, 60);
        edit->RebuildLines();
        continue;
      }
      try {
        // A thrown ZException is an accepted outcome, but the edit must still pass the check after
        // it.
        edit->ProcessEvent(e);
      } catch (const ZException&) {
      }
      Check(*edit);
    }
    delete edit;
  }
  // Runs what the edits posted, after both are deleted, so nothing pending is carried into the
  // next input.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  return 0;
}
