/*
 * Builds switches from XML template elements, then paints them, sends them mouse events or probes
 * their pixels, and checks the bound value, the recorded draw calls and the click count. The value
 * and the counter belong to the fixture, so switches made in one test share them and a later
 * switch starts from what an earlier one left, unless the test sets it again. With n states, state
 * k stands at position k / (n - 1), which gives most of the expected values. The picture tests use
 * two frames of 20 x 20 whose second frame carries the alpha that decides hits.
 */
#include "library/gui/templates/ZTemplateSwitch.h"

#include "library/gui/templates/testing/ZTemplateTestSupport.h"
#include "library/io/picture/testing/ZPNGFixtures.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Keeps the count and the last event only, so a test can tell that a value change raised no click
// event by finding the count unchanged.
class ZClickCounter : public ZEventReceiver {
public:
  void OnClick(const ZControlEventInfo& info) {
    ++clicks;
    last = info;
  }
  int32_t clicks = 0;
  ZControlEventInfo last{};
};

class ZTemplateSwitchTest : public ZTemplateTest {
protected:
  // Subscribes the fixture's one counter to every switch built here, so the count runs on across
  // the switches of a test.
  ZTemplateSwitch* Switch(const char* xml, ZValueBase* bound) {
    auto* s = Make<ZTemplateSwitch>(bound);
    s->LoadTemplate(*Element(xml), &pictures);
    s->clickEvent.Subscribe(&counter, &ZClickCounter::OnClick);
    return s;
  }
  // Takes x and y relative to the control and adds its window position, because the event carries
  // window coordinates.
  ZInputEvent Press(ZControl* c, int32_t x, int32_t y, int32_t kind = ZInputEventKind::MouseLeftDown,
                    uint8_t keys = 0) {
    ZInputEvent e;
    e.control = c;
    e.kind = kind;
    e.x = c->windowPos.x + x;
    e.y = c->windowPos.y + y;
    e.keyState = keys;
    return e;
  }
  // Calls ProcessEvent directly rather than through the window, so points outside the control
  // still reach it, as x = 250 on a control 100 wide does below.
  int32_t Send(ZControl* c, int32_t x, int32_t y, int32_t kind = ZInputEventKind::MouseLeftDown, uint8_t keys = 0) {
    ZInputEvent e = Press(c, x, y, kind, keys);
    return c->ProcessEvent(e);
  }
  ZFakeControlValue value;
  ZClickCounter counter;
};

TEST_F(ZTemplateSwitchTest, FrameHeightFromTheStripAndSizeOnTop) {
  // The frame height is the strip's height divided by the count, 300 / 3 = 100. A size attribute
  // changes the control's size but not the frame height.
  AddStrip("three", 60, 300, 3);
  ZTemplateSwitch* s = Switch("<s image='three' count='3'/>", &value);
  EXPECT_EQ(s->frameHeight, 100);
  EXPECT_EQ(s->size, ZPoint(60, 100));
  s = Switch("<s image='three' count='3' size='60,40'/>", &value);
  EXPECT_EQ(s->frameHeight, 100);
  EXPECT_EQ(s->size, ZPoint(60, 40));
  // Without a count the switch takes two frames, so 300 / 2 = 150. Square frames of 60 would have
  // given five.
  s = Switch("<s image='three'/>", &value); // no square frames for a switch
  EXPECT_EQ(s->frameCount, 2);
  EXPECT_EQ(s->frameHeight, 150);
}

