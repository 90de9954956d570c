/*
 * Draws the pictures of a skin's controls and the background they sit on. Draw renders a strip
 * frame by frame: shapes go into an oversized bitmap, Shapes::Result averages it down, words are
 * written on top at final size, and the frame is copied into its rows of the strip. DrawBackground
 * first works out a layout, finding free places for labels and grouping controls and labels into
 * panels, and then paints panels, displays, headings and labels in that order. Both take their
 * fonts from the cache behind Font and use SwitchWord to learn which pictures carry a word of
 * their own.
 */
#include "tools/productdata/ZSkinArt.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/io/stream/ZMemoryStream.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace {

// The palette: the definition's panel colours and the orange of its value texts.
constexpr uint32_t kOutside = 0xFF081218u;
constexpr uint32_t kFrame = 0xFF2E434Du;
constexpr uint32_t kTrack = 0xFF243741u;
constexpr uint32_t kBody = 0xFF1A2D37u;
constexpr uint32_t kRim = 0xFF3E535Du;
constexpr uint32_t kDark = 0xFF10212Bu;
constexpr uint32_t kOff = 0xFF15272Fu;
constexpr uint32_t kOffText = 0xFFA3B3BAu;
constexpr uint32_t kLit = 0xFFEE9B54u;
constexpr uint32_t kLitText = 0xFF0A151Bu;
constexpr uint32_t kWhite = 0xFFF2F4F5u;
constexpr uint32_t kLabel = 0xFFC9D4DAu;
constexpr uint32_t kHeading = 0xFFEE9B54u;
constexpr uint32_t kDisplay = 0xFF060F14u;
constexpr uint32_t kGrid = 0xFF15262Fu;

constexpr int32_t kAlphaBlend = 1;
// Sixteen samples make one final pixel, so the working bitmap has 16 times the pixels of the
// finished frame.
constexpr int32_t kSuper = 4;

ZColor C(uint32_t argb) { return ZColor::FromValue(argb); }

