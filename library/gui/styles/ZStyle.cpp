// The abstract style: construction, the neutral answers of the operations a concrete style
// gives, scaling and the names the window code uses.
#include "library/gui/styles/ZStyle.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/styles/ZNeutralStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/module/ZModule.h"
#include "library/io/resource/ZResourceLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// The position in this list is the metric's index, so the order must agree with the kMetric
// constants: "DefLayoutSpace" stands at 4 and "WindowBorderSizeX" at 24. Inserting a name in the
// middle would shift the metrics after it.
const char* const kStyleMetricNames[ZStyle::kMetricCount] = {
    "XSpaceInZContent",        "YSpaceInZContent",        "XBorderInZContent",       "YBorderInZContent",
    "DefLayoutSpace",          "DefGridLayoutSpace",      "ScrollerLayoutSpace",     "LabelSpace",
    "DefaultListBoxItemHeight", "ListBoxItemCheckBoxSize", "DefaultTreeItemHeight",   "TreeItemCheckBoxSize",
    "TabSetLeftSize",          "TabSetRightSize",         "TabSetOverlapSize",       "MenuBarLeftSize",
    "MenuBarRightSize",        "MenuBarOverlapSize",      "MaxStdIconSizeX",         "MaxStdIconSizeY",
    "MaxStdBitmapSizeX",       "MaxStdBitmapSizeY",       "HSplitterSize",           "VSplitterSize",
    "WindowBorderSizeX",       "WindowBorderSizeY",       "NoColor2ForTextAndShapes", "AutoColorInvertLimit",
    "AutoColorInvertPhysical", "BarMeterLineSize",        "BarMeterAlpha",           "BarMeterBackgroundAlpha",
    "BarMeterColorize",        "BarMeterMinLightness",    "SelectorGradient",        "SelectorAlpha",
    "ValueButtonAlpha",        "ValueButtonColorize",     "GraphGridAlpha",          "GraphGridSmallAlpha",
    "GraphUnitsAlpha",         "PointGraphAlpha",         "PointGraphAxisAlpha",     "UnitAlphaValueButton",
    "UnitAlphaSwitcher",       "UnitAlphaTracker",        "UnitAlphaProgressBar",    "UnitColorizeValueButton",
    "UnitColorizeSwitcher",    "UnitColorizeTracker",
};

// Indexed by a control's controlType, so the order is fixed: 2 is a window, 8 a button, 14 a knob.
const char* const kStyleControlTypeNames[ZStyle::kControlTypes] = {
    "empty",   "nobackground", "window",   "panel",      "control",    "display",  "editor",
    "static",  "button",       "captionbutton", "checkbox", "tracker", "vtracker", "rotator",
    "knob",    "hscrollbar",   "vscrollbar", "edit",     "switcher",   "value",    "selector",
    "progressbar", "tabset",   "menu",     "menubar",
};

const char* const kStyleFontNames[ZStyle::kFontCount] = {"normal", "bold",   "italic", "small",
                                                         "large1", "large2", "large3", "large4"};

namespace {

std::atomic<double> displayScaleOverride{0.0};

ZStyle* PlainStyle() { return new ZNeutralStyle; }

// Starts out pointing at PlainStyle and is never null, so Create can call it without a test even
// if nothing was installed.
std::atomic<ZStyle::Factory> factory{&PlainStyle};

// Within 0.01 of scale 1 the value passes through untouched. Otherwise it is rounded and kept
// within the int32 range: at 1.5, 100 gives 150, 3 gives 4 (from 4.5) and 5 gives 8 (from 7.5).
int32_t ScaleValue(double scale, int32_t value) {
  if (std::fabs(scale - 1.0) < 0.01) return value;
  // Halves go to the even neighbour (the default rounding mode).
  const double scaled = std::rint(double(value) * scale);
  // Written as a negated comparison so that NaN, which fails every comparison, lands here too. NaN
  // returns the unscaled value and a result that is too large returns INT32_MAX; casting either to
  // int32_t would be undefined.
  if (!(scaled < 2147483647.0)) return scaled != scaled ? value : INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return int32_t(scaled);
}

} // namespace

// Swaps in one atomic step and returns the previous factory, so a test can put it back later. Null
// selects PlainStyle.
ZStyle::Factory ZStyle::SetFactory(Factory f) { return factory.exchange(f ? f : &PlainStyle); }

ZStyle* ZStyle::Create() { return factory.load()(); }

ZStyle::ZStyle() {
  // All channels at 255 make opaque white, the same answer GetColor gives for an index out of
  // range.
  for (ZColor& c : Colors) c = ZColor::FromValue(0xFFFFFFFFu);
}

// The style owns its resource library, so a library handed to SetResources must not be deleted
// elsewhere.
ZStyle::~ZStyle() {
  delete Resources;
  Resources = nullptr;
}

double ZStyle::GetDisplayScale() {
  const double fixed = displayScaleOverride.load();
  if (fixed > 0) return fixed;
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
  if (!service) return 1.0;
  const double scale = service->GetDefaultScale();
  return std::isfinite(scale) ? std::max(1.0, scale) : 1.0;
}

