/*
 * Loads style elements from small inline XML definitions and checks the fields, prepared pictures
 * and painted pixels that come out. Pictures are TGA bytes built in memory and registered with the
 * style before an element naming them is loaded. The paint tests add a bitmap target and a
 * control, and draw through a logging drawer that still performs the real drawing, so both the
 * chosen operation and its pixels can be checked. Elements are often reloaded or have their fields
 * changed in place, so the order of steps within a test matters.
 */
#include "library/gui/styles/ZStyleElement.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/stream/testing/ZVectorStream.h"
#include "library/io/stream/testing/ZZlibText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A drawer that logs the picture and rectangle operations elements call.
class ZElementLog : public ZDrawerToZBitmap {
public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  using ZDrawerToZBitmap::BitBlt;
  using ZDrawerToZBitmap::StretchBlt;
  // Logs the source row and the opacity, the two arguments that tell which strip frame was picked
  // and how strongly it is drawn, then forwards so the target really receives the pixels.
  void BitBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sx, int32_t sy, uint8_t o,
              int32_t op) override {
    log.push_back("BitBlt " + std::to_string(sy) + " " + std::to_string(o));
    ZDrawerToZBitmap::BitBlt(l, t, r, b, s, sx, sy, o, op);
  }
  void StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                  int32_t sb, uint8_t o, int32_t op) override {
    log.push_back("StretchBlt " + std::to_string(st) + "-" + std::to_string(sb));
    ZDrawerToZBitmap::StretchBlt(l, t, r, b, s, sl, st, sr, sb, o, op);
  }
  void StretchBltArc(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                     int32_t sb, double a1, double a2, uint8_t o, int32_t op) override {
    log.push_back("Arc");
    ZDrawerToZBitmap::StretchBltArc(l, t, r, b, s, sl, st, sr, sb, a1, a2, o, op);
  }
  void FillRectangleGradient(int32_t l, int32_t t, int32_t r, int32_t b, ZColor from, ZColor to, int32_t d,
                             int32_t op) override {
    // Keeps both end colours, because the second one is derived while painting and is not stored
    // in the rectangle's own fields.
    gradients.push_back({from, to});
    ZDrawerToZBitmap::FillRectangleGradient(l, t, r, b, from, to, d, op);
  }
  std::vector<std::string> log;
  std::vector<std::pair<ZColor, ZColor>> gradients;
};

// Googletest builds a new fixture for each test, so a scale, inversion switch or metric set on the
// style in one test does not reach the next.
class ZStyleElementTest : public ::testing::Test {
protected:
  // Resources with the given entries; the style is not loaded (elements need only its
  // scale, main colours and resources).
  void Resources(const std::map<std::string, std::string>& entries) {
    // Can be called again midway through a test to bring in another picture, as the oversampling
    // test does before its mode checks.
    style.SetResources(StyleLibrary(MinimalDefinition(), entries));
  }
  // Returns the one shared member, so a later call changes what an earlier reference sees. Pass
  // the result straight to Load and do not keep two of them.
  ZXMLNode& Node(const std::string& xml) {
    ParseXML(node, xml);
    return node;
  }
  ZFrameStyle style;
  ZXMLNode node;
};

TEST_F(ZStyleElementTest, StatesInheritTheElementsAttributesAndAbsentStatesAreMarked) {
  Resources({{"p", TgaBytes(4, 4, 0xFF808080)}});
  ZStyleElement e;
  e.Load(Node("<e minw=\"3\" color=\"102030\" normalalpha=\"300\" Oversampling=\"2\"><image id=\"p\"/>"
              "<hl minw=\"5\"/></e>"),
         style, 0);
  // The definition has no normal child, yet the normal state counts as present and takes the
  // element's minw of 3, while the missing clicked state is marked absent.
  EXPECT_TRUE(e.states[ZStyleElement::kNormal].present);
  EXPECT_TRUE(e.states[ZStyleElement::kHighlighted].present);
  EXPECT_FALSE(e.states[ZStyleElement::kClicked].present);
  EXPECT_EQ(e.states[ZStyleElement::kNormal].layout.minw, 3);
  EXPECT_EQ(e.states[ZStyleElement::kHighlighted].layout.minw, 5);
  EXPECT_EQ(e.states[ZStyleElement::kHighlighted].rect.color, ZColor(0x10, 0x20, 0x30));
  // Alphas keep the low byte and are not clamped: 300 is 0x12C, which leaves 0x2C, or 44.
  EXPECT_EQ(e.alphas[ZStyleElement::kNormal], 300 & 0xFF);
  // Oversampling is never inherited: the element's "image" child is no state layer and the
  // normal state's own oversampling is 1.
  EXPECT_EQ(e.states[ZStyleElement::kNormal].layout.oversampling, 1);
  EXPECT_TRUE(e.states[ZStyleElement::kNormal].layers.empty());
  EXPECT_EQ(e.borderX, 2);
}

