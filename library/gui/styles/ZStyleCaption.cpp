/*
 * Turns the attributes of one caption node into heights and content borders in screen pixels, and
 * passes state inversion on to the caption's element. Load reads the raw numbers first and then
 * scales them in one of two ways, chosen by the oversampling. The element has to be loaded before
 * that, because its normal rectangle supplies the picture borders that stay unscaled.
 * ApplyStateInversion relies on the element and the style pointer that Load sets.
 */
#include "library/gui/styles/ZStyleCaption.h"

#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

void ZStyleCaption::Load(ZXMLNode& node, ZStyle& owner, int32_t o) {
  style = &owner;
  // 1.
  element.Load(node, owner, o > 1 ? 1 : 0);
  // 2.
  textColorBW = ZStyleAttributes::Int(node, "captiontextcolorbw", 1) != 0;
  font = ZStyle::ReadFontIndex(node, "captionfont", 0);
  captionHeight = ZStyleAttributes::Int(node, "captionheight", 0);
  topBorder = ZStyleAttributes::Int(node, "topborder", 0);
  // Without its own attribute the picture strip is as high as the caption, so the surplus over c0
  // is 0.
  imageHeight = ZStyleAttributes::Int(node, "captionimageheight", captionHeight);
  // What the caption is higher than its picture strip, as written.
  const int32_t c0 = imageHeight;
  contentTopBorder = ZStyleAttributes::Int(node, "contenttopborder", 0);
  contentBottomBorder = ZStyleAttributes::Int(node, "contentbottomborder", 0);
  contentLeftBorder = ZStyleAttributes::Int(node, "contentleftborder", 0);
  contentRightBorder = ZStyleAttributes::Int(node, "contentrightborder", 0);
  const ZStyleRectangle& r = element.Normal().rect;
  if (o < 2) {
    // 3. Drawn at screen size: the parts beyond the picture's own borders scale.
    if (ZStyleAttributes::Int(node, "resizeleftborder", 1) != 0) {
      // Only the part beyond k grows. With borderX 4 and offsetX 1, k is 5; a left border of 12 at
      // double scale becomes 5 + 14 = 19. A border smaller than k stays as written.
      const int32_t k = r.borderX + r.offsetX;
      if (contentLeftBorder - k >= 0) contentLeftBorder = k + owner.ScaleX(contentLeftBorder - k);
    }
    if (ZStyleAttributes::Int(node, "resizerightborder", 1) != 0) {
      const int32_t k = r.borderX - r.offsetX;
      if (contentRightBorder - k >= 0) contentRightBorder = k + owner.ScaleX(contentRightBorder - k);
    }
    // Uses the content borders before the switches below rescale them. At double scale, borders of
    // 10 in all and a picture height of 30 give 10 + 40 = 50; a caption written as 34 then becomes
    // 50 + 8 = 58.
    const int32_t t = contentTopBorder + contentBottomBorder;
    if (imageHeight - t >= 0) imageHeight = t + owner.ScaleY(imageHeight - t);
    captionHeight = imageHeight + owner.ScaleY(std::max(captionHeight - c0, 0));
    if (ZStyleAttributes::Int(node, "resizetopborder", 0) != 0) {
      const int32_t k = r.borderY + r.offsetY;
      if (contentTopBorder - k >= 0) contentTopBorder = k + owner.ScaleY(contentTopBorder - k);
    }
    if (ZStyleAttributes::Int(node, "resizebottomborder", 0) != 0) contentBottomBorder = owner.ScaleY(contentBottomBorder);
    topBorder = owner.ScaleY(topBorder);
  } else {
    // 4. Oversampled pictures: the metrics are in picture pixels.
    captionHeight = owner.ScaleY(captionHeight) / o;
    topBorder = owner.ScaleY(topBorder) / o;
    imageHeight = owner.ScaleY(imageHeight) / o;
    contentTopBorder = owner.ScaleY(contentTopBorder) / o;
    contentBottomBorder = owner.ScaleY(contentBottomBorder) / o;
    contentLeftBorder = owner.ScaleX(contentLeftBorder) / o;
    contentRightBorder = owner.ScaleX(contentRightBorder) / o;
  }
  // 5.
  textOffset = ZStyleAttributes::Int(node, "captiontextoffset", 0);
  // The cast keeps the low 8 bits, so 256 counts as 0.
  backgroundUnderCaption = uint8_t(ZStyleAttributes::Int(node, "backgroundundercaption", 0));
  paintHighCaption = uint8_t(ZStyleAttributes::Int(node, "painthighcaption", 1));
  centerText = ZStyleAttributes::Int(node, "centertext", 1) != 0;
}

void ZStyleCaption::ApplyStateInversion(ZControl* panel, uint8_t state) const {
  element.states[element.ChooseState(state)].ApplyInversion(panel, style);
}
