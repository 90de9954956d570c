/*
 * Checks how ZDeviceContext takes, shares and gives back platform contexts, and which errors it
 * raises. The first three tests install a recording device in place of the current one, then
 * compare its call log, its focus rectangles or the thrown text with what is expected. The last
 * test needs a live X display: it draws through a real window context and reads the pixels back
 * from the server.
 */
#include "library/gui/graphics/ZDeviceContext.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZSystemBitmap.h"
#include "library/platform/ZGraphicsDevice.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11GraphicsDevice.h"
#include "library/platform/x11/testing/ZX11ProbeWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The X11 device with window contexts and focus frames recorded instead of drawn.
class RecordingDevice : public ZX11GraphicsDevice {
public:
  // The recorder becomes the installed device for as long as it lives, and the destructor puts the
  // earlier one back. Declare it before the contexts of a test, so that they are destroyed first
  // and their release calls still reach it.
  RecordingDevice() { previous = ZGraphicsDevice::Install(this); }
  ~RecordingDevice() override { ZGraphicsDevice::Install(previous); }

  void* GetWindowContext(uint64_t window) override {
    log.push_back("get " + std::to_string(window));
    return refuse ? nullptr : fakeContext;
  }
  void ReleaseWindowContext(uint64_t window, void*) override { log.push_back("release " + std::to_string(window)); }
  void DeleteContext(void* context) override {
    if (context == fakeContext || context == borrowed) {
      log.push_back("delete");
      return;
    }
    ZX11GraphicsDevice::DeleteContext(context);
  }
  void* SelectObject(void* context, void* object, int32_t& error) override {
    // Logged before the call is forwarded, so an empty log proves that a selection was stopped
    // before it reached the device.
    log.push_back("select");
    return ZX11GraphicsDevice::SelectObject(context, object, error);
  }
  bool DrawFocusRect(void*, int32_t l, int32_t t, int32_t r, int32_t b) override {
    frames.push_back(ZRect(l, t, r, b));
    return true;
  }

  ZGraphicsDevice* previous = nullptr;
  std::vector<std::string> log;
  std::vector<ZRect> frames;
  bool refuse = false;
  // Stand-in handles, zeroed so the X11 device sees no context of its own in them.
  alignas(16) unsigned char fakeContext[64] = {};
  alignas(16) unsigned char borrowed[64] = {};
};

// Runs f and turns a ZException into "text/code", so one comparison covers both. An empty result
// means nothing was thrown; other exception types pass through.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    std::string text;
    for (int32_t i = 0; i < e.GetMessage().Length(); ++i) text += char(e.GetMessage().At(i));
    return text + "/" + std::to_string(e.GetCode());
  }
  return "";
}

TEST(ZDeviceContext, FocusRectanglesAreExclusiveForThePlatform) {
  RecordingDevice device;
  {
    ZDeviceContext screen(0);
    screen.DrawFocusRect(10, 10, 19, 19);
    ASSERT_EQ(device.frames.size(), 1u);
    // The inclusive corner (19, 19) reaches the device as the exclusive corner (20, 20).
    EXPECT_EQ(device.frames[0], ZRect(10, 10, 20, 20));
  }
  EXPECT_EQ(device.log, (std::vector<std::string>{"get 0", "release 0"}));
}

TEST(ZDeviceContext, FailuresCarryTheirTexts) {
  RecordingDevice device;
  device.refuse = true;
  EXPECT_EQ(MessageOf([] { ZDeviceContext window(42); }), "Could create device context for a window./0");
  // The device must grant contexts again, because the ZDeviceContext(0) below asks it for one.
  device.refuse = false;
  // An object never created: nothing is selected.
  ZDeviceContext memory;
  memory.CreateCompatible(ZDeviceContext(0));
  ZSystemBitmap never(nullptr, nullptr);
  // Drops the entries made by the setup, so the check below speaks for Select alone.
  device.log.clear();
  EXPECT_EQ(MessageOf([&] { memory.Select(never); }), "Specified GDI object is not initialized./0");
  EXPECT_TRUE(device.log.empty());
  // A device that refuses a selection: a window context takes none.
  ZBitmap back;
  back.SetSizeSystem(ZPoint(4, 4));
  ZDeviceContext window(7);
  EXPECT_EQ(MessageOf([&] { window.Select(*back.SystemBitmap); }), "GDI operation error./768");
  // Selected and put back.
  EXPECT_NO_THROW(memory.Select(*back.SystemBitmap));
  // back is destroyed before memory, being declared later, so its bitmap is taken out of the
  // context while both still exist.
  EXPECT_NO_THROW(memory.Deselect(*back.SystemBitmap));
}