TEST_F(ZStyleElementTest, OversampledLayersAreReducedAndDivideTheBorders) {
  Resources({{"big", TgaBytes(40, 20, 0xFF808080)}});
  // The scale has to be set before Load, since layers are resampled and sizes scaled while
  // loading.
  style.Scale = 1.5;
  ZStyleElement e;
  e.Load(Node("<e borderx=\"8\" deflayoutborderx=\"4\" width=\"10\"><normal><image id=\"big\" Oversampling=\"2\" "
              "hcorner=\"8\"/></normal></e>"),
         style, 0);
  const ZStyleElementState& n = e.Normal();
  ASSERT_EQ(n.layers.size(), 1u);
  EXPECT_EQ(n.layers[0]->picture.Width, 30);  // scale(40 / 2)
  EXPECT_EQ(n.layers[0]->picture.Height, 15);
  // The corner follows the picture it belongs to: 8 at scale 1.5 is 12, halved by the oversampling
  // of 2 to give 6.
  EXPECT_EQ(n.layers[0]->layout.hcorner, 6);
  EXPECT_EQ(n.naturalWidth, 30);
  EXPECT_EQ(e.borderX, 6);  // scale(8) / 2
  // Unlike borderX, this border is scaled but not divided by the layer's oversampling: 4 at scale
  // 1.5 is 6.
  EXPECT_EQ(e.defLayoutBorderX, 6);
  EXPECT_EQ(n.rect.width, 30);  // scale(10) = 15, raised to the picture
  // A layer drawn at screen size keeps its size in mode 0.
  Resources({{"p", TgaBytes(20, 10, 0xFF808080)}});
  // The same definition is loaded under both modes with the scale still 1.5: mode 0 leaves the 20
  // pixel picture alone because it is not oversampled, mode 1 takes it to 30.
  e.Load(Node("<e><normal><image id=\"p\"/></normal></e>"), style, 0);
  EXPECT_EQ(e.Normal().layers[0]->picture.Width, 20);
  e.Load(Node("<e><normal><image id=\"p\"/></normal></e>"), style, 1);
  EXPECT_EQ(e.Normal().layers[0]->picture.Width, 30);
}

TEST_F(ZStyleElementTest, ColorizeStrengthsFollowTheFirstFourMainColours) {
  ZStyleElement e;
  // The fourth main colour's strength does not feed byColorize, which stays 0 even at 255, whereas
  // the first one's 77 arrives unchanged and is not added to the 40 beside it.
  e.Load(Node("<e changecolortomain4=\"255\"/>"), style, 0);
  EXPECT_EQ(e.Normal().layout.colorization.byColorize, 0);
  e.Load(Node("<e changecolortomain1=\"77\" changecolortomain2=\"40\"/>"), style, 0);
  EXPECT_EQ(e.Normal().layout.colorization.byColorize, 77);
  // Writing colorizewithsaturation2 as 1 turns colorizeWithSaturation off, so normal reads 0. The
  // hl state still reads 1 although its element carries the same attribute. The algorithm name is
  // matched in mixed case.
  e.Load(Node("<e colorizewithsaturation2=\"1\"><normal colorizewithsaturation=\"1\" colorizewithsaturation2=\"1\" "
              "colorizationalgorithm=\"linear BRIGHTNESS\"/><hl/></e>"),
         style, 0);
  EXPECT_EQ(e.Normal().layout.colorization.withSaturation, 1);
  EXPECT_EQ(e.Normal().layout.colorization.colorizeWithSaturation, 0);
  EXPECT_EQ(e.Normal().layout.colorization.algorithm, 1);
  // The second switch is not inherited.
  EXPECT_EQ(e.states[ZStyleElement::kHighlighted].layout.colorization.colorizeWithSaturation, 1);
}

