/*
 * Runs the keyboard in a test window. The first suite checks the navigation built for each kind,
 * the zoom limits and the step buttons; the second lays out and renders keyboards, then reads key
 * rectangles, pixels, event counts and scroll positions. Key rectangles exist from the first paint
 * on, so a test renders before it aims at a key, and posted events show in the counters after the
 * queue is flushed.
 */
#include "library/gui/controls/ZPianoKeyboard.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"

#include <gtest/gtest.h>

namespace {

class ZPianoKeyboardTest : public ZControlPaintTest {};

TEST_F(ZPianoKeyboardTest, KindsChooseTheNavigation) {
  const struct {
    int32_t kind;
    bool zoomer, buttons;
    // The flags add up from 0x08, set for each kind: 0x04 more without navigation, 0x20 more with
    // a zoomer.
    uint8_t flags;
  } cases[] = {{ZPianoKeyboard::kNoNavigation, false, false, 0x0C},
               {ZPianoKeyboard::kStepButtons, false, true, 0x08},
               {ZPianoKeyboard::kZoomer, true, false, 0x28},
               {ZPianoKeyboard::kZoomerAlternative, true, false, 0x28}};
  for (const auto& c : cases) {
    auto* piano = new ZPianoKeyboard(window.get(), ZString("Piano"), c.kind);
    EXPECT_EQ(piano->Zoomer != nullptr, c.zoomer) << c.kind;
    EXPECT_EQ(piano->LeftButton != nullptr && piano->RightButton != nullptr, c.buttons) << c.kind;
    EXPECT_EQ(piano->NavigationFlags, c.flags) << c.kind;
    EXPECT_EQ(piano->KeyCount, 128);
    EXPECT_EQ(piano->OctavesShown, 1);
    EXPECT_EQ(piano->BoundNote, -1);
  }
}

TEST_F(ZPianoKeyboardTest, ZoomStaysBetweenOneAndSixteenOctavesAndSetsTheZoomerRange) {
  auto* piano = new ZPianoKeyboard(window.get(), ZString("Piano"), ZPianoKeyboard::kZoomer);
  piano->PlaceInRect(ZRect(0, 0, 223, 59));
  Layout();
  piano->ZoomOut();
  EXPECT_EQ(piano->OctavesShown, 1);
  piano->ZoomIn();
  EXPECT_EQ(piano->OctavesShown, 2);
  // The range stays at the one-octave width, 14336 / 12 = 1194, while the visible length halves at
  // two octaves.
  EXPECT_DOUBLE_EQ(piano->Zoomer->rangeMax, double(112 * 128 / 12));
  EXPECT_DOUBLE_EQ(piano->Zoomer->GetLength(), double(piano->GetWidth()) / 2.0);
  // From 2 octaves, 14 calls reach 16 and the other six change nothing.
  for (int i = 0; i < 20; ++i) piano->ZoomIn();
  EXPECT_EQ(piano->OctavesShown, 16);
  // A zoom request of the zoomer reaches the keyboard.
  piano->Zoomer->ZoomOut(true, true);
  EXPECT_EQ(piano->OctavesShown, 15);
}

TEST_F(ZPianoKeyboardTest, StepButtonsMoveBy55PixelsAtScaleOne) {
  auto* piano = new ZPianoKeyboard(window.get(), ZString("Piano"), ZPianoKeyboard::kStepButtons);
  // Set directly, since SetScroll needs a view width: the limit here is 1194 - 200 = 994, far from
  // the steps.
  piano->clientRect = ZRect(0, 0, 199, 59);
  piano->OnStepButton(piano->RightButton);
  piano->OnStepButton(piano->RightButton);
  EXPECT_EQ(piano->ScrollPosition, 110);
  piano->OnStepButton(piano->LeftButton);
  EXPECT_EQ(piano->ScrollPosition, 55);
  // Never before the first key.
  piano->OnStepButton(piano->LeftButton);
  piano->OnStepButton(piano->LeftButton);
  EXPECT_EQ(piano->ScrollPosition, 0);
  piano->OnStepButton(piano);  // no step property: nothing
  EXPECT_EQ(piano->ScrollPosition, 0);
}

} // namespace

