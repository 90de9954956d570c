// The textured style's sections at work: caption metrics, geometry by control type, and
// painting by control type into bitmaps.
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

// Checks loaded geometry and painted pixels against small definitions written into each test. Load
// wraps the given sections in a minimal definition, loads it into the fixture's style and makes
// that style the test window's own; Add then hangs controls below the window, and Paint renders
// one of them into a bitmap that At and Painted examine. Plain colours and tiny generated pictures
// make the expected pixels exact in most places. Tests that set style.Colors do so after Load and
// before painting.
const std::string kCheckIcons = "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\" alpha=\"255\"/>";

// Joins a control with the facet that PaintControl looks for by dynamic_cast. A plain ZControl of
// type 10 would be painted as an unchecked check box, since the cast would give null.
struct ZTestCheck : ZControl, ZStyleCheckBoxFacet {
  using ZControl::ZControl;
};
struct ZTestTracker : ZControl, ZStyleTrackerFacet {
  using ZControl::ZControl;
};
struct ZTestProgress : ZControl, ZStyleProgressFacet {
  using ZControl::ZControl;
};
struct ZTestScrollBar : ZControl, ZStyleScrollBarFacet {
  using ZControl::ZControl;
};
struct ZTestKnob : ZControl, ZStyleKnobFacet {
  using ZControl::ZControl;
};

// A bitmap drawer that also keeps the colour of every text it is asked to draw.
class ZTextColorDrawer : public ZDrawerToZBitmap {
public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  // Records the colour exactly as the style passed it, alpha included, before the drawer blends it
  // into pixels where the alpha could no longer be read off.
  void DrawAlignedText(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString* text,
                       uint8_t flags, ZColor color, int32_t blendOp) override {
    colors.push_back(color);
    ZDrawerToZBitmap::DrawAlignedText(font, left, top, right, bottom, text, flags, color, blendOp);
  }
  // In the order of the calls, so the first and the last entry can be told apart by what was drawn
  // first and last.
  std::vector<ZColor> colors;
};

class ZTexturedStylePaintTest : public ::testing::Test {
protected:
  // The window holds a plain pointer to the fixture's style, so it is detached before the members
  // are destroyed.
  void TearDown() override { box.window->ownStyle = nullptr; }
  // May be called several times in one test; each call replaces the resources and reloads the same
  // style object. A caller's own entries replace the default map, which is why those tests list
  // the "on" mask again for the check icons.
  void Load(const std::string& sections, const std::string& root = "",
            const std::map<std::string, std::string>& entries = {{"on", MaskBytes(9, 9, 255)}}) {
    style.SetResources(StyleLibrary(MinimalDefinition(root, kCheckIcons + sections), entries));
    style.LoadStyle(nullptr);
    box.window->ownStyle = &style;
  }
  // The type number is set by hand because PaintControl and the looks table go by controlType and
  // not by the C++ class. T only has to supply the facet, if the test needs one.
  template <class T>
  T* Add(ZControl* parent, int32_t type, int32_t w, int32_t h) {
    auto* c = new T(parent, ZString("Item"));
    c->controlType = type;
    c->size = ZPoint(w, h);
    return c;
  }
  // The control painted by the style into a bitmap of its size, cleared to opaque black.
  ZBitmap Paint(ZControl* c, ZColor background = ZColor(0, 0, 0)) {
    ZBitmap target(c->GetWidth(), c->GetHeight());
    target.Fill(background);
    ZDrawerToZBitmap drawer(&target);
    style.PaintControl(c, drawer);
    return target;
  }
  // Pixels are stored row by row, so x and y must lie inside the bitmap.
  static ZColor At(const ZBitmap& b, int32_t x, int32_t y) { return ZColor::FromValue(b.Pixels[y * b.Width + x]); }
  // Pixels no longer opaque black.
  static int32_t Painted(const ZBitmap& b) {
    // Compares with black, so the count is meaningful only for a bitmap that Paint cleared with
    // its default background.
    int32_t n = 0;
    for (int32_t i = 0; i < b.Width * b.Height; ++i) n += b.Pixels[i] != ZColor(0, 0, 0).GetValue();
    return n;
  }
  ZFontTestRoots fonts;
  ZTexturedStyle style;
  ZStyleTestWindow box;
};

