// ZDrawerComparison.h
//
// Another drawer's picture against the bitmap drawer's, pixel by pixel under the rule of
// the operation that made each pixel (the agreement scene's rules, ZDrawerAgreement): a
// recorder watches the bitmap drawer paint and keeps a rule per pixel of each target;
// the comparison applies them within cells (a control's pixels, a menu row) and names the
// cells that fail.
//
//   ZPixelRuleRecorder recorder;                 // installed while it lives
//   ... the software drawer paints the window ...
//   std::vector<ZPixelRule> rules = recorder.RulesOf(backBuffer);
//   ZCompareCells cells(width, height, "the window", "window");
//   cells.Add("knob", "ZTemplateKnob", rect);    // later cells cover earlier ones
//   ZComparison result = ZCompareByRules(software, openGL, rules, cells);
//
// Test code: one recorder at a time, on the painting thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// How a pixel is compared, by the operations that made it; a later rule is looser, and
// a pixel keeps the loosest rule of the operations blended into it since it was last
// painted over opaquely.
enum class ZPixelRule : uint8_t {
  kExact,     // fills (1-pixel lines included), blits, masks, text, small discs: per pixel
  kText,      // text and masks blended twice (overlapping glyphs, a text over its shadow): per pixel
  kGradient,  // gradient fills: per pixel, with the gradient's tolerance
  kEnlarged,  // pictures drawn larger: per pixel away from the picture's edges, band means at them
  kEdgeBand,  // the 1-pixel band around what smoothed lines, outlines and tessellated shapes drew
  kTurned,    // pictures turned, drawn smaller, cut to an arc: means of 4 x 4 blocks
  kReduced,
  kArc,
};
constexpr int32_t kPixelRuleCount = 8;

inline const char* ZPixelRuleName(ZPixelRule rule) {
  switch (rule) {
  case ZPixelRule::kExact: return "per pixel";
  case ZPixelRule::kText: return "text blended twice per pixel";
  case ZPixelRule::kGradient: return "gradient per pixel";
  case ZPixelRule::kEnlarged: return "enlarged picture per pixel";
  case ZPixelRule::kEdgeBand: return "edge band mean";
  case ZPixelRule::kTurned: return "turned picture 4 x 4 blocks";
  case ZPixelRule::kReduced: return "reduced picture 4 x 4 blocks";
  case ZPixelRule::kArc: return "arc-cut picture 4 x 4 blocks";
  }
  return "?";
}

namespace ZDrawerAgreement {
// Text and masks blended twice into a pixel (where two glyphs' masks overlap, as in a
// kerned "ff", or a text lies over its shadow): each blend rounds in each drawer, and the
// software drawer's weights of 255 shifted by 8 bits land below the exact mix, so the two
// may part by one level more.
constexpr int32_t kTwiceBlendedText = 3;
// Pictures drawn larger, away from their edges: the software drawer's enlargement lands up
// to 7 levels below the exact bilinear sample (which OpenGL gives).
constexpr int32_t kEnlargedPicture = 8;
// The OpenGL drawer draws discs up to this radius from masks, as the software drawer does;
// larger ones are tessellated.
constexpr int32_t kMaskDiscRadius = 64;

inline bool IsBlockRule(ZPixelRule rule) { return rule >= ZPixelRule::kTurned; }

// The per-pixel tolerance of a rule, or the limit of its block means.
inline int32_t LimitOf(ZPixelRule rule) {
  switch (rule) {
  case ZPixelRule::kExact: return kExact;
  case ZPixelRule::kText: return kTwiceBlendedText;
  case ZPixelRule::kGradient: return kGradient;
  case ZPixelRule::kEnlarged: return kEnlargedPicture;
  case ZPixelRule::kEdgeBand: return kEdgeBandMean;
  case ZPixelRule::kTurned: return kTurnedBlocks;
  case ZPixelRule::kReduced: return kReducedBlocks;
  case ZPixelRule::kArc: return kArcBlocks;
  }
  return 0;
}

// The rule of what an operation draws (a blit's picture may carry rules of its own).
inline ZPixelRule RuleOf(const ZDrawerOperation& op) {
  using Kind = ZDrawerOperation::Kind;
  switch (op.kind) {
  case Kind::kFill:
  case Kind::kBlit:
  case Kind::kPattern:
  case Kind::kMask:
  case Kind::kText:
  case Kind::kPixel: return ZPixelRule::kExact;
  case Kind::kGradient: return ZPixelRule::kGradient;
  case Kind::kDisc: return op.radius <= kMaskDiscRadius ? ZPixelRule::kExact : ZPixelRule::kEdgeBand;
  case Kind::kOutline:
  case Kind::kRoundedOutline:
  case Kind::kRoundedFill:
  case Kind::kCircleOutline:
  case Kind::kTriangle:
  case Kind::kPolygon:
  case Kind::kLine:
  case Kind::kPolyLine: return ZPixelRule::kEdgeBand;
  case Kind::kStretch: {
    const int64_t sw = std::abs(int64_t(op.source.right) - op.source.left) + 1;
    const int64_t sh = std::abs(int64_t(op.source.bottom) - op.source.top) + 1;
    const int64_t dw = op.destination.Width(), dh = op.destination.Height();
    if (dw == sw && dh == sh) return ZPixelRule::kExact;
    return dw >= sw && dh >= sh ? ZPixelRule::kEnlarged : ZPixelRule::kReduced;
  }
  case Kind::kRotated: return ZPixelRule::kTurned;
  case Kind::kArc: return ZPixelRule::kArc;
  }
  return ZPixelRule::kExact;
}
} // namespace ZDrawerAgreement

