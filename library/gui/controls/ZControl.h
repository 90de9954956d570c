// ZControl.h
//
// The base of every widget, panel, dialog and top-level window of the toolkit. A control
// owns its children, knows the top-level control whose native window shows it, carries
// what its GUI description set (id, sizes, flags, caption, help, font, colour), the
// layout hooks, its dirty areas, the events user code subscribes to and, for a control
// that is its own window, the native-window state (owner, owned windows, focus, hover
// and capture chains, modal result). State bits are named in ZControlFlags.h.
//
//   ZControl* window = new ZControl(module->GetRootControl(), "Main");   // a window
//   auto* knob = new ZControl(window, "Knob");
//   knob->pos = {40, 30};
//   knob->size = {60, 40};
//   window->CreateAsWindow(nullptr, "Editor", false, {0, 0}, {200, 120}, false);
//   window->ShowWindow();
//
// GUI thread only (the thread that runs the window system); other threads post change
// events and repaint requests (PostOnChange, QueueInvalidateOnTick). Most operations
// allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/gui/controls/ZControlFlags.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZShortcutEvent.h"
#include "library/gui/controls/ZTaggedData.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"
#include "library/io/xml/ZPresetObject.h"

#include <atomic>
#include <cstdint>

class ZBitmap;
class ZButton;
class ZContentRef;
class ZControl;
class ZKnob;
class ZLabel;
class ZValueBase;
struct ZKnobDescription;
class ZControlDrawer;
class ZDocumentationContext;
class ZFont;
class ZLayout;
class ZParameter;
class ZStyle;
class ZStyleCursor;
class ZSubControl;
class ZWindowPaintService;
class ZWindowsModule;
class ZXMLNode;

// Payload of a control's change, state-loaded, hidden and destroy events.
struct ZControlEventInfo {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
};

// Payload of a control's mouse events: the pointer in window coordinates.
struct ZControlMouseInfo {
  ZEventQueue* queue;
  ZControl* control;
  int32_t x;
  int32_t y;
  int32_t reserved;
};

// Payload of a control's input event: the record being dispatched (a copy a subscriber
// may consume by setting its kind to ZInputEventKind::Consumed) and the control whose
// event fired (the record's own control is the window it arrived at).
struct ZInputEventInfo {
  ZInputEvent* event;
  ZControl* control;
};

using ZControlArray = ZInlineArray<ZControl*, 0>;

class ZControl : public ZPresetObject, public ZEventReceiver {
public:
  // The tag of the window system's native-window record in attachedData.
  static constexpr int32_t kNativeWindowTag = 0x44573357;
  // The tag of the entry naming the parameter a control shows (the bytes "PARA"); the
  // parameter places it when the control is attached to it.
  static constexpr int32_t kParameterTag = 0x41524150;
  static constexpr int32_t kNoLimit = 2147483647;

  // Constructs a control under `parent` (the module's root control stands in for none:
  // a control under it becomes a window of its own and is listed nowhere).
  ZControl(ZControl* parent, const ZString& id);
  ~ZControl() override;
  ZControl(const ZControl&) = delete;
  ZControl& operator=(const ZControl&) = delete;

  // Writes every default of the data model (flags, sizes, links); the lists, events and
  // attached label stay.
  void InitDefaults();

  bool HasFlag(ZControlFlag f) const { return (stateFlags[f.byte] & f.bit) != 0; }
  void SetFlag(ZControlFlag f, bool on) {
    if (on)
      stateFlags[f.byte] = uint8_t(stateFlags[f.byte] | f.bit);
    else
      stateFlags[f.byte] = uint8_t(stateFlags[f.byte] & ~f.bit);
  }