TEST(ZDeviceContext, AdoptedContextsAreNotClosedAndSharedRecordsCloseOnce) {
  RecordingDevice device;
  {
    ZDeviceContext lent;
    lent.Adopt(device.borrowed);
    ZDeviceContext copy(lent);
  }
  // Both lent and copy are gone here; a "delete" entry would show that one of them had closed the
  // borrowed handle.
  EXPECT_TRUE(device.log.empty());
  {
    ZDeviceContext a(3);
    ZDeviceContext b(a);
    ZDeviceContext c;
    c = b;
    EXPECT_EQ(a.Record, c.Record);
    EXPECT_EQ(a.Record->References, 3);
  }
  // Three owners of one record end with a single release, made when the last of them goes.
  EXPECT_EQ(device.log, (std::vector<std::string>{"get 3", "release 3"}));
}

// A system bitmap put into a real window comes back from the server pixel for pixel.
TEST(ZDeviceContext, SystemBitmapReachesAnX11Window) {
  if (!ZX11Display::IsAvailable()) GTEST_SKIP() << "no X display";
  ZX11ProbeWindow window(64, 48);
  ASSERT_NE(window.Id(), 0u);
  ZBitmap back;
  back.SetSizeSystem(ZPoint(64, 48));
  back.Fill(ZColor::FromValue(0xFF336699u));
  ZDeviceContext target(window.Id());
  ZDeviceContext memory;
  memory.CreateCompatible(target);
  memory.Select(*back.SystemBitmap);
  target.BitBlt(0, 0, 64, 48, memory, 0, 0, ZGraphicsDevice::kSourceCopy);
  memory.Deselect(*back.SystemBitmap);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(window.Read(0, 0, 64, 48, pixels));
  ASSERT_EQ(pixels.size(), 64u * 48u);
  // ASSERT stops at the first wrong pixel instead of reporting up to 3072 of them. The expected
  // value has no alpha byte, unlike the fill colour.
  for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0x336699u) << i;

  // An indexed system bitmap is converted through its palette when shown; a focus frame
  // inverts its dotted outline.
  ZColor palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = ZColor::FromValue(0xFF000000u | uint32_t(i) << 16);
  ZBitmap indexed;
  indexed.SetSizeIndexedSystem(ZPoint(8, 2), palette);
  // Pixel i holds index i * 16, whose palette entry has that value as its red. Pixel 9, the second
  // of the lower row, has index 144 and must read back as 0x900000.
  for (int i = 0; i < 16; ++i) indexed.GetIndexBytes()[i] = uint8_t(i * 16);
  memory.Select(*indexed.SystemBitmap);
  target.BitBlt(4, 4, 8, 2, memory, 0, 0, ZGraphicsDevice::kSourceCopy);
  memory.Deselect(*indexed.SystemBitmap);
  ASSERT_TRUE(window.Read(4, 4, 8, 2, pixels));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels[size_t(i)], uint32_t(i * 16) << 16) << i;

  target.DrawFocusRect(20, 20, 29, 29);
  ASSERT_TRUE(window.Read(20, 20, 10, 10, pixels));
  // Inverting 0x336699 gives 0xCC9966. The frame lies clear of the indexed block drawn at (4, 4),
  // so the fill colour is still beneath it.
  const uint32_t inverted = 0x336699u ^ 0xFFFFFFu;
  EXPECT_EQ(pixels[0], inverted);     // (20, 20): dotted on even x + y
  EXPECT_EQ(pixels[1], 0x336699u);
  EXPECT_EQ(pixels[2], inverted);
  EXPECT_EQ(pixels[99], inverted);    // (29, 29), the inclusive corner
  EXPECT_EQ(pixels[55], 0x336699u);   // inside the frame
  target.DrawFocusRect(20, 20, 29, 29);  // a second frame erases the first
  ASSERT_TRUE(window.Read(20, 20, 10, 10, pixels));
  for (uint32_t p : pixels) EXPECT_EQ(p, 0x336699u);
}

} // namespace