TEST_F(ZStyleElementTest, RectangleAttributesByTheirNames) {
  // The rows separate three situations: attribute missing, name unknown and text empty. An unknown
  // op gives the built-in 1 while an empty op inherits the 5 passed in. For corner, gradient and
  // inversion, empty or unknown text gives the built-in 1, 2 and 3 and not the passed defaults.
  struct Case {
    const char* xml;
    int32_t op, corner, gradient, inversion;
  } cases[] = {
      {"<r/>", 1, 1, 2, 3},
      {"<r op=\"copy\" cornertype=\"triangle exterior\" gradienttype=\"Horizontal\" inversion=\"by the parent\"/>", 12,
       10, 4, 2},
      {"<r op=\"COPY\" cornertype=\"\" gradienttype=\"sideways\" inversion=\"\"/>", 12, 1, 2, 3},
      {"<r op=\"Copy\"/>", 12, 0, 7, 0},
      {"<r op=\"Sparkle\"/>", 1, 0, 7, 0},
      {"<r op=\"\"/>", 5, 0, 7, 0},
  };
  // These values differ from the built-in 1, 1, 2 and 3, so an inherited value cannot be mistaken
  // for a built-in one.
  ZStyleRectangle defaults;
  defaults.op = 5;
  defaults.cornerType = 0;
  defaults.gradientType = 7;
  defaults.inversion = 0;
  for (const Case& c : cases) {
    ZStyleRectangle r;
    // The bare element is the one row loaded over a fresh rectangle, which exposes the built-in
    // values themselves.
    ZStyleRectangle::Load(r, Node(c.xml), style, std::string(c.xml) == "<r/>" ? ZStyleRectangle() : defaults);
    EXPECT_EQ(r.op, c.op) << c.xml;
    EXPECT_EQ(r.cornerType, c.corner) << c.xml;
    EXPECT_EQ(r.gradientType, c.gradient) << c.xml;
    EXPECT_EQ(r.inversion, c.inversion) << c.xml;
  }
  ZStyleRectangle r;
  // The same object serves as output and as defaults, so Load must cope with both being one. Eight
  // digits carry the alpha last, here 0x80, six digits mean opaque, and alpha 300 wraps to 44.
  ZStyleRectangle::Load(r, Node("<r color=\"FF000080\" rectanglecolor=\"FF0000\" alpha=\"300\"/>"), style, r);
  EXPECT_EQ(r.color, ZColor(255, 0, 0, 0x80));
  EXPECT_EQ(r.rectangleColor, ZColor(255, 0, 0, 255));
  EXPECT_EQ(r.alpha, 44);
}

TEST_F(ZStyleElementTest, InvertedColoursAreInvertedOnceWhereTheyAreWritten) {
  style.InvertColors = 1;
  struct Case {
    // Inversion acts on the brightness and not on each channel: pure red becomes black, where a
    // complement would give cyan. Grey 0x40 becomes 255 - 64 = 191, or 0xBF. Alpha is left as
    // written, so the transparent black turns into transparent white.
    const char* text;
    ZColor expected;
  } cases[] = {{"404040", ZColor(0xBF, 0xBF, 0xBF)}, {"FF0000", ZColor(0, 0, 0)},
               {"000000", ZColor(255, 255, 255)},    {"00000000", ZColor(255, 255, 255, 0)}};
  for (const Case& c : cases) {
    ZStyleRectangle r;
    ZStyleRectangle::Load(r, Node(std::string("<r color=\"") + c.text + "\"/>"), style, ZStyleRectangle());
    EXPECT_EQ(r.color, c.expected) << c.text;
  }
  // A state inherits the element's colour already inverted.
  ZStyleElement e;
  // A second inversion on inheriting would bring hl back to 0x40, so 0xBF in both states shows
  // that the colour is converted once, when its attribute is read.
  e.Load(Node("<e color=\"404040\"><hl/><clicked color=\"404040\"/></e>"), style, 0);
  EXPECT_EQ(e.states[ZStyleElement::kHighlighted].rect.color, ZColor(0xBF, 0xBF, 0xBF));
  EXPECT_EQ(e.states[ZStyleElement::kClicked].rect.color, ZColor(0xBF, 0xBF, 0xBF));
}