  // --- Tree (control base) ---
  bool IsWindow() const { return window == this; }
  bool IsRootPlaceholder() const { return HasFlag(kFlagRootPlaceholder); }
  bool HasNativeWindow() const { return HasFlag(kFlagNativeWindow); }
  bool HasFocus() const { return window && window->focusControl == this; }
  // The ids of the control and its ancestors joined by "_", outermost first, each from
  // character `start` on; empty ids are skipped.
  ZString GetIdPath(int32_t start) const;
  // Stable sort of the children by sortKey.
  void SortChildren();
  // Links the control and its descendants into the tab ring, pre-order.
  void BuildFocusRing();
  void PropagateWindow();
  bool PropagateAcceptFiles();
  int32_t CountDescendants() const;
  // Deletes the children from index `start` on (from 1 on, those flagged to survive
  // stay); true when the window's focused control was among them.
  bool DestroyChildren(int32_t start);
  // Moves a built control under another parent (null: its own window).
  void SetParent(ZControl* newParent);
  ZControl* GetChild(int32_t index) const { return index >= 0 && index < children.Count() ? children[index] : nullptr; }
  int32_t GetChildCount() const { return children.Count(); }
  // Positive width and height (collapse-aware) and visible up to the root.
  bool IsShown() const;
  // The size in use: while collapsed the width is the larger of size and collapsedSize,
  // the height the collapsed height.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  bool IsCollapsed() const { return collapsed && *collapsed != 0; }
  // The control's window's native-window record (null without one).
  class ZNativeWindow* GetNativeRecord() const;

  // --- Properties (of the control base's services) ---
  bool SetVisible(bool visible);
  bool IsVisible() const { return HasFlag(kFlagVisible); }
  bool IsReallyVisible() const;
  void NotifyHidden();
  int32_t SetCaption(const ZString& text, int32_t type);
  void SetCaptionType(int32_t type);
  ZString GetCaption() const { return caption; }
  // The caption content when set, else a new single-line, vertically centred text content.
  ZContentRef GetCaptionContent() const;
  void SetFontIndex(int32_t index) { fontIndex = index; }
  // A drawer's font index -1 names the painted control's own font (font 0 without one).
  static int32_t DrawerFontIndex(const ZControl* control, int32_t index) {
    return index == -1 ? (control ? control->fontIndex : 0) : index;
  }
  ZFont* GetFont() const;
  ZColor& GetColor(ZColor& out, int32_t index) const;
  ZColor& GetColorize(ZColor& out) const;
  int32_t GetBackgroundType() const;
  ZStyle* GetStyle() const;
  void SetStyleFrom(ZControl* other);
  void PrepareForStyleChange();
  void InvalidateSize();
  void Refresh();
  ZControl* SetClientControl(ZControl* child);
  void AddSubControl(ZSubControl* item);
  bool UsesCollapseButton() const;
  // Calls the change subscribers now; one that throws is reported ("ExecuteOnChange") and
  // ends the call.
  void ExecuteOnChange();
  void PostOnChange();
  // The two switches that decide whether colorize applies (controls of type above 6,
  // and the others); both on at start.
  static bool& ColorizeSwitch(bool highTypes);

  // --- Painting and invalidation ---
  void InvalidateRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void InvalidateRect(const ZRect& r) { InvalidateRect(r.left, r.top, r.right, r.bottom); }
  bool MergeDirtyRect(const ZRect& r);
  void InvalidateAll();
  void FlushInvalidation();
  void UpdateWindowNow();
  void QueueInvalidateOnTick();
  void PerformPaintDispatch();
  void PrepareDirtyAreas(const ZRect* clip);
  void PaintTree();
  bool GetScreenShot(ZBitmap& bitmap);
  // The process-wide invalidation lock (re-entrant).
  static class ZCriticalSection& InvalidationLock();

  // --- Top-level windows ---
  void CreateAsWindow(ZControl* ownerControl, const ZString& title, bool taskbar, ZPoint position, ZPoint windowSize,
                      bool embedded);
  void CreateNativeWindow(const ZString& title, bool taskbar, int32_t x, int32_t y, int32_t width, int32_t height,
                          ZControl* ownerWindow, bool embedded);
  bool RecreateNativeWindow(bool taskbar, bool embedded);
  void DestroyNativeWindow();
  void SetOwner(ZControl* ownerControl);
  void SetParentWindow(uint64_t nativeParent, intptr_t reserved);
  bool IsNativeWindowShown() const;
  void ShowWindow();
  void HideWindow();
  void CloseWindow();
  void EndModal(int32_t result);
  ZControl* FindOwnedDialog() const;
  void ActivateWindow();
  bool IsFreeOfEmbeddedModalChain() const;
  void LeaveHover();
  void LeaveHoverAndFocus();
  // The window state file: "Window_" + the id (letters, digits, "_" and "-" kept, any
  // other character "_") + ".winstate" in the module's user data folder.
  ZString GetWindowStateFile() const;
  void SaveWindowState();
  // True when no state was applied (no file, or a file that could not be read).
  bool LoadWindowState();
  // An id as a file name: letters, digits, "_" and "-" kept, every other character "_".
  static ZString SafeFileName(const ZString& id);

