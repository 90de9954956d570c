// The forwarding drawer over a recording drawer: sizes derived from the target, moved
// rectangles, the clip in the proxy's own coordinates and text moved exactly once.
#include "library/gui/controls/ZDrawerProxy.h"

#include "library/gui/testing/ZGraphTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZDrawerProxyTest : public ZGraphTest {};

TEST_F(ZDrawerProxyTest, ASizeOfZeroIsTheTargetsLessTheOrigin) {
  ZBitmap target;
  target.SetSize(100, 80);
  ZGraphRecordingDrawer inner(&target, nullptr);
  ZDrawerProxy proxy(&inner);
  proxy.SetOffsets(ZPoint(-10, -20), 0, 0);
  EXPECT_EQ(proxy.GetWidth(), 110);
  EXPECT_EQ(proxy.GetHeight(), 100);
  proxy.SetOffsets(ZPoint(-10, -20), 30, 0);
  EXPECT_EQ(proxy.GetWidth(), 30);
}

TEST_F(ZDrawerProxyTest, FillsClipsAndTextLandMovedByTheOrigin) {
  ZBitmap target;
  target.SetSize(100, 80);
  ZGraphRecordingDrawer inner(&target, window.get());
  ZDrawerProxy proxy(&inner);
  proxy.SetOffsets(ZPoint(3, 4), 0, 0);
  proxy.FillRectangle(0, 0, 5, 5, ZColor(255, 0, 0), 1);
  ASSERT_EQ(inner.fills.size(), 1u);
  EXPECT_EQ(inner.fills[0].rect, ZRect(3, 4, 8, 9));
  proxy.SetClipRect(ZRect(0, 0, 5, 5));
  EXPECT_EQ(inner.GetClipRect(), ZRect(3, 4, 8, 9));
  EXPECT_EQ(proxy.GetClipRect(), ZRect(0, 0, 5, 5));
  proxy.SetClipRect(ZRect(-3, -4, 96, 75));
  const ZString text("Hz");
  proxy.AlignedTextOut(proxy.GetStdFont(0), 10, 10, 40, 30, &text, 0x19, ZColor(255, 255, 255), 1);
  ASSERT_EQ(inner.texts.size(), 1u);
  EXPECT_EQ(inner.texts[0].rect, ZRect(13, 14, 43, 34));
}

} // namespace