TEST_F(ZStyleElementTest, TransposingTurnsPicturesAndSwapsEveryPair) {
  // A 3 x 2 picture with a marked top-left pixel.
  std::string tga = TgaBytes(3, 2, 0xFF000000);
  // Pixel data begins after the 18 byte TGA header with the blue byte first, so this turns the
  // first pixel from opaque black to opaque blue.
  tga[18 + 0] = char(0xFF);
  Resources({{"p", tga}});
  ZStyleElement e;
  e.Load(Node("<e borderx=\"1\" bordery=\"2\" contentoffsetx=\"3\"><normal hfill=\"Pattern\" rectangleborderx=\"4\">"
              "<image id=\"p\" minw=\"5\" minh=\"6\" hcorner=\"1\"/></normal></e>"),
         style, 0);
  // One call is a quarter turn clockwise: the 3 x 2 picture becomes 2 x 3, and each horizontal
  // setting trades places with its vertical partner, so minw 5 and minh 6 become 6 and 5.
  e.Transpose();
  const ZStyleElementState& n = e.Normal();
  EXPECT_EQ(n.layers[0]->picture.Width, 2);
  EXPECT_EQ(n.layers[0]->picture.Height, 3);
  EXPECT_EQ(*n.layers[0]->picture.PixelAt(1, 0), 0xFF0000FFu);  // top-left went to the top-right
  EXPECT_EQ(n.layers[0]->layout.minw, 6);
  EXPECT_EQ(n.layers[0]->layout.vcorner, 1);
  EXPECT_EQ(n.layout.vfill, 3);
  EXPECT_EQ(n.rect.borderY, 4);
  // The rectangle had taken the picture's 3 x 2 size on loading, so after the swap its width is
  // the former height.
  EXPECT_EQ(n.rect.width, 2);
  EXPECT_EQ(e.borderX, 2);
  EXPECT_EQ(e.contentOffsetY, 3);
  // A second call restores the paired settings, but the picture keeps turning the same way and is
  // not turned back.
  e.Transpose();
  EXPECT_EQ(e.borderX, 1);
  EXPECT_EQ(n.layers[0]->layout.minw, 5);
  EXPECT_EQ(n.layout.hfill, 3);
  // Twice turned: a half turn, the mark in the bottom-right corner.
  EXPECT_EQ(n.layers[0]->picture.Width, 3);
  EXPECT_EQ(*n.layers[0]->picture.PixelAt(2, 1), 0xFF0000FFu);
}