  // --- Input events and dispatch ---
  int32_t DispatchEvent(ZInputEvent& event);
  int32_t SendEvent(ZInputEvent& event, bool fallBackToWindow);
  int32_t HandleInputEvent(ZInputEvent& event) { return DispatchEvent(event); }
  int32_t ForwardEventTo(ZControl* target, ZInputEvent event);
  void BeforeProcessEvent(ZInputEvent& event);
  int32_t AfterProcessEvent(ZInputEvent& event, int32_t result);
  int32_t SetFocus();
  void FocusNext();
  void FocusPrevious();
  bool CanTakeFocus() const;
  bool IsReallyEnabled() const;
  void SetEnabled(bool enabled);
  ZControl* FindChildAt(ZPoint point, bool interactiveOnly) const;
  ZControl* FindDeepestChildAt(ZPoint point, bool interactiveOnly);
  void CaptureMouse();
  void EnterHover();
  void CaptureLost();
  void TrackMouseHover(ZPoint point, ZControl* target);
  uint8_t GetMouseKeyState() const;
  ZPoint GetMousePosition() const;
  ZPoint GetMouseScreenPosition() const;
  ZPoint GetMousePositionInControl() const;
  ZPoint SetMousePosition(int32_t x, int32_t y, ZPoint fallback, bool doNotMove);
  bool IsInputAllowed() const;
  // Cursor choice for the control under the pointer; the move and resize of a window by
  // its frame; drops of files from the desktop.
  void UpdateCursor();
  void ApplyCursorAt(ZPoint point);
  ZControl* FindSiblingAt(ZPoint point, bool interactiveOnly) const;
  uint8_t HitTestResizeBorder(ZPoint point);
  bool IsResizable(bool both) const;
  // Moving a window by its body and sizing it by its border (window coordinates).
  bool BeginMove(int32_t x, int32_t y);
  bool ContinueMoveResize(int32_t x, int32_t y);
  bool EndMoveResize(int32_t x, int32_t y);
  // The rectangle {x, y, width, height} of the border drag in progress for the pointer
  // at (x, y): the low edges keep the far edge down to the minimal size, the high edges
  // follow the pointer, limited by the sizes (the minimal one when not resizable).
  void ResizeRectAt(int32_t x, int32_t y, int32_t out[4]) const;
  // The commands of the caption-bar buttons.
  void ToggleMaximize();
  bool IsMaximized() const;
  void Restore();
  void Maximize();
  // This window and, while each is shown modally, its owners; nothing when one of them is
  // embedded in a host window.
  void MinimizeWithOwners();
  void CloseFromCaption();
  void ToggleCollapsed();
  void StartDragDrop(const ZString& data);
  void FinishDragDrop(ZInputEvent& event);
  int32_t DropFiles(const class ZStringArray& paths);
  void ShowHelp(ZControl* target);
  // --- Help and diagnostics ---
  // A non-empty text also ends the use of the parent's help and turns help display on.
  void SetHelp(const ZString& text);
  // Writes WriteStructure into GetStructureFile as text XML, the busy cursor forced meanwhile.
  void DumpControlStructure();
  // The handler of right-clicks on the window's caption-bar buttons: with Ctrl and Shift
  // held, the structure dump (Alt too) or the screenshot export.
  void CaptionDiagnostics();
  // The window's picture into the next free SCREENSHOTS/<product>/<product>NN.png of the
  // user data folder (NN 00 to 99; 99 is overwritten once all exist), the busy cursor
  // forced meanwhile; a failure is shown in the error dialog and writes no file.
  void SaveWindowScreenshot();

