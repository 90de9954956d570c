/*
 * Writes a monitor's visibility, alpha and colour as node attributes when they are off their
 * defaults, and on loading lets a missing attribute mean the default.
 */
#include "library/gui/ZGraphValueMonitor.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>

void ZGraphValueMonitor::Store(const ZXMLStoreContext& context) {
  ZXMLNode* node = context.node;
  if (!node) return;
  if (context.IsSaving()) {
    // Compared as on or off, so 2 against a default of 1 writes nothing.
    if ((visible != 0) != (defaultVisible != 0)) {
      ZVariant v;
      v.SetInt8(int8_t(visible));
      node->SetAttribute(ZString("Visible"), std::move(v));
    }
    if (std::fabs(double(alpha) - defaultAlpha) >= 1e-10) {
      ZVariant v;
      v.SetFloat(alpha);
      node->SetAttribute(ZString("Alpha"), std::move(v));
    }
    if (storesColor && color != defaultColor)
      node->SetAttribute(ZString("Color"), ZVariant::FromString(color.ToString()));
    return;
  }
  // GetCachedAttribute takes no key: it answers for the HasAttribute just before it, so keep the
  // two together.
  visible = node->HasAttribute("Visible") ? uint8_t(node->GetCachedAttribute().GetInt32() != 0) : defaultVisible;
  // Set first, so a missing or not-finite "Alpha" leaves the default standing.
  alpha = defaultAlpha;
  if (node->HasAttribute("Alpha")) {
    const double a = node->GetCachedAttribute().GetDouble();
    if (std::isfinite(a)) alpha = float(a);
  }
  if (storesColor)
    color = node->HasAttribute("Color") ? ZColor::FromString(node->GetCachedAttribute().ToString()) : defaultColor;
}