// Keeps the rule of every pixel the bitmap drawers paint while it is installed (from its
// construction to its destruction), per target bitmap. Smoothed and tessellated shapes
// mark the band of one pixel around the edges of what they changed (a line: all of it);
// pictures drawn smaller, turned or cut to an arc mark what they changed and two pixels
// around (their samples may spread that far); a blit carries the rules of its source.
class ZPixelRuleRecorder : public ZDrawerObserver {
public:
  ZPixelRuleRecorder() { Install(this); }
  ~ZPixelRuleRecorder() override { Install(nullptr); }
  ZPixelRuleRecorder(const ZPixelRuleRecorder&) = delete;
  ZPixelRuleRecorder& operator=(const ZPixelRuleRecorder&) = delete;

  // The rule of each pixel of the target, row by row (kExact where nothing else drew).
  std::vector<ZPixelRule> RulesOf(const ZBitmap& target) const {
    std::vector<ZPixelRule> rules(size_t(std::max(0, target.Width)) * size_t(std::max(0, target.Height)),
                                  ZPixelRule::kExact);
    const auto it = maps_.find(&target);
    if (it != maps_.end() && Fits(it->second, target)) rules = it->second.rules;
    return rules;
  }
  // The texts drawn over pixels that are compared on block means, by target.
  std::map<const ZBitmap*, std::set<std::string>> textsOverBlocks;

  void Before(ZBitmap& target, const ZDrawerOperation& op) override {
    const Map* map = Find(target);
    area_ = Area(target, op.bounds);
    rule_ = ZDrawerAgreement::RuleOf(op);
    if (op.kind == ZDrawerOperation::Kind::kText && map && op.text && !area_.IsEmpty()) {
      bool over = false;
      for (int32_t y = area_.top; y <= area_.bottom && !over; ++y)
        for (int32_t x = area_.left; x <= area_.right && !over; ++x)
          over = ZDrawerAgreement::IsBlockRule(map->rules[size_t(y) * size_t(map->width) + size_t(x)]);
      if (over) textsOverBlocks[&target].insert(Utf8(*op.text));
    }
    before_.clear();
    if (!NeedsChanges(op) || area_.IsEmpty()) return;
    before_.reserve(size_t(area_.Width() * area_.Height()));
    for (int32_t y = area_.top; y <= area_.bottom; ++y)
      for (int32_t x = area_.left; x <= area_.right; ++x) before_.push_back(target.Pixels[x + y * target.Width]);
  }