// Both heights are multiplied by the Resize factor, 30 and 20 at 1.5 giving 45 and 30. Without
// captionimageheight the strip is as high as the caption, so 20 at 2 gives 40 for both.
TEST_F(ZTexturedStylePaintTest, CaptionHeightsScaleWithTheirPictureStrip) {
  struct Case {
    const char* caption;
    const char* resize;
    int32_t captionHeight;
    int32_t imageHeight;
  } cases[] = {
      {"captionheight=\"20\"", "2", 40, 40},
      {"captionheight=\"30\" captionimageheight=\"20\"", "1.5", 45, 30},
      {"captionheight=\"30\" captionimageheight=\"20\"", "1", 30, 20},
      // A strip higher than the caption does not make the caption lower.
      {"captionheight=\"10\" captionimageheight=\"20\"", "1", 20, 20},
  };
  for (const Case& c : cases) {
    Load(std::string("<window><normalcaption ") + c.caption + "/></window>", std::string("Resize=\"") + c.resize + "\"");
    const ZStyleCaption* caption = style.window.Caption(2);
    EXPECT_EQ(caption->captionHeight, c.captionHeight) << c.caption << " at " << c.resize;
    EXPECT_EQ(caption->imageHeight, c.imageHeight) << c.caption << " at " << c.resize;
  }
}

// The first sizes are frames without a caption: two borders of 4 make 8. With the caption of 20
// the window's size becomes 24, which is the caption and one border of 4.
TEST_F(ZTexturedStylePaintTest, CaptionSizesAndInnerRectangles) {
  Load("<window><image borderx=\"3\" bordery=\"4\"/><normalcaption captionheight=\"20\"/></window>"
       "<button contentmovex=\"2\" contentmovey=\"1\"><image borderx=\"4\" bordery=\"4\" contentoffsetx=\"1\"/></button>");
  ZPoint size;
  // Caption type 0, or a type without caption records: no caption but the frame.
  EXPECT_EQ(style.GetCaptionSize(size, box.window), ZPoint(0, 8));
  ZControl* button = Add<ZControl>(box.window, 8, 40, 20);
  button->captionType = 2;
  EXPECT_EQ(style.GetCaptionSize(size, button), ZPoint(0, 8));
  box.window->captionType = 2;
  EXPECT_EQ(style.GetCaptionSize(size, box.window), ZPoint(0, 24));
  // A pressed button's content moves by the section's amounts on top of the look offset.
  ZRect released, inner;
  style.GetClientRects(button, released, inner);
  // The border of 4 and the content offset of 1.
  EXPECT_EQ(released.left, 5);
  // The test sets both flags, the button held down and its pressed look, before it expects the
  // content to move.
  button->SetFlag(kFlagLeftPressed, true);
  button->SetFlag(kFlagShowsPressed, true);
  ZRect pressed;
  style.GetClientRects(button, pressed, inner);
  EXPECT_EQ(pressed.left, released.left + 2);
  EXPECT_EQ(pressed.top, released.top + 1);
  EXPECT_EQ(inner.right, pressed.right);
}

TEST_F(ZTexturedStylePaintTest, ACaptionStripOverOrAboveTheBackground) {
  // A two-row caption picture: red over blue.
  std::string twoRows = TgaBytes(4, 2, 0xFFFF0000);
  const uint32_t blue = 0xFF0000FF;
  // Pixels 4 to 7 are the second row of the 4 x 2 picture. Pixel data starts at byte 18, with four
  // bytes for each pixel.
  for (int32_t i = 4; i < 8; ++i) std::memcpy(&twoRows[18 + 4 * size_t(i)], &blue, 4);
  const std::map<std::string, std::string> entries{{"on", MaskBytes(9, 9, 255)}, {"cap", twoRows}};
  const std::string background = "<image><normal gradient=\"0\" color=\"FFFFFFFF\"/></image>";
  struct Case {
    const char* caption;
    bool collapsed;
    bool redAtRow15;
    bool backgroundBelow;
  } cases[] = {
      // The picture stretched over 257 rows shows only its upper part in the 20-row strip.
      {"painthighcaption=\"1\"", false, true, true},
      {"painthighcaption=\"0\"", false, false, true},
      // Under the caption: a collapsed panel shows its caption strip alone.
      {"painthighcaption=\"0\" backgroundundercaption=\"1\"", false, false, true},
      {"painthighcaption=\"0\" backgroundundercaption=\"1\"", true, false, false},
  };
  // Row 15 tells the two ways of stretching apart. Two picture rows over a strip of 20 put it in
  // the lower, blue half; over 257 rows it is still close to the top and red. Row 40 lies below
  // the caption and shows whether the background was painted there.
  for (const Case& c : cases) {
    Load("<panel>" + background + "<normalcaption captionheight=\"20\" " + c.caption +
             "><normal><image id=\"cap\"/></normal></normalcaption></panel>",
         "", entries);
    auto* panel = Add<ZControl>(box.window, 3, 100, 60);
    panel->captionType = 2;
    // The collapsed size equals the full size, so row 40 can be sampled in both states.
    panel->collapsedSize = ZPoint(100, 60);
    *panel->collapsed = c.collapsed ? 1 : 0;
    const ZBitmap b = Paint(panel);
    const ZColor row15 = At(b, 2, 15);
    // Only the stronger channel is compared, because stretching may mix the red and blue rows.
    EXPECT_EQ(row15.red > row15.blue, c.redAtRow15) << c.caption << " collapsed " << c.collapsed;
    EXPECT_EQ(At(b, 50, 40) == ZColor(255, 255, 255), c.backgroundBelow) << c.caption << " collapsed " << c.collapsed;
    delete panel;
  }
}

