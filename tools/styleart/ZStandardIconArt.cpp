// The standard icons. Every icon is a glyph on the 24-unit square (centre 12, 12) built
// from strokes, discs, arcs and filled shapes; cut-outs give the inner details. Lines are
// placed on even units where they can be, so both the 26- and the 13-pixel forms are sharp.
#include "tools/styleart/ZStandardIconArt.h"

#include "tools/styleart/ZArtCanvas.h"

#include <cmath>
#include <vector>

// The position of a name is the index DrawStandardIcon switches on, so names and cases must stay
// in step: the ninth row starts at 48 with "pencil", and case 48 draws it. A name inserted in the
// middle shifts all the cases after it.
const char* const kStandardIconNames[kStandardIconCount] = {
    "left",          "right",         "up",           "down",         "leftthin",      "rightthin",
    "upthin",        "downthin",      "righttriangle", "lefttriangle", "uptriangle",    "downtriangle",
    "add",           "delete",        "duplicate",    "report",       "list",          "eye",
    "rotate-left",   "rotate-right",  "reorder",      "sort",         "sortdown",      "minus",
    "mul",           "div",           "close",        "maximize",     "unmaximize",    "minimize",
    "help",          "collapse",      "collapseh",    "fullscreen",   "showpopup",     "load",
    "save",          "saveas",        "download",     "upload",       "export",        "import",
    "directory",     "directoryup",   "drive",        "ok",           "cancel",        "enable",
    "pencil",        "selector",      "eraser",       "hand",         "aim",           "arrow",
    "undo",          "redo",          "snaphorizontal", "snapvertical", "grid",        "fadeout",
    "fadein",        "lock",          "unlock",       "clipboardcopy", "clipboardpaste", "play",
    "mute",          "pause",         "record",       "start",        "stop",          "repeat",
    "rewindleft",    "rewindright",   "nextsong",     "prevsong",     "input",         "sidechain",
    "output",        "invertphase",   "panic",        "sound",        "zoomin",        "zoomout",
    "zoomdefault",   "parallel",      "serial",       "swap",         "feedback",      "bullet1",
    "bullet2",       "bullet3",       "checkboxoff",  "checkboxon",   "checkboxgrayed", "www",
    "mail",          "message",       "phone",        "video",        "audio",         "midi",
    "facebook",      "twitter",       "youtube",      "thumbup",      "thumbdown",     "starfull",
    "starempty",     "heartfull",     "heartempty",   "presets",      "randomize",     "process",
    "settings",      "menu",          "reset",        "meters",       "metervu",       "analyse",
    "normalize",     "search",        "dragndrop",    "keyboard",     "tap",           "eq",
    "graph",         "clock",         "layout",       "morphing",     "network",       "link",
    "bypass",        "user",          "signal",       "pin",          "bell",          "stepsequencer",
};

namespace {

constexpr double kPi = 3.14159265358979323846;
// Stroke widths in design units.
constexpr double kThin = 2.0;
// At half scale a thin stroke is 1 pixel wide and a bold one 1.5. Widths below kThin, such as
// kThin * 0.75, would drop under a pixel there and are held at the canvas's minimum.
constexpr double kBold = 3.0;

using Points = std::vector<ZArtPoint>;

// The same points turned about the centre by quarter turns (clockwise on the screen).
Points Turned(const Points& p, int32_t quarters) {
  Points out;
  for (ZArtPoint q : p) {
    // One quarter maps (x, y) to (24 - y, x), so the right-hand tip (21, 12) goes to (12, 21), the
    // bottom. Masking with 3 wraps the count: 4 turns nothing and -1 acts as 3.
    for (int32_t i = 0; i < (quarters & 3); ++i) q = {24 - q.y, q.x};
    out.push_back(q);
  }
  return out;
}

// A bold arrow pointing right, turned.
void BoldArrow(ZArtCanvas& c, int32_t quarters) {
  // For the shapes drawn pointing right, quarters 0, 1, 2 and 3 mean right, down, left and up.
  c.Polygon(Turned({{3, 10}, {12, 10}, {12, 4}, {21, 12}, {12, 20}, {12, 14}, {3, 14}}, quarters));
}

// A thin arrow (shaft and open head) pointing right, turned.
void ThinArrow(ZArtCanvas& c, int32_t quarters) {
  // Line takes bare coordinates, so the two shaft ends are turned as points first and then
  // unpacked.
  const Points shaft = Turned({{4, 12}, {20, 12}}, quarters);
  c.Line(shaft[0].x, shaft[0].y, shaft[1].x, shaft[1].y, kThin);
  c.Polyline(Turned({{14, 6}, {20, 12}, {14, 18}}, quarters), kThin);
}

// The corners average x = 11.67, close to the pivot at 12, so the four directions sit in nearly
// the same place.
void Triangle(ZArtCanvas& c, int32_t quarters) { c.Polygon(Turned({{8, 4}, {19, 12}, {8, 20}}, quarters)); }

void Chevron(ZArtCanvas& c, int32_t quarters, double width = kBold) {
  c.Polyline(Turned({{9, 5}, {16, 12}, {9, 19}}, quarters), width);
}

void Magnifier(ZArtCanvas& c) {
  // The lens is centred on (10, 10), not on the square, to leave room for the handle. The zoom
  // icons place their signs around that same point, so they have to move along with it.
  c.Ring(10, 10, 6.5, kThin);
  c.Line(15, 15, 21, 21, kBold);
}

// The cone ends at x = 12 and leaves the right half free for the cross or the sound arcs that
// callers add.
void Speaker(ZArtCanvas& c) { c.Polygon({{2, 9}, {6, 9}, {12, 4}, {12, 20}, {6, 15}, {2, 15}}); }

void Folder(ZArtCanvas& c) {
  c.Polygon({{2, 6}, {9, 6}, {11, 8}, {22, 8}, {22, 20}, {2, 20}});
}

void Document(ZArtCanvas& c, double x0, double y0, double x1, double y1) {
  // The top right corner is cut off by 5 units and the second stroke draws the folded flap. For
  // the report, (5, 2) to (19, 22), the fold runs from (14, 2) to (19, 7). The box has to be wider
  // and higher than 5 units.
  c.Polyline({{x0, y0}, {x1 - 5, y0}, {x1, y0 + 5}, {x1, y1}, {x0, y1}}, kThin, true);
  c.Polyline({{x1 - 5, y0}, {x1 - 5, y0 + 5}, {x1, y0 + 5}}, kThin * 0.75);
}

void Floppy(ZArtCanvas& c) {
  c.Polygon({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}});
  // The order matters: the body is filled, the shutter and label windows are cut from it, and then
  // a small bar is added back inside the upper window. The cut flag lives on the canvas, so it has
  // to be cleared or later shapes would erase too.
  c.cut = true;
  c.Rect(7, 5, 15, 9);
  c.Rect(6, 13, 18, 19, 1);
  c.cut = false;
  c.Rect(12, 5.5, 14, 8.5);
}

