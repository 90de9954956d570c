#include "library/platform/x11/ZX11Monitors.h"

#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/x11/testing/ZX11PrivateServer.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#ifdef SORVELIN_HAVE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif

#include <cstdlib>

namespace {

bool SameRect(const ZPlatformRect& a, const ZPlatformRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Two monitors side by side, the right one smaller: 800 x 600 and 640 x 480.
const std::vector<ZPlatformRect> kPair = {{0, 0, 800, 600}, {800, 0, 1440, 480}};

TEST(ZX11Monitors, TheNearestMonitorIsTheOneOverlappedMostElseTheClosest) {
  struct Case {
    const char* what;
    ZPlatformRect area;
    int32_t expected;
  };
  const Case cases[] = {
      {"inside the right one", {900, 40, 1100, 200}, 1},
      {"inside the left one", {10, 10, 200, 100}, 0},
      {"mostly on the right", {700, 0, 1000, 100}, 1},
      {"mostly on the left", {600, 0, 900, 100}, 0},
      {"below the right one, beside nothing", {1000, 500, 1100, 560}, 1},
      {"beyond the right edge", {1500, 100, 1600, 200}, 1},
      {"left of everything", {-400, 300, -100, 400}, 0},
      {"a point on the right", {1000, 10, 1000, 10}, 1},
      {"a point in the gap below the right one, nearer the left", {850, 590, 850, 590}, 0},
      {"a point in the gap below the right one, nearer it", {1000, 590, 1000, 590}, 1},
      {"a point far right", {2000, 500, 2000, 500}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ZX11Monitors::Nearest(kPair, c.area), c.expected) << c.what;
  EXPECT_EQ(ZX11Monitors::Nearest({}, {0, 0, 10, 10}), -1);
  // Equal overlaps: the first.
  EXPECT_EQ(ZX11Monitors::Nearest({{0, 0, 100, 100}, {0, 0, 100, 100}}, {10, 10, 20, 20}), 0);
}

TEST(ZX11Monitors, WithoutAConnectionThereIsNoWorkArea) {
  EXPECT_TRUE(ZX11Monitors::WorkAreaNear(nullptr, nullptr).IsEmpty());
  EXPECT_TRUE(ZX11Monitors::List(nullptr).empty());
}

// A server of two screens joined by Xinerama. The virtual server lays every screen at the
// origin, so the second (larger) screen alone holds a window beyond the first.
TEST(ZX11MonitorsXinerama, AWindowOnlyOnTheSecondScreenGetsThatScreensWorkArea) {
  ZX11PrivateServer server;
  if (!server.Start({"-screen", "0", "640x480x24", "-screen", "1", "1024x768x24", "+xinerama"})) {
    if (std::getenv("SORVELIN_NO_SKIPS")) FAIL() << server.Error();
    GTEST_SKIP() << server.Error();
  }
  _XDisplay* d = server.Display();
  const std::vector<ZPlatformRect> listed = ZX11Monitors::List(d);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_TRUE(SameRect(listed[1], {0, 0, 1024, 768}));
  const ZPlatformRect onSecond{700, 500, 800, 600};
  EXPECT_TRUE(SameRect(ZX11Monitors::WorkAreaNear(d, &onSecond), {0, 0, 1024, 768}));
  // On both screens: the first of equal overlaps, not the whole desktop.
  const ZPlatformRect onBoth{10, 10, 110, 110};
  EXPECT_TRUE(SameRect(ZX11Monitors::WorkAreaNear(d, &onBoth), {0, 0, 640, 480}));
}

#ifdef SORVELIN_HAVE_XRANDR
// A private server with one screen laid out as two monitors (the way a RandR server with
// two outputs reports them), and a panel reserved at the bottom of the desktop.
class ZX11MonitorsServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!server.Start({"-screen", "0", "1440x600x24"})) {
      if (std::getenv("SORVELIN_NO_SKIPS")) FAIL() << server.Error();
      GTEST_SKIP() << server.Error();
    }
    d = server.Display();
    const Window root = DefaultRootWindow(d);
    XRRScreenResources* resources = XRRGetScreenResources(d, root);
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    // The left monitor takes the server's output (replacing its own monitor), the right one
    // is a monitor of no output.
    const char* names[2] = {"LEFT", "RIGHT"};
    for (int i = 0; i < 2; ++i) {
      XRRMonitorInfo* m = XRRAllocateMonitor(d, i == 0 ? 1 : 0);
      m->name = XInternAtom(d, names[i], False);
      m->x = kPair[size_t(i)].left;
      m->y = kPair[size_t(i)].top;
      m->width = kPair[size_t(i)].right - kPair[size_t(i)].left;
      m->height = kPair[size_t(i)].bottom - kPair[size_t(i)].top;
      m->mwidth = 300;
      m->mheight = 200;
      m->primary = i == 0;
      if (i == 0) m->outputs[0] = resources->outputs[0];
      XRRSetMonitor(d, root, m);
      XRRFreeMonitors(m);
    }
    XRRFreeScreenResources(resources);
    // A panel of 20 pixels at the bottom of the desktop, as a window manager reserves it.
    long workArea[4] = {0, 0, 1440, 580};
    XChangeProperty(d, root, XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(workArea), 4);
    XSync(d, False);
  }
  // The root rectangle of a window mapped at (x, y).
  ZPlatformRect Place(int x, int y, int width, int height) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    return {rx, ry, rx + a.width, ry + a.height};
  }

  ZX11PrivateServer server;
  _XDisplay* d = nullptr;
};

TEST_F(ZX11MonitorsServerTest, AWindowOnTheSecondMonitorGetsThatMonitorsWorkArea) {
  const std::vector<ZPlatformRect> listed = ZX11Monitors::List(d);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_TRUE(SameRect(listed[0], kPair[0]));
  EXPECT_TRUE(SameRect(listed[1], kPair[1]));
  const ZPlatformRect right = Place(900, 40, 200, 150);
  EXPECT_TRUE(SameRect(ZX11Monitors::WorkAreaNear(d, &right), {800, 0, 1440, 480}));
  // The left monitor loses the panel's strip of the desktop.
  const ZPlatformRect left = Place(100, 100, 200, 150);
  EXPECT_TRUE(SameRect(ZX11Monitors::WorkAreaNear(d, &left), {0, 0, 800, 580}));
  // No window: the primary monitor.
  EXPECT_TRUE(SameRect(ZX11Monitors::WorkAreaNear(d, nullptr), {0, 0, 800, 580}));
  EXPECT_TRUE(SameRect(ZX11Monitors::RootWorkArea(d), {0, 0, 1440, 580}));
}
#endif

} // namespace
