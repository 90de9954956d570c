/*
 * Shows a single-pitch tuner, a polyphonic tuner or both in one control, and passes them their
 * samples. Feed hands each block to the tuners that are switched on, and their Updated flags tell
 * UpdateDisplay when a repaint is due. ChooseView decides between the single, poly and disabled
 * views; UpdateDisplay and Paint both ask it, so the flag that is watched belongs to the view that
 * is drawn. Mouse clicks toggle the tuner or open the settings window, which is built on first
 * use.
 */
#include "plugin/analysis/ZTunerDisplay.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZValueTexts.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/styles/ZStyle.h"
#include "plugin/analysis/ZPolyTuner.h"
#include "plugin/analysis/ZTuner.h"
#include "plugin/analysis/ZTunerSettingsWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kBlend = 1;
constexpr uint8_t kCentred = 25;  // centred both ways, one line
constexpr uint32_t kNeutral = 0xFF3F7F4B, kSharp = 0xFF3F647F, kFlat = 0xFF7F4040;

ZColor WithAlpha(ZColor c, int32_t alpha) {
  c.alpha = uint8_t(std::clamp(alpha, 0, 255));
  return c;
}

// Without a style the pixel count is used unscaled.
int32_t Scaled(const ZControl& control, int32_t pixels) {
  const ZStyle* style = control.GetStyle();
  return style ? style->ScaleX(pixels) : pixels;
}

} // namespace

// Both tuners are pointed at this display's own Settings, so they must not use them once the
// display is gone. The string frequencies are worked out again because they were last computed
// without these settings.
ZTunerDisplay::ZTunerDisplay(ZControl* parent, const ZString& id, ZPolyTuner* poly, ZTuner* tuner)
    : ZControl(parent, id), Tuner(tuner), Poly(poly) {
  if (Tuner) Tuner->Settings = &Settings;
  if (Poly) {
    Poly->Settings = &Settings;
    Poly->UpdateStringFrequencies();
  }
}

// The window was built on this display, so it goes first, while the display's members still exist.
ZTunerDisplay::~ZTunerDisplay() { settingsWindow_.reset(); }

void ZTunerDisplay::CheckSource(int32_t source) {
  if (source < 1 || source > 16) throw ZException("Tuner has invalid source.");
}

// The poly tuner runs in two cases: its own switch is on, or it is hidden and the single tuner is
// on. In the second case it keeps analysing although ChooseView will not show it.
void ZTunerDisplay::Feed(const float* samples, int32_t frames) {
  const bool tunerOn = Settings.TunerEnabled.load(std::memory_order_relaxed);
  if (Tuner && tunerOn) Tuner->Feed(samples, frames);
  // A polytuner without a frame size yet cannot take samples.
  if (Poly && Poly->FrameSize > 0 &&
      (Settings.PolyTunerEnabled.load(std::memory_order_relaxed) || ((Flags & kPolyHidden) && tunerOn)))
    Poly->Process(samples, frames);
}

int32_t ZTunerDisplay::ProcessEvent(ZInputEvent& event) {
  switch (event.kind) {
    // A double click toggles just as a single press does. With both tuners present the click
    // changes the single tuner's switch, the same one ChooseView tests.
    case ZInputEventKind::MouseLeftDown:
    case ZInputEventKind::MouseLeftDoubleClick: {
      // Only the GUI thread writes the switch.
      std::atomic<bool>& on = Tuner ? Settings.TunerEnabled : Settings.PolyTunerEnabled;
      on.store(!on.load(std::memory_order_relaxed), std::memory_order_relaxed);
      Invalidate();
      return 1;
    }
    case ZInputEventKind::MouseRightDown:
      OpenSettings();
      return 1;
    default: return ZControl::ProcessEvent(event);
  }
}

// Takes back the flag of the visible view and leaves the other one set, so a result that arrived
// for the hidden view causes a repaint on the first tick after the view changes.
void ZTunerDisplay::UpdateDisplay() {
  std::atomic<uint8_t>* updated = nullptr;
  switch (ChooseView()) {
    case View::Single: updated = Tuner ? &Tuner->Updated : nullptr; break;
    case View::Poly: updated = Poly ? &Poly->Updated : nullptr; break;
    case View::Disabled: break;
  }
  if (updated && updated->exchange(0, std::memory_order_acq_rel)) Invalidate();
}

