/*
 * Reads the knob section of a style and gets its pictures ready for painting. Load fills the
 * elements first, then binds their states to the knob's own value and arcStart fields, and last
 * brings the pictures to the style's scale. The states keep the addresses of those fields, so the
 * knob must stay where it is while they are in use. The painter only has to write the two fields
 * to change what the pictures show.
 */
#include "library/gui/styles/ZStyleKnob.h"

#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/gui/styles/ZStyleTracker.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

// Stores the pointers and not the numbers, in every state of the element, so later changes of the
// value reach all of them without binding again.
void Bind(ZStyleElement& element, const double* value, const double* start, uint8_t arc, uint8_t rotation,
          double baseAngle) {
  for (ZStyleElementState& s : element.states) {
    s.value = value;
    s.startValue = start;
    s.arc = arc;
    s.rotation = rotation;
    s.baseAngle = baseAngle;
  }
}

// Every layer of the state at the style's scale (from its design size when oversampled).
void ScaleLayers(ZStyleElementState& state, ZStyle& style) {
  // A picture 128 wide with oversampling 2 has a design width of 64, and that is what gets scaled.
  // Factors below 2 skip the division, which also covers 0. The layout and the natural size stay
  // as loaded, so dividing one by the other still gives the design size.
  for (auto& layer : state.layers) {
    const int32_t f = layer->layout.oversampling;
    int32_t w = layer->picture.Width, h = layer->picture.Height;
    if (f >= 2) w /= f, h /= f;
    layer->picture.Resize(ZPoint(style.ScaleX(w), style.ScaleY(h)), 1);
  }
}

} // namespace

void ZStyleKnob::Clear() {
  for (ZStyleElement* e : {&image, &imageCenter, &pointer, &valueButton}) e->Clear();
}

// Corners and minimum sizes are in picture pixels and shrink along with the picture. Setting
// oversampling to 1 makes a second call do nothing.
void ZStyleKnob::NormalizeOversampling(ZStyleElementState& state) {
  for (size_t i = 0; i < state.layers.size(); ++i) {
    ZStyleImageLayer& layer = *state.layers[i];
    const int32_t f = layer.layout.oversampling;
    if (f < 2) continue;
    layer.picture.Resize(ZPoint(layer.picture.Width / f, layer.picture.Height / f), 1);
    layer.layout.hcorner /= f;
    layer.layout.vcorner /= f;
    layer.layout.minw /= f;
    layer.layout.minh /= f;
    layer.layout.oversampling = 1;
    // The state's natural size is measured against the first layer's oversampling, so only that
    // layer may divide it.
    if (i == 0) {
      state.naturalWidth /= f;
      state.naturalHeight /= f;
    }
  }
}

void ZStyleKnob::Load(ZXMLNode& node, ZStyle& style, bool rotator) {
  // 1 to 4.
  hasCenter = 0;
  if (ZXMLNode* child = node.FindSubItem("image")) image.Load(*child, style, -1);
  // hasCenter needs both the switch and the child node. The painter therefore never picks a centre
  // picture that was not loaded.
  if (ZStyleAttributes::Int(node, "hascenterimage", 0) != 0) {
    if (ZXMLNode* child = node.FindSubItem("imagecenter")) {
      hasCenter = 1;
      imageCenter.Load(*child, style, -1);
    }
  }
  if (ZXMLNode* child = node.FindSubItem("selector")) pointer.Load(*child, style, -1);
  // 5 to 8.
  enabled = uint8_t(ZStyleAttributes::Int(node, "enabled", 0));
  hasArc = uint8_t(ZStyleAttributes::Int(node, "hasarc", 0) != 0);
  if (hasArc) imageArc.Load(*node.GetOrAddSubItem("imagearc"), style, 1);
  hasBackground = uint8_t(ZStyleAttributes::Int(node, "hasbackground", 0) != 0);
  if (hasBackground) imageBackground.Load(*node.GetOrAddSubItem("imagebackground"), style, 1);
  // The default is pi / 4, an angle in radians.
  baseAngle = ZStyleAttributes::Double(node, "baseangle", 0.7853981633974483);
  pointerRatio = ZStyleAttributes::Double(node, "selectorratio", 0.5);
  enableValueButton = uint8_t(ZStyleAttributes::Int(node, "enablevaluebutton", 0));
  enablePointer = uint8_t(ZStyleAttributes::Int(node, "enablepointer", 0));
  enableMultiImage = uint8_t(ZStyleAttributes::Int(node, "enablemultiimage", 0));
  const uint8_t rotation = uint8_t(ZStyleAttributes::Int(node, "enablerotation", 0));
  // 9.
  value = arcStart = 0;
  // Binding writes into the states, so it has to follow the loading of the elements. Only the arc
  // gets the arc flag, and it takes no rotation.
  Bind(image, &value, &arcStart, 0, rotation, baseAngle);
  if (hasCenter) Bind(imageCenter, &value, &arcStart, 0, rotation, baseAngle);
  if (hasArc) Bind(imageArc, &value, &arcStart, 1, 0, baseAngle);
  // 10.
  const int32_t p = style.ScaleX(100);
  // The probe p is what the style makes of 100, so 100 means unscaled. Multi-image knobs are not
  // resized to the scale here: up to 100 they return to their design size, above it they keep the
  // oversampled pixels. Other knobs are resized once, and only when the scale differs from 100.
  if (enableMultiImage) {
    if (p <= 100) {
      NormalizeOversampling(image.Normal());
      if (hasCenter) NormalizeOversampling(imageCenter.Normal());
    }
  } else if (p != 100) {
    ScaleLayers(image.Normal(), style);
    if (hasCenter) ScaleLayers(imageCenter.Normal(), style);
  }
  // 11 to 14.
  centerText = uint8_t(ZStyleAttributes::Int(node, "centertext", 1));
  upperCaseName = uint8_t(ZStyleAttributes::Int(node, "uppercasename", 1));
  valueButtonOffsetX = ZStyleAttributes::Int(node, "valuebuttonoffsetx", 0);
  valueButtonOffsetY = ZStyleAttributes::Int(node, "valuebuttonoffsety", 0);
  // Rotators fall back to another label font than knobs, 4 instead of 1.
  labelFont = ZStyle::ReadFontIndex(node, "fontlabel", rotator ? 4 : 1);
  valueFont = ZStyle::ReadFontIndex(node, "fontunits", 0);
  const ZStyleColorization plain;
  labelColorization.Load(node, style, plain, ZString("label"));
  valueColorization.Load(node, style, plain, ZString("units"));
  valueAlpha = uint8_t(ZStyleAttributes::Int(node, "valuealpha", 255));
  valueLightness = ZStyleAttributes::Int(node, "valuelightness", 0);
  // 15.
  if (enableValueButton) {
    // Read only when switched on. GetOrAddSubItem supplies a node even if the style has none, so
    // the element then loads from its defaults.
    valueButton.Load(*node.GetOrAddSubItem("valuebutton"), style, 0);
    WidenValueButton(valueButton, style);
  }
}
