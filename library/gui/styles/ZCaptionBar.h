// ZCaptionBar.h
//
// The caption bar of a window, panel or other captioned container: the caption panel
// with the text area and a row of caption buttons, one for every sub-control of the
// control (in their order) followed by the standard Help (never shown), Collapse,
// Minimize, Maximize and Close buttons. The textured style makes it when it attaches a
// control with a caption, updates it on every attach and removes it on detach; the
// control owns it under the tag "CCDE", and each sub-control shown holds its button under
// "CSBC" (the button links back under "CCBI"). A captioned check box also shows a check
// box in front of its caption text, kept in step with it both ways (the box is attached to
// the control under ZCheckBox::kCaptionCheckBoxTag).
//
//   ZCaptionBar::Attach(style, window);   // makes or updates the bar
//   ZCaptionBar::Detach(window);
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/styles/ZCaptionPanelRecord.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZCaptionButton;
class ZCheckBox;
class ZCaptionPanel;
class ZLinearLayout;
class ZStyle;
class ZSubControl;
class ZTexturedStyle;

class ZCaptionBar : public ZCaptionPanelRecord, public ZEventReceiver {
public:
  static constexpr int32_t kSubControlTag = 0x43534243;  // "CSBC"
  static constexpr int32_t kButtonItemTag = 0x43434249;  // "CCBI"
  // The standard buttons' slots and their icons.
  enum Slot : int32_t { kHelp, kCollapse, kMinimize, kMaximize, kClose, kSlots };
  static constexpr int32_t kIcons[kSlots] = {30, 31, 29, 33, 26};
  // The maximize button's look while the window is maximized.
  static constexpr int32_t kRestoreIcon = 28;
  // The width of the spacer a separator asks for.
  static constexpr int32_t kSpacerWidth = 8;

  explicit ZCaptionBar(ZControl* control);
  ~ZCaptionBar() override;

  static ZCaptionBar* Find(const ZControl* control);
  // Makes the bar when the style has a caption for the control and it has none, then
  // updates the bar the control has.
  static void Attach(ZTexturedStyle& style, ZControl* control);
  // Drops the sub-controls' buttons, the panel and the bar.
  static void Detach(ZControl* control);
  // The button that shows the sub-control, or null.
  static ZControl* FindButton(ZSubControl* item);
  // The caption's double-click rule: collapse, maximize (not with Ctrl) or restore.
  static void CaptionDoubleClick(ZControl* control, bool ctrl);

  void Update(ZTexturedStyle& style);
  // Creates, updates or hides the button in the slot.
  ZCaptionButton* MakeButton(ZCaptionButton*& slot, bool visible, ZStyle& style, const ZString& id,
                             const ZContentRef& content, int32_t action, bool separatorBefore, ZSubControl* item);

  ZControl* control;
  ZCaptionPanel* captionPanel = nullptr;
  ZCaptionButton* standard[kSlots] = {};
  int32_t buttonCount = 0;
  // The caption check box of a check box control (a child of the panel), or null.
  ZCheckBox* checkBox = nullptr;
  // Forgets the caption check box (its panel is going).
  void DropCheckBox();

private:
  void OnButtonChanged(const ZControlEventInfo& info);
  void OnDoubleClick(const ZControlMouseInfo& info);
  void OnCheckBoxChanged(const ZControlEventInfo& info);
  void OnControlChanged(const ZControlEventInfo& info);
  void UpdateCheckBox(ZLinearLayout* row);
  void UpdateSubControlButtons(ZStyle& style);
  void UpdateStandardButtons(ZStyle& style);
};