// The same numbers are loaded twice and only the background picture's oversampling differs. At 2
// the caption of 40 becomes 20 and the border of 8 becomes 4; at 1 both stay as written.
TEST_F(ZTexturedStylePaintTest, AnOversampledBackgroundHalvesItsCaptionMetrics) {
  const std::map<std::string, std::string> entries{{"on", MaskBytes(9, 9, 255)}, {"p", TgaBytes(8, 8, 0xFF808080)}};
  struct Case {
    const char* oversampling;
    int32_t captionHeight, topBorder;
  } cases[] = {{"2", 20, 4}, {"1", 40, 8}};
  for (const Case& c : cases) {
    Load(std::string("<panel><image><normal><image id=\"p\" Oversampling=\"") + c.oversampling +
             "\"/></normal></image><normalcaption captionheight=\"40\" topborder=\"8\"/></panel>",
         "", entries);
    EXPECT_EQ(style.panel.Caption(2)->captionHeight, c.captionHeight) << c.oversampling;
    EXPECT_EQ(style.panel.Caption(2)->topBorder, c.topBorder) << c.oversampling;
  }
}

// The client rectangle must come out empty, with its bottom above its top. The outer size still
// works without a picture: 10 x 6 plus a border of 2 on each side is 14 x 10.
TEST_F(ZTexturedStylePaintTest, AKnobWithoutAPictureHasNoClientArea) {
  Load("<knob><image borderx=\"2\" bordery=\"2\"/></knob>");
  ZControl* knob = Add<ZTestKnob>(box.window, 14, 60, 40);
  ZRect outer, inner;
  style.GetClientRects(knob, outer, inner);
  EXPECT_LT(outer.bottom, outer.top);
  ZPoint size;
  EXPECT_EQ(style.GetOuterSize(size, knob, 10, 6, false), ZPoint(14, 10));
}

TEST_F(ZTexturedStylePaintTest, StaticEmptyAndUnbackgroundedControlsAreLeftAlone) {
  Load("<control><image><normal gradient=\"0\" color=\"FF0000FF\"/></image></control>");
  // These types have no case in PaintControl and end in its default branch. The type 4 control
  // after them fills all 20 x 10 = 200 pixels, which shows that the count would have noticed any
  // painting.
  for (int32_t type : {0, 1, 7}) EXPECT_EQ(Painted(Paint(Add<ZControl>(box.window, type, 20, 10))), 0) << type;
  EXPECT_EQ(Painted(Paint(Add<ZControl>(box.window, 4, 20, 10))), 200);
}

