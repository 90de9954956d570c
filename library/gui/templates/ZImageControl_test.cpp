/*
 * Checks the picture control's size, opacity and choice of picture by counting and inspecting the
 * recorded drawing calls, first enabled and then with the window disabled.
 */
#include "library/gui/templates/ZImageControl.h"

#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZImageControlTest = ZTemplateTest;

TEST_F(ZImageControlTest, SizedByItsPictureAndDrawnAtItsAlpha) {
  AddStrip("logo", 80, 40); // variants get smaller: logo2 is the half size
  AddStrip("logo2", 40, 20);
  auto* image = Make<ZImageControl>();
  image->LoadTemplate(*Element("<image image='logo' alpha='128' size='5,5'/>"), &pictures);
  EXPECT_EQ(image->size, ZPoint(80, 40)); // the largest variant; "size" is not read
  EXPECT_EQ(image->controlType, 7);
  Paint(image);
  ASSERT_EQ(recorder->calls.size(), 1u);
  // (255 * 129) >> 8 = 128, the template's alpha unchanged for an enabled control.
  EXPECT_EQ(recorder->calls[0].alpha, 128);
  EXPECT_EQ(recorder->calls[0].dest, ZRect(0, 0, 79, 39));
  window->SetFlag(kFlagEnabled, false);
  Paint(image);
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->calls[0].alpha, 15); // (30 * 129) >> 8
}

TEST_F(ZImageControlTest, OnlyADisabledPictureShowsOnlyWhileDisabled) {
  AddStrip("off", 30, 10);
  auto* image = Make<ZImageControl>();
  image->LoadTemplate(*Element("<image imagedisabled='off'/>"), &pictures);
  // Without a normal picture the size comes from the disabled one, so the control keeps its place
  // while it shows nothing.
  EXPECT_EQ(image->size, ZPoint(30, 10));
  Paint(image);
  EXPECT_TRUE(recorder->calls.empty());
  window->SetFlag(kFlagEnabled, false);
  Paint(image);
  ASSERT_EQ(recorder->calls.size(), 1u);
  // The default disabled alpha of 30 dims a normal picture standing in; a real disabled picture
  // stays opaque.
  EXPECT_EQ(recorder->calls[0].alpha, 255);
}

} // namespace