void ZTunerDisplay::LimitSettingsForWindow() {
  // The finite test comes first because clamp would let NaN through.
  Settings.BaseFrequency = std::clamp(std::isfinite(Settings.BaseFrequency) ? Settings.BaseFrequency : 440.0, 400.0, 480.0);
  Settings.PitchDetectionMode = std::clamp(Settings.PitchDetectionMode, 0, ZTunerSettings::kModeCount - 1);
  // A note of -1 marks an unused string, which ChooseView and PaintPoly skip.
  for (int32_t& note : Settings.Note) note = std::clamp(note, -1, 127);
}

void ZTunerDisplay::OpenSettings() {
  // Limits come before UpdateControls, so the window starts from values within range.
  LimitSettingsForWindow();
  ++SettingsOpened;
  if (!settingsWindow_) {
    settingsWindow_ = std::make_unique<ZTunerSettingsWindow>(*this);
    settingsWindow_->UpdateWindowLayout();  // sized to its controls
  }
  settingsWindow_->UpdateControls();
  settingsWindow_->ShowWindow();
  settingsWindow_->InvalidateAll();
}

const char* ZTunerDisplay::DisabledText() const {
  if (Tuner && Poly) return "Disabled";
  return Poly ? "PolyTuner Disabled" : "Tuner Disabled";
}

// With both tuners present the single tuner's switch rules the whole display. A hidden poly tuner
// without a single tuner still yields Single, for which PaintSingle draws nothing.
ZTunerDisplay::View ZTunerDisplay::ChooseView() const {
  const bool shown = (Tuner ? Settings.TunerEnabled : Settings.PolyTunerEnabled).load(std::memory_order_relaxed);
  if (!shown) return View::Disabled;
  if (!Poly || (Flags & kPolyHidden)) return View::Single;
  if ((Flags & kAutoSwitch) && Tuner) {
    int32_t detected = 0;
    for (int32_t s = 0; s < ZTunerSettings::kStringCount; ++s)
      detected += Settings.Note[s] >= 0 && Poly->Detected[s].load(std::memory_order_relaxed) ? 1 : 0;
    // Automatic switching needs five detected strings among those with a note; four still show the
    // single pitch.
    if (detected < 5) return View::Single;
  }
  return View::Poly;
}

ZString ZTunerDisplay::CentsText(double semitones) {
  // Rounds to whole cents before choosing the text: 0.004 semitones becomes "ok" and -0.123
  // becomes "-12".
  const int32_t k = int32_t(std::rint(100.0 * semitones));
  if (k == 0) return ZString("ok");
  ZString number;
  number.FromInt64(std::abs(k));
  ZString text(k > 0 ? "+" : "-");
  text.Append(number);
  return text;
}

ZColor ZTunerDisplay::DeviationTextColor(double semitones) {
  const uint32_t target = semitones >= 0.0 ? kSharp : kFlat;
  // The weight reaches its full 255 at an eighth of a semitone; 0.0625 gives 128, about halfway.
  const int32_t w = int32_t(std::rint(std::min(8.0 * std::fabs(semitones), 1.0) * 255.0));
  // Both ends return early because the weights add up to 255 while the sum is divided by 256,
  // which would leave even a full colour slightly short.
  if (w >= 255) return ZColor::FromValue(target);
  if (w <= 0) return ZColor::FromValue(kNeutral);
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t n = (kNeutral >> shift) & 255u, t = (target >> shift) & 255u;
    // Halfway to sharp, the green byte is (127 * 127 + 100 * 128) / 256 = 113.
    out |= ((n * uint32_t(255 - w) + t * uint32_t(w)) / 256) << shift;
  }
  return ZColor::FromValue(out);
}