TEST_F(ZTexturedStylePaintTest, ARadioButtonIsCentredOnTheCheckBoxMark) {
  // The two sections differ in mark size and border, so the result shows which value comes from
  // where: the column width of 13 from the check box, the border of 1 and the 7 pixel mark from
  // the radio button.
  Load("<checkbox><image borderx=\"3\"/><on><normal><image id=\"big\"/></normal></on></checkbox>"
       "<radiobutton><image borderx=\"1\"/><on><normal><image id=\"small\"/></normal></on></radiobutton>",
       "", {{"on", MaskBytes(9, 9, 255)}, {"big", TgaBytes(13, 13, 0xFFFF0000)}, {"small", TgaBytes(7, 7, 0xFF00FF00)}});
  auto* radio = Add<ZTestCheck>(box.window, 10, 40, 20);
  radio->radio = true;
  radio->checkState = 1;
  const ZBitmap b = Paint(radio);
  // x1 = (13 - 7 + 2 + 1) / 2, y1 = (20 - 7) / 2.
  EXPECT_EQ(At(b, 4, 6), ZColor(0, 255, 0));
  // The last pixel of the mark: 4 + 7 - 1 and 6 + 7 - 1. The neighbours outside stay black, and
  // the total of 49 is exactly 7 x 7.
  EXPECT_EQ(At(b, 10, 12), ZColor(0, 255, 0));
  EXPECT_EQ(At(b, 3, 6), ZColor(0, 0, 0));
  EXPECT_EQ(At(b, 11, 12), ZColor(0, 0, 0));
  EXPECT_EQ(Painted(b), 49);
}

TEST_F(ZTexturedStylePaintTest, AProgressBarWithoutARangeIsFull) {
  Load("<progressbar><image><normal gradient=\"0\" color=\"0000FFFF\"/></image><selector><normal gradient=\"0\" color=\"FF0000FF\"/></selector>"
       "</progressbar>");
  auto* bar = Add<ZTestProgress>(box.window, 21, 50, 8);
  struct Case {
    // In the first case the range is empty, so the value of 0.3 must not matter. The other two are
    // the ends of a normal range.
    double value, minimum, maximum;
    ZColor right;
  } cases[] = {{0.3, 0.5, 0.5, ZColor(255, 0, 0)}, {0.0, 0.0, 1.0, ZColor(0, 0, 255)}, {1.0, 0.0, 1.0, ZColor(255, 0, 0)}};
  for (const Case& c : cases) {
    bar->value = c.value, bar->minimum = c.minimum, bar->maximum = c.maximum;
    // Column 48 of 50 is close to the far end, so it turns red only if the selection covers
    // practically the whole bar.
    const ZBitmap b = Paint(bar);
    EXPECT_EQ(At(b, 48, 4), c.right) << c.value << " in " << c.minimum << ".." << c.maximum;
  }
}

TEST_F(ZTexturedStylePaintTest, AScrollBarOnADarkParentUsesTheDarkPictures) {
  Load("<hscrollbar><image><normal gradient=\"0\" color=\"FFFFFFFF\"/></image><imagedark><normal gradient=\"0\" color=\"000080FF\"/></imagedark>"
       "</hscrollbar>");
  ZControl* panel = Add<ZControl>(box.window, 3, 100, 40);
  auto* bar = Add<ZTestScrollBar>(panel, 15, 40, 10);
  // The two colours sit on either side of the limit: a brightest channel of 127 is dark, while 128
  // in the red channel alone is already light.
  struct Case {
    ZColor color1;
    ZColor painted;
  } cases[] = {{ZColor(127, 127, 127), ZColor(0, 0, 128)}, {ZColor(128, 0, 0), ZColor(255, 255, 255)}};
  for (const Case& c : cases) {
    style.Colors[1] = c.color1;
    EXPECT_EQ(At(Paint(bar), 20, 5), c.painted) << int(c.color1.red);
  }
  // Without a parent the background counts as light.
  auto* alone = new ZTestScrollBar(nullptr, ZString("Alone"));
  alone->controlType = 15;
  alone->size = ZPoint(40, 10);
  // Black would select the dark picture under a parent, so white here proves that the colour is
  // not consulted.
  style.Colors[1] = ZColor(0, 0, 0);
  EXPECT_EQ(At(Paint(alone), 20, 5), ZColor(255, 255, 255));
  delete alone;
}