void Star(ZArtCanvas& c, bool filled) {
  Points p;
  // Ten corners, 36 degrees apart from the top, alternate between the outer and inner radius. The
  // centre is at y = 13 because the top point reaches 10.5 up but the lower points just 8.5 down:
  // the star then spans 2.5 to 21.5, evenly about 12.
  for (int32_t i = 0; i < 10; ++i) {
    const double a = (-90 + i * 36) * kPi / 180;
    const double r = i % 2 == 0 ? 10.5 : 4.6;
    p.push_back({12 + r * std::cos(a), 13 + r * std::sin(a)});
  }
  if (filled)
    c.Polygon(p);
  else
    c.Polyline(p, kThin, true);
}

Points HeartPoints() {
  Points p;
  // The loop stops before a full turn, so the first point is not repeated; filling or the closed
  // outline joins the ends.
  for (int32_t i = 0; i < 64; ++i) {
    const double t = 2 * kPi * i / 64;
    const double x = 16 * std::pow(std::sin(t), 3);
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The curve has y pointing up, hence the minus. Its x runs from -16 to 16, which the factor
    // 0.62 brings to about 2.1 to 21.9; the lowest point, y = -17 at half a turn, lands at about
    // 22.
    p.push_back({12 + x * 0.62, 11.5 - y * 0.62});
  }
  return p;
}

void Gear(ZArtCanvas& c) {
  Points p;
  const int32_t teeth = 8;
  // Four corners make a tooth, 11.25 degrees apart: two at radius 11 for the crest and two at
  // radius 8 for the gap. Eight teeth give 32 corners, and the steps between the radii form
  // sloping flanks.
  for (int32_t i = 0; i < teeth * 4; ++i) {
    const double a = (i * 360.0 / (teeth * 4) - 90) * kPi / 180;
    const double r = (i % 4 == 0 || i % 4 == 1) ? 11 : 8;
    p.push_back({12 + r * std::cos(a), 12 + r * std::sin(a)});
  }
  c.Polygon(p);
  c.cut = true;
  c.Disc(12, 12, 3.5);
  c.cut = false;
}

// A stadium (rounded bar) outline from one centre to another.
void Stadium(ZArtCanvas& c, double x0, double y0, double x1, double y1, double r, double width) {
  const double a = std::atan2(y1 - y0, x1 - x0);
  // (nx, ny) is the normal of the axis with length r, and it shifts the axis to either side for
  // the two straight edges. Each cap is a half circle facing away from the other centre. For the
  // lower chain link the axis runs at -45 degrees, so the caps span -135 to 45 and 45 to 225.
  const double nx = -std::sin(a) * r, ny = std::cos(a) * r;
  const double deg = a * 180 / kPi;
  c.Line(x0 + nx, y0 + ny, x1 + nx, y1 + ny, width);
  c.Line(x0 - nx, y0 - ny, x1 - nx, y1 - ny, width);
  c.Arc(x1, y1, r, width, deg - 90, deg + 90);
  c.Arc(x0, y0, r, width, deg + 90, deg + 270);
}

void CircularArrow(ZArtCanvas& c, bool clockwise) {
  if (clockwise) {
    c.Arc(12, 13, 7.5, kThin, -60, 200);
    const double a = -60 * kPi / 180;
    c.Head(12 + 7.5 * std::cos(a) + 2.5, 13 + 7.5 * std::sin(a) + 1.0, -20, 7, 4);
  } else {
    c.Arc(12, 13, 7.5, kThin, -20, 240);
    const double a = 240 * kPi / 180;
    c.Head(12 + 7.5 * std::cos(a) - 2.5, 13 + 7.5 * std::sin(a) + 1.0, 200, 7, 4);
  }
}

void Clipboard(ZArtCanvas& c) {
  // The clip overlaps the top edge of the board. Below y = 7 the inside is free for what the
  // callers add.
  c.RectOutline(4, 4, 20, 22, kThin, 2);
  c.Rect(8, 2, 16, 7, 1);
}

