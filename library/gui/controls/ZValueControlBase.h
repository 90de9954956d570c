// ZValueControlBase.h
//
// The base of the controls that show and edit a value (ZValueBase): the drag value
// control, trackers, value buttons, switchers. It binds one value, or two for a range
// control (a value and its maximum), keeps the shown text, opacity and colour in step
// with them, resets them (at once or from the small reset menu), steps them, measures
// tap tempo, cycles option values, offers the option menu and the type-in editor, and
// stores the values with the control's saved state. Mouse handling is the derived
// classes'; they call the operations here.
//
//   auto* control = new ZValueControl(panel, "Gain", &gainValue, false);
//   control->StepBy(10, false);                     // ten steps up, change event fired
//   control->ResetToDefault(nullptr);               // default value, no menu
//
// GUI thread. Values a control does not own belong to the caller and must outlive it.
#pragma once

#include "library/gui/controls/ZTextControl.h"

class ZMenu;
class ZValueBase;
class ZValueEditor;
struct ZInputEvent;
struct ZValueEditorResult;

class ZValueControlBase : public ZTextControl {
public:
  // flags bits.
  enum : uint8_t {
    kHorizontalBar = 0x01,
    kOwnsValue = 0x02,
    kOwnsMaximum = 0x04,
    kClickOpensMenu = 0x08,
    kShiftClickEdits = 0x10,
    kKeepRangeOrder = 0x40,
    kGroupedMenu = 0x80,
  };

  ZValueControlBase(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue, ZValueBase* maximum,
                    bool ownsMaximum);
  ~ZValueControlBase() override;

  // Replaces the value (an owned old one is deleted), then refreshes.
  virtual void BindValue(ZValueBase* newValue, bool owned);
  void BindMaximum(ZValueBase* newMaximum, bool owned);
  // An empty text content with text flags 24: what GetLabelText falls back on.
  virtual ZContentRef GetDefaultLabelContent();
  // The text of the attached label's content, else of GetDefaultLabelContent.
  virtual ZString GetLabelText();

  // The shown content from the values (see the cpp).
  void UpdateText();
  void Refresh() { UpdateDisplay(); }

  // The right-button release: the reset menu unless Ctrl alone is held, which resets at
  // once; without an event or a value the values present are reset. True on a change.
  bool ResetToDefault(const ZInputEvent* event);
  // "Default value" and, with help text, "Help"; true for either, false when dismissed.
  bool ShowResetMenu();
  void StepBy(int32_t n, bool onMaximum);
  void SetNormalizedClamped(double x, bool onMaximum);
  // Starts (start) or ends a tap; the end hands the elapsed seconds to the value.
  void TapTempo(bool start, bool onMaximum);
  // One option forward (+1) or back (-1), wrapping; values with options only.
  void CycleOption(int32_t direction);
  // Takes the row chosen in the open option menu.
  void ApplyMenuSelection();
  // The option menu: a grid of buttons, a popup menu or a grouped window.
  void ShowMenu();
  // Opens the type-in editor for the value, or the maximum.
  void EditValueAsText(bool maximum);
  void ApplyTypedValue(const ZString& text);
  void ApplyTypedMaximum(const ZString& text);

  // The shared tap start (0: no tap running).
  static int64_t TapStart();
  // Wheel notches of a delta: whole notches from 120 on, else one in the delta's
  // direction (0 for 0).
  static int32_t WheelNotches(int32_t delta);
  // End, Home and the four arrows (10 steps, 1 with Ctrl) on the value or the maximum;
  // false for other keys.
  bool StepKey(int32_t key, bool ctrl, bool onMaximum);
  // The GUI scale factor of the control's window (1.0 at 100 %).
  double GuiScale() const;

  void LoadAttributes(ZXMLNode& node) override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  void UpdateDisplay() override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  void LoadDefaultState() override;

  // The value bar in control coordinates, ordered, right and bottom exclusive (an empty
  // bar has right = left).
  ZRect GetBarRect();

  ZValueBase* value = nullptr;
  ZValueBase* maxValue = nullptr;
  ZMenu* optionsMenu = nullptr;
  uint8_t flags = 0xB9;
  uint8_t colourFlags = 1;
  int16_t barVisible = 0;
  uint8_t alpha = 255;
  int32_t alphaIndex = -1;
  int32_t textColourIndex = -1;
  ZValueEditor* typeInDialog = nullptr;

protected:
  // Shows a menu or a modal window; classes and tests replace how. The defaults:
  // ZPopupList::ShowModal, ZControl::ShowModalAtCursor.
  virtual int32_t RunMenu(ZMenu& menu);
  virtual int32_t RunModalWindow(ZControl* window);
  // Shows the option popup menu without a loop.
  virtual void ShowMenuNonModal(ZMenu& menu);
  // The layout update after an option changed the shown text.
  void UpdateLayoutAfterOption();
  ZValueBase* Target(bool onMaximum) const { return onMaximum ? maxValue : value; }
  void ResetValues();

private:
  struct Receiver;
  void ApplyModalResult(int32_t result);
  void BuildGrid(ZControl* window, int32_t columns);
  Receiver* receiver_;
};