TEST_F(ZTexturedStylePaintTest, AResizableWindowShowsItsSizeGrip) {
  Load("<window><image borderx=\"6\" bordery=\"6\" linewidth=\"1\"><normal gradient=\"0\" color=\"FFFFFFFF\"/></image></window>");
  box.window->size = ZPoint(300, 200);
  // One direction is enough for the grip, so only the horizontal flag is set. Once that is cleared
  // as well, the same pixel must show the window's white.
  box.window->SetFlag(kFlagResizableX, true);
  box.window->SetFlag(kFlagResizableY, false);
  const ZBitmap b = Paint(box.window);
  // The triangle (290, 197), (297, 197), (297, 190): black inside, the window's white around.
  for (const ZPoint p : {ZPoint(296, 196), ZPoint(292, 197), ZPoint(297, 192)}) EXPECT_EQ(At(b, p.x, p.y), ZColor(0, 0, 0));
  for (const ZPoint p : {ZPoint(288, 197), ZPoint(297, 188), ZPoint(298, 198), ZPoint(291, 191)})
    EXPECT_EQ(At(b, p.x, p.y), ZColor(255, 255, 255)) << p.x << "," << p.y;
  box.window->SetFlag(kFlagResizableX, false);
  EXPECT_EQ(At(Paint(box.window), 296, 196), ZColor(255, 255, 255));
}

// A w-pixel-wide strip of frames of w x w pixels, one colour (0xAARRGGBB) each.
std::string FrameStrip(int32_t w, std::initializer_list<uint32_t> frames) {
  // The frames lie one below another, so the picture is w wide and w times the frame count high.
  std::string tga = TgaBytes(w, w * int32_t(frames.size()), 0);
  // The first byte after the header. The position runs on across the frames without a reset: with
  // w = 40 each frame takes 40 x 40 x 4 = 6400 bytes, and the second begins at 6418.
  size_t at = 18;
  for (const uint32_t argb : frames)
    for (int32_t i = 0; i < w * w; ++i, at += 4) std::memcpy(&tga[at], &argb, 4);
  return tga;
}

// Each frame of the strip has its own colour, so the pixel in the middle names the frame: 0 gives
// the first of the three, 0.5 the second and 1 the third. The white dot is small enough to leave
// that pixel free, and is looked for separately at its place on the circle.
TEST_F(ZTexturedStylePaintTest, AKnobShowsTheFrameOfItsValueAndItsPointerOnTheCircle) {
  Load("<knob enablepointer=\"1\" hascenterimage=\"1\"><image><normal><image id=\"strip\"/></normal></image>"
       "<imagecenter><normal><image id=\"centre\"/></normal></imagecenter>"
       "<selector><normal><image id=\"dot\"/></normal></selector></knob>",
       "",
       {{"on", MaskBytes(9, 9, 255)},
        {"strip", FrameStrip(40, {0xFF0000A0, 0xFF00A000, 0xFFA00000})},
        {"centre", TgaBytes(40, 40, 0xFFA0A0A0)},
        {"dot", TgaBytes(4, 4, 0xFFFFFFFF)}});
  auto* knob = Add<ZTestKnob>(box.window, 14, 40, 40);
  const ZColor white(255, 255, 255);
  struct Case {
    bool hasValue;
    double value;
    double arcStart;
    ZColor picture;
    ZPoint pointer;  // a pixel inside the pointer
  } cases[] = {
      // Without a value: the frame for 0 and the plain picture (arc start 0 is not 0.5).
      {false, 0.7, 0.5, ZColor(0, 0, 0xA0), ZPoint(11, 32)},
      // From the lower left over the top to the lower right.
      {true, 0.0, 0.0, ZColor(0, 0, 0xA0), ZPoint(11, 32)},
      {true, 0.5, 0.0, ZColor(0, 0xA0, 0), ZPoint(18, 0)},
      {true, 1.0, 0.0, ZColor(0xA0, 0, 0), ZPoint(25, 32)},
      // A bipolar value shows the centre picture.
      {true, 0.5, 0.5, ZColor(0xA0, 0xA0, 0xA0), ZPoint(18, 0)},
  };
  for (const Case& c : cases) {
    // All three fields are written in each case, since the knob is reused and would otherwise keep
    // the previous values.
    knob->hasValue = c.hasValue;
    knob->value = c.value;
    knob->arcStart = c.arcStart;
    const ZBitmap b = Paint(knob);
    EXPECT_EQ(At(b, 20, 20), c.picture) << c.hasValue << " " << c.value << " from " << c.arcStart;
    EXPECT_EQ(At(b, c.pointer.x, c.pointer.y), white) << c.hasValue << " " << c.value << " from " << c.arcStart;
  }
}

