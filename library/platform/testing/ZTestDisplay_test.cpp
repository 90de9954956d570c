// A real window on the test stage's X server, drawn and read back; the display check without one.
#include "library/platform/testing/ZTestDisplay.h"

#include "library/platform/ZProcess.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The pixel value of an RGB colour in a true-colour visual.
unsigned long PixelOf(const Visual* visual, uint32_t rgb) {
  auto channel = [rgb](unsigned long mask, int shift) {
    const unsigned long value = (rgb >> shift) & 0xff;
    int low = 0;
    while (!(mask >> low & 1)) ++low;
    int bits = 0;
    while (mask >> (low + bits) & 1) ++bits;
    return (value >> (8 - bits)) << low;
  };
  return channel(visual->red_mask, 16) | channel(visual->green_mask, 8) | channel(visual->blue_mask, 0);
}

TEST(ZTestDisplay, AFilledWindowReadsBackItsPixels) {
  if (!ZRequireTestDisplay()) return;
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display);
  Display* d = display.get();
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  ASSERT_EQ(visual->c_class, TrueColor) << "the test stage's server runs at 24 bits";

  constexpr int kWidth = 64, kHeight = 48;
  const Window window = XCreateSimpleWindow(d, RootWindow(d, screen), 10, 10, kWidth, kHeight, 0,
                                            BlackPixel(d, screen), BlackPixel(d, screen));
  XSelectInput(d, window, ExposureMask);
  XMapWindow(d, window);
  // Drawn once the server has shown the window (no window manager: at once, but in order).
  XEvent event;
  XWindowEvent(d, window, ExposureMask, &event);

  // Left half one colour, right half another, so that a shifted or mirrored read shows.
  const uint32_t left = 0x3366cc, right = 0xe0a010;
  GC gc = XCreateGC(d, window, 0, nullptr);
  XSetForeground(d, gc, PixelOf(visual, left));
  XFillRectangle(d, window, gc, 0, 0, kWidth / 2, kHeight);
  XSetForeground(d, gc, PixelOf(visual, right));
  XFillRectangle(d, window, gc, kWidth / 2, 0, kWidth - kWidth / 2, kHeight);
  XFreeGC(d, gc);
  XSync(d, False);

  std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(d, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, kWidth);
  ASSERT_EQ(image->height, kHeight);
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const unsigned long want = PixelOf(visual, x < kWidth / 2 ? left : right);
      if (XGetPixel(image.get(), x, y) != want && ++wrong <= 4)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << XGetPixel(image.get(), x, y)
                      << ", not " << want;
    }
  EXPECT_EQ(wrong, 0);
  XDestroyWindow(d, window);
}

// Without a display the check skips the test with its reason, or under SORVELIN_CI=1 (where
// CI has started an X server) fails it: seen from runs of this binary with DISPLAY unset.
TEST(ZTestDisplay, WithoutADisplayATestSkipsOrUnderCIFails) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  ZTempFolder folder;
  const std::string out = folder.Path() + "/out";
  struct Case {
    const char* ci;
    int exitCode;
    const char* says;
  } cases[] = {{"", 0, "Needs an X server (./test.sh starts one): DISPLAY is not set."},
               {"1", 1, "This test needs an X server and CI must provide one: DISPLAY is not set."}};
  for (const Case& c : cases) {
    ZProcessStart start;
    start.program = u"sh";
    start.arguments = {u"-c",
                       u"unset DISPLAY SORVELIN_NO_SKIPS; SORVELIN_CI=$1 exec \"$0\" "
                       u"--gtest_filter=ZTestDisplay.AFilledWindowReadsBackItsPixels >\"$2\" 2>&1",
                       Ascii(self), Ascii(c.ci), Ascii(out)};
    start.wait = true;
    EXPECT_EQ(ZProcess::Run(start), c.exitCode) << c.ci;
    std::ifstream file(out);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
}

}  // namespace
