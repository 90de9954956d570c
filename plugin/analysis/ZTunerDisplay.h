// ZTunerDisplay.h
//
// The editor's tuner of one analyzer source: the single-pitch view (note name, cents,
// frequency and a deviation bar) or the polytuner view (one cell per string with a
// deviation bar in the string's colour), switched automatically by how many strings
// sound. A click switches the tuner on or off; a right click opens its settings. The
// display owns the settings both tuners read.
//
//   ZTuner tuner(nullptr);
//   ZPolyTuner poly(nullptr);
//   auto* display = new ZTunerDisplay(editor, ZString("Tuner"), &poly, &tuner);
//   display->Feed(samples, frames);      // audio thread, as a display slot's tap
//
// Paint, events and settings on the GUI thread; Feed on the audio thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/controls/ZControl.h"
#include "plugin/analysis/ZSpectrumDisplay.h"
#include "plugin/analysis/ZTunerSettings.h"

#include <cstdint>
#include <memory>

class ZPolyTuner;
class ZTuner;
class ZTunerSettingsWindow;

class ZTunerDisplay : public ZControl, public ZSpectrumDisplay {
public:
  // Display flags.
  enum : uint8_t { kColumns = 0x01, kOwnFonts = 0x02, kAlternativeFonts = 0x04, kAutoSwitch = 0x08, kPolyHidden = 0x10 };
  enum class View { Disabled, Single, Poly };

  // Either tuner may be null; both are pointed at the display's settings.
  ZTunerDisplay(ZControl* parent, const ZString& id, ZPolyTuner* poly, ZTuner* tuner);
  ~ZTunerDisplay() override;

  // The tap's first channel: to the tuner while it is on, to the polytuner while it is on
  // (or hidden behind a running tuner).
  void Feed(const float* samples, int32_t frames) override;
  // Left press or double click: the tuner (or the polytuner without one) on or off; right
  // press: the settings. Everything else goes to the control.
  int32_t ProcessEvent(ZInputEvent& event) override;
  void Paint(ZControlDrawer& drawer) override;
  // The per-tick update: repaints only when the analyser of the view now shown (the
  // tuner's or the polytuner's) has analysed a frame since, and takes its flag back.
  void UpdateDisplay() override;

  // The settings window (made on first use, then reused) shown, after the base frequency
  // is kept within 400..480 Hz, the mode within its names and the notes within -1..127.
  void OpenSettings();
  // Only the limits of an opening, which the window also applies when it is made.
  void LimitSettingsForWindow();
  ZTunerSettingsWindow* GetSettingsWindow() const { return settingsWindow_.get(); }

  View ChooseView() const;
  // "Disabled", "PolyTuner Disabled" or "Tuner Disabled", by the analysers there are.
  const char* DisabledText() const;
  // "ok" for a deviation that rounds to 0 cents, else "+12" or "-3".
  static ZString CentsText(double semitones);
  // Green at the note, turning blue (sharp) or red (flat) over the first eighth of a
  // semitone.
  static ZColor DeviationTextColor(double semitones);
  // The polytuner bar's share of its half cell: none below 0.01 semitone, full at a quarter.
  static double PolyBarFraction(double semitones);
  // The "tuner" element's source check: 1..16, else "Tuner has invalid source.".
  static void CheckSource(int32_t source);

  ZTunerSettings Settings;
  ZTuner* Tuner;
  ZPolyTuner* Poly;
  uint8_t Flags = kColumns | kAutoSwitch;
  int32_t SettingsOpened = 0;

private:
  std::unique_ptr<ZTunerSettingsWindow> settingsWindow_;

  void PaintSingle(ZControlDrawer& drawer, const ZRect& r, ZColor text);
  void PaintPoly(ZControlDrawer& drawer, const ZRect& r, ZColor text);
};