TEST_F(ZTexturedStylePaintTest, AKnobPictureIsFittedToItsScaledSquare) {
  // A 48-pixel strip at 1.25: the square is 60, and the picture is stretched to fill it.
  Load("<knob><image><normal><image id=\"strip\"/></normal></image></knob>", "Resize=\"1.25\"",
       {{"on", MaskBytes(9, 9, 255)}, {"strip", FrameStrip(48, {0xFF00A000, 0xFF00A000})}});
  // The control is wider than the square, so the picture is centred: (80 - 60) / 2 = 10 puts it in
  // columns 10 to 69. Columns 9 and 70 must therefore stay black.
  auto* knob = Add<ZTestKnob>(box.window, 14, 80, 60);
  const ZBitmap b = Paint(knob);
  // Inside the picture (the stretch's mixing may take a shade off the green), nothing beside it.
  for (const ZPoint p : {ZPoint(10, 0), ZPoint(69, 59), ZPoint(40, 30)}) EXPECT_NEAR(At(b, p.x, p.y).green, 0xA0, 6) << p.x << "," << p.y;
  for (const ZPoint p : {ZPoint(9, 30), ZPoint(70, 30)}) EXPECT_EQ(At(b, p.x, p.y), ZColor(0, 0, 0)) << p.x << "," << p.y;
}

TEST_F(ZTexturedStylePaintTest, AKnobsValueTextIsDrawnFainterThanItsName) {
  Load("<knob valuealpha=\"255\"/>");
  auto* knob = Add<ZTestKnob>(box.window, 14, 60, 40);
  knob->name = ZString("Time");
  knob->valueText = ZString("10 ms");
  knob->textRect = ZRect(0, 0, 59, 39);
  // Set after Load with full alpha, so any alpha below 255 in the recorded colours comes from the
  // painting.
  style.Colors[1] = ZColor(200, 200, 200, 255);
  ZBitmap target(60, 40);
  ZTextColorDrawer drawer(&target);
  style.PaintControl(knob, drawer);
  // Must stop the test when it fails, because front and back are not valid on an empty vector. The
  // first colour belongs to the name and the last to the value text.
  ASSERT_GE(drawer.colors.size(), 2u);
  EXPECT_EQ(drawer.colors.front().alpha, 255);
  EXPECT_EQ(drawer.colors.back().alpha, 180);
}

TEST_F(ZTexturedStylePaintTest, ATrackersSelectionRunsFromItsLowEdgeToItsValue) {
  Load("<tracker><image><normal gradient=\"0\" color=\"0000FFFF\"/></image><selector><normal gradient=\"0\" "
       "color=\"FF0000FF\"/></selector></tracker>");
  auto* across = Add<ZTestTracker>(box.window, 11, 100, 10);
  auto* upright = Add<ZTestTracker>(box.window, 12, 10, 100);
  const ZColor track(0, 0, 255), selection(255, 0, 0);
  // The sample points lie well clear of the edges of the selection. One value of 0.5 on 100 pixels
  // ends near column 50, so 45 is selected and 55 is not; 0.2 to 0.6 covers about 20 to 60.
  // Upright, 0.25 covers the lowest quarter, so row 90 is selected and row 60 is not.
  struct Case {
    ZTestTracker* tracker;
    int32_t valueCount;
    double first, second;
    ZPoint selected, unselected;
  } cases[] = {
      // No value: the selection covers the whole track.
      {across, 0, 0, 0, ZPoint(95, 5), ZPoint(-1, -1)},
      {across, 1, 0, 0.5, ZPoint(45, 5), ZPoint(55, 5)},
      {across, 2, 0.2, 0.6, ZPoint(40, 5), ZPoint(10, 5)},
      {across, 2, 0.2, 0.6, ZPoint(40, 5), ZPoint(70, 5)},
      // Vertically, values grow upwards from the bottom.
      {upright, 1, 0, 0.25, ZPoint(5, 90), ZPoint(5, 60)},
      {upright, 0, 0, 0, ZPoint(5, 2), ZPoint(-1, -1)},
  };
  for (const Case& c : cases) {
    c.tracker->valueCount = c.valueCount;
    c.tracker->first = c.first;
    c.tracker->second = c.second;
    const ZBitmap b = Paint(c.tracker);
    const std::string what = std::to_string(c.tracker->controlType) + " with " + std::to_string(c.valueCount) +
                             " values " + std::to_string(c.first) + ".." + std::to_string(c.second);
    EXPECT_EQ(At(b, c.selected.x, c.selected.y), selection) << what;
    // A negative x marks a case in which no part of the track is left unselected, and keeps At
    // from reading outside the bitmap.
    if (c.unselected.x >= 0) {
      EXPECT_EQ(At(b, c.unselected.x, c.unselected.y), track) << what;
    }
  }
}