void Padlock(ZArtCanvas& c, bool open) {
  // The body is drawn first and the keyhole cut last; cutting before the body is filled would have
  // no effect.
  c.Rect(4, 11, 20, 22, 2);
  if (open)
    c.Arc(16, 8, 4.5, kBold * 0.9, 180, 360);
  else
    c.Arc(12, 10, 5, kBold * 0.9, 180, 360);
  // The closed shackle ends at x = 7 and 17 on y = 10, so two short legs bridge the last unit to
  // the body at 11. The open one is moved to the right, with ends at 11.5 and 20.5, and just its
  // left leg reaches the body.
  if (open)
    c.Line(11.5, 8, 11.5, 11, kBold * 0.9);
  else {
    c.Line(7, 10, 7, 11, kBold * 0.9);
    c.Line(17, 10, 17, 11, kBold * 0.9);
  }
  c.cut = true;
  c.Disc(12, 15.5, 1.8);
  c.Rect(11.2, 15.5, 12.8, 19);
  c.cut = false;
}

void Hand(ZArtCanvas& c) {
  c.Rect(6, 11, 18, 21, 4);
  // The outer fingers start lower, at y = 7 instead of 4. They stand 3 units apart and are 2.6
  // wide, leaving gaps of 0.4. Comparing doubles with == is exact here, because x is copied from
  // the same literals.
  for (double x : {7.5, 10.5, 13.5, 16.5}) c.Line(x, x == 7.5 || x == 16.5 ? 7 : 4, x, 13, 2.6);
  c.Line(18, 16, 21, 11, 2.6);
}

void ThumbUp(ZArtCanvas& c) {
  // The gap from x = 6 to 8 separates the cuff from the hand. Thumbdown repeats these numbers
  // mirrored, so a change here belongs there too.
  c.Rect(2, 11, 6, 21, 1);
  c.Polygon({{8, 11}, {12, 4}, {14, 5}, {13, 10}, {20, 10}, {21, 12}, {19, 21}, {8, 21}});
}

void Dots(ZArtCanvas& c, const Points& p, double r) {
  for (const ZArtPoint& q : p) c.Disc(q.x, q.y, r);
}

} // namespace