  void After(ZBitmap& target, const ZDrawerOperation& op) override {
    using Kind = ZDrawerOperation::Kind;
    if (area_.IsEmpty() || !target.Pixels) return;
    const bool copy = op.blendOp == 12;
    const bool opaque = copy || (op.blendOp == 1 && op.color.alpha == 255);
    // A blit or unscaled stretch takes its source's rules along.
    const bool carries = op.kind == Kind::kBlit || op.kind == Kind::kPattern ||
                         (op.kind == Kind::kStretch && rule_ == ZPixelRule::kExact);
    if (carries && op.picture) {
      const Map* source = Find(*op.picture);
      if (!source && !copy) return;
      Map& map = MapOf(target);
      const int32_t sw = op.picture->Width, sh = op.picture->Height;
      const int32_t sl = std::min(op.source.left, op.source.right), st = std::min(op.source.top, op.source.bottom);
      for (int32_t y = area_.top; y <= area_.bottom; ++y)
        for (int32_t x = area_.left; x <= area_.right; ++x) {
          ZPixelRule rule = ZPixelRule::kExact;
          if (source) {
            // A pattern repeats its source rectangle.
            int64_t u = int64_t(x) - op.bounds.left, v = int64_t(y) - op.bounds.top;
            if (op.kind == Kind::kPattern) {
              const int64_t pw = std::abs(int64_t(op.source.right) - op.source.left) + 1;
              const int64_t ph = std::abs(int64_t(op.source.bottom) - op.source.top) + 1;
              u %= pw;
              v %= ph;
            }
            u += sl;
            v += st;
            if (u >= 0 && v >= 0 && u < sw && v < sh) rule = source->rules[size_t(v) * size_t(sw) + size_t(u)];
          }
          Put(map, x, y, rule, copy);
        }
      return;
    }
    if (op.kind == Kind::kText || op.kind == Kind::kMask) {
      CountBlends(target, op);
      return;
    }
    if (rule_ == ZPixelRule::kExact) {
      if (opaque && (op.kind == Kind::kFill || carries)) Set(target, area_, ZPixelRule::kExact);
      return;
    }
    // A stretch from a picture with rules of its own keeps the loosest of them.
    ZPixelRule rule = rule_;
    if (op.picture)
      if (const Map* source = Find(*op.picture))
        for (ZPixelRule r : source->rules) rule = std::max(rule, r);
    if (op.kind == Kind::kGradient) {
      if (opaque) Set(target, area_, rule);
      else Raise(target, area_, rule);
      return;
    }
    if (copy && op.kind != Kind::kLine && op.kind != Kind::kPolyLine) {
      Set(target, area_, rule);
      return;
    }
    // What the operation changed.
    const int32_t w = int32_t(area_.Width()), h = int32_t(area_.Height());
    std::vector<uint8_t> changed(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        changed[size_t(y) * size_t(w) + size_t(x)] =
            target.Pixels[(area_.left + x) + (area_.top + y) * target.Width] != before_[size_t(y) * size_t(w) + size_t(x)];
    const auto isChanged = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < w && y < h && changed[size_t(y) * size_t(w) + size_t(x)] != 0;
    };
    // Around the edges of what it changed (every pixel of a line is at its edge), or all
    // it changed for pictures; then grown.
    const bool edgesOnly = rule == ZPixelRule::kEdgeBand;
    const int32_t grow = ZDrawerAgreement::IsBlockRule(rule) ? 2 : 1;
    std::vector<uint8_t> seed(changed.size(), 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        if (!isChanged(x, y)) continue;
        bool edge = !edgesOnly;
        for (int32_t dy = -1; dy <= 1 && !edge; ++dy)
          for (int32_t dx = -1; dx <= 1 && !edge; ++dx) edge = !isChanged(x + dx, y + dy);
        seed[size_t(y) * size_t(w) + size_t(x)] = edge;
      }
    // Grown by `grow` each way: across the rows, then down the columns.
    const int32_t gw = w + 2 * grow, gh = h + 2 * grow;
    std::vector<uint8_t> across(size_t(gw) * size_t(h), 0), grown(size_t(gw) * size_t(gh), 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (seed[size_t(y) * size_t(w) + size_t(x)])
          std::fill_n(across.begin() + ptrdiff_t(y) * gw + x, 2 * grow + 1, uint8_t(1));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < gw; ++x)
        if (across[size_t(y) * size_t(gw) + size_t(x)])
          for (int32_t dy = 0; dy <= 2 * grow; ++dy) grown[size_t(y + dy) * size_t(gw) + size_t(x)] = 1;
    Map& map = MapOf(target);
    const ZRect limit = Area(target, ZRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    for (int32_t y = 0; y < gh; ++y)
      for (int32_t x = 0; x < gw; ++x) {
        const int32_t u = area_.left + x - grow, v = area_.top + y - grow;
        if (grown[size_t(y) * size_t(gw) + size_t(x)] && limit.Contains(u, v)) Put(map, u, v, rule, false);
      }
  }

private:
  struct Map {
    int32_t width = 0, height = 0;
    const uint32_t* pixels = nullptr;
    std::vector<ZPixelRule> rules;
    // Text and mask blends into each pixel since it was last painted over opaquely.
    std::vector<uint8_t> blends;
  };
  // One more blend of text or a mask into each pixel it covers (a text's glyphs laid out
  // again, each counted; a mask: where it changed the pixel); twice-blended pixels take
  // the text rule.
  void CountBlends(ZBitmap& target, const ZDrawerOperation& op) {
    Map& map = MapOf(target);
    const auto blend = [&](int32_t x, int32_t y) {
      uint8_t& n = map.blends[size_t(y) * size_t(map.width) + size_t(x)];
      if (n < 255) ++n;
      if (n >= 2) Put(map, x, y, ZPixelRule::kText, false);
    };
    if (op.kind == ZDrawerOperation::Kind::kMask) {
      const int32_t w = int32_t(area_.Width());
      for (int32_t y = area_.top; y <= area_.bottom; ++y)
        for (int32_t x = area_.left; x <= area_.right; ++x)
          if (target.Pixels[x + y * target.Width] != before_[size_t(y - area_.top) * size_t(w) + size_t(x - area_.left)])
            blend(x, y);
      return;
    }
    if (!op.font || !op.font->Face || !op.text) return;
    const ZString copy(*op.text);
    ZPlainTextSource source(copy, op.font);
    ZTextLayout layout(op.bounds.left, op.bounds.top, op.bounds.right, op.bounds.bottom, &source, op.flags);
    const ZRect limit = Area(target, ZRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    ZLayoutGlyph glyph;
    while (layout.NextGlyph(&glyph)) {
      const ZAlphaMask* mask = glyph.Mask;
      if (!mask || !mask->Mask) continue;
      for (int32_t v = 0; v < mask->Height; ++v)
        for (int32_t u = 0; u < mask->Width; ++u) {
          const int64_t x = int64_t(glyph.MaskX) + u, y = int64_t(glyph.MaskY) + v;
          if (*mask->MaskAt(u, v) != 0 && x >= limit.left && x <= limit.right && y >= limit.top && y <= limit.bottom)
            blend(int32_t(x), int32_t(y));
        }
    }
  }
  static bool Fits(const Map& map, const ZBitmap& b) {
    return map.width == b.Width && map.height == b.Height && map.pixels == b.Pixels;
  }
  static std::string Utf8(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i) out += s[i] == u'\n' ? ' ' : char(s[i] < 128 ? s[i] : '?');
    return out;
  }
  // Operations whose rule covers only what they changed.
  bool NeedsChanges(const ZDrawerOperation& op) const {
    if (op.kind == ZDrawerOperation::Kind::kMask) return true;
    if (rule_ == ZPixelRule::kExact || rule_ == ZPixelRule::kGradient) return false;
    return op.blendOp != 12 || op.kind == ZDrawerOperation::Kind::kLine || op.kind == ZDrawerOperation::Kind::kPolyLine;
  }
  // The operation's bounds within the target and its clip.
  static ZRect Area(const ZBitmap& target, const ZRect& bounds) {
    if (!target.Pixels || target.Width <= 0 || target.Height <= 0) return ZRect();
    return bounds.Intersected(target.ClipRect).Intersected(ZRect(0, 0, target.Width - 1, target.Height - 1));
  }
  const Map* Find(const ZBitmap& b) const {
    const auto it = maps_.find(&b);
    return it != maps_.end() && Fits(it->second, b) ? &it->second : nullptr;
  }
  Map& MapOf(const ZBitmap& b) {
    Map& map = maps_[&b];
    if (!Fits(map, b)) {
      map.width = b.Width;
      map.height = b.Height;
      map.pixels = b.Pixels;
      map.rules.assign(size_t(std::max(0, b.Width)) * size_t(std::max(0, b.Height)), ZPixelRule::kExact);
      map.blends.assign(map.rules.size(), 0);
    }
    return map;
  }
  static void Put(Map& map, int32_t x, int32_t y, ZPixelRule rule, bool replace) {
    const size_t i = size_t(y) * size_t(map.width) + size_t(x);
    map.rules[i] = replace ? rule : std::max(map.rules[i], rule);
    if (replace) map.blends[i] = 0;
  }
  void Set(const ZBitmap& target, const ZRect& area, ZPixelRule rule) {
    if (rule == ZPixelRule::kExact && !Find(target)) return;
    Map& map = MapOf(target);
    for (int32_t y = area.top; y <= area.bottom; ++y)
      for (int32_t x = area.left; x <= area.right; ++x) Put(map, x, y, rule, true);
  }
  void Raise(const ZBitmap& target, const ZRect& area, ZPixelRule rule) {
    Map& map = MapOf(target);
    for (int32_t y = area.top; y <= area.bottom; ++y)
      for (int32_t x = area.left; x <= area.right; ++x) Put(map, x, y, rule, false);
  }

  std::map<const ZBitmap*, Map> maps_;
  std::vector<uint32_t> before_;
  ZRect area_;
  ZPixelRule rule_ = ZPixelRule::kExact;
};

// The software drawer's picture of the painting (as ZSoftwarePicture) and the rule of each
// of its pixels.
inline ZBitmap ZSoftwarePicture(int32_t width, int32_t height, const std::function<void(ZDrawer&)>& paint,
                                std::vector<ZPixelRule>& rules) {
  ZPixelRuleRecorder recorder;
  ZBitmap bitmap(width, height);
  bitmap.Fill(ZColor::FromValue(0xFF000000u));
  ZDrawerToZBitmap drawer(&bitmap);
  paint(drawer);
  drawer.EndLine();
  rules = recorder.RulesOf(bitmap);
  bitmap.SetAlpha(255);
  return bitmap;
}

// The cells a picture is compared in: every pixel belongs to the last cell added that
// covers it (cell 0 is the whole picture).
class ZCompareCells {
public:
  ZCompareCells() : ZCompareCells(0, 0, std::string(), std::string()) {}
  ZCompareCells(int32_t width, int32_t height, std::string name, std::string kind)
      : width_(width), height_(height), owner_(size_t(std::max(0, width)) * size_t(std::max(0, height)), 0) {
    names.push_back(std::move(name));
    kinds.push_back(std::move(kind));
  }
  // Adds a cell over the rectangle (cut to the picture); its index.
  int32_t Add(std::string name, std::string kind, const ZRect& rect) {
    const int32_t index = int32_t(names.size());
    names.push_back(std::move(name));
    kinds.push_back(std::move(kind));
    const ZRect r = rect.Intersected(ZRect(0, 0, width_ - 1, height_ - 1));
    for (int32_t y = r.top; y <= r.bottom; ++y)
      std::fill_n(owner_.begin() + ptrdiff_t(y) * width_ + r.left, r.right - r.left + 1, index);
    return index;
  }
  int32_t Owner(int32_t x, int32_t y) const { return owner_[size_t(y) * size_t(width_) + size_t(x)]; }
  int32_t Count() const { return int32_t(names.size()); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  std::vector<std::string> names, kinds;

private:
  int32_t width_, height_;
  std::vector<int32_t> owner_;
};

// The result of one comparison: the cells that fail with their reasons, and the worst
// figure met per rule (named with its limit) and cell kind (per-pixel rules: the largest
// channel difference; band rules: the band's mean, rounded; block rules: the largest block
// mean).
struct ZComparison {
  struct Failure {
    int32_t cell;
    std::string text;
  };
  std::vector<Failure> failures;
  std::map<std::pair<std::string, std::string>, int32_t> worst;
  // The cells that failed, by name.
  std::set<std::string> FailedCells(const ZCompareCells& cells) const {
    std::set<std::string> out;
    for (const Failure& f : failures) out.insert(cells.names[size_t(f.cell)]);
    return out;
  }
};

inline std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", rgb & 0xFFFFFFu);
  return text;
}

// The pixels of `other` against `reference` (the bitmap drawer's picture, whose rules are
// `rules`), cell by cell: per pixel within the rule's tolerance; in the smoothed edges'
// and the enlarged pictures' edge bands, a mean below kEdgeBandMean per cell; pixels of
// block rules on the means of the 4 x 4 blocks of the picture (from its top left) over
// those pixels, each block in the cell holding most of them.
inline ZComparison ZCompareByRules(const ZBitmap& reference, const ZBitmap& other, const std::vector<ZPixelRule>& rules,
                                   const ZCompareCells& cells) {
  using namespace ZDrawerAgreement;
  ZComparison result;
  const int32_t w = reference.Width, h = reference.Height;
  if (other.Width != w || other.Height != h || cells.Width() != w || cells.Height() != h ||
      rules.size() != size_t(w) * size_t(h)) {
    result.failures.push_back({0, "the pictures, rules and cells differ in size"});
    return result;
  }
  const auto rgb = [](const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels[x + y * b.Width] & 0x00FFFFFFu; };
  const auto ruleAt = [&](int32_t x, int32_t y) { return rules[size_t(y) * size_t(w) + size_t(x)]; };
  // An enlarged picture's edges, found from the reference as the agreement scene does.
  const auto atEdge = [&](int32_t x, int32_t y) {
    for (int32_t qy = y - 1; qy <= y + 1; ++qy)
      for (int32_t qx = x - 1; qx <= x + 1; ++qx) {
        if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t u = qx + dx, v = qy + dy;
            if (u >= 0 && v >= 0 && u < w && v < h &&
                ZChannelDifference(rgb(reference, qx, qy), rgb(reference, u, v)) > kExact)
              return true;
          }
      }
    return false;
  };
  const int32_t n = cells.Count();
  struct PerCell {
    int32_t worst[kPixelRuleCount] = {};
    int32_t over[kPixelRuleCount] = {};
    int32_t count[kPixelRuleCount] = {};
    // The first pixel or block over the limit per rule, and the two colours there.
    int32_t firstX[kPixelRuleCount] = {}, firstY[kPixelRuleCount] = {};
    uint32_t firstA[kPixelRuleCount] = {}, firstB[kPixelRuleCount] = {};
    int64_t bandSum[2] = {}, bandCount[2] = {};
  };
  std::vector<PerCell> per(static_cast<size_t>(n));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const ZPixelRule rule = ruleAt(x, y);
      if (IsBlockRule(rule)) continue;
      PerCell& c = per[size_t(cells.Owner(x, y))];
      const int32_t diff = ZChannelDifference(rgb(reference, x, y), rgb(other, x, y));
      if (rule == ZPixelRule::kEdgeBand || (rule == ZPixelRule::kEnlarged && atEdge(x, y))) {
        const int32_t band = rule == ZPixelRule::kEdgeBand ? 0 : 1;
        c.bandSum[band] += diff;
        ++c.bandCount[band];
        continue;
      }
      const int32_t r = int32_t(rule);
      ++c.count[r];
      c.worst[r] = std::max(c.worst[r], diff);
      if (diff > LimitOf(rule) && c.over[r]++ == 0) {
        c.firstX[r] = x;
        c.firstY[r] = y;
        c.firstA[r] = rgb(reference, x, y);
        c.firstB[r] = rgb(other, x, y);
      }
    }
  // Blocks.
  for (int32_t by = 0; by < h; by += 4)
    for (int32_t bx = 0; bx < w; bx += 4) {
      int32_t sa[3] = {}, sb[3] = {}, count = 0;
      ZPixelRule loosest = ZPixelRule::kExact;
      // The cells of the block's pixels and how many each holds.
      std::pair<int32_t, int32_t> owners[16];
      int32_t cellCount = 0;
      for (int32_t y = by; y < std::min(by + 4, h); ++y)
        for (int32_t x = bx; x < std::min(bx + 4, w); ++x) {
          const ZPixelRule rule = ruleAt(x, y);
          if (!IsBlockRule(rule)) continue;
          loosest = std::max(loosest, rule);
          const int32_t owner = cells.Owner(x, y);
          int32_t k = 0;
          while (k < cellCount && owners[k].first != owner) ++k;
          if (k == cellCount) owners[cellCount++] = {owner, 0};
          ++owners[k].second;
          ++count;
          for (int k = 0; k < 3; ++k) {
            sa[k] += int32_t((reference.Pixels[x + y * w] >> (8 * k)) & 255u);
            sb[k] += int32_t((other.Pixels[x + y * w] >> (8 * k)) & 255u);
          }
        }
      if (count == 0) continue;
      int32_t mean = 0;
      for (int k = 0; k < 3; ++k) mean = std::max(mean, (std::abs(sa[k] - sb[k]) + count / 2) / count);
      int32_t cell = owners[0].first, most = owners[0].second;
      for (int32_t k = 1; k < cellCount; ++k)
        if (owners[k].second > most) {
          cell = owners[k].first;
          most = owners[k].second;
        }
      PerCell& c = per[size_t(cell)];
      const int32_t r = int32_t(loosest);
      ++c.count[r];
      c.worst[r] = std::max(c.worst[r], mean);
      if (mean > LimitOf(loosest) && c.over[r]++ == 0) {
        c.firstX[r] = bx;
        c.firstY[r] = by;
      }
    }
  for (int32_t i = 0; i < n; ++i) {
    const PerCell& c = per[size_t(i)];
    const std::string& name = cells.names[size_t(i)];
    const std::string& kind = cells.kinds[size_t(i)];
    for (int32_t band = 0; band < 2; ++band) {
      if (c.bandCount[band] == 0) continue;
      const double mean = double(c.bandSum[band]) / double(c.bandCount[band]);
      const std::string rule = band == 0 ? "edge band mean" : "enlarged picture edge band mean";
      int32_t& slot = result.worst[{rule + " (below " + std::to_string(kEdgeBandMean) + ")", kind}];
      slot = std::max(slot, int32_t(mean + 0.5));
      if (!(mean < double(kEdgeBandMean)))
        result.failures.push_back({i, name + ": " + rule + " " + std::to_string(mean) + " over " +
                                          std::to_string(c.bandCount[band]) + " pixels, not below " +
                                          std::to_string(kEdgeBandMean)});
    }
    for (int32_t r = 0; r < kPixelRuleCount; ++r) {
      if (c.count[r] == 0) continue;
      const ZPixelRule rule = ZPixelRule(r);
      const std::string named = std::string(ZPixelRuleName(rule)) + " (within " + std::to_string(LimitOf(rule)) + ")";
      int32_t& slot = result.worst[{named, kind}];
      slot = std::max(slot, c.worst[r]);
      if (c.over[r] > 0)
        result.failures.push_back({i, name + ": " + ZPixelRuleName(rule) + ", " + std::to_string(c.over[r]) +
                                          (IsBlockRule(rule) ? " blocks" : " pixels") + " over " +
                                          std::to_string(LimitOf(rule)) + " (worst " + std::to_string(c.worst[r]) +
                                          "), the first at " + std::to_string(c.firstX[r]) + ", " +
                                          std::to_string(c.firstY[r]) +
                                          (IsBlockRule(rule) ? std::string()
                                                             : ": " + Hex(c.firstA[r]) + " for " + Hex(c.firstB[r]))});
    }
  }
  return result;
}