  // --- Documentation export (library/gui/documentation) ---
  // Documents the window (or window part) this control is into the context: once per name
  // ("#" every time), brought into its documented state while DocumentationMode() is set,
  // its picture taken and its sections written; mode 0 a top-level part, positive a
  // nested block, negative nested only inside an open section. Throws ZException
  // "Window has been unexpectedly closed." when it is not displayed.
  void ExportSubWindowDocumentation(ZDocumentationContext& context, ZString name, int32_t mode, bool flag);
  // Shows the window, documents it and closes it again (no state saved meanwhile).
  void ExportWindowDocumentation(ZDocumentationContext& context, const ZString& name, int32_t mode);
  // Positive displayed size and visible up to the root.
  bool IsDisplayed() const { return IsShown(); }
  bool HasHelpInDescendants() const;
  // This control's section and, walking its documented children, theirs.
  void WriteDocumentationSection(ZDocumentationContext& context, ZString title, bool force);
  // The control cut out of the context's screenshot into the images folder; the img
  // attribute text (" src=\"images/<file>\" width=\"<w>\" "), empty without a screenshot.
  ZString ExportControlImage(ZDocumentationContext& context, ZString prefix);
  // One caption item's picture: the control that presents it, else its content painted.
  ZString ExportItemImage(ZSubControl& item, ZDocumentationContext& context, ZString prefix);
  // What the export walks: the control gets a section (kDocumented), its children and
  // caption items are walked (kDocumentChildren), it gets a container section whatever
  // its type (kDocumentationSection), it is the plug-in editor's root (kEditorRoot).
  enum : uint8_t { kDocumented = 0x01, kDocumentChildren = 0x02, kDocumentationSection = 0x04, kEditorRoot = 0x08 };
  uint8_t documentation = kDocumented | kDocumentChildren;

  // --- Geometry ---
  void ComputeMinimalSize();
  void UpdateMinimalSize(bool grow);
  void ComputeRectangles();
  void UpdateGeometry();
  void UpdateWindowLayout();
  void PlaceInRect(const ZRect& cell);
  void SyncNativeWindowRect();
  void RepaintNow();
  void SetStyle(ZStyle* style);
  void SetCollapsed(uint8_t value, uint8_t* shared, bool explicitly);
  void DeleteLayouts();
  void SetSize(int32_t width, int32_t height);
  void SetSizeAtLeastMinimum(int32_t width, int32_t height);
  void Rescale(double oldScale, double newScale);
  void AdaptPlasticSize(int32_t& width, int32_t& height);
  void SetFixedSize(int32_t width, int32_t height);
  // The work area of the control's window in unscaled pixels.
  ZPoint GetWorkAreaSizeUnscaled() const;
  void MoveWindowInsideWorkArea(ZPoint point);
  // Places this popup window centred below (or over) the anchor, inside the work area.
  void PlaceAsPopup(ZControl* anchor, bool below);
  int32_t ShowModalAtCursor();

  // --- Dialog building ---
  // A label in front of `control` in the last layout (a new 2-column grid when there is
  // none): "<control id>Label" with the text, then the control widened into its cell.
  ZLabel* AddLabel(const ZString& text, ZControl* control);
  // A knob for the description's value taking a whole row of the last layout (a new
  // 2-column grid when there is none).
  ZKnob* AddKnob(const ZKnobDescription& description);
  // A knob labelled with the text, in no layout; AddKnobToLastLayout adds it to the last
  // layout (there must be one).
  ZKnob* CreateKnob(const ZString& text, const ZString& knobId, ZValueBase* value, uint8_t flag);
  ZKnob* AddKnobToLastLayout(const ZString& text, const ZString& knobId, ZValueBase* value, uint8_t flag);
  // A push button with the command id in the last layout (minimal client height 24); a
  // default one is bold and a dialog field of the window.
  ZButton* AddDialogButton(const ZString& text, int32_t commandId, bool isDefault);
  // The "Ok" (command 1) and "Cancel" (2) row laid out first at the bottom; `defaultButton`
  // 0 makes "Ok" the default, 1 "Cancel". A caption with an icon or a text replaces the
  // button's own. Returns "Cancel".
  ZButton* AddOkCancelButtons(int32_t defaultButton, ZButton** okButton, const ZContentRef* okCaption,
                              const ZContentRef* cancelCaption);
  // One default "Close" button (command 1) at the bottom.
  ZButton* AddCloseButton(const ZContentRef* closeCaption);