// Zero, negative numbers and NaN all fail the comparison and store 0, which GetDisplayScale reads
// as no override.
void ZStyle::SetDisplayScaleOverride(double scale) { displayScaleOverride.store(scale > 0 ? scale : 0.0); }

void ZStyle::GetDescription(ZStyleDescriptor&) {}

ZStyle* ZStyle::GetStyleForWindow(ZControl*) { return this; }

ZString ZStyle::GetDataPath() {
  if (!DataPath.IsEmpty()) return DataPath;
  // The styles live in the global data folder (the library's own folder holds no data here).
  return ZModule::GetDataPath_Global("ZStyles");
}

ZStyle* ZStyle::Clone() {
  throw ZException("Service \"Clone style\" is not implemented.", ZException::kNotImplemented);
}

ZControl* ZStyle::CreateSettingsPanel(ZControl*) { return nullptr; }

int32_t ZStyle::GetMetric(int32_t index) const {
  if (index < 0 || index >= kMetricCount) return 0;
  return Metrics[index];
}

// The control type is used as an array index, so a null control or a type outside the table
// answers 0, meaning no shadow.
uint8_t ZStyle::GetTextShadowAlpha(ZControl* control) {
  if (!control || control->controlType < 0 || control->controlType >= kControlTypes) return 0;
  return TextShadowAlpha[control->controlType];
}

int32_t ZStyle::GetCaptionValue(int32_t, ZControl*) { return 0; }

int32_t ZStyle::ScaleX(int32_t value) const { return ScaleValue(Scale, value); }

int32_t ZStyle::ScaleY(int32_t value) const { return ScaleValue(Scale, value); }

void ZStyle::AttachCaption(ZControl*) {}

int32_t ZStyle::QueryDefault(intptr_t, intptr_t) { return 0; }

void ZStyle::UpdateInversion(ZControl*) {}

bool ZStyle::PaintControl(ZControl*, ZDrawer&) { return true; }

void ZStyle::DetachCaption(ZControl*) {}

ZControl* ZStyle::GetCaptionButton(ZSubControl*) { return nullptr; }

void ZStyle::NotifyDefault(intptr_t, intptr_t) {}

double ZStyle::GetTrackerPosition(ZControl*, int32_t) { return 0.0; }

// Clears the caller's rectangle before returning it, so no thumb from an earlier call is left in
// out.
ZRect& ZStyle::GetTrackerThumb(ZRect& out, ZControl*) { return out = ZRect(); }

ZRect& ZStyle::GetVTrackerThumb(ZRect& out, ZControl*) { return out = ZRect(); }

void ZStyle::GetKnobPictures(ZControl*, intptr_t& first, intptr_t& second) {
  first = 0;
  second = 0;
}

void ZStyle::GetKnobValueArea(ZControl*, int32_t& width, int32_t& height) { width = height = 0; }

// Comparing the two bits with != makes them cancel out: a control on a dark picture with its own
// switch set counts as not inverted, while either bit alone counts as inverted. The draw state
// plays no part here.
bool ZStyle::IsInverted(ZControl* control, uint8_t) {
  const uint8_t bits = ZStyleControlBits::Get(control);
  return ((bits & ZStyleControlBits::kBackgroundInverted) != 0) != ((bits & ZStyleControlBits::kOwnInversion) != 0);
}

int32_t ZStyle::GetCaptionHeight(int32_t, int32_t, bool) { return 0; }

ZPoint& ZStyle::GetControlBorders(ZPoint& out, int32_t, bool) { return out = ZPoint(); }

// A style without pictures for rows, trees, check marks and menu bar titles draws them in
// the plain look, so they stay visible with any style.
void ZStyle::PaintCheckMark(ZDrawer& drawer, int32_t markState, const ZRect& rect) {
  ZPlainLook::PaintCheckMark(drawer, markState, rect);
}

void ZStyle::PaintListRow(ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool cursor) {
  ZPlainLook::PaintListRow(control, drawer, rect, rowFlags, cursor);
}

void ZStyle::PaintTreeCross(ZControl* control, ZDrawer& drawer, const ZRect& rect, int32_t crossX, int32_t crossY,
                            bool open) {
  ZPlainLook::PaintTreeBox(control, drawer, rect, ZPoint(crossX, crossY), open);
}

void ZStyle::PaintTreeLine(ZControl* control, ZDrawer& drawer, ZPoint from, ZPoint to) {
  ZPlainLook::PaintTreeLine(control, drawer, from, to);
}

void ZStyle::PaintTabItem(ZControl*, ZDrawer&, const ZRect&, bool) {}

void ZStyle::PaintMenuBarItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled) {
  ZPlainLook::PaintMenuBarItem(control, drawer, rect, selected, enabled);
}

void ZStyle::PaintSplitter(ZControl*, ZDrawer&, const ZRect&, int32_t, bool) {}

int32_t ZStyle::PreviewEvent(ZControl*, ZInputEvent&) { return 0; }

void ZStyle::ControlHidden(ZControl*) {}

// Defined here and not beside the other forwarding names in the header, because passing a
// ZControlDrawer as a ZDrawer needs its full definition and the header only declares it. The
// virtual call reaches the concrete style's painting.
bool ZStyle::PaintBackground(ZControl* control, ZControlDrawer& drawer) { return PaintControl(control, drawer); }