// Shapes drawn at four times the size and averaged down: smooth arcs and pointers from a
// drawer whose polygon fill is not anti-aliased. Coordinates are in final pixels.
class Shapes {
public:
  Shapes(int32_t width, int32_t height, uint32_t background)
      : width_(width), height_(height), big_(width * kSuper, height * kSuper), drawer_(&big_) {
    big_.Fill(C(background));
  }
  // The annular sector between radii r0 and r1 from angle a0 to a1 (degrees, 0 up, clockwise).
  void Ring(double cx, double cy, double r0, double r1, double a0, double a1, uint32_t argb) {
    if (a1 < a0) std::swap(a0, a1);
    // Keeps each straight segment to about 2 degrees: a full circle gets 181 steps and a 270
    // degree arc 136. The minimum of 2 still gives very short arcs an outline.
    const int32_t steps = std::max(2, int32_t((a1 - a0) / 2.0) + 1);
    ZPointListF points;
    for (int32_t i = 0; i <= steps; ++i) points.Append(At(cx, cy, r1, a0 + (a1 - a0) * i / steps));
    // Walks the inner arc backwards so that both arcs form one closed outline. With r0 = 0 these
    // points fall together on the centre, which is how Disc gets a filled circle.
    for (int32_t i = steps; i >= 0; --i) points.Append(At(cx, cy, r0, a0 + (a1 - a0) * i / steps));
    drawer_.FillPolygon(points, C(argb), kAlphaBlend, ZPoint(0, 0));
  }
  void Disc(double cx, double cy, double r, uint32_t argb) { Ring(cx, cy, 0.0, r, 0.0, 360.0, argb); }
  // A bar of the width from one point to another, with round ends.
  void Bar(double x0, double y0, double x1, double y1, double width, uint32_t argb) {
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    // Equal end points have no direction, and the normal below would divide by zero. Nothing is
    // drawn then, not even the round ends.
    if (length <= 0) return;
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    ZPointListF points;
    points.Append(Scaled(x0 + nx, y0 + ny));
    points.Append(Scaled(x1 + nx, y1 + ny));
    points.Append(Scaled(x1 - nx, y1 - ny));
    points.Append(Scaled(x0 - nx, y0 - ny));
    drawer_.FillPolygon(points, C(argb), kAlphaBlend, ZPoint(0, 0));
    // The discs overlap the bar. That does not show with opaque colours, but a translucent one
    // would come out denser at the ends.
    Disc(x0, y0, width / 2, argb);
    Disc(x1, y1, width / 2, argb);
  }
  // Draws a bar along a radius. Angle 0 points up and y grows downwards, hence the sine for x and
  // the negated cosine for y; 90 degrees points right.
  void Polar(double cx, double cy, double r0, double r1, double angle, double width, uint32_t argb) {
    const double a = angle * std::numbers::pi / 180.0;
    Bar(cx + r0 * std::sin(a), cy - r0 * std::cos(a), cx + r1 * std::sin(a), cy - r1 * std::cos(a), width, argb);
  }
  void RoundBox(double left, double top, double right, double bottom, double radius, uint32_t argb) {
    // Limits the radius to half the shorter side, so that opposite corner arcs cannot cross. A
    // square box with a large radius becomes a circle.
    radius = std::min({radius, (right - left) / 2, (bottom - top) / 2});
    ZPointListF points;
    const double corners[4][3] = {{right - radius, top + radius, 0.0},
                                  {right - radius, bottom - radius, 90.0},
                                  {left + radius, bottom - radius, 180.0},
                                  {left + radius, top + radius, 270.0}};
    // The corners run clockwise from the top right, nine points to a quarter circle. The straight
    // sides come from the polygon joining the last point of one corner to the first of the next.
    for (const auto& c : corners)
      for (int32_t i = 0; i <= 8; ++i) points.Append(At(c[0], c[1], radius, c[2] + 90.0 * i / 8));
    drawer_.FillPolygon(points, C(argb), kAlphaBlend, ZPoint(0, 0));
  }
  // A rounded box with a border of the width in its own colour.
  void FramedBox(double left, double top, double right, double bottom, double radius, double border,
                 uint32_t frame, uint32_t fill) {
    RoundBox(left, top, right, bottom, radius, frame);
    // The radius shrinks by the border's width, which keeps the border equally wide round the
    // corners.
    RoundBox(left + border, top + border, right - border, bottom - border, std::max(0.0, radius - border), fill);
  }
  void Triangle(double x0, double y0, double x1, double y1, double x2, double y2, uint32_t argb) {
    ZPointListF points;
    points.Append(Scaled(x0, y0));
    points.Append(Scaled(x1, y1));
    points.Append(Scaled(x2, y2));
    drawer_.FillPolygon(points, C(argb), kAlphaBlend, ZPoint(0, 0));
  }
  // The averaged picture.
  ZBitmap Result() const {
    ZBitmap out(width_, height_);
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) {
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int32_t v = 0; v < kSuper; ++v)
          for (int32_t u = 0; u < kSuper; ++u) {
            const uint32_t p = *big_.PixelAt(x * kSuper + u, y * kSuper + v);
            for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 255u;
          }
        uint32_t p = 0;
        // Half the divisor is added to round to nearest: eight samples of 255 and eight of 0 give
        // 2048 / 16 = 128. The largest sum gives 255, so no channel spills into its neighbour.
        for (int c = 0; c < 4; ++c) p |= ((sum[c] + kSuper * kSuper / 2) / (kSuper * kSuper)) << (8 * c);
        *out.PixelAt(x, y) = p;
      }
    return out;
  }

private:
  static ZPointF Scaled(double x, double y) { return ZPointF{x * kSuper, y * kSuper}; }
  static ZPointF At(double cx, double cy, double r, double angle) {
    const double a = angle * std::numbers::pi / 180.0;
    return Scaled(cx + r * std::sin(a), cy - r * std::cos(a));
  }

  int32_t width_, height_;
  // Must be declared before drawer_, which is constructed with its address.
  ZBitmap big_;
  ZDrawerToZBitmap drawer_;
};

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

// The pointer's angle at value t (0..1) on a knob whose travel starts `base` degrees
// clockwise from straight down and ends as far short of it (45: 270 degrees from the
// lower left to the lower right).
double Angle(double t, double base = 45.0) { return base - 180.0 + (360.0 - 2.0 * base) * t; }

// A knob strip frame: track, the lit arc from the origin, then (with a body) the knob
// with its pointer.
void KnobFrame(Shapes& s, int32_t size, double t, bool body, double base) {
  const double c = size / 2.0;
  const double outer = c - 3, thickness = std::max(4.0, size * 0.065);
  s.Ring(c, c, outer - thickness, outer, Angle(0, base), Angle(1, base), kTrack);
  // Skipped at 0, where the arc would have no extent and only a degenerate polygon would be left.
  if (t > 0) s.Ring(c, c, outer - thickness, outer, Angle(0, base), Angle(t, base), kLit);
  // End marks of the range.
  s.Polar(c, c, outer - thickness - size * 0.05, outer - thickness - 1, Angle(0, base), 2, kRim);
  s.Polar(c, c, outer - thickness - size * 0.05, outer - thickness - 1, Angle(1, base), 2, kRim);
  if (!body) return;
  // Places the body inside the track: for a size of 100 the track lies between radii 40.5 and 47,
  // and the body gets a radius of 33.5.
  const double r = outer - thickness - size * 0.07;
  s.Disc(c, c, r, kRim);
  s.Disc(c, c, r - 2, kBody);
  s.Polar(c, c, r * 0.3, r * 0.85, Angle(t, base), std::max(3.0, size * 0.045), kWhite);
}