  // --- Virtual operations ---
  bool LoadPreset(ZXMLNode& preset, ZControl* parentControl) override;
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent, const ZString& name) override;
  virtual void LoadAttributes(ZXMLNode& node);
  virtual void ParentDestroying() {}
  virtual void DetachStyle();
  virtual void UpdateLayoutBorders();
  virtual void AdjustMinimalSize(ZPoint& /*minimal*/) {}
  virtual void GetPlasticBase(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
  }
  virtual void GetResizable(uint8_t& directions);
  virtual int32_t ComputePlasticSize(int32_t axis, int32_t value);
  virtual void ComputeGeometry();
  virtual void OnRescaled(int32_t /*oldWidth*/, int32_t /*oldHeight*/, int32_t /*width*/, int32_t /*height*/) {}
  // The window system moved or resized this window (window coordinates of its parent).
  virtual void OnPositionChanged(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/) {}
  virtual void GetDrawState(uint8_t& state) const;
  virtual bool PaintBackground(ZControlDrawer& drawer);
  virtual void Paint(ZControlDrawer& /*drawer*/) {}
  virtual void Invalidate();
  // Re-reads the control's data after it changed; the base only invalidates.
  virtual void UpdateDisplay() { Invalidate(); }
  void UpdateItems() { UpdateDisplay(); }
  // The keyboard input the control wants (two bits): the visible client control's answer
  // (3 returns at once) ORed with its visible children's; 0 without either.
  virtual void GetInputInterest(uint8_t& interest) const;
  // Writes the control's help page into the node: the help text as "info" when there is
  // one; classes add their own "controlname" and "controlitem" children.
  virtual void GetHelpText(ZXMLNode& node);
  virtual int32_t IsTextOrListControl() const { return 0; }
  virtual void ResetState();
  // Documents what the control can open or hides (windows of its own) while an export
  // runs; nothing here.
  virtual void ExportDocumentation(ZDocumentationContext& /*context*/) {}
  virtual void ExtensionHook(intptr_t /*argument*/) {}
  virtual int32_t PreProcessEvent(ZControl* target, ZInputEvent& event);
  virtual int32_t ProcessWindowEvent(ZInputEvent& event);
  virtual int32_t ProcessEvent(ZInputEvent& event);
  virtual bool Close();
  virtual void OnCollapsedChanged() {}
  virtual bool DragOver(ZControl* source, const ZString& data, ZPoint point);
  virtual bool Drop(ZControl* source, const ZString& data, ZPoint point);
  virtual void DragFinished(ZControl* /*target*/, const ZString& /*data*/, ZPoint /*point*/, bool /*dropped*/) {}
  virtual int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor);
  virtual void OnHide();
  virtual void OnHidden();
  virtual int32_t ShowModal();
  virtual void ShowModalNoLoop();
  virtual void BeginResize(int32_t x, int32_t y, uint8_t edges);
  virtual void ConstrainWindowSize(int32_t& /*width*/, int32_t& /*height*/) {}
  virtual int32_t GetResizeBorderWidth() const { return resizeBorderWidth; }
  virtual bool AcceptFiles(const class ZStringArray& paths);
  // Writes the control's state (collapsed, window placement, children by id); true when
  // something was stored.
  virtual bool SaveState(ZXMLNode& node);
  virtual void LoadState(ZXMLNode& node);
  virtual void LoadDefaultState();
  // Describes the control and its sub-tree into the node (identity, unusual flags,
  // geometry, layouts, children): a diagnostic record nothing reads back.
  void WriteStructure(ZXMLNode& node);
  // Where the structure dump of this control goes: "ControlStructure_" + the id as a file
  // name + ".xml" in the framework's temporary folder.
  ZString GetStructureFile() const;

  // --- Data model ---
  uint8_t stateFlags[12] = {};
  int8_t sortKey = 0;
  ZTaggedDataTable<16> attachedData;
  // The parameter the control shows: the value of its "PARA" entry, probing entries 2 to
  // 15 and then 0 and 1 (where attaching places it); null for none or no control.
  static ZParameter* GetAttachedParameter(const ZControl* control);
  ZString id;
  ZWindowsModule* module = nullptr;
  ZStyle* ownStyle = nullptr;
  ZWindowPaintService* paintDispatcher = nullptr;
  ZControlArray children;
  ZControl* window = nullptr;
  ZControlArray dialogFields;
  ZControl* parent = nullptr;
  ZControl* focusNext = nullptr;
  ZControl* focusPrev = nullptr;
  ZPoint pos;
  ZPoint size;
  ZPoint minSize;
  ZPoint maxSize{kNoLimit, kNoLimit};
  ZPoint minClientSize;
  ZPoint collapsedSize;
  ZPoint scrollOffset;
  ZPoint windowPos;
  ZRect frameRect;
  ZRect clientRect;
  ZRect clientLayoutRect;
  ZRect visibleRect;
  float plasticRatio = 1.0f;
  uint8_t ownCollapsed = 0;
  uint8_t* collapsed = &ownCollapsed;
  uint8_t collapseLinked = 1;
  std::atomic<int32_t> busy{0};
  // Set while the control waits in the GUI singleton's deferred-repaint list; its own
  // atomic, as other threads ask for repaints while the GUI thread writes the state bytes.
  std::atomic<bool> repaintPending{false};
  ZControl* collapseRing = nullptr;
  int32_t layoutData = 0;
  ZPoint layoutRatio{100, 100};
  ZPoint layoutBorder;
  ZPoint effectiveBorder;
  ZControl* clientControl = nullptr;
  ZInlineArray<ZLayout*, 0> layouts;
  ZLayout* placingLayout = nullptr;
  uint8_t layoutPlacement = 1;
  ZRect pendingDirty;
  ZRect paintDirty;
  uint8_t pendingDirtyFlag = 0;
  uint8_t paintDirtyFlag = 0;
  // Window coordinates, right and bottom exclusive.
  ZRect nativeDirty;
  uint8_t nativeDirtyFlag = 0;
  ZString caption;
  ZContentRef* captionContent = nullptr;
  int32_t captionType = 0;
  int32_t controlType = 4;
  int32_t fontIndex = 0;
  uint8_t captionButtons = 0x1f;
  ZColor colorize{0x80, 0x80, 0x80, 0};
  ZInlineArray<ZSubControl*, 0> subControls;
  ZString helpText;
  // Left click, right click, middle click, left press, left, right and middle double click.
  ZEventT<ZControlMouseInfo> mouseEvents[7];
  ZEventT<ZControlEventInfo> changeEvent;
  ZEventT<ZControlEventInfo> stateLoadedEvent;
  ZEventT<ZControlEventInfo> hiddenEvent;
  ZEventT<ZControlEventInfo> destroyEvent;
  ZEventT<ZInputEventInfo> inputEvent;
  ZShortcutEvent shortcutEvent;
  ZControl* focusControl = nullptr;
  ZControl* focusPath = nullptr;
  ZControl* attachedLabel = nullptr;
  ZControl* hoverChild = nullptr;
  ZControl* captureChild = nullptr;
  int32_t modalResult = 0;
  ZControl* owner = nullptr;
  ZControlArray ownedWindows;
  uint8_t resizeBorderWidth = 24;
  uint8_t resizeEdges = 0;
  int32_t resizeRect[4] = {0, 0, 0, 0};

  // Indices into mouseEvents.
  enum : int32_t {
    kLeftClick = 0,
    kRightClick = 1,
    kMiddleClick = 2,
    kLeftPress = 3,
    kLeftDoubleClick = 4,
    kRightDoubleClick = 5,
    kMiddleDoubleClick = 6
  };

private:
  void DetachFromStyle();
  void ReleaseCaptureUp();
  void PostMouseEvent(int32_t which, const ZInputEvent& event);
  void DispatchFocusEvent(ZControl* target, int32_t kind);
  void DeliverLeaveEvent(int32_t kind);
  bool ShortcutMatches(const ZInputEvent& event, bool early, bool post);
  int32_t CommonTail(ZInputEvent& event, int32_t result);
  void RefreshAfterChange();
  bool IsOnFocusPath() const;
  void MoveFocusAway();
  void PlaceChildWindowPos();
  void LoadWindowPlacement(ZXMLNode& node);
};

// A global control pointer: while set, the window procedure passes the messages of every
// other toolkit window to the default handling (the documentation export sets it).
ZControl*& ExclusiveWindow();