TEST_F(ZStyleElementTest, LayersPrepareTheirPictures) {
  // A 32 x 96 strip stored as frame differences: every byte of the later frames is +128
  // over the one a frame above, so all frames decode to the first.
  std::string strip = TgaBytes(32, 96, 0x80808080);
  // Only the first 32 x 32 frame gets real colour, stored as blue, green, red, alpha. The rest
  // stays 0x80, which stands for no difference. Rows 0, 40 and 95 below each lie in a different
  // one of the three frames.
  for (int32_t i = 0; i < 32 * 32; ++i) std::memcpy(&strip[18 + 4 * i], "\x10\x20\x30\xFF", 4);
  std::string alphaPlane(32 * 64, '\x40');
  Resources({{"strip", strip},
             {"grey", TgaBytes(2, 2, 0xFF336699)},
             {"plane", TgaBytes(4, 4, 0xFF000000)},
             {"planealpha", ZDeflated(std::string(8, '\x01'))}});
  ZStyleImageLayer layer;
  const ZStyleLayout defaults;
  layer.Load(Node("<image id=\"strip\" knobcompression=\"1\" minw=\"10\" hcorner=\"5\"/>"), style, defaults);
  // The minimum width is raised to two corners and one pixel between them: 2 * 5 + 1 = 11. The
  // next load asks for exactly 11 and keeps it.
  EXPECT_EQ(layer.layout.minw, 11);
  for (int32_t y : {0, 40, 95}) EXPECT_EQ(*layer.picture.PixelAt(7, y), 0xFF302010u) << y;
  layer.Load(Node("<image id=\"grey\" minw=\"11\" hcorner=\"5\" changecontrast=\"0\" changebrightness=\"0\"/>"), style,
             defaults);
  EXPECT_EQ(layer.layout.minw, 11);
  // Contrast and brightness at 0 flatten red, green and blue to the same middle grey, while alpha
  // stays 0xFF.
  EXPECT_EQ(*layer.picture.PixelAt(0, 0), 0xFF7F7F7Fu);
  EXPECT_TRUE(layer.picture.IsChanged());
  // A value as low as -300 ends in plain grey with equal channels and does not wrap round into
  // some other saturation.
  layer.Load(Node("<image id=\"grey\" changesaturation=\"-300\"/>"), style, defaults);
  const ZColor grey = ZColor::FromValue(*layer.picture.PixelAt(1, 1));
  EXPECT_EQ(grey.red, grey.blue);
  EXPECT_EQ(grey.green, grey.blue);
  EXPECT_EQ(ZThrownMessage([&] { layer.Load(Node("<image/>"), style, defaults); }),
            "Could not find required attribute (id).");
  // The deflated alpha entry unpacks to 8 bytes, while the 4 x 4 picture has 16 pixels, so loading
  // ends in an exception instead of a half-filled alpha plane.
  EXPECT_EQ(ZThrownMessage([&] { layer.Load(Node("<image id=\"plane\" knobcompression=\"2\"/>"), style, defaults); }),
            "Could not read the required data from stream.");
}

TEST_F(ZStyleElementTest, FinishingTakesTheLastPicturesSizeForTheRectangle) {
  Resources({{"a", TgaBytes(20, 5, 0xFF000000)}, {"b", TgaBytes(30, 6, 0xFF000000)}, {"c", TgaBytes(40, 7, 0xFF000000)}});
  ZStyleElementState state;
  // The declared width of 25 is raised to the last picture's 40, whose minw of 50 plays no part
  // here. The natural size comes from the first picture instead.
  state.Load(Node("<s width=\"25\"><image id=\"a\"/><image id=\"b\"/><image id=\"c\" minw=\"50\"/></s>"), style,
             ZStyleElementState(), 0);
  EXPECT_EQ(state.rect.width, 40);
  EXPECT_EQ(state.naturalWidth, 20);
  EXPECT_EQ(state.naturalHeight, 5);
  // With minimalsizebycorners the layers' minimum sizes replace the picture sizes, and the two
  // directions may come from different layers: 12 from the first, 9 from the second.
  state.Load(Node("<s minimalsizebycorners=\"1\"><image id=\"a\" minw=\"12\"/><image id=\"c\" minh=\"9\"/></s>"), style,
             ZStyleElementState(), 0);
  EXPECT_EQ(state.rect.width, 12);
  EXPECT_EQ(state.rect.height, 9);
}

// Adds a black 60 x 220 target, tall enough for the strip test, and a control in a test window,
// since painting reads the control's colorize colour and inversion goes through its parent.
class ZStyleElementPaintTest : public ZStyleElementTest {
protected:
  void SetUp() override {
    target.SetSize(60, 220);
    target.Fill(ZColor(0, 0, 0));
    control = box.Add(4, ZPoint(60, 220));
  }
  ZBitmap target;
  ZStyleTestWindow box;
  ZControl* control = nullptr;
};

