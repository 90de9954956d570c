/*
 * Holds the seven state looks of one control part and picks one of them for painting. Load reads
 * the element node's attributes as shared defaults, then lets each state node override them.
 * Painting makes two separate choices from the same flags: ChooseState falls back to states that
 * were loaded, while ChooseAlpha goes by the flags alone. The chosen state then does the drawing.
 */
#include "library/gui/styles/ZStyleElement.h"

#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/xml/ZXMLNode.h"

#include <utility>

namespace {

// Both name tables are indexed by the state enum, so their order must match it.
const char* const kStateNames[ZStyleElement::kStateCount] = {"normal",   "focused",   "hl",      "focusedhl",
                                                              "clicked", "clickedhl", "disabled"};
const char* const kAlphaNames[ZStyleElement::kStateCount] = {"normalalpha",  "Focusedalpha",   "HLalpha",
                                                              "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha",
                                                              "Disabledalpha"};

} // namespace

ZStyleElement::ZStyleElement() = default;

void ZStyleElement::Load(ZXMLNode& node, ZStyle& style, int32_t mode) {
  // 1. The element's own record: the defaults of every state.
  ZStyleElementState defaults;
  // The shared defaults do not pass through ZStyleElementState::Finish. Each state tints its own
  // copy once; finishing the defaults as well would tint inherited colours twice.
  defaults.layout.Load(node, style, defaults.layout);
  ZStyleRectangle::Load(defaults.rect, node, style, defaults.rect);
  // 2, 3.
  const int32_t n = states[kNormal].Load(*node.GetOrAddSubItem(kStateNames[kNormal]), style, defaults, mode);
  alphas[kNormal] = uint8_t(ZStyleAttributes::Int(node, kAlphaNames[kNormal], 255));
  // 4.
  for (int32_t s = 1; s < kStateCount; ++s) {
    // Only the normal state is added when absent. Any other missing state is marked not present,
    // which makes ChooseState pass over it.
    if (ZXMLNode* child = node.FindSubItem(kStateNames[s])) {
      states[s].Load(*child, style, defaults, mode);
    } else {
      states[s].ClearLayers();
      states[s].present = 0;
    }
    alphas[s] = uint8_t(ZStyleAttributes::Int(node, kAlphaNames[s], 255));
  }
  // 5, 6.
  borderX = ZStyleAttributes::Int(node, "borderx", 2);
  borderY = ZStyleAttributes::Int(node, "bordery", 2);
  contentOffsetX = ZStyleAttributes::Int(node, "contentoffsetx", 0);
  contentOffsetY = ZStyleAttributes::Int(node, "contentoffsety", 0);
  // n is the oversampling the normal state reports, and borders written for the oversampled
  // picture shrink with it: a border of 8 that scales to 8 becomes 4 at n = 2. With n = 1 the
  // values stay as written, unscaled.
  if (n > 1) {
    borderX = style.ScaleX(borderX) / n;
    borderY = style.ScaleY(borderY) / n;
    contentOffsetX = style.ScaleX(contentOffsetX) / n;
    contentOffsetY = style.ScaleY(contentOffsetY) / n;
  }
  defLayoutBorderX = style.ScaleX(ZStyleAttributes::Int(node, "deflayoutborderx", 0));
  defLayoutBorderY = style.ScaleY(ZStyleAttributes::Int(node, "deflayoutbordery", 0));
  // 7.
  invertClicked = uint8_t(ZStyleAttributes::Int(node, "invertclicked", 0));
}

void ZStyleElement::Clear() {
  for (ZStyleElementState& s : states) s.ClearLayers();
  borderX = borderY = contentOffsetX = contentOffsetY = defLayoutBorderX = defLayoutBorderY = 0;
  invertClicked = 0;
}

void ZStyleElement::CopyFrom(const ZStyleElement& other) {
  for (int32_t s = 0; s < kStateCount; ++s) {
    // The state's assignment clones its layers, so turning or clearing one element leaves the
    // other's pictures alone.
    states[s] = other.states[s];
    alphas[s] = other.alphas[s];
  }
  borderX = other.borderX;
  borderY = other.borderY;
  contentOffsetX = other.contentOffsetX;
  contentOffsetY = other.contentOffsetY;
  defLayoutBorderX = other.defLayoutBorderX;
  defLayoutBorderY = other.defLayoutBorderY;
  invertClicked = other.invertClicked;
}

void ZStyleElement::Transpose() {
  for (ZStyleElementState& s : states) {
    for (auto& layer : s.layers) {
      layer->picture.Rotate90();
      std::swap(layer->layout.minw, layer->layout.minh);
      std::swap(layer->layout.hcorner, layer->layout.vcorner);
      // The cache goes with the picture as it was before the turn, so it is emptied.
      layer->cache.clear();
    }
    std::swap(s.layout.minw, s.layout.minh);
    std::swap(s.rect.width, s.rect.height);
    std::swap(s.layout.hfill, s.layout.vfill);
    std::swap(s.rect.borderX, s.rect.borderY);
    std::swap(s.rect.offsetX, s.rect.offsetY);
    // The natural size is the first picture's, which just turned.
    std::swap(s.naturalWidth, s.naturalHeight);
  }
  std::swap(borderX, borderY);
  std::swap(contentOffsetX, contentOffsetY);
  std::swap(defLayoutBorderX, defLayoutBorderY);
}

int32_t ZStyleElement::ChooseState(uint8_t flags) const {
  auto present = [this](int32_t s) { return states[s].present != 0; };
  // A control that is not enabled ignores the other three flags.
  if (!(flags & 0x01)) return present(kDisabled) ? kDisabled : kNormal;
  const bool h = flags & 0x04, f = flags & 0x02, c = flags & 0x08;
  // Each missing state falls through to the next weaker one. Flags 0x0D (enabled, highlighted,
  // clicked) with only the highlighted state loaded skip both clicked states and end at
  // kHighlighted.
  if (c) {
    if (h && present(kClickedHighlighted)) return kClickedHighlighted;
    if (present(kClicked)) return kClicked;
  }
  if (f) {
    if (h && present(kFocusedHighlighted)) return kFocusedHighlighted;
    if (present(kFocused)) return kFocused;
  }
  if (h && present(kHighlighted)) return kHighlighted;
  return kNormal;
}

// Presence is not checked here, so an alpha can apply to a borrowed picture: flags 0x09 without a
// clicked state paint the normal look at the clicked alpha.
uint8_t ZStyleElement::ChooseAlpha(uint8_t flags) const {
  if (!(flags & 0x01)) return alphas[kDisabled];
  const bool h = flags & 0x04, f = flags & 0x02;
  if (flags & 0x08) return alphas[h ? kClickedHighlighted : kClicked];
  if (f) return alphas[h ? kFocusedHighlighted : kFocused];
  return alphas[h ? kHighlighted : kNormal];
}

void ZStyleElement::PaintForState(ZControl* control, ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  uint8_t flags, bool resizable) {
  states[ChooseState(flags)].Paint(control, drawer, x1, y1, x2, y2, ChooseAlpha(flags), resizable);
}