TEST_F(ZTemplateSwitchTest, RectangleCellsOutlinesAndFills) {
  ZTemplateSwitch* s = Switch("<s size='100,20' count='3' rectenable='1' rectcolor0='FF000080' alpha0='128' "
                              "rectfilled0='0' rectcolor1='00FF00'/>",
                              nullptr);
  Paint(s);
  // Not pressed, no value: state 0 is on, the others off: outlines only, alpha
  // ((0x80 + 1) * 128) >> 8 = 64; the last cell is off.
  ASSERT_EQ(recorder->Of("RoundRectangle").size(), 2u);
  EXPECT_EQ(recorder->Of("RoundRectangle")[0].alpha, 64);
  EXPECT_EQ(recorder->Of("RoundRectangle")[1].dest.left, 66);
  ASSERT_EQ(recorder->Of("FillRoundRectangle").size(), 1u);
  EXPECT_EQ(recorder->Of("FillRoundRectangle")[0].dest.left, 0);
  // Pressed without a value: only the last cell is on, filled without an outline.
  s->SetFlag(kFlagLeftPressed, true);
  s->SetFlag(kFlagShowsPressed, true);
  // A paint starts a fresh recording, so the counts below belong to this drawing alone.
  Paint(s);
  ASSERT_EQ(recorder->Of("FillRoundRectangle").size(), 1u);
  EXPECT_EQ(recorder->Of("FillRoundRectangle")[0].dest.left, 66);
  EXPECT_EQ(recorder->Of("RoundRectangle").size(), 2u);

  // Three gaps of 4 leave 100 - 12 = 88, so each cell is 22 wide and starts 26 after the one
  // before. The right edges are inclusive: the second cell covers 26 to 47.
  ZTemplateSwitch* four = Switch("<s size='100,20' count='4' spacing='4' rectenable='1' rectfilled0='128'/>", &value);
  Paint(four);
  const auto fills = recorder->Of("FillRoundRectangle");
  ASSERT_EQ(fills.size(), 4u);
  const int32_t ranges[4][2] = {{0, 21}, {26, 47}, {52, 73}, {78, 99}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fills[size_t(i)].dest.left, ranges[i][0]);
    EXPECT_EQ(fills[size_t(i)].dest.right, ranges[i][1]);
  }
  EXPECT_EQ(fills[1].alpha, 128); // a half-opaque fill ((128 * 256) >> 8) with an outline
  // The three cells that are off get an outline besides their half-opaque fill; the one that is on
  // is filled only.
  EXPECT_EQ(recorder->Of("RoundRectangle").size(), 3u);
}

TEST_F(ZTemplateSwitchTest, ItemsArrowsPositionAndStepping) {
  // The items split the picture at x = 50, so a press at 75 lies in the second and takes its
  // value, 1.
  ZTemplateSwitch* items = Switch("<s size='100,20' count='2'><item value='0' pos='0,0' size='50,20'/>"
                                  "<item value='1' pos='50,0' size='50,20'/></s>",
                                  &value);
  EXPECT_EQ(Send(items, 75, 5), 1);
  EXPECT_DOUBLE_EQ(value.position, 1.0);
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(counter.last.control, items);
  EXPECT_EQ(counter.last.queue, nullptr);
  EXPECT_EQ(counter.last.value, 0);
  // Going down to the minimum changes the value without a click event, so the count stays at 1.
  Send(items, 150, 5); // outside every item: the minimum
  EXPECT_DOUBLE_EQ(value.position, 0.0);
  EXPECT_EQ(counter.clicks, 1);

  // The left half steps back and the right half steps on, with the halves meeting at x = 50. Both
  // presses cross an end of the range to show the wrap.
  ZTemplateSwitch* arrows = Switch("<s size='100,20' count='4' arrows='1'/>", &value);
  value.position = 0.0;
  Send(arrows, 10, 5);
  EXPECT_DOUBLE_EQ(value.position, 1.0); // 0 back to 3
  Send(arrows, 60, 5);
  EXPECT_DOUBLE_EQ(value.position, 0.0); // 3 on to 0

  // With clickswitch off the position along the control picks the state: 30 of 100 lands on state
  // 1 of 0 to 4, which is 1 / 4 = 0.25. A point past the edge is held to the last state.
  ZTemplateSwitch* position = Switch("<s size='100,20' count='5' clickswitch='0'/>", &value);
  Send(position, 99, 5);
  EXPECT_DOUBLE_EQ(value.position, 1.0);
  Send(position, 30, 5);
  EXPECT_DOUBLE_EQ(value.position, 0.25);
  Send(position, 250, 5);
  EXPECT_DOUBLE_EQ(value.position, 1.0);
  position->size = ZPoint(0, 20); // no extent: the click is ignored
  // Starting from 0.5 makes an ignored click visible, since a press taken as either end would
  // leave 0 or 1.
  value.position = 0.5;
  Send(position, 0, 5);
  EXPECT_DOUBLE_EQ(value.position, 0.5);

  ZTemplateSwitch* plain = Switch("<s size='100,20' count='3'/>", &value);
  value.position = 0.0;
  EXPECT_EQ(Send(plain, 5, 5, ZInputEventKind::MouseRightUp), 1);
  EXPECT_DOUBLE_EQ(value.position, 1.0); // 0 back to 2
  // Four states stand at 0, 1/3, 2/3 and 1, so 0.5 is none of them: the reset with Ctrl takes the
  // default as it is, without snapping it to a state.
  value.defaultPosition = 0.5;
  Send(arrows, 5, 5, ZInputEventKind::MouseRightUp, KeyStateCtrl);
  EXPECT_DOUBLE_EQ(value.position, 0.5);
}