TEST_F(ZStyleElementPaintTest, TheStateFollowsTheFlagsAndItsAlphaTheFlagsOnly) {
  ZStyleElement e;
  e.Load(Node("<e Disabledalpha=\"77\" ClickedHLalpha=\"66\"><disabled/><focusedhl/><clicked/></e>"), style, 0);
  // Bit 0x01 means enabled. With it clear, the disabled state wins over the other three bits,
  // which are all set here.
  EXPECT_EQ(e.ChooseState(0x0E), ZStyleElement::kDisabled);  // focused, highlighted, clicked, disabled
  EXPECT_EQ(e.ChooseAlpha(0x0E), 77);
  EXPECT_EQ(e.ChooseState(0x0F), ZStyleElement::kClicked);
  // Marking the state absent moves the choice on to the focused highlighted one, yet the alpha
  // remains the 66 of ClickedHLalpha, because it is picked from the flags and not from the state
  // finally painted.
  e.states[ZStyleElement::kClicked].present = 0;
  EXPECT_EQ(e.ChooseState(0x0F), ZStyleElement::kFocusedHighlighted);
  EXPECT_EQ(e.ChooseAlpha(0x0F), 66);
  EXPECT_EQ(e.ChooseState(0x05), ZStyleElement::kNormal);
  e.states[ZStyleElement::kDisabled].present = 0;
  EXPECT_EQ(e.ChooseState(0x00), ZStyleElement::kNormal);
}

TEST_F(ZStyleElementPaintTest, AStripShowsTheFrameOfItsValue) {
  // Five 40 x 40 frames, frame k filled with the grey 40 k.
  std::string tga = TgaBytes(40, 200, 0);
  // Frames are square, so a 40 x 200 picture holds 200 / 40 = 5 of them, and each has its own grey
  // to identify it.
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const uint8_t v = uint8_t((y / 40) * 40);
      const uint32_t p = 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | v;
      std::memcpy(&tga[18 + 4 * (y * 40 + x)], &p, 4);
    }
  Resources({{"strip", tga}});
  ZStyleElement e;
  e.Load(Node("<e><normal><image id=\"strip\"/></normal></e>"), style, 0);
  double value = 0.5, start = 0;
  // The state holds pointers and reads them on each paint, so changing the local value below takes
  // effect without a reload. Both locals have to outlive the last paint.
  e.Normal().value = &value;
  e.Normal().startValue = &start;
  ZElementLog drawer(&target);
  e.PaintForState(control, drawer, 0, 0, 39, 39, 0x01, true);
  ASSERT_FALSE(drawer.log.empty());
  // Value 0.5 over five frames selects frame 0.5 * 4 = 2, which starts at row 80 and is filled
  // with grey 80, or 0x50.
  EXPECT_EQ(drawer.log[0], "BitBlt 80 255");
  EXPECT_EQ(*target.PixelAt(20, 20), 0xFF505050u);
  // As an arc: the whole range stretches the frame, anything less is an arc.
  e.Normal().arc = 1;
  value = 1;
  drawer.log.clear();
  e.PaintForState(control, drawer, 0, 0, 39, 39, 0x01, true);
  EXPECT_EQ(drawer.log, std::vector<std::string>{"StretchBlt 160-199"});
  value = 0.9999;
  drawer.log.clear();
  e.PaintForState(control, drawer, 0, 0, 39, 39, 0x01, true);
  EXPECT_EQ(drawer.log, std::vector<std::string>{"Arc"});
}

TEST_F(ZStyleElementPaintTest, TheGradientsSecondColourMovesTheValueBySixteen) {
  ZStyleElement e;
  ZElementLog drawer(&target);
  e.Load(Node("<e color=\"C86432\"/>"), style, 0);
  e.PaintForState(control, drawer, 0, 0, 39, 39, 0x01, true);
  ASSERT_EQ(drawer.gradients.size(), 2u);
  // The colour is 200, 100, 50. Its value drops by 16 to 184 and the other channels keep their
  // ratio: 100 * 184 / 200 = 92 and 50 * 184 / 200 = 46. Black has no room below, so it goes up to
  // 16 instead.
  EXPECT_EQ(drawer.gradients[0].second, ZColor(184, 92, 46));
  drawer.gradients.clear();
  e.Load(Node("<e color=\"000000\"/>"), style, 0);
  e.PaintForState(control, drawer, 0, 0, 39, 39, 0x01, true);
  ASSERT_FALSE(drawer.gradients.empty());
  EXPECT_EQ(drawer.gradients[0].second, ZColor(16, 16, 16));
  // Transparent colours draw no rectangle at all.
  drawer.gradients.clear();
  e.Load(Node("<e color=\"FFFFFF00\"/>"), style, 0);
  e.PaintForState(control, drawer, 0, 0, 39, 39, 0x01, true);
  EXPECT_TRUE(drawer.gradients.empty());
}