// Words of the two-state pictures.
const char* SwitchWord(const char* name) {
  struct Word {
    const char* name;
    const char* word;
  };
  static const Word kWords[] = {{"Freeze", "FREEZE"},        {"Sync", "SYNC"},          {"FeedbackFilter", "FILTER"},
                                {"Delay1BP", "DELAY 1"},     {"Delay2BP", "DELAY 2"},   {"Modulation1BP", "MOD 1"},
                                {"Modulation2BP", "MOD 2"},  {"Bypass", "BYPASS"},      {"A", "A"},
                                {"B", "B"},                  {"COPY", "COPY"},          {"UNDO", "UNDO"},
                                {"REDO", "REDO"},            {"PANIC", "!"}};
  for (const Word& w : kWords)
    if (Is(name, w.name)) return w.word;
  // Null means that the picture is not a worded button. Draw then leaves the frame without a
  // button, and DrawBackground gives the control a label.
  return nullptr;
}

// The text has to outlive the result, since a ZString made from a char pointer borrows its
// characters.
ZString Text16(const std::string& text) { return ZString(text.c_str()); }

// Two ASCII texts equal without regard to case.
bool SameText(const std::string& a, const std::string& b) {
  // The sizes are compared first so that std::equal cannot run past the end of b. The casts matter
  // because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

} // namespace

ZSkinArt::ZSkinArt(const std::string& fontFolder) : folder_(fontFolder) { ZFont::InitializeLibrary(); }

ZSkinArt::~ZSkinArt() {
  // Members are destroyed only after this body has run, so without the explicit clear the fonts
  // would outlive the font library they belong to.
  faces_.clear();
  ZFont::FinalizeLibrary();
}

// Finds or loads the face for an exact pair of weight and height. Weights from 700 use the bold
// file, from 500 the medium one and below that the regular one. The reference stays valid when
// faces_ grows, because the font itself lives on the heap.
ZFont& ZSkinArt::Font(int32_t weight, int32_t height) {
  for (Face& face : faces_)
    if (face.weight == weight && face.height == height) return *face.font;
  const char* file = weight >= 700 ? "Roboto-Bold.ttf" : weight >= 500 ? "Roboto-Medium.ttf" : "Roboto-Regular.ttf";
  const std::string path = folder_ + "/" + file;
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing or unreadable file shows up as no bytes. Throwing here also keeps a failed face out
  // of the cache.
  if (bytes.empty()) throw std::runtime_error("cannot read the face " + path);
  ZMemoryStream stream;
  stream.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
  auto font = std::make_unique<ZFont>();
  font->LoadFromStream(stream, false, false, -double(height), 0);
  faces_.push_back(Face{weight, height, std::move(font)});
  return *faces_.back().font;
}

void ZSkinArt::Text(ZBitmap& bitmap, const ZRect& box, const std::string& text, int32_t weight, int32_t height,
                    uint32_t argb, uint8_t flags) {
  ZDrawerToZBitmap drawer(&bitmap);
  const ZString wide = Text16(text);
  drawer.DrawAlignedText(&Font(weight, height), box.left, box.top, box.right, box.bottom, &wide, flags, C(argb),
                         kAlphaBlend);
}