double ZTunerDisplay::PolyBarFraction(double semitones) {
  // Deviations under one cent draw no bar, and the negated test sends NaN the same way.
  if (!(std::fabs(semitones) >= 0.01)) return 0.0;
  // The bar is full from a quarter of a semitone: 0.1 gives 0.4, 0.3 gives 1.
  return std::clamp(4.0 * semitones, -1.0, 1.0);
}

void ZTunerDisplay::Paint(ZControlDrawer& drawer) {
  const ZRect r = clientRect;
  if (r.IsEmpty()) return;
  // White stands in when there is no style to supply a text colour.
  ZColor text = ZColor::FromValue(0xFFFFFFFF);
  if (ZStyle* style = GetStyle()) style->GetColor(text, 0, this, 0);
  switch (ChooseView()) {
    case View::Disabled: {
      const ZString message(DisabledText());
      // Opaque text is dimmed to alpha (255 * 80 + 80) / 256 = 80.
      drawer.DrawAlignedText(GetFont(), r.left, r.top, r.right, r.bottom, &message, kCentred,
                             WithAlpha(text, (text.alpha * 80 + 80) / 256), kBlend);
      break;
    }
    case View::Single: PaintSingle(drawer, r, text); break;
    case View::Poly: PaintPoly(drawer, r, text); break;
  }
}

// The upper half holds cents, note name and frequency; the lower half holds a bar growing from the
// centre, right for sharp and left for flat. Without a detected pitch nothing is drawn.
void ZTunerDisplay::PaintSingle(ZControlDrawer& drawer, const ZRect& r, ZColor text) {
  if (!Tuner) return;
  double hz = 0.0, d = 0.0;
  ZString name;
  if (!Tuner->GetNote(&hz, &d, &name)) return;
  const int32_t width = int32_t(r.Width());
  const int32_t mid = (r.top + r.bottom) / 2;
  drawer.Rectangle(r.left, mid, r.right, r.bottom, ZColor::FromValue(0x64000000), kBlend);
  const int32_t s = std::max(1, Scaled(*this, 5));
  const int32_t c = (r.left + r.right) / 2;
  // The deviation stays within half a semitone, so the bar just reaches the edge: at width 210 and
  // s = 5, 0.25 gives 50 pixels and 0.5 gives 100.
  const int32_t u = int32_t(std::rint(double(width - 2 * s) * d));
  if (u != 0) {
    const uint32_t color = d > 0.02 ? 0xF03F647F : d < -0.02 ? 0xF07F4040 : 0xF03F7F4B;
    const int32_t from = u > 0 ? c + s : c - s;
    // A flat bar has a negative u, so the ends are put in order before filling.
    drawer.FillRectangle(std::min(from, from + u), mid, std::max(from, from + u), r.bottom, ZColor::FromValue(color),
                         kBlend);
  }
  drawer.FillRectangle(c - s + 1, mid, c + s - 1, r.bottom, ZColor::FromValue(0xFF000000), kBlend);
  const ZColor deviationColor = DeviationTextColor(d);
  const ZString cents = CentsText(d);
  ZString frequency;
  frequency.FromDouble(hz, 1);
  frequency.Append(ZString(" Hz"));
  const int32_t third = width / 3;
  // Rounded as in CentsText, so a side is tinted exactly when the text shows a signed number.
  const int32_t k = int32_t(std::rint(100.0 * d));
  ZFont* font = GetFont();
  drawer.DrawAlignedText(font, r.left, r.top, r.right, mid, &name, kCentred, deviationColor, kBlend);
  // The tint deepens with the deviation: 0.1 semitones gives alpha 100, and the limit of 255 is
  // reached at 0.255.
  if (k < 0)
    drawer.FillRectangle(r.left, r.top, r.left + third - 1, mid,
                         WithAlpha(ZColor::FromValue(kFlat), int32_t(std::min(255.0, std::rint(1000.0 * -d)))), kBlend);
  drawer.DrawAlignedText(font, r.left, r.top, r.left + third - 1, mid, &cents, kCentred, text, kBlend);
  if (k > 0)
    drawer.FillRectangle(r.right - third + 1, r.top, r.right, mid,
                         WithAlpha(ZColor::FromValue(kSharp), int32_t(std::min(255.0, std::rint(1000.0 * d)))), kBlend);
  drawer.DrawAlignedText(font, r.right - third + 1, r.top, r.right, mid, &frequency, 9, text, kBlend);
}

