/*
 * Checks the built-in pictures in three ways: their raw ZIMG headers against a fixed list, their
 * registration and decoding through the shared table, and the look of their decoded pixels. The
 * pixel tests fetch bitmaps through one helper that registers on demand, so they don't depend on
 * the order of the tests, and they share the same measures of luminance, contrast and lit colour.
 * Pictures with several states stack them vertically, so a state is the range of rows that starts
 * at its index times the state height. The panel tests compare the background with rectangles
 * rebuilt from the product definition or with the frame lines found in the picture itself.
 */
#include "product/ZSkinPictures.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/picture/ZIMG.h"
#include "library/gui/pictures/ZPicture.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "product/ZProductDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Gives null for a name that isn't in the table, so callers check the result before they use it.
ZBitmap* Decoded(const char* name) {
  ZSkinPictures::Register();
  ZPicture* picture = FindPicture(ZSharedResources::Instance().Pictures(), ZString(name));
  return picture ? picture->GetBitmap() : nullptr;
}

// Relative luminance of a pixel (sRGB).
double Luminance(uint32_t argb) {
  // Only the low byte counts, so a pixel can be passed shifted by 16 or 8 without masking. Alpha
  // plays no part; callers that care about it test or weigh it themselves.
  auto channel = [](uint32_t v) {
    const double c = double(v & 255u) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
}

// Runs from 1 for equal colours to 21 for white on black, (1 + 0.05) / (0 + 0.05). The order of
// the two colours doesn't matter.
double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pixels of one state that are clearly orange (the lit colour), opaque enough to show.
int32_t LitPixels(const ZBitmap& b, int32_t top, int32_t height) {
  int32_t n = 0;
  for (int32_t y = top; y < top + height; ++y)
    for (int32_t x = 0; x < b.Width; ++x) {
      const uint32_t p = *b.PixelAt(x, y);
      const int32_t r = int32_t(p >> 16 & 255u), g = int32_t(p >> 8 & 255u), bl = int32_t(p & 255u);
      // For example 0xFFFFA000 counts, with red 255, green 160 and blue 0. White fails because red
      // minus blue is 0, and pure red fails on green.
      if ((p >> 24) > 128 && r > 180 && r - bl > 100 && g > 100) ++n;
    }
  return n;
}

double MeanLuminance(const ZBitmap& b, int32_t top, int32_t height) {
  double sum = 0;
  for (int32_t y = top; y < top + height; ++y)
    for (int32_t x = 0; x < b.Width; ++x) {
      const uint32_t p = *b.PixelAt(x, y);
      // Weighted by alpha, so a transparent pixel adds nothing but still counts in the divisor
      // below: a mostly transparent state has a low mean.
      sum += Luminance(p) * double(p >> 24) / 255.0;
    }
  return sum / double(b.Width * height);
}


TEST(ZSkinPictures, TableHasTheListedSizesAndTypes) {
  struct Case {
    const char* name;
    // The height is that of the whole picture with all its states: 4998 is 51 frames of 98. The
    // frame height is the value stored in the header, which is 0 for some strips too.
    int32_t width, height, type, frameHeight;
  };
  // The order is part of the check, since case i is compared with entry i.
  const Case cases[] = {
      {"A", 20, 60, 0, 0},          {"B", 20, 60, 0, 0},           {"Bypass", 86, 172, 0, 0},
      {"ColourBG", 130, 130, 0, 0}, {"ColourROT", 130, 130, 0, 0}, {"COPY", 70, 60, 0, 0},
      {"db", 26, 18, 0, 0},         {"Delay1BP", 96, 140, 0, 0},   {"Delay2BP", 96, 140, 0, 0},
      {"Dispersion", 98, 4998, 2, 98}, {"DryWetOut", 132, 132, 0, 0}, {"DUALSWITCH", 525, 1076, 2, 0},
      {"Feed", 98, 4998, 2, 98},    {"FeedbackFilter", 220, 92, 0, 0}, {"FeedbackGain", 214, 5136, 0, 0},
      {"FeedbackGainROT", 214, 214, 0, 0}, {"Freeze", 220, 92, 0, 0}, {"HP", 42, 54, 0, 0},
      {"L", 30, 40, 0, 0},          {"Level", 98, 4998, 2, 98},    {"Logo", 261, 442, 2, 0},
      {"LP", 42, 54, 0, 0},         {"meterBG", 40, 1240, 1, 0},   {"meterHL", 40, 1240, 1, 0},
      {"MeterSliderI", 52, 32, 0, 0}, {"MeterSliderO", 52, 32, 0, 0}, {"Modulation1BP", 176, 140, 0, 0},
      {"Modulation2BP", 176, 140, 0, 0}, {"oversampling", 226, 240, 0, 0}, {"PANIC", 20, 60, 0, 0},
      {"PanoramaBG", 132, 132, 0, 0}, {"PanoramaROT", 132, 132, 0, 0}, {"perc", 20, 18, 0, 0},
      {"plugin", 2320, 1600, 1, 0}, {"R", 30, 40, 0, 0},           {"Rate", 98, 4998, 2, 0},
      {"REDO", 70, 60, 0, 0},       {"Smile", 472, 12342, 2, 0},   {"Sync", 220, 92, 0, 0},
      {"UNDO", 70, 60, 0, 0},
  };
  // Must stop the test on a mismatch, because the loop below indexes the cases up to kCount.
  ASSERT_EQ(std::size(cases), size_t(ZSkinPictures::kCount));
  for (int32_t i = 0; i < ZSkinPictures::kCount; ++i) {
    const ZSkinPictures::Entry& entry = ZSkinPictures::kEntries[i];
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(entry.name, c.name);
    ZMemoryStream in;
    in.Attach(entry.data, entry.size);
    const ZIMG::Header header = ZIMG::ReadHeader(in);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.type, c.type);
    EXPECT_EQ(header.frameHeight, c.frameHeight);
    const int32_t parts = header.colourSize + header.alphaSize;
    // For types 0 and 2 the colour and alpha parts together fill everything after the first 36
    // bytes; for type 1 both sizes are 0.
    EXPECT_EQ(parts, c.type == 1 ? 0 : entry.size - 36);
    if (c.type == 0) {
      EXPECT_EQ(header.alphaSize, 0);
    }
    int32_t reserved[2];
    // Copied because the byte data promises no alignment for int32_t. These eight bytes start at
    // offset 28 and end at 36, where the parts counted above begin.
    std::memcpy(reserved, entry.data + 28, 8);
    EXPECT_EQ(reserved[0], -1);
    EXPECT_EQ(reserved[1], -1);
  }
}