// Returns the states stacked from top to bottom, each p.height / p.states rows high. The height
// should be a multiple of the state count, as left-over rows are not drawn. A name that matches no
// branch yields frames of plain panel colour, which end up transparent.
ZBitmap ZSkinArt::Draw(const Picture& p) {
  ZBitmap out(p.width, p.height);
  const int32_t h = p.height / std::max(1, p.states), w = p.width;
  // The two meter pictures keep their dark ground; in the others, pixels of exactly kPanel are
  // cleared at the end. Edge pixels already blended with kPanel stay opaque, so those pictures fit
  // only on a ground of that colour.
  const bool opaque = Is(p.name, "meterBG") || Is(p.name, "meterHL");
  for (int32_t state = 0; state < p.states; ++state) {
    // Runs from 0 in the first frame to 1 in the last: with 101 states, frame 50 gives 0.5. A
    // single state would divide by zero and gets 0.
    const double t = p.states > 1 ? double(state) / (p.states - 1) : 0.0;
    const bool on = state > 0;
    Shapes s(w, h, opaque ? kDark : kPanel);
    std::string word, word2;
    int32_t textWeight = 500, textHeight = 0;
    uint32_t textColour = on ? kLitText : kOffText;
    ZRect textBox(0, 0, w - 1, h - 1);
    if (Is(p.name, "Feed") || Is(p.name, "Level") || Is(p.name, "Rate") || Is(p.name, "Dispersion")) {
      KnobFrame(s, w, t, true, p.baseAngle);
    } else if (Is(p.name, "FeedbackGain")) {
      KnobFrame(s, w, t, false, p.baseAngle);
    } else if (Is(p.name, "FeedbackGainROT") || Is(p.name, "PanoramaROT")) {
      // A turned picture is drawn at the knob's lowest value: the knob turns it from there.
      const double c = w / 2.0, a = Angle(0, p.baseAngle) * std::numbers::pi / 180.0;
      s.Disc(c + w * 0.35 * std::sin(a), c - w * 0.35 * std::cos(a), w * 0.035, kWhite);
    } else if (Is(p.name, "ColourBG") || Is(p.name, "PanoramaBG") || Is(p.name, "ColourROT")) {
      const double c = w / 2.0, outer = c - 3;
      s.Ring(c, c, outer - 8, outer, Angle(0, p.baseAngle), Angle(1, p.baseAngle),
             Is(p.name, "ColourROT") ? kLit : kTrack);
      if (Is(p.name, "PanoramaBG")) s.Polar(c, c, outer - 14, outer - 10, 0, 2, kRim);
    } else if (Is(p.name, "DryWetOut")) {
      const double c = w / 2.0;
      s.Disc(c, c, c - 3, kRim);
      s.Disc(c, c, c - 9, kBody);
      // On the rim, clear of the value text in the middle at every angle.
      s.Polar(c, c, c - 17, c - 5, Angle(0, p.baseAngle), 6, kLit);
    } else if (Is(p.name, "L") || Is(p.name, "R")) {
      s.FramedBox(1, 1, w - 1, h - 1, 4, 1.5, kRim, on ? kLit : kOff);
      const uint32_t arrow = on ? kLitText : kWhite;
      if (Is(p.name, "L"))
        s.Triangle(w * 0.32, h * 0.5, w * 0.66, h * 0.22, w * 0.66, h * 0.78, arrow);
      else
        s.Triangle(w * 0.68, h * 0.5, w * 0.34, h * 0.22, w * 0.34, h * 0.78, arrow);
    } else if (Is(p.name, "DUALSWITCH") || Is(p.name, "oversampling")) {
      static const char* const kModes[4][2] = {{"Left", "Right"}, {"Mid", "Side"}, {"Low", "High"}, {"Quiet", "Loud"}};
      static const char* const kFactors[4] = {"1x", "2x", "4x", "8x"};
      const bool modes = Is(p.name, "DUALSWITCH");
      // Shapes come first and are averaged down, because the words below are written straight into
      // the final-size bitmap. Exactly the cell whose index equals the state is lit, so the strip
      // is meant for four states.
      ZBitmap cells = [&] {
        for (int32_t i = 0; i < 4; ++i) {
          const double l = 2 + (w - 4) * i / 4.0, r = 2 + (w - 4) * (i + 1) / 4.0 - 4;
          s.FramedBox(l, 2, r, h - 2, modes ? 16 : 8, 2, i == state ? kLit : kRim, i == state ? kLit : kOff);
        }
        return s.Result();
      }();
      for (int32_t i = 0; i < 4; ++i) {
        const int32_t l = 2 + (w - 4) * i / 4, r = 2 + (w - 4) * (i + 1) / 4 - 5;
        const uint32_t colour = i == state ? kLitText : kOffText;
        if (modes) {
          Text(cells, ZRect(l, h / 2 - 60, r, h / 2 - 10), kModes[i][0], 500, 32, colour);
          Text(cells, ZRect(l, h / 2 - 12, r, h / 2 + 12), "/", 400, 24, colour);
          Text(cells, ZRect(l, h / 2 + 10, r, h / 2 + 60), kModes[i][1], 500, 32, colour);
        } else {
          Text(cells, ZRect(l, 0, r, h - 1), kFactors[i], 500, 22, colour);
        }
      }
      // The whole frame is copied in one go, which relies on both bitmaps having the same width, 4
      // bytes per pixel and no padding between rows. The continue skips the common ending, which
      // would draw the frame from s again without the words.
      std::memcpy(out.PixelAt(0, state * h), cells.Pixels, size_t(w) * size_t(h) * 4);
      continue;
    } else if (Is(p.name, "HP") || Is(p.name, "LP")) {
      s.FramedBox(1, 1, w - 1, h - 1, 8, 2, kWhite, kLit);
      s.Bar(w / 2.0, 6, w / 2.0, 14, 2, kLitText);
      word = p.name;
      textWeight = 700;
      textHeight = 16;
      textColour = kLitText;
      textBox = ZRect(0, 16, w - 1, h - 4);
    } else if (Is(p.name, "meterBG") || Is(p.name, "meterHL")) {
      const bool lit = Is(p.name, "meterHL");
      // Segments are 6 pixels high with 4 pixels between them. Both meter pictures run through
      // this loop, so lit and unlit segments line up exactly when the sizes match.
      for (int32_t y = 4; y + 6 <= h - 4; y += 10) {
        const double level = 1.0 - double(y) / h;
        uint32_t colour = kTrack;
        // The level falls from top to bottom. In a picture 200 high, the segment at y = 24 is at
        // 0.88 and red, the one at 34 is at 0.83 and orange, and the one at 84 is at 0.58 and
        // teal.
        if (lit) colour = level > 0.85 ? 0xFFE0524Au : level > 0.6 ? kLit : 0xFF4FB3A9u;
        s.RoundBox(5, y, w - 5, y + 6, 1.5, colour);
      }
    } else if (Is(p.name, "MeterSliderI") || Is(p.name, "MeterSliderO")) {
      if (Is(p.name, "MeterSliderI"))
        s.Triangle(4, 3, w - 4, h / 2.0, 4, h - 3, kLit);
      else
        s.Triangle(w - 4, 3, 4, h / 2.0, w - 4, h - 3, kLit);
    } else if (Is(p.name, "db") || Is(p.name, "perc")) {
      word = Is(p.name, "db") ? "dB" : "%";
      textHeight = 15;
      textWeight = 400;
      textColour = kLit;
    } else if (Is(p.name, "Smile")) {
      const double xc = 30 + t * (w - 60);
      for (int32_t x = 0; x < w; x += 4) s.Bar(x, 228, x + 1, 228, 1, kGrid);
      s.Bar(xc, 150, xc, 232, 1.5, kRim);
      double px = 0, py = 0;
      for (int32_t x = 8; x <= w - 8; x += 4) {
        // A bell curve that hangs downwards, since y grows downwards: about 160 far from the
        // centre and 222 at xc, where the dot is drawn. The fixed heights need a frame of more
        // than 232 rows.
        const double y = 160 + 62 * std::exp(-std::pow((x - xc) / 120.0, 2));
        if (x > 8) s.Bar(px, py, x, y, 4, kLit);
        px = x;
        py = y;
      }
      s.Disc(xc, 222, 6, kWhite);
    } else if (Is(p.name, "Logo")) {
      const double c = w / 2.0;
      // Three arcs with inner radii 22, 38 and 54, fanned 60 degrees to either side of straight
      // up. The innermost is lit in each state, the others only when the state is on.
      for (int32_t i = 0; i < 3; ++i)
        s.Ring(c, 92, 22 + 16.0 * i, 27 + 16.0 * i, -60, 60, i == 0 || on ? kLit : kRim);
      s.Disc(c, 92, 9, kLit);
      ZBitmap logo = s.Result();
      Text(logo, ZRect(0, 110, w - 1, 160), "SORVELIN", 700, 40, on ? kWhite : kLabel);
      Text(logo, ZRect(0, 160, w - 1, 190), "DUAL DELAY", 400, 18, on ? kLit : kOffText);
      std::memcpy(out.PixelAt(0, state * h), logo.Pixels, size_t(w) * size_t(h) * 4);
      continue;
    } else if (const char* switchWord = SwitchWord(p.name)) {
      const bool round = Is(p.name, "Bypass");
      // The top bar's command buttons are only 30 pixels high (15 on screen at 100 %):
      // their word fills the button, with no light beside it and a thin frame.
      const bool small = !round && h <= 32;
      const double radius = round ? w / 2.0 - 2 : small ? 5.0 : std::min(h, w) / 4.0;
      if (small)
        s.FramedBox(1, 1, w - 1, h - 1, radius, 1.5, on ? kLit : kRim, on ? kLit : kOff);
      else
        s.FramedBox(2, 2, w - 2, h - 2, radius, 2, on ? kLit : kRim, on ? kLit : kOff);
      word = switchWord;
      if (round) {
        textBox = ZRect(12, 0, w - 13, h - 1);
      } else if (small) {
        textBox = ZRect(1, 0, w - 2, h - 1);
      } else if (w >= 2 * h) {
        // The indicator light of a wide switch, left of its word; of a squarer one, above.
        s.Disc(h * 0.5, h * 0.5, h * 0.11, on ? kWhite : kTrack);
        textBox = ZRect(int32_t(h * 0.8), 0, w - 8, h - 1);
      } else if (w >= 60) {
        s.Disc(w * 0.5, h * 0.3, h * 0.08, on ? kWhite : kTrack);
        textBox = ZRect(4, int32_t(h * 0.42), w - 5, h - 6);
      }
      textWeight = 500;
      // A button 60 high starts from size 25, a small one 30 high from 22. The fitting loop below
      // may still reduce it.
      textHeight = small ? int32_t(h * 0.75) : std::clamp(int32_t(h * 0.42), 12, 26);
      if (w <= 20) textWeight = 700;
    }
    ZBitmap frame = s.Result();
    // The search stops at size 9 even if the word is still too wide. Each size it tries is loaded
    // by Font and stays in the cache.
    if (!word.empty()) {
      // The largest size up to the chosen one at which the word fits its box.
      int32_t size = textHeight;
      while (size > 9 && Font(textWeight, size).GetTextWidth(Text16(word)) > int32_t(textBox.Width()) - 4) --size;
      Text(frame, textBox, word, textWeight, size, textColour);
    }
    std::memcpy(out.PixelAt(0, state * h), frame.Pixels, size_t(w) * size_t(h) * 4);
  }
  // The panel colour around the artwork becomes transparent.
  if (!opaque)
    for (int64_t i = 0; i < int64_t(p.width) * p.height; ++i)
      if (out.Pixels[i] == kPanel) out.Pixels[i] = 0;
  return out;
}

