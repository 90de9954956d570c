#include "library/gui/controls/ZPianoKeyboard.h"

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
  EXPECT_DOUBLE_EQ(piano->Zoomer->rangeMax, double(112 * 128 / 12));
  EXPECT_DOUBLE_EQ(piano->Zoomer->GetLength(), double(piano->GetWidth()) / 2.0);
  for (int i = 0; i < 20; ++i) piano->ZoomIn();
  EXPECT_EQ(piano->OctavesShown, 16);
  // A zoom request of the zoomer reaches the keyboard.
  piano->Zoomer->ZoomOut(true, true);
  EXPECT_EQ(piano->OctavesShown, 15);
}

TEST_F(ZPianoKeyboardTest, StepButtonsMoveBy55PixelsAtScaleOne) {
  auto* piano = new ZPianoKeyboard(window.get(), ZString("Piano"), ZPianoKeyboard::kStepButtons);
  piano->OnStepButton(piano->RightButton);
  EXPECT_EQ(piano->ScrollPosition, 55);
  piano->OnStepButton(piano->LeftButton);
  piano->OnStepButton(piano->LeftButton);
  EXPECT_EQ(piano->ScrollPosition, -55);
  piano->OnStepButton(piano);  // no step property: nothing
  EXPECT_EQ(piano->ScrollPosition, -55);
}

} // namespace
