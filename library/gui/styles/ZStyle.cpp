#include "library/gui/styles/ZStyle.h"

#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/resource/ZResourceLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>

ZStyle::~ZStyle() { delete resources_; }

namespace {

ZStyle* PlainStyle() { return new ZStyle; }

std::atomic<ZStyle::Factory> factory{&PlainStyle};

} // namespace

ZStyle::Factory ZStyle::SetFactory(Factory f) { return factory.exchange(f ? f : &PlainStyle); }

ZStyle* ZStyle::Create() { return factory.load()(); }

ZStyle* ZStyle::CreateSameKind() { return new ZStyle; }

void ZStyle::LoadSettings(ZXMLNode& node) {
  settings_.Assign(node);
  settings_.SetName("StyleConfiguration");
  double resize = node.HasAttribute("Resize") ? node.GetCachedAttribute().GetDouble() : 1.0;
  // A size factor from a hand-edited file stays usable.
  zoom_ = std::isfinite(resize) ? std::clamp(resize, 0.1, 10.0) : 1.0;
}

void ZStyle::SaveSettings(ZXMLNode& node) { node.Merge(settings_); }

bool ZStyle::MatchesSettings(ZXMLNode& node) {
  ZString mine, theirs;
  settings_.GetAttributeString(mine, "Style", ZString());
  node.GetAttributeString(theirs, "Style", ZString());
  if (CompareTextNoCase(mine, theirs) != 0) return false;
  // Every other setting the same, as text.
  auto covers = [](ZXMLNode& a, ZXMLNode& b) {
    for (ZXMLAttribute* at = a.GetAttributes().First(); at; at = at->next) {
      if (CompareTextNoCase(at->name.key, ZString("Style")) == 0) continue;
      if (!b.HasAttribute(at->name)) return false;
      ZString x, y;
      x.AssignFromVariant(at->value);
      y.AssignFromVariant(b.GetCachedAttribute());
      if (!(x == y)) return false;
    }
    return true;
  };
  return covers(settings_, node) && covers(node, settings_);
}

void ZStyle::SetResourceLibrary(ZResourceLibrary* library) {
  if (library == resources_) return;
  delete resources_;
  resources_ = library;
}

void ZStyle::LoadStyle(ZWindowsModule*) {}

ZStyle* ZStyle::GetWindowStyle(ZControl*) { return this; }

ZFont* ZStyle::GetFont(int32_t, ZControl*, uint8_t) { return nullptr; }

ZColor ZStyle::GetColor(int32_t, ZControl*, uint8_t) { return ZColor(0, 0, 0, 255); }

int32_t ZStyle::PreviewEvent(ZControl*, ZInputEvent&) { return 0; }

void ZStyle::AttachControl(ZControl*) {}

void ZStyle::ReleaseControl(ZControl*) {}

void ZStyle::ControlHidden(ZControl*) {}

void ZStyle::PrepareForPaint(ZControl*) {}

bool ZStyle::PaintBackground(ZControl*, ZControlDrawer&) { return true; }

namespace {

int32_t Scale(double zoom, int32_t value) {
  if (std::fabs(zoom - 1.0) <= 0.01) return value;
  double scaled = std::round(double(value) * zoom);
  if (scaled >= 2147483647.0) return 2147483647;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return int32_t(scaled);
}

} // namespace

int32_t ZStyle::ScaleX(int32_t value) const { return Scale(zoom_, value); }

int32_t ZStyle::ScaleY(int32_t value) const { return Scale(zoom_, value); }

double ZStyle::GetScaleFactor(ZControl*) const { return zoom_; }

int32_t ZStyle::ScaleLength(ZControl*, int32_t axis, int32_t value) const {
  return axis == 0 ? ScaleX(value) : ScaleY(value);
}

ZStyleCursor* ZStyle::GetCursor(int32_t, ZControl*, uint8_t) { return nullptr; }

void ZStyle::ComputeRects(ZControl*, ZPoint size, ZRect& frame, ZRect& client) {
  frame = ZRect(0, 0, size.x - 1, size.y - 1);
  client = frame;
}

bool ZStyle::IsCaptionArea(ZControl*, ZPoint) { return false; }

ZPoint ZStyle::GetCollapsedSize(ZControl* control) { return control ? control->collapsedSize : ZPoint(); }

ZPoint ZStyle::GetLayoutBorder(ZControl*) { return ZPoint(); }

ZPoint ZStyle::GetMinimalClientSize(ZControl*) { return ZPoint(); }

ZPoint ZStyle::ClientToFullSize(ZControl*, ZPoint client) { return client; }

void ZStyle::ChildCollapsed(ZControl*) {}

int32_t ZStyle::GetMetric(int32_t) const { return 0; }

int32_t ZStyle::GetFrameThickness(ZControl*, int32_t) const { return 0; }

int32_t ZStyle::ClientToOuterSize(ZControl* control, int32_t axis, int32_t size) const {
  return size + 2 * GetFrameThickness(control, axis);
}

int32_t ZStyle::OuterToClientSize(ZControl* control, int32_t axis, int32_t size) const {
  return size - 2 * GetFrameThickness(control, axis);
}

void ZStyle::BuildCaptionBar(ZControl*) {}