// A single state leaves nothing to step through, so a press flips between 0 and 1. Only the flip
// upwards raises the click event, and the release is still reported as handled.
TEST_F(ZTemplateSwitchTest, OneStateToggles) {
  ZTemplateSwitch* s = Switch("<s size='20,20' count='1'/>", &value);
  Send(s, 5, 5);
  EXPECT_DOUBLE_EQ(value.position, 1.0);
  EXPECT_EQ(counter.clicks, 1);
  Send(s, 5, 5);
  EXPECT_DOUBLE_EQ(value.position, 0.0);
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(Send(s, 5, 5, ZInputEventKind::MouseLeftUp), 1);
}

TEST_F(ZTemplateSwitchTest, TransparentPixelsPassTheClickToTheControlBelow) {
  // Two frames of 20 x 20; the second is transparent (alpha 100) on its left half.
  ZBitmap b;
  b.SetSize(20, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 20; ++x) b.Pixels[x + y * 20] = (y >= 20 && x < 10) ? 0x64FFFFFFu : 0xFFFFFFFFu;
  // The top byte is the alpha: 0x64 is 100, below the minimum of 128 set in the template, while
  // 0xFF passes.
  AddBitmap("holes", b);
  ZTemplateSwitch* s = Switch("<s image='holes' count='2' minclickalpha='128'/>", &value);
  ZProbeControl* below = window->Add(0, 0, 20, 20);
  window->Layout();
  s->size = ZPoint(20, 20);
  below->handleKind = ZInputEventKind::MouseLeftDown;
  // The point (2, 5) is looked up in the second frame, at bitmap row 25, where the alpha is 100.
  // The result 1 comes from the control below, and the switch keeps its value.
  EXPECT_EQ(Send(s, 2, 5), 1);
  EXPECT_EQ(below->CountKind(ZInputEventKind::MouseLeftDown), 1);
  EXPECT_DOUBLE_EQ(value.position, 0.0);
  ZStyleCursor* cursor = nullptr;
  // The cursor follows the same alpha test: -1 over the transparent half, a cursor of the switch's
  // own over the opaque one.
  EXPECT_EQ(s->GetCursorAt(2, 5, cursor), -1);
  EXPECT_EQ(s->GetCursorAt(15, 5, cursor), 4);
  Send(s, 15, 5);
  EXPECT_DOUBLE_EQ(value.position, 1.0);
}

// Indexed picture files: 20 x 40, two frames of 20 x 20. In the palette PNG and the
// colour-mapped TGA the second frame's left half is a palette entry of alpha 100; the grey
// PNG has no alpha.
struct IndexedFile {
  // Serves as file name, picture name and the key by which IndexedBytes chooses the format.
  const char* name;
  // When false, all pixels are opaque and the left half of the second frame is hit as well.
  bool hasAlpha;
  uint32_t topColor; // 0xRRGGBB of the first frame
};