namespace {

ZRect Inflated(const ZRect& r, int32_t by) { return ZRect(r.left - by, r.top - by, r.right + by, r.bottom + by); }
bool Overlaps(const ZRect& a, const ZRect& b) {
  // Edges are inclusive: a right edge of 10 overlaps a left edge of 10 but not one of 11.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
ZRect United(const ZRect& a, const ZRect& b) {
  return ZRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}
// The gap between two rectangles (0 when they touch or overlap).
int32_t Gap(const ZRect& a, const ZRect& b) {
  const int32_t dx = std::max({0, b.left - a.right, a.left - b.right});
  const int32_t dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
  // Takes the larger of the two distances rather than the diagonal, so 30 across and 40 down count
  // as 40.
  return std::max(dx, dy);
}

// The regions the panels group: header, the two meters, the two delay columns and the
// centre.
int32_t Region(const ZRect& r) {
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The header test comes first, so a control this high belongs to the header wherever it is
  // across. The limits are fixed pixel positions of the layout's centres and must move with it.
  // The results 0 to 5 index the arrays of six in DrawBackground.
  if (cy < 170) return 0;
  if (cx < 180) return 1;
  if (cx > 2150) return 2;
  if (cx < 860) return 3;
  if (cx < 1460) return 4;
  return 5;
}

} // namespace

ZBitmap ZSkinArt::DrawBackground(int32_t width, int32_t height, const std::vector<Control>& controls,
                                 const std::vector<std::string>& names) {
  constexpr int32_t kLabelHeight = 24;
  // Holds the label boxes of the latest call only, by multiparameter index. If a label finds no
  // place, the exception leaves the ones placed before it in the list.
  labels_.clear();
  std::vector<ZRect> obstacles;
  for (const Control& c : controls) obstacles.push_back(Inflated(c.rect, 2));
  // Labels keep out of the header's band, which has a panel of its own.
  int32_t headerBottom = -1;
  for (const Control& c : controls)
    if (Region(c.rect) == 0) headerBottom = std::max(headerBottom, c.rect.bottom);
  if (headerBottom >= 0) obstacles.push_back(ZRect(0, 0, width - 1, headerBottom + 16));
  const ZRect inside(12, 12, width - 13, height - 13);
  // Looks at obstacles by reference, so boxes added after this point count too. That is what keeps
  // later labels and the headings off the labels already placed.
  auto free = [&](const ZRect& r) {
    if (r.left < inside.left || r.top < inside.top || r.right > inside.right || r.bottom > inside.bottom) return false;
    for (const ZRect& o : obstacles)
      if (Overlaps(r, o)) return false;
    return true;
  };

  // Labels: each multiparameter's name beside its controls, the nearest free place.
  struct Placed {
    ZRect box;
    std::vector<std::string> lines;
    int32_t size;
    int32_t region;
  };
  std::vector<Placed> texts;
  for (int32_t m = 0; m < int32_t(names.size()); ++m) {
    std::vector<ZRect> own;
    // A button that says its own name ("SYNC" for Sync) needs no label beside it.
    bool named = true;
    for (const Control& c : controls)
      if (c.multiParameter == m) {
        own.push_back(c.rect);
        const char* word = SwitchWord(c.picture.c_str());
        // Stays true only if each control of the parameter shows the name itself; one knob among
        // the buttons is enough to bring the label back.
        named = named && word && SameText(word, names[size_t(m)]);
      }
    if (own.empty() || named) continue;
    ZRect all = own[0];
    for (const ZRect& r : own) all = United(all, r);
    std::vector<ZRect> anchors{all};
    // The box round all controls comes first and is preferred. The single controls are fallbacks,
    // useful when the controls lie far apart or the space round the group is taken.
    if (own.size() > 1) anchors.insert(anchors.end(), own.begin(), own.end());
    const std::string& name = names[size_t(m)];
    std::vector<std::vector<std::string>> forms{{name}};
    const size_t blank = name.find(' ');
    // The two-line form splits at the first blank, so "Low Cut Gain" becomes "Low" above "Cut
    // Gain".
    if (blank != std::string::npos) forms.push_back({name.substr(0, blank), name.substr(blank + 1)});
    bool found = false;
    Placed best{};
    int64_t bestScore = 0;
    // A smaller size is tried only if the larger one found no place at all, with either form and
    // any anchor.
    for (int32_t size : {kLabelHeight, kLabelHeight - 2, kLabelHeight - 4}) {
      for (size_t f = 0; f < forms.size(); ++f) {
        int32_t textWidth = 0;
        for (const std::string& line : forms[f])
          textWidth = std::max(textWidth, Font(500, size).GetTextWidth(Text16(line)));
        const int32_t bw = textWidth + 4, bh = int32_t(forms[f].size()) * (size + 4);
        for (size_t a = 0; a < anchors.size(); ++a) {
          const ZRect& r = anchors[a];
          // Sides 0 to 3 are above, below, left and right. With r.top = 100, a gap of 6 and a box
          // 28 high, y is 66 and the box ends at 93, which leaves rows 94 to 99 empty.
          for (int32_t side = 0; side < 4; ++side)
            for (int32_t gap : {6, 12, 20, 32})
              for (int32_t align = 0; align < 3; ++align) {
                int32_t x, y;
                if (side < 2) {
                  x = align == 0 ? (r.left + r.right - bw) / 2 : align == 1 ? r.left : r.right - bw + 1;
                  y = side == 0 ? r.top - gap - bh : r.bottom + gap + 1;
                } else {
                  y = align == 0 ? (r.top + r.bottom - bh) / 2 : align == 1 ? r.top : r.bottom - bh + 1;
                  x = side == 2 ? r.left - gap - bw : r.right + gap + 1;
                }
                const ZRect box(x, y, x + bw - 1, y + bh - 1);
                bool near = true;
                // The label must lie within 100 pixels of each control it names, otherwise it
                // could seem to belong to a neighbour.
                for (const ZRect& o : own) near = near && Gap(box, o) <= 100;
                if (!near || !free(box)) continue;
                // The lowest score wins. Centred above with a gap of 6 scores 6; the same below
                // scores 18, which loses to a gap of 12 above but beats one of 20. A second line
                // costs 300, more than the 114 that anchor, side, gap and alignment can add up to.
                // On a tie the first candidate stays.
                const int64_t score = int64_t(kLabelHeight - size) * 500 + int64_t(f) * 300 + int64_t(a > 0) * 40 +
                                      side * 12 + gap + align * 3;
                if (!found || score < bestScore) {
                  found = true;
                  bestScore = score;
                  best = Placed{box, forms[f], size, Region(own[0])};
                }
              }
        }
      }
      if (found) break;
    }
    if (!found) throw std::runtime_error("no free place for the label of " + name);
    // Parameters are served in index order, so an earlier one gets the better place and later
    // labels keep 8 pixels away from it.
    obstacles.push_back(Inflated(best.box, 8));
    texts.push_back(best);
    labels_.push_back(Label{m, best.box});
  }

  // Panels round each region's controls and labels; where two would overlap, the border
  // between them runs through the middle of the gap between their contents.
  std::vector<bool> used(6, false);
  std::vector<ZRect> regions(6);
  auto add = [&](const ZRect& r, int32_t k) {
    // The flag is read before it is set: the first rectangle replaces the default one, which would
    // otherwise stretch the union.
    regions[size_t(k)] = used[size_t(k)] ? United(regions[size_t(k)], r) : r;
    used[size_t(k)] = true;
  };
  for (const Control& c : controls) add(c.rect, Region(c.rect));
  for (const Placed& t : texts) add(t.box, t.region);
  std::vector<ZRect> panels(6);
  for (size_t k = 0; k < regions.size(); ++k)
    if (used[k]) {
      const int32_t top = k == 0 ? 14 : 44;
      const ZRect r = regions[k];
      panels[k] = ZRect(std::max(6, r.left - 16), std::max(6, r.top - top), std::min(width - 7, r.right + 16),
                        std::min(height - 7, r.bottom + 16));
    }
  for (size_t i = 0; i < panels.size(); ++i)
    for (size_t j = i + 1; j < panels.size(); ++j) {
      // The margin of 3 also catches panels that are merely close to each other.
      if (!used[i] || !used[j] || !Overlaps(Inflated(panels[i], 3), panels[j])) continue;
      const ZRect& a = regions[i];
      const ZRect& b = regions[j];
      // Positive for contents that lie apart on that axis, negative for contents that overlap. The
      // border is drawn across the axis with the larger value.
      const int32_t gapX = std::max(b.left - a.right, a.left - b.right);
      const int32_t gapY = std::max(b.top - a.bottom, a.top - b.bottom);
      ZRect& first = panels[i];
      ZRect& second = panels[j];
      if (gapY >= gapX) {
        ZRect& upper = a.top < b.top ? first : second;
        ZRect& lower = a.top < b.top ? second : first;
        // Contents ending at 300 and starting at 340 give a middle of 320, so the upper panel ends
        // at 316 at the latest and the lower one starts no higher than 324. The limits only ever
        // shrink a panel.
        const int32_t middle = (std::min(a.bottom, b.bottom) + std::max(a.top, b.top)) / 2;
        upper.bottom = std::min(upper.bottom, middle - 4);
        lower.top = std::max(lower.top, middle + 4);
      } else {
        ZRect& left = a.left < b.left ? first : second;
        ZRect& right = a.left < b.left ? second : first;
        const int32_t middle = (std::min(a.right, b.right) + std::max(a.left, b.left)) / 2;
        left.right = std::min(left.right, middle - 4);
        right.left = std::max(right.left, middle + 4);
      }
    }
  // Drops the entries of unused regions. Afterwards an index into panels no longer equals a region
  // number, so the code below goes back to regions and used.
  std::erase_if(panels, [](const ZRect& r) { return r.IsEmpty() || (r.left == 0 && r.right == 0); });

  ZBitmap out(width, height);
  out.Fill(C(kOutside));
  ZDrawerToZBitmap d(&out);
  for (const ZRect& p : panels) {
    d.FillRoundRectangle(p.left, p.top, p.right, p.bottom, 36, C(kFrame), kAlphaBlend);
    // Leaves 2 pixels of frame showing and fills the rest with kPanel, the colour that the blended
    // edges of the control pictures expect.
    d.FillRoundRectangle(p.left + 2, p.top + 2, p.right - 2, p.bottom - 2, 32, C(kPanel), kAlphaBlend);
  }
  // Analyzer displays: a dark inset under each display and the controls laid over it (its
  // filter handles), 4 pixels round them. The displays draw their own axes and grid.
  std::vector<ZRect> displays;
  for (const Control& c : controls)
    if (c.analyzer && std::find_if(displays.begin(), displays.end(), [&](const ZRect& r) {
                        return r.left == c.rect.left && r.top == c.rect.top;
                      }) == displays.end())
      displays.push_back(c.rect);
  for (ZRect r : displays) {
    ZRect inset = r;
    for (const Control& c : controls)
      if (!c.analyzer && Overlaps(c.rect, r)) inset = United(inset, c.rect);
    inset = Inflated(inset, 4);
    d.FillRoundRectangle(inset.left, inset.top, inset.right, inset.bottom, 12, C(kDisplay), kAlphaBlend);
  }
  // Headings of the delay columns, top left where nothing sits.
  struct Heading {
    int32_t region;
    const char* text;
  };
  for (const Heading& h : {Heading{3, "DELAY ONE"}, Heading{5, "DELAY TWO"}}) {
    if (!used[size_t(h.region)]) continue;
    const ZRect r = regions[size_t(h.region)];
    const int32_t w = Font(700, 24).GetTextWidth(Text16(h.text)) + 4;
    bool placed = false;
    // Scans the first 120 rows of the region in steps of 4 down and 8 across and takes the first
    // free spot. If there is none, the heading is left out without an error, unlike a label.
    for (int32_t y = r.top; y < r.top + 120 && !placed; y += 4)
      for (int32_t x = r.left; x + w < r.right && !placed; x += 8) {
        const ZRect box(x, y, x + w - 1, y + 27);
        if (!free(Inflated(box, 6))) continue;
        Text(out, box, h.text, 700, 24, kHeading, 0x08 | 0x10);
        obstacles.push_back(Inflated(box, 8));
        placed = true;
      }
  }
  // Labels are painted last because panels and displays would cover them. Lines are size + 4
  // pixels apart, matching the box height used when the place was chosen: 28 pixels at size 24.
  for (const Placed& t : texts)
    for (size_t i = 0; i < t.lines.size(); ++i) {
      const int32_t top = t.box.top + int32_t(i) * (t.size + 4);
      Text(out, ZRect(t.box.left, top, t.box.right, top + t.size + 3), t.lines[i], 500, t.size, kLabel);
    }
  return out;
}