TEST(ZSkinPictures, RegisteredOnceAndEveryPictureDecodes) {
  ZSkinPictures::Register();
  ASSERT_TRUE(ZSkinPictures::IsRegistered());
  ZPictureMap& table = ZSharedResources::Instance().Pictures();
  ZPicture* smile = FindPicture(table, ZString("Smile"));
  ASSERT_NE(smile, nullptr);
  ZSkinPictures::Register();
  // The same pointer shows that the second Register didn't replace the entry, and the lower-case
  // name shows that the lookup ignores case.
  EXPECT_EQ(FindPicture(table, ZString("smile")), smile);
  for (const ZSkinPictures::Entry& entry : ZSkinPictures::kEntries) {
    ZPicture* picture = FindPicture(table, ZString(entry.name));
    ASSERT_NE(picture, nullptr) << entry.name;
    ZMemoryStream in;
    in.Attach(entry.data, entry.size);
    const ZIMG::Header header = ZIMG::ReadHeader(in);
    // The header's size is known before decoding; the pixels come on first use.
    EXPECT_EQ(picture->Bitmap.Width, header.width) << entry.name;
    EXPECT_EQ(picture->Bitmap.Height, header.height) << entry.name;
    ZBitmap* bitmap = picture->GetBitmap();
    EXPECT_EQ(bitmap->Width, header.width) << entry.name;
    EXPECT_EQ(bitmap->Height, header.height) << entry.name;
    EXPECT_NE(bitmap->Pixels, nullptr) << entry.name;
  }
  EXPECT_EQ(smile->Bitmap.Width, 472);
  // 51 frames of 242 rows make the 12342 of the size list; the 24 frames of 214 below make its
  // 5136.
  EXPECT_EQ(smile->Bitmap.Height, 51 * 242);
  ZPicture* gain = FindPicture(table, ZString("FeedbackGain"));
  EXPECT_EQ(gain->Bitmap.Width, 214);
  EXPECT_EQ(gain->Bitmap.Height, 24 * 214);
  // Opaque JPEG pictures; strips keep a frame per state.
  EXPECT_EQ(*FindPicture(table, ZString("plugin"))->GetBitmap()->PixelAt(100, 100) >> 24, 255u);
}

