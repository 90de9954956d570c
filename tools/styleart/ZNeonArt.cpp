// The Neon pictures. Colours are the style's: slate fills (1B2A33, 22343E), light borders
// (6F8794, 9FB3BD) and the amber highlight EE9B54.
#include "tools/styleart/ZNeonArt.h"

#include "tools/styleart/ZArtOutput.h"
#include "tools/styleart/ZArtPicture.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kHighlight = 0xFFEE9B54u;
// The knob's range: from the lower left (135 degrees clockwise from the right) over the
// top to the lower right.
constexpr double kFrom = 135, kTo = 405;

ZNeonEntry Picture(const std::string& name, const ZArtPicture& p) {
  ZNeonEntry e;
  e.name = name;
  e.width = p.Width();
  e.height = p.Height();
  e.pixels = p.Pixels();
  e.bytes = TgaPicture(p.Width(), p.Height(), p.Pixels());
  return e;
}

ZNeonEntry Mask(const std::string& name, const ZArtCanvas& c) {
  ZNeonEntry e;
  e.name = name;
  e.width = c.Width();
  e.height = c.Height();
  const std::vector<uint8_t> coverage = c.Bytes();
  for (uint8_t v : coverage) e.pixels.push_back(uint32_t(v) << 24 | 0xFFFFFF);
  e.bytes = MaskStream(c.Width(), c.Height(), coverage);
  return e;
}

// A knob body of side `size` pixels: a rim, a face and the pointer notch at the value 0.
ZArtPicture Body(int32_t size, bool lit) {
  ZArtPicture p(size, size);
  const double c = size / 2.0, r = size * 0.35;
  ZArtCanvas shadow = p.Layer();
  shadow.Disc(c, c + size * 0.02, r + size * 0.03);
  p.Paint(shadow, 0x99000000u);
  ZArtCanvas rim = p.Layer();
  rim.Disc(c, c, r);
  p.Paint(rim, lit ? 0xFF6F8794u : 0xFF55707Cu);
  ZArtCanvas face = p.Layer();
  face.Disc(c, c, r - size * 0.04);
  p.Paint(face, lit ? 0xFF3F5865u : 0xFF33464Fu);
  ZArtCanvas sheen = p.Layer();
  sheen.Disc(c - size * 0.06, c - size * 0.08, r * 0.55);
  p.Paint(sheen, 0x14FFFFFFu);
  ZArtCanvas notch = p.Layer();
  const double a = kFrom * kPi / 180;
  notch.Line(c + std::cos(a) * r * 0.25, c + std::sin(a) * r * 0.25, c + std::cos(a) * (r - size * 0.07),
             c + std::sin(a) * (r - size * 0.07), size * 0.06);
  p.Paint(notch, 0xFFEEEEEEu);
  return p;
}

// The ring the value arc runs on, `lit` in the highlight or dim as the unlit track.
ZArtPicture Ring(int32_t size, uint32_t colour) {
  ZArtPicture p(size, size);
  ZArtCanvas ring = p.Layer();
  const double c = size / 2.0;
  ring.Arc(c, c, size * 0.44, size * 0.07, kFrom, kTo);
  p.Paint(ring, colour);
  return p;
}

// A 16 x 16 check box: rounded square, and a check mark (1) or a dash (2).
ZArtPicture Box(int32_t mark, bool lit) {
  ZArtPicture p(16, 16);
  ZArtCanvas fill = p.Layer();
  fill.Rect(1, 1, 15, 15, 3);
  p.Paint(fill, 0xFF101A20u);
  ZArtCanvas border = p.Layer();
  border.RectOutline(1.5, 1.5, 14.5, 14.5, 1.2, 2.5);
  p.Paint(border, lit ? 0xFF9FB3BDu : 0xFF6F8794u);
  if (mark == 1) {
    ZArtCanvas check = p.Layer();
    check.Polyline({{4.2, 8.4}, {7, 11.2}, {12, 5}}, 2.2);
    p.Paint(check, kHighlight);
  } else if (mark == 2) {
    ZArtCanvas dash = p.Layer();
    dash.Rect(4.5, 7, 11.5, 9, 1);
    p.Paint(dash, 0xFF9FB3BDu);
  }
  return p;
}

ZArtPicture Radio(bool on, bool lit) {
  ZArtPicture p(16, 16);
  ZArtCanvas fill = p.Layer();
  fill.Disc(8, 8, 6.8);
  p.Paint(fill, 0xFF101A20u);
  ZArtCanvas border = p.Layer();
  border.Ring(8, 8, 6.3, 1.2);
  p.Paint(border, lit ? 0xFF9FB3BDu : 0xFF6F8794u);
  if (on) {
    ZArtCanvas dot = p.Layer();
    dot.Disc(8, 8, 3.2);
    p.Paint(dot, kHighlight);
  }
  return p;
}

// The marks that controls draw for themselves, 12 x 12 coverage.
ZArtCanvas MarkMask(int32_t mark) {
  ZArtCanvas c(12, 12, 1, 0, 0);
  c.RectOutline(1, 1, 11, 11, 1.2, 2);
  if (mark == 1) c.Polyline({{3.2, 6.2}, {5.3, 8.4}, {9, 3.8}}, 1.8);
  if (mark == 2) c.Rect(3.5, 3.5, 8.5, 8.5, 1);
  return c;
}

} // namespace

std::vector<ZNeonEntry> DrawNeonArt() {
  std::vector<ZNeonEntry> out;
  for (auto [prefix, size] : {std::pair{"knob", 80}, {"rotator", 64}}) {
    const std::string p(prefix);
    out.push_back(Picture(p + "_body", Body(size, false)));
    out.push_back(Picture(p + "_body_hl", Body(size, true)));
    out.push_back(Picture(p + "_track", Ring(size, 0xFF0E171Cu)));
    out.push_back(Picture(p + "_arc", Ring(size, kHighlight)));
    out.push_back(Picture(p + "_arc_off", Ring(size, 0xFF6F8794u)));
  }
  for (int32_t lit = 0; lit < 2; ++lit) {
    const std::string hl = lit ? "_hl" : "";
    out.push_back(Picture("check_on" + hl, Box(1, lit)));
    out.push_back(Picture("check_off" + hl, Box(0, lit)));
    out.push_back(Picture("check_grayed" + hl, Box(2, lit)));
    out.push_back(Picture("radio_on" + hl, Radio(true, lit)));
    out.push_back(Picture("radio_off" + hl, Radio(false, lit)));
  }
  out.push_back(Mask("mark_on", MarkMask(1)));
  out.push_back(Mask("mark_off", MarkMask(0)));
  out.push_back(Mask("mark_grayed", MarkMask(2)));
  return out;
}
