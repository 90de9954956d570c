// The textured style object: construction, variants for other screen scales, cloning,
// the descriptor, the caption records and the per-type answers of the look table.
#include "library/gui/styles/ZTexturedStyle.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZColorSettingsPanel.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/variant/ZVariant.h"

#include <atomic>
#include <cmath>

namespace {

// Falls back to the display scale without a window system or a window, and for a scale that is
// zero, negative or not finite. GetStyleForWindow multiplies the result into the Resize attribute,
// so it must be a usable positive number.
double WindowSystemScale(ZControl* window) {
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
  if (!service || !window) return ZStyle::GetDisplayScale();
  const double scale = service->GetScale(window);
  return std::isfinite(scale) && scale > 0 ? scale : ZStyle::GetDisplayScale();
}

std::atomic<ZTexturedStyle::WindowScale> windowScale{&WindowSystemScale};

} // namespace

ZTexturedStyle::WindowScale ZTexturedStyle::SetWindowScaleSource(WindowScale source) {
  // Returns the source that was in place, so a test can put it back when it ends.
  return windowScale.exchange(source ? source : &WindowSystemScale);
}

double ZTexturedStyle::GetWindowScale(ZControl* window) { return windowScale.load()(window); }

ZTexturedStyle::ZTexturedStyle() : settingsCopy(ZString("StyleConfiguration")) {}

// The variants must go in the destructor's body: destroyed as a plain member, they would still
// hold the shared Resources pointer.
ZTexturedStyle::~ZTexturedStyle() { DropVariants(); }

ZControl* ZTexturedStyle::CreateSettingsPanel(ZControl* owner) { return new ZColorSettingsPanel(owner, this); }

void ZTexturedStyle::DropVariants() {
  // Variants of a fixed style share its definition: they let go of it first.
  for (auto& v : variants)
    if (v->Resources == Resources) v->Resources = nullptr;
  // Style pointers that GetStyleForWindow handed out for other scales are invalid from here on.
  variants.clear();
}

void ZTexturedStyle::GetDescription(ZStyleDescriptor& d) {
  d.reserved = 0;
  d.known = true;
  d.className = ZString("ZTexturedStyle");
  d.description = ZString("Universal textured style using XML definition");
  d.notice = ZString("Looks, sizes and pictures from a style definition");
}

// The copy is unloaded: neither definition nor settings carry over, and the caller owns it.
ZStyle* ZTexturedStyle::Clone() { return new ZTexturedStyle; }

// Looks for this style or a kept variant with the window's scale, and otherwise builds one by
// changing Resize in the shared definition or settings for the length of the load. The result
// belongs to this style, so callers must not delete it.
ZStyle* ZTexturedStyle::GetStyleForWindow(ZControl* window) {
  // 1 to 3.
  const double s = GetWindowScale(window);
  if (std::fabs(s - variantScale) < 1e-10) return this;
  for (auto& v : variants)
    if (std::fabs(v->variantScale - s) < 1e-10) return v.get();
  // 4 to 6.
  const bool fixed = ResourcesGiven != 0;
  // A fixed style without its library has no definition to build a variant from.
  if (fixed && !Resources) return this;
  ZXMLNode& n = fixed ? static_cast<ZXMLNode&>(*Resources) : settingsCopy;
  const double r = ZStyleAttributes::Double(n, "Resize", 1.0);
  auto setResize = [&n](double value) {
    ZVariant v;
    v.SetDouble(value);
    n.SetAttribute("Resize", v);
  };
  // Resize is relative to the display scale: with r 1.0, a window scale of 2.0 and a display scale
  // of 1.25 it becomes 1.6.
  setResize(r * s / GetDisplayScale());
  auto made = std::make_unique<ZTexturedStyle>();
  try {
    // 7, 8.
    made->module = module;
    if (fixed)
      made->SetResources(Resources);
    else
      made->ApplySettings(settingsCopy);
    made->LoadStyle(Owner);
    made->variantScale = s;
  } catch (const ZException&) {
    // The shared definition is released before the half-made variant is destroyed. Nothing is
    // added to the list, so the next call for this scale tries again.
    if (made->Resources == Resources) made->Resources = nullptr;
    setResize(r);
    return this;
  }
  // 9, 10.
  variants.push_back(std::move(made));
  // The original value must return, or the next variant would start from an already scaled Resize.
  setResize(r);
  return variants.back().get();
}

ZStyleCaption* ZTexturedStyle::GetCaptionRecord(int32_t type, int32_t kind) {
  ZStyleControlSection* section = nullptr;
  switch (type) {
  case 2: section = &window; break;
  case 3: section = &panel; break;
  case 4: section = &control; break;
  case 5: section = displayPointer; break;
  case 6: section = editorPointer; break;
  case 17: section = &edit; break;
  case 23: section = &menu; break;
  default: return nullptr;
  }
  // The display and editor sections are reached through pointers that may be null, so those types
  // can end without a record too.
  return section ? section->Caption(kind) : nullptr;
}

int32_t ZTexturedStyle::GetCaptionHeight(int32_t type, int32_t kind, bool windowFlag) {
  const ZStyleCaption* c = GetCaptionRecord(type, kind);
  if (!c) return 0;
  // With caption height 20 and top border 4 the answer is 24, or 20 when the window flag is set.
  return windowFlag ? c->captionHeight : c->captionHeight + c->topBorder;
}

ZPoint& ZTexturedStyle::GetControlBorders(ZPoint& out, int32_t type, bool) {
  // The type indexes the look table, so one outside it gets zero borders.
  if (type < 0 || type >= kControlTypes) return out = ZPoint();
  return out = ZPoint(looks[type].borderX, looks[type].borderY);
}

// Flips the base style's answer while the control is clicked and its look asks for it, so a
// control that was already inverted turns back to normal.
bool ZTexturedStyle::IsInverted(ZControl* c, uint8_t state) {
  bool inverted = ZStyle::IsInverted(c, state);
  if (c && (state & kClicked) && c->controlType >= 0 && c->controlType < kControlTypes &&
      looks[c->controlType].invertClicked)
    inverted = !inverted;
  return inverted;
}