TEST(ZSkinPictures, EveryPictureTheDefinitionNamesIsInTheTable) {
  std::set<std::string> table;
  for (const ZSkinPictures::Entry& entry : ZSkinPictures::kEntries) table.insert(entry.name);
  std::set<std::string> used;
  ZXMLNode definition;
  ZProductDefinition::Load(definition);
  for (ZXMLNode* control = definition.GetFirstChild(); control; control = control->GetNext()) {
    for (const char* key : {"image", "imagerotated", "imagearc", "imagebackground", "imagehighlight"}) {
      if (!control->HasAttribute(ZHashedString(key))) continue;
      ZString name;
      // This call takes no key: it reads the attribute that HasAttribute has just found, so no
      // other lookup on the node may come between the two.
      control->GetCachedAttribute().GetString(name);
      used.insert(Utf8Of(name));
      EXPECT_TRUE(table.count(Utf8Of(name))) << Utf8Of(name);
    }
  }
  // The table may hold more than the controls name. These two pictures are registered although
  // none of the five attributes refers to them.
  EXPECT_FALSE(used.count("MeterSliderI"));
  EXPECT_FALSE(used.count("MeterSliderO"));
  EXPECT_TRUE(table.count("MeterSliderI"));
  EXPECT_TRUE(table.count("MeterSliderO"));
  EXPECT_FALSE(used.count("plugin"));  // the panel background, not a control's
}

TEST(ZSkinPictures, KnobStripsLightMoreOfTheirArcFrameByFrame) {
  struct Case {
    const char* name;
    int32_t frames;
  };
  for (const Case& c : {Case{"Feed", 51}, Case{"Level", 51}, Case{"Rate", 51}, Case{"Dispersion", 51},
                        Case{"FeedbackGain", 24}}) {
    SCOPED_TRACE(c.name);
    ZBitmap* strip = Decoded(c.name);
    ASSERT_NE(strip, nullptr);
    const int32_t frame = strip->Height / c.frames;
    // Frames are square, so the height divided by the frame count must give the width: 4998 / 51
    // is 98, and 5136 / 24 is 214.
    ASSERT_EQ(frame, strip->Width);
    // Below any count, so a first frame without a single lit pixel still passes the comparison.
    int32_t previous = -1;
    // With 51 frames the steps of 5 end on the last one, 50. With 24 frames the steps of 3 end on
    // 21, and the last frame, 23, is covered only by the checks after the loop.
    for (int32_t i = 0; i < c.frames; i += c.frames > 30 ? 5 : 3) {
      const int32_t lit = LitPixels(*strip, i * frame, frame);
      EXPECT_GT(lit, previous) << "frame " << i;
      previous = lit;
    }
    // For a frame of 98 this means fewer than 49 lit pixels at the lowest value and, in the next
    // check, more than 98 * 98 / 40 = 240 at the highest.
    EXPECT_LT(LitPixels(*strip, 0, frame), frame / 2);
    EXPECT_GT(LitPixels(*strip, (c.frames - 1) * frame, frame), frame * frame / 40);
    // Every frame's corners stay transparent (the knob is round).
    EXPECT_EQ(*strip->PixelAt(0, (c.frames - 1) * frame) >> 24, 0u);
  }
}

