/*
 * Sends host keys to a window with a focused probe control and compares the events the probe
 * recorded with short texts such as "C:a K:65". A second test lets the probe accept one kind of
 * event at a time to check the returned 0 or 1.
 */
#include "plugin/editor/ZVSTKeyTranslation.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace K = ZInputEventKind;

namespace {

class ZVSTKeyTranslationTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 120);
    focused = window->Add(10, 10, 50, 50);
    window->Layout();
    // Events sent to the window reach the probe through the focus, so this must come before the
    // first key.
    focused->SetFocus();
  }
  void TearDown() override {
    // The window goes before the base class tears down the GUI it was made in.
    window.reset();
    ZGUITest::TearDown();
  }
  // The key and character events the focused control received, as "C:A K:65 U:65".
  std::string Received() {
    std::string out;
    for (const ZInputEvent& e : focused->events) {
      // Other kinds of events get no tag and are skipped, so focus or mouse traffic cannot disturb
      // the comparison.
      const char* tag = e.kind == K::Char ? "C:" : e.kind == K::KeyDown ? "K:" : e.kind == K::KeyUp ? "U:" : nullptr;
      if (!tag) continue;
      if (!out.empty()) out += ' ';
      out += tag;
      out += e.kind == K::Char ? std::string(1, char(e.character)) : std::to_string(e.key);
    }
    // Emptied after reading, since the table test runs all its cases on one window.
    focused->events.clear();
    return out;
  }
  std::unique_ptr<ZTestWindow> window;
  ZProbeControl* focused = nullptr;
};

TEST_F(ZVSTKeyTranslationTest, KeysBecomeTheEditorsCharacterAndKeyEvents) {
  struct Case {
    int32_t character;
    uint8_t virtualKey;
    uint8_t modifiers;
    bool down;
    const char* received;
  };
  const Case cases[] = {
      {'a', 0, KeyStateShift, true, "C:A K:65"},
      {'a', 0, 0, true, "C:a K:65"},
      {'A', 0, 0, true, "C:a K:65"},
      {'a', 0, 0, false, "U:65"},
      {'1', 0, KeyStateShift, true, "C:!"},
      {'0', 0, KeyStateShift, true, "C:)"},
      {'9', 0, KeyStateShift, true, "C:("},
      {'7', 0, 0, true, "C:7 K:55"},
      {'-', 0, 0, true, "C:-"},
      {13, 0, 0, true, "K:13"},
      {8, 0, 0, false, "U:8"},
      {0, 11, 0, true, "K:37"},   // left
      {0, 16, 0, true, "K:34"},   // page down
      {0, 19, 0, true, "K:13"},   // enter
      {0, 23, 0, false, "U:47"},  // help
      {0, 7, 0, true, "C: "},     // space: a character
      {0, 3, 0, true, ""},        // clear: not in the table
      {0, 60, 0, true, ""},       // a function key
      {0, 0, 0, true, ""},
  };
  for (const Case& c : cases) {
    ProcessVSTKeyDown(c.character, c.virtualKey, window.get(), c.down, c.modifiers, ZPoint(20, 20));
    // The message names the character, virtual key and modifiers, as the cases share this one
    // check.
    EXPECT_EQ(Received(), c.received) << c.character << "/" << int(c.virtualKey) << " shift " << int(c.modifiers);
  }
}

TEST_F(ZVSTKeyTranslationTest, TheAnswerSaysWhetherTheEditorTookTheKey) {
  // Virtual key 200 is outside the table, so nothing is sent.
  EXPECT_EQ(ProcessVSTKeyDown(0, 200, window.get(), true, 0, ZPoint()), 0);
  EXPECT_EQ(ProcessVSTKeyDown('a', 0, nullptr, true), 0);
  // From here the probe accepts key presses: virtual key 11 becomes key 37 and is answered with 1.
  focused->handleKind = K::KeyDown;
  EXPECT_EQ(ProcessVSTKeyDown(0, 11, window.get(), true, 0, ZPoint()), 1);
  EXPECT_EQ(ProcessVSTKeyDown(0, 5, window.get(), false, 0, ZPoint()), 0);
  // A handled character counts even when its key code is not taken.
  focused->handleKind = K::Char;
  // Shift+1 sends "!" and no key event, so the answer rests on the character alone.
  EXPECT_EQ(ProcessVSTKeyDown('1', 0, window.get(), true, KeyStateShift, ZPoint()), 1);
  // Here a key event for 66 follows the character and is refused, yet the answer stays 1.
  EXPECT_EQ(ProcessVSTKeyDown('b', 0, window.get(), true, 0, ZPoint()), 1);
}

} // namespace
