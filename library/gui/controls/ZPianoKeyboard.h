// ZPianoKeyboard.h
//
// The piano keyboard control ("Piano" in the note and frequency editor): 128 keys, of which
// 1 to 16 octaves are shown at once, navigated by a zoomer below the keys (kinds 2 and 3),
// by two auto-repeating step buttons at its sides (kind 1) or not at all (kind 0). Zooming
// changes the octaves shown and gives the zoomer the whole keyboard's width at 112 pixels
// an octave; a step button moves the view by 55 pixels. The keys' painting, note binding
// and input belong to the keyboard's drawing code.
//
//   auto* piano = new ZPianoKeyboard(editor, ZString("Piano"), ZPianoKeyboard::kZoomer);
//   piano->ZoomIn();                      // two octaves shown
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

#include <cstdint>

class ZRepeaterButton;
class ZZoomer;
struct ZClickEventInfo;
struct ZZoomRequest;

class ZPianoKeyboard : public ZControl {
public:
  enum Kind : int32_t { kNoNavigation = 0, kStepButtons = 1, kZoomer = 2, kZoomerAlternative = 3 };
  static constexpr int32_t kKeyCount = 128;
  static constexpr int32_t kMaxOctaves = 16;
  static constexpr int32_t kOctaveWidth = 112;  // pixels at scale 1
  static constexpr int32_t kStep = 55;          // pixels at scale 1
  // The step buttons' property: their step in pixels.
  static constexpr int32_t kStepTag = 0x50494253;  // "PIBS"
  // Navigation flags.
  enum : uint8_t { kNoZoom = 0x04, kAlways = 0x08, kHasZoomer = 0x20 };

  ZPianoKeyboard(ZControl* parent, const ZString& id, int32_t kind);
  ~ZPianoKeyboard() override;

  // More octaves (at most 16), or fewer (at least 1); the zoomer's range follows.
  void ZoomIn();
  void ZoomOut();
  // The step of the clicked button added to the scroll position.
  void OnStepButton(ZControl* button);
  // The view's left edge in pixels of the whole keyboard.
  void ScrollTo(int32_t position);

  int32_t BoundNote = -1;
  int32_t SecondNote = -1;
  int32_t KeyCount = kKeyCount;
  int32_t OctavesShown = 1;
  bool LayoutPending = true;
  int32_t LayoutValues[3] = {2, 4, 3};
  int32_t ScrollPosition = 0;
  uint8_t NavigationFlags = 0;
  ZZoomer* Zoomer = nullptr;
  ZRepeaterButton* LeftButton = nullptr;
  ZRepeaterButton* RightButton = nullptr;

private:
  void UpdateZoomRange();
  void OnZoomIn(const ZZoomRequest&);
  void OnZoomOut(const ZZoomRequest&);
  void OnStepClick(const ZClickEventInfo& info);
};