TEST_F(ZStyleElementPaintTest, ColorizedPicturesAreCachedPerColour) {
  Resources({{"p", TgaBytes(8, 8, 0xFF808080)}});
  ZStyleElement e;
  e.Load(Node("<e><normal changecolorbycolorize=\"255\"><image id=\"p\"/></normal></e>"), style, 0);
  ZElementLog drawer(&target);
  // A colorize colour with alpha 0 changes nothing, so the picture is painted as it is and no
  // cache entry is made.
  control->colorize = ZColor(255, 0, 0, 0);
  e.PaintForState(control, drawer, 0, 0, 7, 7, 0x01, true);
  EXPECT_TRUE(e.Normal().layers[0]->cache.empty());
  control->colorize = ZColor(255, 0, 0, 255);
  e.PaintForState(control, drawer, 0, 0, 7, 7, 0x01, true);
  ASSERT_EQ(e.Normal().layers[0]->cache.size(), 1u);
  const ZColor painted = ZColor::FromValue(*target.PixelAt(3, 3));
  EXPECT_GT(painted.red, painted.green);
  e.PaintForState(control, drawer, 0, 0, 7, 7, 0x01, true);
  EXPECT_EQ(e.Normal().layers[0]->cache.size(), 1u);
  // With the first red this makes 41 different colours. The cache ends at 33 entries, so eight
  // were dropped, and the newest colour stands at the front.
  for (int32_t i = 1; i <= 40; ++i) {
    control->colorize = ZColor(uint8_t(i), 0, 0, 255);
    e.PaintForState(control, drawer, 0, 0, 7, 7, 0x01, true);
  }
  EXPECT_EQ(e.Normal().layers[0]->cache.size(), 33u);
  EXPECT_EQ(e.Normal().layers[0]->cache.front().key, ZColor(40, 0, 0, 255).GetValue());
}

TEST_F(ZStyleElementPaintTest, ByTheParentInversionCopiesTheParentsBit) {
  ZStyleElementState s;
  s.rect.inversion = ZStyleRectangle::kByParent;
  ZControl* child = new ZControl(control, "Child");
  ZStyleControlBits::Set(control, ZStyleControlBits::kBackgroundInverted, true);
  EXPECT_TRUE(s.ApplyInversion(child, &style));
  EXPECT_TRUE(ZStyleControlBits::Has(child, ZStyleControlBits::kBackgroundInverted));
  // Without a parent the flag is cleared.
  ZStyleControlBits::Set(box.window, ZStyleControlBits::kBackgroundInverted, true);
  EXPECT_TRUE(s.ApplyInversion(box.window, &style));
  EXPECT_FALSE(ZStyleControlBits::Has(box.window, ZStyleControlBits::kBackgroundInverted));
  // Automatic: by the fill's brightness against the limit.
  s.rect.inversion = ZStyleRectangle::kAutomatic;
  s.rect.color = ZColor(200, 200, 200);
  style.Metrics[ZStyle::kMetricAutoColorInvertLimit] = 128;
  // Grey 200 lies above the limit of 128 and sets the bit, grey 20 lies below and clears it. The
  // return value is false here because it reports the by-parent mode and not the state of the bit.
  EXPECT_FALSE(s.ApplyInversion(child, &style));
  EXPECT_TRUE(ZStyleControlBits::Has(child, ZStyleControlBits::kBackgroundInverted));
  s.rect.color = ZColor(20, 20, 20);
  s.ApplyInversion(child, &style);
  EXPECT_FALSE(ZStyleControlBits::Has(child, ZStyleControlBits::kBackgroundInverted));
}

}  // namespace