namespace {

namespace K = ZInputEventKind;

class ZPianoKeysTest : public ZControlPaintTest {
protected:
  // Places the keyboard, sets its key count before the layout, and renders, because Paint is what
  // fills the key rectangles. The counters go on counting when a test makes a second keyboard.
  ZPianoKeyboard& Make(int32_t kind, int32_t keys, int32_t width, int32_t height) {
    piano = ZPlaceFixed(new ZPianoKeyboard(window.get(), ZString("Piano"), kind), 0, 0, width, height);
    piano->KeyCount = keys;
    changes.Watch(piano);
    piano->clickEvent.Subscribe(&clicks, &ZChangeCounter::OnChange);
    Layout();
    Render();
    return *piano;
  }
  // Works for white keys; a black key's lower part is an empty rectangle.
  ZPoint LowerCentre(int32_t key) {
    const ZRect& r = piano->LowerKeys[size_t(key)];
    return ZPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Flush() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  // Calls ProcessEvent directly to see its return value, with the point given in window
  // coordinates 10 pixels inside the control.
  int32_t Wheel(int32_t delta, uint8_t keys) {
    ZInputEvent e;
    e.kind = K::MouseWheel;
    e.wheelDelta = delta;
    e.keyState = keys;
    e.x = piano->windowPos.x + 10;
    e.y = piano->windowPos.y + 10;
    return piano->ProcessEvent(e);
  }

  ZPianoKeyboard* piano = nullptr;
  ZChangeCounter changes;
  ZChangeCounter clicks;
};

TEST_F(ZPianoKeysTest, AFixedKeyboardSpreadsEveryKeyOverItsWidthAndNeverScrolls) {
  Make(ZPianoKeyboard::kNoNavigation, 128, 298, 80);
  const ZRect& c = piano->clientRect;
  ASSERT_EQ(piano->UpperKeys.size(), 128u);
  EXPECT_EQ(piano->UpperKeys[0].left, c.left);
  EXPECT_EQ(piano->LowerKeys[0].left, c.left);
  // The keys run on without overlapping up to the right edge.
  int32_t right = c.left - 1;
  for (int32_t k = 0; k < 128; ++k) {
    const ZRect& u = piano->UpperKeys[size_t(k)];
    // The keyboard is squeezed to about a quarter of its 1194 pixels, where the two pixels from
    // edge 110 to the next octave at 112 shrink to about half a pixel, so the octaves join
    // closely.
    EXPECT_EQ(u.left, right + 1) << k;
    EXPECT_GE(u.right, u.left) << k;
    // Semitones 4 and 11 stop one pixel short, which is added back before the next key is
    // compared.
    right = u.right + ((k % 12 == 4 || k % 12 == 11) ? 1 : 0);
  }
  EXPECT_NEAR(piano->LowerKeys[127].right, c.right, 1);
  EXPECT_EQ(Wheel(-120, 0), 1);
  EXPECT_EQ(piano->ScrollPosition, 0);
}

TEST_F(ZPianoKeysTest, WhiteKeysLeaveGapsAndBlackKeysHaveNoLowerPart) {
  Make(ZPianoKeyboard::kStepButtons, 24, 250, 60);
  for (int32_t k = 0; k < 24; ++k) {
    const ZRect& l = piano->LowerKeys[size_t(k)];
    if (ZPianoKeyboard::IsBlack(k)) {
      EXPECT_EQ(l, ZRect(0, 0, -1, -1)) << k;
      continue;
    }
    EXPECT_EQ(l.top, piano->UpperKeys[size_t(k)].bottom + 1) << k;
  }
  // C ends at 15 - 1, D starts after C#'s lower edge 15.
  const int32_t start = piano->LowerKeys[0].left;
  EXPECT_EQ(piano->LowerKeys[0].right, start + 14);
  EXPECT_EQ(piano->LowerKeys[2].left, start + 16);
  // Semitone 0 ends at upper edge 9, so semitone 1 runs from 10 to its own edge 19.
  EXPECT_EQ(piano->UpperKeys[1], ZRect(start + 10, piano->UpperKeys[0].top, start + 19, piano->UpperKeys[0].bottom));
}

TEST_F(ZPianoKeysTest, CKeysTurnGreyAboveTwelveKeys) {
  struct Case {
    int32_t keys;
    uint32_t c, d;
  } cases[] = {{12, 0xF0F0F0u, 0xF0F0F0u}, {24, 0xB4B4B4u, 0xF0F0F0u}};
  for (const Case& k : cases) {
    window->DestroyChildren(0);
    Make(ZPianoKeyboard::kStepButtons, k.keys, 250, 60);
    const ZRect& c = piano->LowerKeys[0];
    const ZRect& d = piano->LowerKeys[2];
    // A lower part's gradient starts from the plain key colour at its top row: 180 is 0xB4 and 240
    // is 0xF0.
    EXPECT_EQ(Pixel(c.left + 2, c.top), k.c) << k.keys;
    EXPECT_EQ(Pixel(d.left + 2, d.top), k.d) << k.keys;
    // The gap between two white keys shows the background.
    EXPECT_EQ(Pixel(c.right + 1, c.top + 2), 0x303030u) << k.keys;
  }
}

TEST_F(ZPianoKeysTest, OctaveLabelsRunFromCMinusOneToCNine) {
  Make(ZPianoKeyboard::kStepButtons, 128, 290, 80);
  // 128 keys make ten full octaves and eight more keys, so the octaves are 0 to 10.
  for (int32_t o = 0; o <= 10; ++o)
    EXPECT_EQ(piano->OctaveLabel(o), ZFormatter(ZString("C{0}")).Arg(o - 1).GetResult()) << o;
  std::vector<ZString> names{ZString("Low"), ZString("High")};
  piano->OctaveLabels = &names;
  EXPECT_EQ(piano->OctaveLabel(1), ZString("High"));
  // Past the end of the names the default returns: -1 + 2 = 1.
  EXPECT_EQ(piano->OctaveLabel(2), ZString("C1"));
  piano->OctaveLabels = nullptr;
  // The label strip below the first octave is dark.
  Render("piano_labels");
  EXPECT_EQ(Pixel(piano->LowerKeys[0].left + 1, piano->clientRect.bottom - 1), 0x141414u);
}

TEST_F(ZPianoKeysTest, AClickOnTheBoundNotePostsOnlyTheClickEvent) {
  Make(ZPianoKeyboard::kStepButtons, 24, 250, 60);
  // SetNote posts no change event, so the counts start at 0.
  piano->SetNote(14, false);
  Flush();
  // Counts are cumulative. Key 14 is already the note, so it adds a click alone, as does the gap;
  // keys 16 and 0 add both.
  struct Case {
    int32_t key;  // -1: a gap between two white keys
    int32_t note, changes, clicks;
  } cases[] = {{14, 14, 0, 1}, {16, 16, 1, 2}, {-1, 16, 1, 3}, {0, 0, 2, 4}};
  for (const Case& c : cases) {
    ZPoint p = c.key >= 0 ? LowerCentre(c.key) : ZPoint(piano->LowerKeys[0].right + 1, LowerCentre(0).y);
    SendMouse(piano, K::MouseLeftDown, p.x, p.y, KeyStateLeft);
    SendMouse(piano, K::MouseLeftUp, p.x, p.y);
    Flush();
    EXPECT_EQ(piano->GetNote(), c.note) << c.key;
    EXPECT_EQ(changes.changes, c.changes) << c.key;
    EXPECT_EQ(clicks.changes, c.clicks) << c.key;
  }
}

TEST_F(ZPianoKeysTest, AMarksArrayTogglesTheClickedKey) {
  Make(ZPianoKeyboard::kStepButtons, 24, 250, 60);
  std::vector<uint8_t> marks(24, 0);
  piano->Marks = &marks;
  const ZPoint p = LowerCentre(4);
  piano->ClickAt(p.x, p.y);
  EXPECT_EQ(marks[4], 1);
  piano->ClickAt(p.x, p.y);
  EXPECT_EQ(marks[4], 0);
  Flush();
  // Flushed before the black key is clicked, so the third toggle is not in this count.
  EXPECT_EQ(changes.changes, 2);
  // A black key is hit in its upper part.
  const ZRect& sharp = piano->UpperKeys[1];
  piano->ClickAt((sharp.left + sharp.right) / 2, sharp.top + 2);
  EXPECT_EQ(marks[1], 1);
  // The keyboard holds a plain pointer to the local array, so it is cleared before the array goes
  // away.
  piano->Marks = nullptr;
}

TEST_F(ZPianoKeysTest, TheWheelScrollsAndCtrlWithoutAZoomerToo) {
  Make(ZPianoKeyboard::kStepButtons, 128, 250, 60);
  Wheel(-240, 0);
  EXPECT_EQ(piano->ScrollPosition, 0) << "never before the first key";
  Wheel(120, 0);
  EXPECT_EQ(piano->ScrollPosition, 20);
  // 360 is three steps of 20 pixels; with no zoomer to address, Ctrl scrolls too.
  Wheel(360, KeyStateCtrl);
  EXPECT_EQ(piano->ScrollPosition, 80);
  Wheel(30, 0);
  EXPECT_EQ(piano->ScrollPosition, 100) << "a small turn is one step";
  EXPECT_EQ(Wheel(120, KeyStateAlt), 0) << "Alt passes the wheel on";
  EXPECT_EQ(piano->ScrollPosition, 100);
}

TEST_F(ZPianoKeysTest, ScrollingToANoteBringsItToTheMiddle) {
  Make(ZPianoKeyboard::kStepButtons, 128, 250, 60);
  const int32_t w = piano->clientRect.right - piano->clientRect.left + 1;
  piano->SetNote(64, true);
  // 597 less half the view; note 65 at 606 then lies inside it.
  EXPECT_EQ(piano->ScrollPosition, 112 * 64 / 12 - w / 2);
  // A note already in view scrolls nothing.
  piano->SetNote(65, true);
  EXPECT_EQ(piano->ScrollPosition, 112 * 64 / 12 - w / 2);
  // Bound to an owner's note.
  int32_t owned = 3;
  piano->BindNote(&owned, false);
  EXPECT_EQ(piano->GetNote(), 3);
  piano->SetNote(7, false);
  EXPECT_EQ(owned, 7);
}

TEST_F(ZPianoKeysTest, HelpNamesThePiano) {
  Make(ZPianoKeyboard::kNoNavigation, 12, 100, 60);
  ZXMLNode help;
  piano->GetHelpText(help);
  ASSERT_TRUE(help.HasAttribute("controlname"));
  // Reads the attribute that HasAttribute has just looked up, so the two calls stay in this order.
  EXPECT_EQ(help.GetCachedAttribute().ToString(), ZString("Piano"));
  EXPECT_EQ(help.CountSubItemsDeep(ZString("controlitem")), 2);
}

} // namespace