std::vector<uint8_t> IndexedBytes(const std::string& name) {
  // Index 0 fills the first frame; in the second, index 1 is the left half and index 2 the right.
  auto index = [](int32_t x, int32_t y) { return uint8_t(y < 20 ? 0 : x < 10 ? 1 : 2); };
  if (name == "palette.png" || name == "grey.png") {
    const bool grey = name == "grey.png";
    ZPNGFixture f;
    f.width = 20;
    f.height = 40;
    f.colorType = grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
    if (!grey) {
      f.palette = {{0xE0, 0x20, 0x10}, {0x10, 0xE0, 0x20}, {0x20, 0x10, 0xE0}};
      // One alpha for each palette entry, in the same order, so only index 1 falls below the
      // minimum.
      f.trans = {255, 100, 255};
    }
    for (int32_t y = 0; y < 40; ++y) {
      std::vector<uint8_t> row;
      // The grey file stores the samples themselves, 0x40, 0x80 and 0xC0 for the indices 0 to 2,
      // which makes its first frame 0x404040.
      for (int32_t x = 0; x < 20; ++x) row.push_back(grey ? uint8_t(0x40 + 0x40 * index(x, y)) : index(x, y));
      f.rows.push_back(row);
    }
    return f.Encode();
  }
  // Colour-mapped TGA, uncompressed, rows from the top, three 32-bit map entries (BGRA).
  std::vector<uint8_t> out = {0, 1, 1, 0, 0, 3, 0, 32, 0, 0, 0, 0, 20, 0, 40, 0, 8, 0x20};
  // The same three colours as the PNG palette: 0x10, 0x20, 0xE0, 0xFF in BGRA is 0xE02010 at alpha
  // 255. The second entry has alpha 100.
  for (uint8_t v : {0x10, 0x20, 0xE0, 0xFF, 0x20, 0xE0, 0x10, 100, 0xE0, 0x10, 0x20, 0xFF}) out.push_back(v);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 20; ++x) out.push_back(index(x, y));
  return out;
}

TEST_F(ZTemplateSwitchTest, IndexedPictureFilesDrawAndHitTestAsTheirColours) {
  const IndexedFile cases[] = {
      {"palette.png", true, 0xE02010},
      {"grey.png", false, 0x404040},
      {"mapped.tga", true, 0xE02010},
  };
  ZTempFolder folder;
  for (const IndexedFile& c : cases) {
    const std::string path = folder.Path() + "/" + c.name;
    const std::vector<uint8_t> bytes = IndexedBytes(c.name);
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the picture reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto* picture = new ZPicture;
    picture->SetFile(ZString(path.c_str()), ZColorAdjustSettings());
    ASSERT_FALSE(picture->Bitmap.Indexed) << c.name;
    AddPictureToTable(pictures, ZString(c.name), picture);
    const std::string xml = std::string("<s image='") + c.name + "' count='2' minclickalpha='128'/>";
    ZTemplateSwitch* s = Switch(xml.c_str(), &value);
    s->size = ZPoint(20, 20);
    value.position = 0.0;
    Paint(s, 20, 20, ZColor(0, 0, 0, 255));
    // Both sampled points lie in the first frame, which has one colour throughout. The mask drops
    // the alpha byte.
    EXPECT_EQ(Pixel(5, 5) & 0xFFFFFF, c.topColor) << c.name;
    EXPECT_EQ(Pixel(15, 15) & 0xFFFFFF, c.topColor) << c.name;
    // The second frame's pixels decide hits.
    EXPECT_EQ(s->HitTestAlpha(2, 5), !c.hasAlpha) << c.name;
    EXPECT_TRUE(s->HitTestAlpha(15, 5)) << c.name;
  }
}

// A bitmap left indexed (a caller's own, or a colour-mapped TGA read without conversion):
// the hit test reads its palette, never its palette block as pixels.
TEST_F(ZTemplateSwitchTest, AnIndexedBitmapIsHitTestedThroughItsPalette) {
  ZTempFolder folder;
  const std::string path = folder.Path() + "/mapped.tga";
  const std::vector<uint8_t> bytes = IndexedBytes("mapped.tga");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ZBitmap indexed;
  indexed.LoadTGA(ZString(path.c_str()), false);
  // Without this the checks below could pass on a converted bitmap and say nothing about the
  // palette.
  ASSERT_TRUE(indexed.Indexed);
  AddBitmap("indexed", indexed);
  ZTemplateSwitch* s = Switch("<s image='indexed' count='2' minclickalpha='128'/>", &value);
  s->size = ZPoint(20, 20);
  EXPECT_FALSE(s->HitTestAlpha(2, 5));
  // The last column and row of the left half: control (9, 19) is bitmap (9, 39), still index 1.
  EXPECT_FALSE(s->HitTestAlpha(9, 19));
  EXPECT_TRUE(s->HitTestAlpha(15, 5));
  EXPECT_TRUE(s->HitTestAlpha(19, 19));
}

} // namespace