// Gives each string that has a note its own cell, as columns from the left or rows from the bottom
// up. A detected string gets a coloured bar for its deviation, and the label is drawn last, on
// top.
void ZTunerDisplay::PaintPoly(ZControlDrawer& drawer, const ZRect& r, ZColor text) {
  if (!Poly) return;
  int32_t strings[ZTunerSettings::kStringCount];
  int32_t count = 0;
  for (int32_t s = 0; s < ZTunerSettings::kStringCount; ++s)
    if (Settings.Note[s] >= 0) strings[count++] = s;
  if (count == 0) return;
  const bool columns = (Flags & kColumns) != 0;
  const int32_t g = Scaled(*this, 2);
  const int32_t band = Scaled(*this, 16);  // the label's share of a cell
  int32_t remaining = int32_t(columns ? r.Width() : r.Height());
  int32_t at = columns ? r.left : r.bottom;
  ZFont* font = GetFont();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t s = strings[i];
    // Dividing what is left by the cells still to come uses up every pixel: 100 over six strings
    // gives 16, 16, 17, 17, 17 and 17.
    const int32_t size = remaining / (count - i);
    remaining -= size;
    // Edges are inclusive, hence the 1 taken off or added, and g keeps a gap on both sides.
    ZRect cell = columns ? ZRect(at + g, r.top, at + size - 1 - g, r.bottom) : ZRect(r.left, at - size + 1 + g, r.right, at - g);
    at = columns ? at + size : at - size;
    const ZString label = FormatNoteName(Settings.Note[s]);
    const bool detected = Poly->Detected[s].load(std::memory_order_relaxed);
    ZColor color = text;
    if (detected) {
      // The hue follows the string's index rather than its cell, so a string keeps its colour when
      // others are left unused. The mask wraps negative values back into a byte.
      color.SetHSV(uint8_t((255 - 47 * s) & 255), 128, 128);
      color.alpha = 255;
      const double p = PolyBarFraction(Poly->Deviation[s].load(std::memory_order_relaxed));
      if (p != 0.0) {
        if (columns) {
          // The bar starts outside the label's band, up for sharp and down for flat. In a cell
          // from 0 to 99 with a band of 16, sharp starts at 41, and p = 0.5 covers 21 pixels, from
          // 21 to 41.
          const int32_t base = p > 0 ? (cell.top + cell.bottom - band) / 2 : (cell.top + cell.bottom + band) / 2;
          const int32_t length = int32_t(std::rint(std::fabs(p) * double(p > 0 ? base - cell.top + 1 : cell.bottom - base + 1)));
          if (p > 0) drawer.FillRectangle(cell.left, base - length + 1, cell.right, base, color, kBlend);
          else drawer.FillRectangle(cell.left, base, cell.right, base + length - 1, color, kBlend);
        } else {
          // The same scheme turned sideways: sharp grows to the right of the label and flat to the
          // left.
          const int32_t base = p > 0 ? (cell.left + cell.right + band) / 2 : (cell.left + cell.right - band) / 2;
          const int32_t length = int32_t(std::rint(std::fabs(p) * double(p > 0 ? cell.right - base + 1 : base - cell.left + 1)));
          if (p > 0) drawer.FillRectangle(base, cell.top, base + length - 1, cell.bottom, color, kBlend);
          else drawer.FillRectangle(base - length + 1, cell.top, base, cell.bottom, color, kBlend);
        }
      }
    } else {
      // An undetected string keeps a faint label, alpha 30 for opaque text, so its place stays
      // visible.
      color = WithAlpha(text, (text.alpha * 30 + 30) / 256);
    }
    drawer.DrawAlignedText(font, cell.left, cell.top, cell.right, cell.bottom, &label, kCentred, color, kBlend);
  }
}