// Adds the glyph to what the canvas already holds; nothing is cleared first. The caller must pass
// the canvas with cut off, and the cases that switch it on switch it off again before they end. An
// index without a case leaves the canvas untouched.
void DrawStandardIcon(int32_t index, ZArtCanvas& c) {
  switch (index) {
  case 0: BoldArrow(c, 2); break;
  case 1: BoldArrow(c, 0); break;
  case 2: BoldArrow(c, 3); break;
  case 3: BoldArrow(c, 1); break;
  case 4: ThinArrow(c, 2); break;
  case 5: ThinArrow(c, 0); break;
  case 6: ThinArrow(c, 3); break;
  case 7: ThinArrow(c, 1); break;
  case 8: Triangle(c, 0); break;
  case 9: Triangle(c, 2); break;
  case 10: Triangle(c, 3); break;
  case 11: Triangle(c, 1); break;
  case 12: // add
    c.Line(12, 4, 12, 20, kBold);
    c.Line(4, 12, 20, 12, kBold);
    break;
  case 13: // delete: a bin
    c.Line(4, 6, 20, 6, kThin);
    c.Line(10, 3, 14, 3, kThin);
    c.Polyline({{6, 8}, {7, 21}, {17, 21}, {18, 8}}, kThin);
    c.Line(10, 10, 10, 18, kThin * 0.75);
    c.Line(14, 10, 14, 18, kThin * 0.75);
    break;
  case 14: // duplicate
    // Just the visible part of the rear sheet is drawn: it stops at 6, two units short of the
    // front sheet's edge at 8, which keeps the two apart.
    c.Polyline({{14, 6}, {14, 2}, {2, 2}, {2, 14}, {6, 14}}, kThin);
    c.RectOutline(8, 8, 22, 22, kThin, 1);
    break;
  case 15: // report
    Document(c, 5, 2, 19, 22);
    for (double y : {11.0, 14.5, 18.0}) c.Line(8, y, 16, y, kThin * 0.75);
    break;
  case 16: // list
    for (double y : {6.0, 12.0, 18.0}) {
      c.Disc(4.5, y, 2);
      c.Line(9, y, 21, y, kThin);
    }
    break;
  case 17: // eye
    // The lids are two shallow arcs of radius 14 with centres far below and above. They meet near
    // (2.1, 12) and (21.9, 12), and bulge to y = 8 and y = 16.
    c.Arc(12, 22, 14, kThin, 225, 315);
    c.Arc(12, 2, 14, kThin, 45, 135);
    c.Disc(12, 12, 4);
    c.cut = true;
    c.Disc(13.2, 10.8, 1.3);
    c.cut = false;
    break;
  case 18: CircularArrow(c, false); break;
  case 19: CircularArrow(c, true); break;
  case 20: // reorder
    c.Arrow(8, 21, 8, 3, kThin, 6, 4);
    c.Arrow(16, 3, 16, 21, kThin, 6, 4);
    break;
  case 21: // sort: longest on top
    c.Line(3, 6, 21, 6, kThin);
    c.Line(3, 12, 15, 12, kThin);
    c.Line(3, 18, 9, 18, kThin);
    break;
  case 22: // sortdown: longest at the bottom
    c.Line(3, 6, 9, 6, kThin);
    c.Line(3, 12, 15, 12, kThin);
    c.Line(3, 18, 21, 18, kThin);
    break;
  case 23: c.Line(4, 12, 20, 12, kBold); break;
  case 24: // mul
    c.Line(6, 6, 18, 18, kBold);
    c.Line(18, 6, 6, 18, kBold);
    break;
  case 25: // div
    c.Line(4, 12, 20, 12, kBold);
    c.Disc(12, 5.5, 2.2);
    c.Disc(12, 18.5, 2.2);
    break;
  case 26: // close
    c.Line(5, 5, 19, 19, kBold);
    c.Line(19, 5, 5, 19, kBold);
    break;
  case 27: // maximize
    c.RectOutline(4, 5, 20, 19, kThin);
    c.Rect(4, 4, 20, 8);
    break;
  case 28: // unmaximize
    c.RectOutline(8, 3, 21, 15, kThin);
    // The front window is filled solid and then hollowed out, which also removes the rear outline
    // running behind it. What remains is a title bar 4 units high and borders of 2 units.
    c.Rect(3, 8, 16, 21);
    c.cut = true;
    c.Rect(5, 12, 14, 19);
    c.cut = false;
    break;
  case 29: c.Rect(5, 17, 19, 20); break; // minimize
  case 30: // help
    // From 180 to 405 the arc runs clockwise from the left over the top to the lower right, 225
    // degrees in all. The end is written as 405, not 45, so that it stays above the start.
    c.Arc(12, 8.5, 5, kBold, 180, 405);
    c.Line(14.5, 13, 12, 15, kBold);
    c.Line(12, 15, 12, 16, kBold);
    c.Disc(12, 20.5, 2);
    break;
  case 31: Chevron(c, 3); break; // collapse (up)
  case 32: Chevron(c, 2); break; // collapseh (left)
  case 33: // fullscreen
    // One corner bracket, turned four times: its corner (2, 2) goes to (22, 2), then (22, 22),
    // then (2, 22).
    for (int32_t q = 0; q < 4; ++q) c.Polyline(Turned({{2, 8}, {2, 2}, {8, 2}}, q), kThin);
    break;
  case 34: // showpopup
    c.RectOutline(2, 2, 22, 22, kThin, 2);
    c.Polygon({{7, 10}, {17, 10}, {12, 16}});
    break;
  case 35: // load: an open folder
    // The back and the front of the folder are separate shapes; the unit between y = 10 and 11
    // keeps them from merging.
    c.Polygon({{2, 5}, {8, 5}, {10, 7}, {19, 7}, {19, 10}, {6, 10}, {3, 20}, {2, 20}});
    c.Polygon({{6, 11}, {23, 11}, {19, 21}, {2, 21}});
    break;
  case 36: Floppy(c); break;
  case 37: // saveas
    Floppy(c);
    // A band 6 units wide is cleared first, then the pencil, 2.5 wide, is drawn along the same
    // diagonal. This leaves 1.75 units of clear space on both sides, without which the pencil
    // would vanish in the solid disk.
    c.cut = true;
    c.Line(12, 22, 23, 11, 6);
    c.cut = false;
    c.Line(13, 21, 22, 12, kThin * 1.25);
    break;
  case 38: // download
    c.Arrow(12, 2, 12, 15, kBold, 7, 6);
    c.Polyline({{3, 16}, {3, 21}, {21, 21}, {21, 16}}, kThin);
    break;
  case 39: // upload
    c.Arrow(12, 16, 12, 2, kBold, 7, 6);
    c.Polyline({{3, 16}, {3, 21}, {21, 21}, {21, 16}}, kThin);
    break;
  case 40: // export
    c.Polyline({{14, 4}, {3, 4}, {3, 20}, {14, 20}}, kThin);
    c.Arrow(8, 12, 22, 12, kBold, 7, 6);
    break;
  case 41: // import
    c.Polyline({{10, 4}, {21, 4}, {21, 20}, {10, 20}}, kThin);
    c.Arrow(2, 12, 16, 12, kBold, 7, 6);
    break;
  case 42: Folder(c); break; // directory
  case 43: // directoryup
    Folder(c);
    // The folder is solid, so the arrow shows up as a hole in it.
    c.cut = true;
    c.Arrow(12, 18, 12, 9, kThin, 5, 4);
    c.cut = false;
    break;
  case 44: // drive
    c.RectOutline(2, 8, 22, 18, kThin, 2);
    c.Disc(17.5, 13, 1.8);
    c.Line(5, 13, 12, 13, kThin);
    break;
  case 45: c.Polyline({{4, 12}, {10, 18}, {20, 6}}, kBold); break; // ok
  case 46: // cancel
    c.Ring(12, 12, 8.5, kBold);
    c.Line(6, 18, 18, 6, kBold);
    break;
  case 47: // enable: power
    // The arc leaves 80 degrees open, from 230 to 310, centred on the top, where the vertical bar
    // passes through.
    c.Arc(12, 13, 8, kBold, -50, 230);
    c.Line(12, 2, 12, 11, kBold);
    break;
  case 48: // pencil
    c.Line(5, 19, 18, 6, 5);
    // The first cut separates the far end of the shaft, and the second clears the whole writing
    // end. The smaller triangle drawn afterwards lies inside that clearing, so the tip stands
    // apart from the shaft.
    c.cut = true;
    c.Line(15, 6, 18, 9, 1.2);
    c.Polygon({{1, 23}, {3, 16}, {8, 21}});
    c.cut = false;
    c.Polygon({{2, 22}, {3.5, 17.5}, {6.5, 20.5}});
    break;
  case 49: // selector
    // Dashes 2 units long start every 6 units on all four sides: a is 2, 8, 14 and 20, so the last
    // dash ends at the corner, 22.
    for (int32_t i = 0; i < 4; ++i) {
      const double a = 2 + i * 6;
      c.Line(a, 2, a + 2, 2, kThin);
      c.Line(a, 22, a + 2, 22, kThin);
      c.Line(2, a, 2, a + 2, kThin);
      c.Line(22, a, 22, a + 2, kThin);
    }
    c.Line(22, 22, 22, 22, kThin);
    break;
  case 50: // eraser
    c.Polygon({{13, 3}, {22, 12}, {13, 21}, {4, 12}});
    c.cut = true;
    c.Polygon({{14.5, 6}, {19, 10.5}, {12, 17.5}, {7.5, 13}});
    c.cut = false;
    c.Line(13, 21, 22, 21, kThin);
    break;
  case 51: Hand(c); break;
  case 52: // aim
    c.Ring(12, 12, 7, kThin);
    c.Line(12, 1, 12, 8, kThin);
    c.Line(12, 16, 12, 23, kThin);
    c.Line(1, 12, 8, 12, kThin);
    c.Line(16, 12, 23, 12, kThin);
    c.Disc(12, 12, 1.5);
    break;
  case 53: // arrow
    c.Polygon({{6, 2}, {19, 15}, {13, 15}, {16.5, 21}, {13.5, 22.5}, {10, 16.5}, {6, 20}});
    break;
  case 54: // undo
    // The arc runs from 200 degrees over the top to 450, a full turn plus 90, which is straight
    // down. The triangle is the arrow head at its starting end, on the left.
    c.Arc(13, 14, 7, kBold, 200, 450);
    c.Polygon({{1, 12}, {9, 7}, {8, 15}});
    break;
  case 55: // redo
    // Undo mirrored about x = 12: each x becomes 24 - x and each angle 180 minus itself, so 200 to
    // 450 turns into 90 to 340 (give or take a full turn). Change the two icons together.
    c.Arc(11, 14, 7, kBold, 90, 340);
    c.Polygon({{23, 12}, {15, 7}, {16, 15}});
    break;
  case 56: // snaphorizontal
    c.Line(2, 12, 22, 12, kThin);
    // The tips stop at y = 9 and 15, two units clear of the line's edges.
    c.Arrow(8, 2, 8, 9, kThin, 4, 3.5);
    c.Arrow(16, 22, 16, 15, kThin, 4, 3.5);
    break;
  case 57: // snapvertical
    c.Line(12, 2, 12, 22, kThin);
    c.Arrow(2, 8, 9, 8, kThin, 4, 3.5);
    c.Arrow(22, 16, 15, 16, kThin, 4, 3.5);
    break;
  case 58: // grid
    c.RectOutline(2, 2, 22, 22, kThin);
    c.Line(8, 2, 8, 22, kThin);
    c.Line(16, 2, 16, 22, kThin);
    c.Line(2, 8, 22, 8, kThin);
    c.Line(2, 16, 22, 16, kThin);
    break;
  case 59: c.Polygon({{2, 4}, {22, 20}, {2, 20}}); break; // fadeout
  case 60: c.Polygon({{22, 4}, {22, 20}, {2, 20}}); break; // fadein
  case 61: Padlock(c, false); break;
  case 62: Padlock(c, true); break;
  case 63: // clipboardcopy
    Clipboard(c);
    c.Line(8, 12, 16, 12, kThin);
    c.Line(8, 16, 16, 16, kThin);
    break;
  case 64: // clipboardpaste
    Clipboard(c);
    c.Arrow(12, 9, 12, 19, kThin, 5, 4);
    break;
  case 65: c.Polygon({{6, 3}, {20, 12}, {6, 21}}); break; // play
  case 66: // mute
    Speaker(c);
    c.Line(15, 8, 22, 16, kThin);
    c.Line(22, 8, 15, 16, kThin);
    break;
  case 67: // pause
    c.Rect(5, 4, 10, 20);
    c.Rect(14, 4, 19, 20);
    break;
  case 68: c.Disc(12, 12, 8); break; // record
  case 69: // start
    c.Rect(4, 4, 7, 20);
    c.Polygon({{9, 4}, {21, 12}, {9, 20}});
    break;
  case 70: c.Rect(5, 5, 19, 19, 1); break; // stop
  case 71: // repeat
    // The strokes end inside their heads: the upper head reaches from its tip at 21 back to 15,
    // and the stroke runs to 17. Ending it at the tip would blunt the point.
    c.Polyline({{4, 13}, {4, 7}, {17, 7}}, kThin);
    c.Head(21, 7, 0, 6, 4);
    c.Polyline({{20, 11}, {20, 17}, {7, 17}}, kThin);
    c.Head(3, 17, 180, 6, 4);
    break;
  case 72: // rewindleft
    c.Polygon({{12, 5}, {2, 12}, {12, 19}});
    c.Polygon({{22, 5}, {12, 12}, {22, 19}});
    break;
  case 73: // rewindright
    c.Polygon({{2, 5}, {12, 12}, {2, 19}});
    c.Polygon({{12, 5}, {22, 12}, {12, 19}});
    break;
  case 74: // nextsong
    c.Polygon({{2, 5}, {10, 12}, {2, 19}});
    c.Polygon({{10, 5}, {18, 12}, {10, 19}});
    c.Rect(18, 5, 21, 19);
    break;
  case 75: // prevsong
    c.Rect(3, 5, 6, 19);
    c.Polygon({{14, 5}, {6, 12}, {14, 19}});
    c.Polygon({{22, 5}, {14, 12}, {22, 19}});
    break;
  case 76: // input
    c.Line(20, 3, 20, 21, kBold);
    c.Arrow(2, 12, 16, 12, kBold, 7, 6);
    break;
  case 77: // sidechain: a second input joining the main path
    c.Arrow(2, 6, 22, 6, kThin, 6, 4);
    // The side path ends at y = 14, inside the head that spans 9 to 15. The tip stays two units
    // below the edge of the main arrow's shaft.
    c.Polyline({{2, 20}, {12, 20}, {12, 14}}, kThin);
    c.Head(12, 9, 270, 6, 4);
    break;
  case 78: // output
    c.Line(4, 3, 4, 21, kBold);
    c.Arrow(8, 12, 22, 12, kBold, 7, 6);
    break;
  case 79: // invertphase
    c.Ring(12, 12, 7, kThin);
    c.Line(5, 21, 19, 3, kThin);
    break;
  case 80: // panic
    c.Polygon({{12, 1}, {23, 21}, {1, 21}});
    c.cut = true;
    c.Line(12, 8, 12, 14, kBold);
    c.Disc(12, 17.5, 1.7);
    c.cut = false;
    break;
  case 81: // sound
    Speaker(c);
    // Both arcs are centred on the mouth of the speaker, so they read as waves spreading from it.
    c.Arc(12, 12, 4.5, kThin, -50, 50);
    c.Arc(12, 12, 8.5, kThin, -50, 50);
    break;
  case 82: // zoomin
    Magnifier(c);
    c.Line(7, 10, 13, 10, kThin);
    c.Line(10, 7, 10, 13, kThin);
    break;
  case 83: // zoomout
    Magnifier(c);
    c.Line(7, 10, 13, 10, kThin);
    break;
  case 84: // zoomdefault
    Magnifier(c);
    c.Rect(8, 8, 12, 12);
    break;
  case 85: // parallel
    c.Line(2, 12, 6, 12, kThin);
    // The two branches start and end on the same points, (6, 12) and (18, 12), where the outer
    // wires join them.
    c.Polyline({{6, 12}, {9, 6}, {15, 6}, {18, 12}}, kThin);
    c.Polyline({{6, 12}, {9, 18}, {15, 18}, {18, 12}}, kThin);
    c.Line(18, 12, 22, 12, kThin);
    c.Disc(12, 6, 2.5);
    c.Disc(12, 18, 2.5);
    break;
  case 86: // serial
    c.Line(2, 12, 22, 12, kThin);
    c.Rect(4, 8, 10, 16, 1);
    c.Rect(14, 8, 20, 16, 1);
    break;
  case 87: // swap
    c.Arrow(3, 8, 21, 8, kThin, 6, 4);
    c.Arrow(21, 16, 3, 16, kThin, 6, 4);
    break;
  case 88: // feedback
    c.Line(2, 8, 22, 8, kThin);
    // The loop leaves the main line at x = 20, before the output's head, and returns below it to
    // the left.
    c.Polyline({{16, 8}, {20, 8}, {20, 18}, {8, 18}}, kThin);
    c.Head(3, 18, 180, 6, 4);
    c.Head(22, 8, 0, 5, 3.5);
    break;
  case 89: c.Disc(12, 12, 5); break;
  case 90: c.Ring(12, 12, 5.5, kBold); break;
  case 91: c.Rect(7, 7, 17, 17); break;
  // The same frame is used for the off, on and grayed boxes, so that changing state does not move
  // the box.
  case 92: c.RectOutline(4, 4, 20, 20, kThin, 1.5); break;
  case 93: // checkboxon
    c.RectOutline(4, 4, 20, 20, kThin, 1.5);
    c.Polyline({{7.5, 12}, {11, 15.5}, {17, 8.5}}, kBold * 0.8);
    break;
  case 94: // checkboxgrayed
    c.RectOutline(4, 4, 20, 20, kThin, 1.5);
    c.Rect(8, 8, 16, 16);
    break;
  case 95: // www
    c.Ring(12, 12, 9.5, kThin);
    c.Line(12, 2.5, 12, 21.5, kThin * 0.75);
    // The meridians are arcs around centres on the opposite side: the one about x = 20 bulges left
    // to 9, the one about x = 4 bulges right to 15.
    c.Arc(20, 12, 11, kThin * 0.75, 145, 215);
    c.Arc(4, 12, 11, kThin * 0.75, -35, 35);
    c.Line(3, 8.5, 21, 8.5, kThin * 0.75);
    c.Line(3, 15.5, 21, 15.5, kThin * 0.75);
    break;
  case 96: // mail
    c.RectOutline(2, 5, 22, 19, kThin, 1);
    c.Polyline({{3, 6}, {12, 13}, {21, 6}}, kThin);
    break;
  case 97: // message
    c.Rect(2, 3, 22, 17, 3);
    // The tail starts at y = 15, inside the bubble that ends at 17, so the two shapes join without
    // a seam.
    c.Polygon({{6, 15}, {12, 15}, {6, 22}});
    c.cut = true;
    c.Rect(6, 8, 18, 9.5);
    c.Rect(6, 11.5, 14, 13);
    c.cut = false;
    break;
  case 98: // phone
    c.Polygon({{4, 3}, {9, 3}, {10, 8}, {7, 10}, {14, 17}, {16, 14}, {21, 15}, {21, 20}, {18, 21},
               {10, 18}, {6, 14}, {3, 6}});
    break;
  case 99: // video
    c.Rect(2, 6, 16, 18, 2);
    c.Polygon({{17, 12}, {22, 7}, {22, 17}});
    break;
  case 100: // audio: a note
    c.Line(16, 3, 16, 17, kThin);
    c.Polyline({{16, 3}, {21, 5}, {21, 8}, {16, 6}}, kThin);
    c.Disc(12.5, 18, 4);
    break;
  case 101: // midi
    c.Ring(12, 12, 9.5, kThin);
    Dots(c, {{6.5, 12}, {17.5, 12}, {8, 8}, {16, 8}, {12, 6.5}}, 1.6);
    c.Rect(10.5, 16, 13.5, 19);
    break;
  case 102: // facebook: an "f" in a rounded square
    c.Rect(2, 2, 22, 22, 4);
    c.cut = true;
    // The hook runs from (14, 9) to (18, 5) and so continues the stem at x = 14, which goes down
    // to the square's lower edge.
    c.Arc(18, 9, 4, kBold, 180, 270);
    c.Line(14, 9, 14, 22, kBold);
    c.Line(10, 13, 19, 13, kBold);
    c.cut = false;
    break;
  case 103: // twitter: a "t" in a rounded square
    c.Rect(2, 2, 22, 22, 4);
    c.cut = true;
    c.Line(11, 5, 11, 15, kBold);
    // The foot runs from (16, 20) to (11, 15), where it meets the lower end of the stem.
    c.Arc(16, 15, 5, kBold, 90, 180);
    c.Line(7, 9, 17, 9, kBold);
    c.cut = false;
    break;
  case 104: // youtube: a play mark in a rounded screen
    c.Rect(1, 5, 23, 19, 4);
    c.cut = true;
    c.Polygon({{9.5, 8}, {16, 12}, {9.5, 16}});
    c.cut = false;
    break;
  case 105: ThumbUp(c); break;
  case 106: // thumbdown: the thumb turned over
    // Each y of ThumbUp becomes 24 - y, for example 11 to 13 and 4 to 20. Turned could not do
    // this: a half turn would also move the cuff to the right.
    c.Rect(2, 3, 6, 13, 1);
    c.Polygon({{8, 13}, {12, 20}, {14, 19}, {13, 14}, {20, 14}, {21, 12}, {19, 3}, {8, 3}});
    break;
  case 107: Star(c, true); break;
  case 108: Star(c, false); break;
  case 109: c.Polygon(HeartPoints()); break;
  case 110: c.Polyline(HeartPoints(), kThin, true); break;
  case 111: // presets: stacked cards
    c.Rect(3, 12, 21, 21, 1.5);
    c.Line(5, 9, 19, 9, kThin);
    c.Line(7, 5, 17, 5, kThin);
    break;
  case 112: // randomize: a die
    c.RectOutline(2, 2, 22, 22, kThin, 3);
    Dots(c, {{7.5, 7.5}, {16.5, 16.5}, {16.5, 7.5}, {7.5, 16.5}}, 2.3);
    break;
  case 113: // process: a chip
    c.Rect(6, 6, 18, 18, 1);
    // The same three positions serve all four sides, giving three pins on each, from the edge of
    // the square to the body.
    for (double p : {9.0, 12.0, 15.0}) {
      c.Line(p, 2, p, 6, 1.5);
      c.Line(p, 18, p, 22, 1.5);
      c.Line(2, p, 6, p, 1.5);
      c.Line(18, p, 22, p, 1.5);
    }
    c.cut = true;
    c.Disc(12, 12, 2.5);
    c.cut = false;
    break;
  case 114: Gear(c); break; // settings
  case 115: // menu
    for (double y : {5.0, 12.0, 19.0}) c.Line(4, y, 20, y, kBold);
    break;
  case 116: // reset
    CircularArrow(c, false);
    c.Disc(12, 13, 2.2);
    break;
  case 117: // meters
    c.Rect(3, 12, 7, 21);
    c.Rect(10, 4, 14, 21);
    c.Rect(17, 8, 21, 21);
    break;
  case 118: // metervu
    // The scale covers 140 degrees, evenly about straight up (270), around the needle's pivot at
    // (12, 18).
    c.Arc(12, 18, 9, kThin, 200, 340);
    c.Line(12, 18, 17, 9, kThin);
    c.Disc(12, 18, 2.5);
    c.Line(2, 21, 22, 21, kThin);
    break;
  case 119: { // analyse: a spectrum
    // The curve is a filled area, so the points begin and end on the base line y = 21. In between,
    // 41 samples go from x = 2 to 22 with two bell-shaped peaks, reaching about y = 9 at x = 8 and
    // y = 13 at x = 16.
    Points p{{2, 21}};
    for (int32_t i = 0; i <= 40; ++i) {
      const double x = 2 + i * 0.5;
      const double y = 18 - 9 * std::exp(-std::pow((x - 8) / 3.0, 2)) - 5 * std::exp(-std::pow((x - 16) / 2.5, 2));
      p.push_back({x, y});
    }
    p.push_back({22, 21});
    c.Polygon(p);
    break;
  }
  case 120: // normalize
    c.Line(2, 3, 22, 3, kThin);
    c.Rect(3, 12, 8, 21);
    c.Rect(16, 8, 21, 21);
    c.Arrow(12, 21, 12, 6, kThin, 5, 3.5);
    break;
  case 121: Magnifier(c); break; // search
  case 122: // dragndrop
    // The lines stop at 4 and 20, inside the heads, which reach 5 units back from tips at 1 and
    // 23.
    c.Line(12, 4, 12, 20, kThin);
    c.Line(4, 12, 20, 12, kThin);
    c.Head(12, 1, 270, 5, 4);
    c.Head(12, 23, 90, 5, 4);
    c.Head(1, 12, 180, 5, 4);
    c.Head(23, 12, 0, 5, 4);
    break;
  case 123: // keyboard: piano keys
    c.RectOutline(2, 4, 22, 20, kThin);
    c.Line(8.5, 12, 8.5, 20, 1.2);
    c.Line(15.5, 12, 15.5, 20, 1.2);
    // The black keys cover the upper ends of the seams: a seam starts at y = 12 and its key ends
    // at 13, so no gap opens between them.
    for (double x : {8.5, 15.5}) c.Rect(x - 1.8, 4, x + 1.8, 13);
    break;
  case 124: // tap
    c.Disc(12, 12, 3.5);
    c.Arc(12, 12, 7, kThin, 200, 340);
    c.Arc(12, 12, 7, kThin, 20, 160);
    c.Arc(12, 12, 10.5, kThin * 0.75, 210, 330);
    c.Arc(12, 12, 10.5, kThin * 0.75, 30, 150);
    break;
  case 125: // eq: sliders
    for (int32_t i = 0; i < 3; ++i) {
      // The sliders stand at x = 5, 12 and 19 with knobs at heights 15, 8 and 13. A knob is 6
      // units wide, which leaves one unit between neighbours.
      const double x = 5 + i * 7, y = i == 0 ? 15 : i == 1 ? 8 : 13;
      c.Line(x, 3, x, 21, kThin * 0.75);
      c.Rect(x - 3, y - 2, x + 3, y + 2, 0.8);
    }
    break;
  case 126: // graph
    c.Polyline({{3, 3}, {3, 21}, {21, 21}}, kThin);
    c.Polyline({{6, 16}, {10, 10}, {14, 13}, {20, 5}}, kThin);
    break;
  case 127: // clock
    c.Ring(12, 12, 9.5, kThin);
    c.Polyline({{12, 6}, {12, 12}, {16, 14}}, kThin);
    break;
  case 128: // layout
    c.RectOutline(2, 3, 22, 21, kThin);
    c.Rect(2, 3, 22, 8);
    c.Line(10, 8, 10, 21, kThin);
    break;
  case 129: // morphing
    c.Ring(15, 12, 7, kThin);
    c.Disc(8, 12, 6);
    break;
  case 130: // network
    c.Line(12, 6, 5, 18, kThin);
    c.Line(12, 6, 19, 18, kThin);
    c.Line(5, 18, 19, 18, kThin);
    Dots(c, {{12, 5}, {4.5, 18.5}, {19.5, 18.5}}, 3.2);
    break;
  case 131: // link: two chain links
    Stadium(c, 5.5, 15.5, 9.5, 11.5, 3.2, kThin);
    Stadium(c, 14.5, 12.5, 18.5, 8.5, 3.2, kThin);
    break;
  case 132: // bypass
    c.Line(2, 16, 7, 16, kThin);
    c.Line(17, 16, 22, 16, kThin);
    c.RectOutline(8, 12, 16, 20, kThin);
    // The detour leaves the input wire at x = 4, passes over the box and comes down on the output
    // wire at x = 20.
    c.Polyline({{4, 16}, {4, 5}, {20, 5}, {20, 16}}, kThin);
    c.Head(20, 14, 90, 5, 3.5);
    break;
  case 133: // user
    c.Disc(12, 7.5, 5);
    // The shoulders are the upper half of a disc centred on the bottom edge; their top at y = 14
    // stays 1.5 units below the head.
    c.Sector(12, 24, 10, 180, 360);
    break;
  case 134: { // signal
    Points p;
    // One full sine period in 41 points. The minus makes the first half wave go up on the screen:
    // at i = 10 the point is (7, 5).
    for (int32_t i = 0; i <= 40; ++i) p.push_back({2 + i * 0.5, 12 - 7 * std::sin(i / 40.0 * 2 * kPi)});
    c.Polyline(p, kThin);
    break;
  }
  case 135: // pin
    c.Rect(8, 2, 16, 5, 1);
    c.Polygon({{9, 4}, {15, 4}, {15, 10}, {19, 14}, {5, 14}, {9, 10}});
    c.Line(12, 14, 12, 22, kThin);
    break;
  case 136: // bell
    c.Polygon({{12, 3}, {16, 4}, {18, 8}, {18, 14}, {21, 18}, {3, 18}, {6, 14}, {6, 8}, {8, 4}});
    c.Disc(12, 20, 2.5);
    c.Disc(12, 3, 1.6);
    break;
  case 137: // stepsequencer
    for (int32_t i = 0; i < 4; ++i)
      for (int32_t j = 0; j < 2; ++j) {
        // The columns start at 2, 7.5, 13 and 18.5 and the rows at 6 and 13, with cells 4 by 5
        // units. Cells whose i + j is even are filled; the outlined ones are drawn half a unit
        // inward, so that the stroke stays close to the size of a filled cell.
        const double x = 2 + i * 5.5, y = 6 + j * 7;
        if ((i + j) % 2 == 0)
          c.Rect(x, y, x + 4, y + 5, 0.8);
        else
          c.RectOutline(x + 0.5, y + 0.5, x + 3.5, y + 4.5, 1.2, 0.5);
      }
    break;
  default: break;
  }
}