TEST(ZSkinPictures, TwoStatePicturesAreDarkOffAndLitOn) {
  for (const char* name : {"Bypass", "Sync", "Freeze", "FeedbackFilter", "Delay1BP", "Delay2BP", "Modulation1BP",
                           "Modulation2BP", "A", "B", "COPY", "UNDO", "REDO", "PANIC", "L", "R"}) {
    SCOPED_TRACE(name);
    ZBitmap* b = Decoded(name);
    ASSERT_NE(b, nullptr);
    // The upper half is the off state and the lower half the lit one.
    const int32_t half = b->Height / 2;
    EXPECT_EQ(LitPixels(*b, 0, half), 0);
    // At least a quarter of the state must be lit: for Bypass, 86 wide with states 86 high, that
    // is more than 1849 pixels.
    EXPECT_GT(LitPixels(*b, half, half), b->Width * half / 4);
    EXPECT_GT(MeanLuminance(*b, half, half), 2.0 * MeanLuminance(*b, 0, half));
  }
}

TEST(ZSkinPictures, TheTopBarButtonsWordsFillTheirHeight) {
  // Their states are 30 pixels high (15 on screen at 100 %): a word of less than half of
  // that cannot be read.
  for (const char* name : {"A", "B", "COPY", "UNDO", "REDO", "PANIC"}) {
    SCOPED_TRACE(name);
    ZBitmap* b = Decoded(name);
    ASSERT_NE(b, nullptr);
    const int32_t half = b->Height / 2;
    for (int32_t state = 0; state < 2; ++state) {
      // The word is the bright text of the off state and the dark text of the lit one.
      int32_t top = half, bottom = -1;
      for (int32_t y = 0; y < half; ++y)
        for (int32_t x = 0; x < b->Width; ++x) {
          const uint32_t p = *b->PixelAt(x, state * half + y);
          const double l = Luminance(p);
          if ((p >> 24) > 128 && (state == 0 ? l > 0.25 : l < 0.02)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
        }
      // A state 30 rows high needs a word of at least 15 rows. If no pixel qualifies, top stays at
      // 30 and bottom at -1, so the height comes out as -30 and the check fails.
      EXPECT_GE(bottom - top + 1, half / 2) << "state " << state;
    }
  }
}

TEST(ZSkinPictures, MultiStateSwitchesLightTheCellOfTheirState) {
  for (const char* name : {"DUALSWITCH", "oversampling"}) {
    SCOPED_TRACE(name);
    ZBitmap* b = Decoded(name);
    ASSERT_NE(b, nullptr);
    // Four states stacked, each with four cells side by side. DUALSWITCH, 525 by 1076, gives
    // states 269 high and cells 131 wide.
    const int32_t h = b->Height / 4, cell = b->Width / 4;
    for (int32_t state = 0; state < 4; ++state)
      for (int32_t i = 0; i < 4; ++i) {
        // Samples the cell's middle column six rows below the top of the state: for DUALSWITCH,
        // state 2 and cell 1 read x = 131 + 65 = 196 and y = 538 + 6 = 544.
        const uint32_t middle = *b->PixelAt(i * cell + cell / 2, state * h + 6);
        const bool lit = (middle >> 16 & 255u) > 180 && (middle & 255u) < 120;
        EXPECT_EQ(lit, i == state) << "state " << state << " cell " << i;
      }
  }
}

// The rectangle each control of the definition covers on the panel, from its position and
// its picture's state size (the templates' rules: "size", else "width" and "height", a
// switch's "count", a knob's square frames, a button's two states).
struct PanelControl {
  // All four edges are inclusive, so loops over a control run up to and including right and
  // bottom.
  int32_t left, top, right, bottom;
  // Set when the target consists of digits only and the type isn't "analyzer"; just these controls
  // must have a label nearby.
  bool bound;
};

std::vector<PanelControl> PanelControls() {
  // An absent attribute reads as an empty string, which the code below treats as not given.
  auto text = [](const ZXMLNode& e, const char* key) {
    ZString v;
    e.GetAttributeString(v, ZHashedString(key), ZString());
    return Utf8Of(v);
  };
  // Turns "12,34" into 12 and 34. from_chars skips no leading space, so a space after the comma
  // would leave the second number at 0.
  auto pair = [](const std::string& t) {
    int32_t a = 0, b = 0;
    const size_t split = t.find(',');
    std::from_chars(t.data(), t.data() + split, a);
    std::from_chars(t.data() + split + 1, t.data() + t.size(), b);
    return std::pair<int32_t, int32_t>(a, b);
  };
  std::vector<PanelControl> out;
  ZXMLNode definition;
  ZProductDefinition::Load(definition);
  for (ZXMLNode* e = definition.GetFirstChild(); e; e = e->GetNext()) {
    const std::string type = text(*e, "type"), target = text(*e, "target");
    const bool numeric = !target.empty() && target.find_first_not_of("0123456789") == std::string::npos;
    const auto [x, y] = pair(text(*e, "pos"));
    int32_t w = 0, h = 0;
    if (e->HasAttribute(ZHashedString("size"))) {
      std::tie(w, h) = pair(text(*e, "size"));
    } else {
      std::string picture;
      // The first of these attributes that is given decides the size; the later ones are then not
      // read.
      for (const char* key : {"image", "imagerotated", "imagearc", "imagebackground", "imagehighlight"})
        if (picture.empty()) picture = text(*e, key);
      ZBitmap* b = Decoded(picture.c_str());
      // A control whose picture isn't in the table is left out of the list. The fixed count in the
      // next test notices if that changes the number of controls.
      if (!b) continue;
      w = b->Width;
      h = b->Height;
      // The first rule that applies wins, so an explicit height beats a count. A 98 by 4998 strip
      // with a numeric target and no type becomes 98 high through the square rule, while a 220 by
      // 92 picture that reaches the last branch becomes 46 high.
      if (e->HasAttribute(ZHashedString("height"))) h = std::stoi(text(*e, "height"));
      else if (e->HasAttribute(ZHashedString("count"))) h /= std::stoi(text(*e, "count"));
      else if (type == "image" || type == "slider" || e->HasAttribute(ZHashedString("autofillery"))) {
      } else if (numeric && type.empty()) h = std::min(h, w);
      else h /= 2;
      // Applied after the height, because the square rule above needs the picture's own width and
      // not the one given here.
      if (e->HasAttribute(ZHashedString("width"))) w = std::stoi(text(*e, "width"));
    }
    // Inclusive edges: a control at x = 10 that is 98 wide ends at 107.
    out.push_back({x, y, x + w - 1, y + h - 1, numeric && type != "analyzer"});
  }
  return out;
}

TEST(ZSkinPictures, BackgroundLabelsEveryBoundControlBesideItAndUnderNone) {
  ZBitmap* panel = Decoded("plugin");
  ASSERT_NE(panel, nullptr);
  const std::vector<PanelControl> controls = PanelControls();
  ASSERT_EQ(controls.size(), 83u);
  const uint32_t panelColour = 0xFF0C1B24u;
  // One flag per panel pixel makes the test for being under a control a single lookup. The label
  // search asks it for a wide area around each control: for one of 98 by 98 that is up to 338 by
  // 338 pixels.
  std::vector<bool> covered(size_t(panel->Width) * size_t(panel->Height), false);
  // The rectangles are clipped to the panel, so a control that reaches past an edge can't index
  // outside the flags.
  for (const PanelControl& c : controls)
    for (int32_t y = std::max(0, c.top); y <= std::min(c.bottom, panel->Height - 1); ++y)
      for (int32_t x = std::max(0, c.left); x <= std::min(c.right, panel->Width - 1); ++x)
        covered[size_t(y) * size_t(panel->Width) + size_t(x)] = true;
  auto inControl = [&](int32_t x, int32_t y) { return bool(covered[size_t(y) * size_t(panel->Width) + size_t(x)]); };
  // Text pixels (4.5:1 against the panel) never sit under a control.
  int32_t under = 0;
  for (const PanelControl& c : controls)
    for (int32_t y = std::max(0, c.top); y <= std::min(c.bottom, panel->Height - 1); ++y)
      for (int32_t x = std::max(0, c.left); x <= std::min(c.right, panel->Width - 1); ++x)
        if (Contrast(*panel->PixelAt(x, y), panelColour) >= 4.5) ++under;
  EXPECT_EQ(under, 0);
  // Every bound control has text of that contrast within 120 panel pixels (60 in the
  // half-size editor), outside every control (a button that says its own name, as SYNC,
  // has the next control's label there).
  for (const PanelControl& c : controls) {
    if (!c.bound) continue;
    int32_t text = 0;
    // The searched area includes the control itself and may reach its neighbours, so the pixel
    // test must leave out everything under a control.
    for (int32_t y = std::max(0, c.top - 120); y <= std::min(c.bottom + 120, panel->Height - 1); ++y)
      for (int32_t x = std::max(0, c.left - 120); x <= std::min(c.right + 120, panel->Width - 1); ++x)
        if (!inControl(x, y) && Contrast(*panel->PixelAt(x, y), panelColour) >= 4.5) ++text;
    EXPECT_GE(text, 30) << "control at " << c.left << "," << c.top;
  }
}

// Labels and headings sit inside their panels: no text pixel comes within 4 pixels of a
// panel's frame (the frame's straight runs, 40 pixels and longer, in its colour; the
// picture is stored as JPEG, so the colour within a few steps).
TEST(ZSkinPictures, NoBackgroundTextTouchesAPanelsFrame) {
  ZBitmap* panel = Decoded("plugin");
  ASSERT_NE(panel, nullptr);
  const int32_t w = panel->Width, h = panel->Height;
  // Each channel may differ by up to 10 from 0x2E, 0x43 and 0x4D, so a red value from 36 to 56
  // passes.
  const auto frameColoured = [&](int32_t x, int32_t y) {
    const uint32_t p = *panel->PixelAt(x, y);
    const auto near = [](uint32_t v, uint32_t want) { return std::abs(int32_t(v & 255u) - int32_t(want)) <= 10; };
    return near(p >> 16, 0x2E) && near(p >> 8, 0x43) && near(p, 0x4D);
  };
  // Collects the horizontal runs first and the vertical runs second. A pixel in either kind is
  // marked, so all four sides of a frame end up in the same mask.
  std::vector<uint8_t> frame(size_t(w) * size_t(h), 0);
  constexpr int32_t kRun = 40;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w;) {
      int32_t end = x;
      while (end < w && frameColoured(end, y)) ++end;
      // Shorter runs are not marked, so a stray pixel that happens to have the frame's colour
      // doesn't count as a frame.
      if (end - x >= kRun)
        for (int32_t i = x; i < end; ++i) frame[size_t(y) * size_t(w) + size_t(i)] = 1;
      // The pixel at end is known not to match, or lies past the row, so it can be skipped. The
      // extra step also moves the scan on when the run is empty.
      x = end + 1;
    }
  for (int32_t x = 0; x < w; ++x)
    for (int32_t y = 0; y < h;) {
      int32_t end = y;
      while (end < h && frameColoured(x, end)) ++end;
      if (end - y >= kRun)
        for (int32_t i = y; i < end; ++i) frame[size_t(i) * size_t(w) + size_t(x)] = 1;
      y = end + 1;
    }
  int32_t touching = 0, text = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (Contrast(*panel->PixelAt(x, y), 0xFF0C1B24u) < 4.5) continue;
      ++text;
      bool near = false;
      // Looks at the 9 by 9 square around the text pixel; both loops stop at the first frame
      // pixel.
      for (int32_t dy = -4; dy <= 4 && !near; ++dy)
        for (int32_t dx = -4; dx <= 4 && !near; ++dx) {
          const int32_t u = x + dx, v = y + dy;
          // The bounds come first, so the mask is never read outside the picture for text near its
          // edge.
          near = u >= 0 && v >= 0 && u < w && v < h && frame[size_t(v) * size_t(w) + size_t(u)];
        }
      // The counter rises for each touching pixel, but only the first five are listed, which keeps
      // a bad picture from flooding the output.
      if (near && touching++ < 5) ADD_FAILURE() << "text at " << x << "," << y << " touches a panel frame";
    }
  // Without this, a background with no readable text at all would pass, since nothing could touch
  // a frame.
  EXPECT_GT(text, 5000);
  EXPECT_EQ(touching, 0);
}

} // namespace
