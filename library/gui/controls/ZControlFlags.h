// ZControlFlags.h
//
// The names of the state bits of a control: each names its byte in ZControl::stateFlags
// and its bit value there.
//
//   if (control->HasFlag(kFlagVisible)) ...
//   control->SetFlag(kFlagTabStop, false);
//
// Constants only.
#pragma once

#include <cstdint>

// Address of one state bit: the index of the byte in stateFlags and a mask with a single bit set.
// For example {9, 0x10} is bit 4 of stateFlags[9]. No two flags may share both values, or setting
// one would change the other.
struct ZControlFlag {
  uint8_t byte;
  uint8_t bit;
};

// Byte 0.
constexpr ZControlFlag kFlagRootPlaceholder{0, 0x01};
// The control's own switch only; IsReallyEnabled also looks at the ancestors. Change it through
// ZControl::SetEnabled, which also repaints, carries the attached label along and moves the focus
// away; SetFlag alone does none of that.
constexpr ZControlFlag kFlagEnabled{0, 0x02};
constexpr ZControlFlag kFlagMayBecomeVisible{0, 0x04};
// Without it FindChildAt and FindSiblingAt pass the control over, and with it everything inside.
constexpr ZControlFlag kFlagVisible{0, 0x08};
constexpr ZControlFlag kFlagLaidOut{0, 0x10};
constexpr ZControlFlag kFlagLayoutReady{0, 0x20};
constexpr ZControlFlag kFlagLayoutRunning{0, 0x40};
constexpr ZControlFlag kFlagNativeWindow{0, 0x80};
// Byte 1.
// 0x01 is free: the repaint-pending mark is ZControl::repaintPending (any thread).
constexpr ZControlFlag kFlagTabStop{1, 0x02};
// IsInputAllowed stops climbing the owner chain at a window with this bit, so dialogs owned
// further up no longer count.
constexpr ZControlFlag kFlagShownModally{1, 0x04};
// While a window lacks it, ApplyCursorAt normally does not ask the controls for their cursor and
// uses id 0.
constexpr ZControlFlag kFlagActivated{1, 0x08};
constexpr ZControlFlag kFlagCloseOnEscape{1, 0x10};
constexpr ZControlFlag kFlagCollapsable{1, 0x20};
constexpr ZControlFlag kFlagCollapseTellsStyle{1, 0x40};
constexpr ZControlFlag kFlagCollapseShrinksWidth{1, 0x80};
// Byte 2.
constexpr ZControlFlag kFlagCollapseShrinksHeight{2, 0x01};
constexpr ZControlFlag kFlagIsClientControl{2, 0x02};
constexpr ZControlFlag kFlagSaveRatioX{2, 0x04};
constexpr ZControlFlag kFlagSaveRatioY{2, 0x08};
constexpr ZControlFlag kFlagSurvivesDestroyChildren{2, 0x10};
constexpr ZControlFlag kFlagAttachedToStyle{2, 0x20};
constexpr ZControlFlag kFlagAutoMinimalWidth{2, 0x40};
constexpr ZControlFlag kFlagAutoMinimalHeight{2, 0x80};
// Byte 3.
constexpr ZControlFlag kFlagRatioFromMinimal{3, 0x01};
constexpr ZControlFlag kFlagFixedSize{3, 0x02};
constexpr ZControlFlag kFlagMinimalSizeValid{3, 0x04};
constexpr ZControlFlag kFlagResizableNotAsked{3, 0x08};
constexpr ZControlFlag kFlagExactMinimalWidth{3, 0x10};
constexpr ZControlFlag kFlagExactMinimalHeight{3, 0x20};
constexpr ZControlFlag kFlagAutomaticSize{3, 0x40};
constexpr ZControlFlag kFlagChildrenRaiseMinimal{3, 0x80};
// Byte 4.
constexpr ZControlFlag kFlagHasLayouts{4, 0x01};
constexpr ZControlFlag kFlagClientWithoutScroll{4, 0x02};
constexpr ZControlFlag kFlagOverlay{4, 0x04};
constexpr ZControlFlag kFlagExcludedFromSides{4, 0x08};
constexpr ZControlFlag kFlagPlastic{4, 0x10};
constexpr ZControlFlag kFlagPlasticAdaptSize{4, 0x20};
// One of three bits that tie a control's enabled state to its parent's; the others are
// kFlagChildrenFollowEnabled and kFlagFollowsParentEnabled.
constexpr ZControlFlag kFlagCaptionBarElement{4, 0x40};
// Byte 5.
constexpr ZControlFlag kFlagPassiveContainer{5, 0x04};
// Hit tests skip the control and its children, so the point falls to a sibling later in the list
// or to the parent.
constexpr ZControlFlag kFlagMouseTransparent{5, 0x08};
constexpr ZControlFlag kFlagShowsHover{5, 0x10};
constexpr ZControlFlag kFlagShowsPressed{5, 0x20};
constexpr ZControlFlag kFlagPaintMark{5, 0x40};
constexpr ZControlFlag kFlagPaintMarkCopy{5, 0x80};
// Byte 6.
constexpr ZControlFlag kFlagFullRepaint{6, 0x04};
constexpr ZControlFlag kFlagHelpKeys{6, 0x08};
constexpr ZControlFlag kFlagUseParentHelp{6, 0x10};
constexpr ZControlFlag kFlagHelpOnParentPage{6, 0x20};
constexpr ZControlFlag kFlagHelpRoot{6, 0x80};
// Byte 7.
constexpr ZControlFlag kFlagSubControlHelp{7, 0x01};
// FinishDragDrop clears it on both the drag source and the drop target.
constexpr ZControlFlag kFlagLeftPressed{7, 0x04};
constexpr ZControlFlag kFlagMiddlePressed{7, 0x08};
constexpr ZControlFlag kFlagRightPressed{7, 0x10};
// GetCursorAt answers cursor 4 for such a control, unless it is a window.
constexpr ZControlFlag kFlagClickable{7, 0x20};
constexpr ZControlFlag kFlagPopupOpen{7, 0x40};
constexpr ZControlFlag kFlagConfirmClose{7, 0x80};
// Byte 8.
constexpr ZControlFlag kFlagHitTestable{8, 0x01};
// Set on the parent and valid for all its children, while kFlagFollowsParentEnabled is set on a
// single child. IsReallyEnabled accepts either.
constexpr ZControlFlag kFlagChildrenFollowEnabled{8, 0x02};
constexpr ZControlFlag kFlagFollowsParentEnabled{8, 0x04};
// Set by EnterHover, cleared by LeaveHover and CaptureLost; TrackMouseHover compares it with the
// pointer to decide between entering and leaving.
constexpr ZControlFlag kFlagMouseOver{8, 0x08};
// TrackMouseHover returns at once while this is set, so hover stays as it was.
constexpr ZControlFlag kFlagMovingOrResizing{8, 0x10};
constexpr ZControlFlag kFlagNoCaptureOnPress{8, 0x20};
constexpr ZControlFlag kFlagCreatedEmbedded{8, 0x40};
constexpr ZControlFlag kFlagModalWithoutLoop{8, 0x80};
// Byte 9.
constexpr ZControlFlag kFlagEmbedded{9, 0x01};
constexpr ZControlFlag kFlagBeingMoved{9, 0x02};
constexpr ZControlFlag kFlagShown{9, 0x04};
// Allows the left and right edges in HitTestResizeBorder; kFlagResizableY allows top and bottom.
// An embedded control keeps only right and bottom.
constexpr ZControlFlag kFlagResizableX{9, 0x08};
constexpr ZControlFlag kFlagResizableY{9, 0x10};
constexpr ZControlFlag kFlagAskResizable{9, 0x20};
constexpr ZControlFlag kFlagMovableByBody{9, 0x40};
constexpr ZControlFlag kFlagLeftPressHandled{9, 0x80};
// Byte 10.
constexpr ZControlFlag kFlagMoveToScreenCenter{10, 0x01};
constexpr ZControlFlag kFlagActivateOnAnyMouse{10, 0x02};
constexpr ZControlFlag kFlagNativeParentFollowsOwner{10, 0x04};
constexpr ZControlFlag kFlagDeactivationEndsModal{10, 0x08};
constexpr ZControlFlag kFlagStyleBit{10, 0x10};
// DropFiles climbs from the control under the pointer to the first one with this bit and hands the
// files to it.
constexpr ZControlFlag kFlagAcceptsFiles{10, 0x20};
constexpr ZControlFlag kFlagAutoSaveState{10, 0x40};
constexpr ZControlFlag kFlagSaveStateBelowCancel{10, 0x80};
// Byte 11.
constexpr ZControlFlag kFlagSaveWindowPos{11, 0x01};
constexpr ZControlFlag kFlagSaveWindowSize{11, 0x02};
constexpr ZControlFlag kFlagEnableSaveState{11, 0x04};
constexpr ZControlFlag kFlagSaveSubControlState{11, 0x08};
constexpr ZControlFlag kFlagStateLoaded{11, 0x10};
constexpr ZControlFlag kFlagStoredPlacementApplied{11, 0x20};
// The control's texts take the style's text shadow for its type (on by default).
constexpr ZControlFlag kFlagTextShadow{11, 0x40};