TEST_F(ZTexturedStylePaintTest, TrackersMakeRoomForValueButtonsAndStretchTheirPointers) {
  Load("<tracker enablevaluebutton=\"1\" enablepointer=\"1\"><valuebutton><normal width=\"80\"/></valuebutton>"
       "<pointer><normal width=\"10\" height=\"20\"/></pointer></tracker>");
  auto* tracker = Add<ZTestTracker>(box.window, 11, 100, 30);
  tracker->valueButton = true;
  ZRect outer, inner;
  ZRect plain, unused;
  // The qualified call runs the base class version, giving the rectangle without any room for a
  // value button. At a width of 100 the textured style must return just that.
  style.ZStyle::GetClientRects(tracker, plain, unused);
  style.GetClientRects(tracker, outer, inner);
  EXPECT_EQ(outer, plain);
  tracker->size = ZPoint(110, 30);
  style.GetClientRects(tracker, outer, inner);
  // At 110 pixels the button gets its room: the content now starts at 29, which is the right edge
  // 109 less the button's width of 80.
  EXPECT_EQ(outer, ZRect(29, 0, 109, 29));
  const ZStyleTracker::Geometry g = style.tracker.Layout(ZRect(0, 0, 199, 29), false, style);
  // The pointer is defined as 10 x 20. On a track 30 high it takes the full height and widens to
  // 16.
  EXPECT_EQ(g.pointerWidth, 16);
  EXPECT_EQ(g.pointerHeight, 30);
}

// White on black makes the red channel equal to the alpha that was used. The first state is
// focused but not enabled, so the disabled and the focused factor both apply.
TEST_F(ZTexturedStylePaintTest, ACheckMarkTakesTheStateFactors) {
  Load("<colors disabledalpha=\"0.5\" focusedalpha=\"1.2\"/>");
  style.Colors[1] = ZColor(255, 255, 255);
  ZBitmap target(9, 9);
  target.Fill(ZColor(0, 0, 0));
  ZDrawerToZBitmap drawer(&target);
  drawer.SetState(ZStyle::kFocused);
  style.PaintCheckMark(drawer, 1, ZRect(0, 0, 8, 8));
  // 255 x 0.5 x 1.2 = 153.
  EXPECT_NEAR(At(target, 4, 4).red, 153, 1);
  // Enabled alone leaves all factors at 1. The mark is drawn over the first one and, being opaque,
  // replaces it.
  drawer.SetState(ZStyle::kEnabled);
  style.PaintCheckMark(drawer, 1, ZRect(0, 0, 8, 8));
  EXPECT_EQ(At(target, 4, 4).red, 255);
}

TEST_F(ZTexturedStylePaintTest, ListAndMenuRowsPaintTheirSelectionAndCursor) {
  Load("<listcontrol><selecteditem><normal gradient=\"0\" color=\"FFFFFFFF\"/><disabled gradient=\"0\" "
       "color=\"808080FF\"/></selecteditem><selector><normal gradient=\"0\" color=\"0000FFFF\"/></selector></listcontrol>"
       "<menu><selecteditem><normal gradient=\"0\" color=\"FF0000FF\"/></selecteditem><selector><normal "
       "gradient=\"0\" color=\"00FF00FF\"/></selector></menu>");
  ZControl* list = Add<ZControl>(box.window, 4, 40, 40);
  ZControl* menu = Add<ZControl>(box.window, 23, 40, 40);
  const ZColor black(0, 0, 0), white(255, 255, 255), blue(0, 0, 255), grey(128, 128, 128), red(255, 0, 0),
      green(0, 255, 0);
  // In rowFlags 4 is enabled and 8 is selected, so 0x0C is both and 0x08 is a selected row in the
  // disabled state, which picks the grey entry. With the cursor on a selected row the blue
  // selector covers the white selection.
  struct Case {
    ZControl* control;
    uint8_t rowFlags;
    bool cursor;
    ZColor painted;
  } cases[] = {
      {list, 0x0C, false, white}, {list, 0x0C, true, blue}, {list, 0x04, true, blue},
      {list, 0x04, false, black}, {list, 0x08, false, grey}, {menu, 0x0C, false, red},
      {menu, 0x04, true, green},  {menu, 0x04, false, black},
  };
  for (const Case& c : cases) {
    ZBitmap target(20, 10);
    target.Fill(black);
    ZDrawerToZBitmap drawer(&target);
    drawer.SetState(ZStyle::kEnabled);
    // A row left unpainted takes the list's saved inversion back.
    ZStyleControlBits::Set(c.control, ZStyleControlBits::kSavedInversion, true);
    // The two bits start out different, so finding the background bit set afterwards can only mean
    // that it was copied from the saved one.
    ZStyleControlBits::Set(c.control, ZStyleControlBits::kBackgroundInverted, false);
    style.PaintListRow(c.control, drawer, ZRect(0, 0, 19, 9), c.rowFlags, c.cursor);
    EXPECT_EQ(At(target, 10, 5), c.painted) << c.control->controlType << " rows " << int(c.rowFlags) << " cursor "
                                            << c.cursor;
    // Black is the cleared bitmap and stands for rows that are neither selected nor under the
    // cursor.
    if (c.painted == black) {
      EXPECT_TRUE(ZStyleControlBits::Has(c.control, ZStyleControlBits::kBackgroundInverted));
    }
  }
}

