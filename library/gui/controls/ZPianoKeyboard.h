// ZPianoKeyboard.h
//
// The piano keyboard control ("Piano" in the note and frequency editor): 128 keys, of which
// 1 to 16 octaves are shown at once, navigated by a zoomer below the keys (kinds 2 and 3),
// by two auto-repeating step buttons at its sides (kind 1) or not at all (kind 0). Zooming
// changes the octaves shown and gives the zoomer the whole keyboard's width at 112 pixels
// an octave; a step button moves the view by 55 pixels. A fixed keyboard (kind 0)
// stretches every key over its width. Keys are marked by an owner's array of per-key marks
// or, without one, by the bound note; a left press marks, unmarks or binds the key under it
// and posts the click event; the wheel scrolls, Ctrl+wheel zooms through the zoomer.
//
//   auto* piano = new ZPianoKeyboard(editor, ZString("Piano"), ZPianoKeyboard::kZoomer);
//   piano->ZoomIn();                      // two octaves shown
//   piano->BindNote(&editorNote, true);   // shows and scrolls to the owner's note
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/controls/ZControl.h"

#include <cstdint>
#include <vector>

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
  // Navigation flags (the options byte): fixed (no scrolling), octave labels, follow the
  // note, minimal width 1.
  enum : uint8_t { kNoZoom = 0x04, kAlways = 0x08, kHasZoomer = 0x20 };
  static constexpr uint8_t kFixed = kNoZoom, kOctaveLabels = kAlways, kFollowNote = 0x10, kMinimalWidthOne = 0x20;
  // A key colour: the style colour of the index unless the override's alpha is not 0.
  struct KeyColor {
    int32_t index;
    ZColor override;
  };

  ZPianoKeyboard(ZControl* parent, const ZString& id, int32_t kind);
  ~ZPianoKeyboard() override;

  // More octaves (at most 16), or fewer (at least 1); the zoomer's range follows.
  void ZoomIn();
  void ZoomOut();
  // The step of the clicked button added to the scroll position.
  void OnStepButton(ZControl* button);
  // The view's left edge in pixels of the whole keyboard.
  void ScrollTo(int32_t position);

  // The marked note without a marks array: a plain value written into the bound integer
  // (`BindNote` binds an owner's; null binds the keyboard's own again). With `scroll` the
  // note is then scrolled into view.
  void SetNote(int32_t note, bool scroll);
  void BindNote(int32_t* external, bool scroll);
  int32_t GetNote() const { return *Note; }
  void ScrollToNote(int32_t note);
  // The view's left edge, limited to the keyboard (or given to the zoomer).
  void SetScroll(int32_t position);
  // Marks, unmarks or binds the key under the point (control coordinates) and posts the
  // click event; false when no key is there.
  bool ClickAt(int32_t x, int32_t y);
  // The key whose upper or lower part holds the point, -1 when none (after a paint).
  int32_t KeyAt(int32_t x, int32_t y) const;
  // Rebuilds the key rectangles for the client rectangle (every paint does).
  void LayoutKeys();
  static bool IsBlack(int32_t key);
  // The label under an octave: the owner's, else "C" and the octave's number.
  ZString OctaveLabel(int32_t octave) const;

  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  void GetHelpText(ZXMLNode& node) override;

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

  int32_t Hovered = -1;
  int32_t* Note = &BoundNote;
  bool NoteChanged = true;
  bool ScrollChanged = true;
  // Per-key marks and highlights (not owned; null: none), one byte per key.
  std::vector<uint8_t>* Marks = nullptr;
  std::vector<uint8_t>* Highlights = nullptr;
  // Labels replacing "C<n>", one per octave (not owned).
  std::vector<ZString>* OctaveLabels = nullptr;
  int32_t FirstOctave = -1;
  int32_t KeysHeight = 0;
  KeyColor MarkedColor{2, ZColor(0, 0, 0, 0)};
  KeyColor HighlightColor{4, ZColor(0, 0, 0, 0)};
  KeyColor MarkedHighlightColor{3, ZColor(0, 0, 0, 0)};
  std::vector<ZRect> UpperKeys;
  std::vector<ZRect> LowerKeys;
  ZEventT<ZControlEventInfo> clickEvent;

private:
  void UpdateZoomRange();
  void OnZoomIn(const ZZoomRequest&);
  void OnZoomOut(const ZZoomRequest&);
  void OnStepClick(const ZClickEventInfo& info);
};