TEST_F(ZTexturedStylePaintTest, TreeMarksOnADarkLineColourInvertToWhiteWithABlackPlus) {
  ZControl* tree = Add<ZControl>(box.window, 4, 40, 40);
  // With the inversion on, the dark grey line turns white and the plus, its contrast, black.
  // Without it the grey stays and the plus is white.
  struct Case {
    const char* section;
    ZColor line;
    ZColor plus;
  } cases[] = {{"<treecontrol invertlinecolor=\"1\"/>", ZColor(255, 255, 255), ZColor(0, 0, 0)},
               {"<treecontrol/>", ZColor(30, 30, 30), ZColor(255, 255, 255)}};
  for (const Case& c : cases) {
    Load(c.section);
    style.Colors[1] = ZColor(30, 30, 30);
    ZBitmap target(15, 16);
    // Blue differs from the line and plus colours, so an unpainted pixel cannot pass for a painted
    // one.
    target.Fill(ZColor(0, 0, 255));
    ZDrawerToZBitmap drawer(&target);
    drawer.SetState(ZStyle::kEnabled);
    style.PaintTreeCross(tree, drawer, ZRect(0, 0, 14, 14), 7, 7, false);
    style.PaintTreeLine(tree, drawer, ZPoint(0, 15), ZPoint(14, 15));
    // The plus sign runs from offset 3 to the far side less 3, the disc fills the rest.
    EXPECT_EQ(At(target, 4, 7), c.plus) << c.section;
    // The rectangle gives a disc of radius 5 around (7, 7) and strokes from 3 to 11. (4, 7) and
    // (7, 10) lie on the strokes, (5, 5) lies inside the disc beside them, and row 15 is reached
    // only by the tree line.
    EXPECT_EQ(At(target, 7, 10), c.plus) << c.section;
    EXPECT_EQ(At(target, 5, 5), c.line) << c.section;
    EXPECT_EQ(At(target, 7, 15), c.line) << c.section;
  }
}

TEST_F(ZTexturedStylePaintTest, SplittersPaintByDirectionAndShowTheDragAsClicked) {
  Load("<splitter><vimage><normal gradient=\"0\" color=\"FFFFFFFF\"/></vimage><himage><normal gradient=\"0\" "
       "color=\"0000FFFF\"/><clicked gradient=\"0\" color=\"FF0000FF\"/></himage></splitter>");
  struct Case {
    int32_t direction;
    bool dragging;
    ZColor painted;
  } cases[] = {{2, false, ZColor(255, 255, 255)}, {1, false, ZColor(0, 0, 255)}, {1, true, ZColor(255, 0, 0)}};
  for (const Case& c : cases) {
    ZBitmap target(8, 30);
    target.Fill(ZColor(0, 0, 0));
    ZDrawerToZBitmap drawer(&target);
    // The drawer is clicked in each case, yet the horizontal splitter must be blue when it is not
    // dragged. That shows PaintSplitter dropping the drawer's bit instead of passing it on.
    drawer.SetState(ZStyle::kEnabled | ZStyle::kClicked);
    style.PaintSplitter(nullptr, drawer, ZRect(0, 0, 7, 29), c.direction, c.dragging);
    EXPECT_EQ(At(target, 4, 15), c.painted) << c.direction << " dragging " << c.dragging;
  }
}

} // namespace
