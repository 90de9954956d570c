/*
 * Implements the life cycle and tree structure of a control: construction with defaults,
 * destruction, moving to another parent, and walks for ids, tab order, window pointers and input
 * interest. A parent owns its children, and a deleted child takes itself out of the parent's list,
 * which the deletion loops depend on. Each control also points to its top-level window, which
 * holds shared state such as the focus. Code that removes a control therefore clears the pointers
 * to it in its parent and window, and code that moves one passes the new window down the whole
 * subtree.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZGuardReport.h"

#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/layout/ZLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZContentRef.h"

#include <algorithm>

namespace {

// The flag bytes after a reset (byte 11 only its low six bits).
constexpr uint8_t kResetBytes[11] = {0x0e, 0x12, 0xc0, 0xc0, 0x01, 0x23, 0x6a, 0x01, 0x03, 0xf8, 0x51};

// Null while there is no GUI singleton, so callers test the result before using it.
ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

} // namespace

ZControl*& ExclusiveWindow() {
  static ZControl* exclusive = nullptr;
  return exclusive;
}

// There are three cases. Without a parent the control is its own window and has no module. Under
// the root placeholder it is also its own window, but takes the module and colour and is not
// listed as a child. Under any other parent it is appended to the children, and that parent
// deletes it.
ZControl::ZControl(ZControl* parentControl, const ZString& controlId) {
  InitDefaults();
  id = controlId;
  if (!parentControl) {
    // A bare control (the module's root): its own window, listed nowhere.
    window = this;
    return;
  }
  module = parentControl->module;
  if (parentControl->IsRootPlaceholder()) {
    window = this;
  } else {
    parent = parentControl;
    window = parentControl->window;
    parentControl->children.Append(this);
  }
  colorize = parentControl->colorize;
  pos = ZPoint();
  size = ZPoint();
}

void ZControl::InitDefaults() {
  id = ZString("IDNotDefined");
  for (int i = 0; i < 11; ++i) stateFlags[i] = kResetBytes[i];
  // The top bit of byte 11 survives the reset: 0x80 becomes 0xCF, while 0x00 becomes 0x4F.
  stateFlags[11] = uint8_t((stateFlags[11] & 0x80) | 0x4F);
  sortKey = 0;
  pos = size = minClientSize = collapsedSize = scrollOffset = windowPos = ZPoint();
  layoutData = 0;
  layoutBorder = effectiveBorder = ZPoint();
  minSize = ZPoint();
  maxSize = ZPoint(kNoLimit, kNoLimit);
  layoutRatio = ZPoint(100, 100);
  layoutPlacement = 1;
  plasticRatio = 1.0f;
  // Points to the control's own byte until a shared one is set, so the collapsed state can be read
  // through the pointer.
  collapsed = &ownCollapsed;
  ownCollapsed = 0;
  collapseLinked = 1;
  pendingDirty = paintDirty = nativeDirty = ZRect();
  pendingDirtyFlag = paintDirtyFlag = nativeDirtyFlag = 0;
  captionType = 0;
  controlType = 4;
  fontIndex = 0;
  colorize = ZColor(0x80, 0x80, 0x80, 0);
  captionButtons = 0x1f;
  focusControl = focusPath = hoverChild = captureChild = nullptr;
  modalResult = 0;
  resizeBorderWidth = 24;
  resizeEdges = 0;
  for (int32_t& v : resizeRect) v = 0;
}

// The order matters: subscribers and children are told while the tree is still whole, layouts go
// before the children, and the native window is destroyed only after the control has left its
// parent. The root placeholder skips all but the final member clean-up.
ZControl::~ZControl() {
  if (!IsRootPlaceholder()) {
    // 1-2. The window's layout stops while the tree shrinks; subscribers hear of the end.
    bool windowReady = window && window->HasFlag(kFlagLayoutReady);
    // Kept off until the end and then put back to the value found here. In nested deletions the
    // inner controls find it off and leave it off, so only the outermost one turns it on again.
    if (window) window->SetFlag(kFlagLayoutReady, false);
    ZGuardVoid("ZControl::~ZControl", [&] { destroyEvent.ExecuteImmediately({nullptr, this, 0}); });
    // 3.
    if (repaintPending.load(std::memory_order_relaxed))
      if (ZWindows* gui = ZWindows::Get()) gui->RemoveDeferredRepaint(this);
    // 4.
    for (ZControl* child : children) child->ParentDestroying();
    // 5.
    if (window && window != this && window->focusControl == this) window->focusControl = nullptr;
    focusControl = focusPath = hoverChild = captureChild = nullptr;
    focusNext = focusPrev = nullptr;
    scrollOffset = ZPoint();
    dialogFields.Clear();
    delete captionContent;
    captionContent = nullptr;
    // 6.
    ZWindowSystem* service = Service();
    if (IsWindow() && HasNativeWindow() && service && service->IsVisible(this)) HideWindow();
    // 7.
    if (placingLayout) {
      // A control placed by a layout is reported to that layout; otherwise the parent's client
      // pointer is the link to cut.
      placingLayout->ControlDestroyed(this);
    } else if (parent && parent->clientControl == this) {
      parent->clientControl = nullptr;
      SetFlag(kFlagIsClientControl, false);
    }
    // 8.
    DeleteLayouts();
    DetachFromStyle();
    for (ZSubControl* item : subControls) delete item;
    subControls.Clear();
    // 9.
    while (!children.IsEmpty()) delete children[0];
    // 10.
    if (parent) {
      // This removal is what ends the parent's own loop, which deletes its child at index 0 until
      // the list is empty.
      for (int32_t i = 0; i < parent->children.Count(); ++i) {
        if (parent->children[i] == this) {
          parent->children.RemoveAt(i);
          break;
        }
      }
      if (parent->hoverChild == this) parent->hoverChild = nullptr;
      if (parent->captureChild == this) parent->captureChild = nullptr;
      if (parent->focusPath == this) parent->focusPath = nullptr;
      if (parent->clientControl == this) parent->clientControl = nullptr;
    }
    // 11.
    if (IsWindow() && HasNativeWindow()) {
      SetFlag(kFlagNativeWindow, false);
      if (ZWindows* gui = ZWindows::Get()) gui->RemoveWindow(this);
      if (owner) {
        ZControlArray& list = owner->ownedWindows;
        for (int32_t i = 0; i < list.Count(); ++i)
          if (list[i] == this) {
            list.RemoveAt(i);
            break;
          }
      }
      if (service) service->DestroyWindow(this);
    }
    // 12.
    if (IsWindow()) {
      SetFlag(kFlagAutoSaveState, false);
      while (!ownedWindows.IsEmpty()) {
        ZControl* owned = ownedWindows[ownedWindows.Count() - 1];
        // Taken off the list and detached from its owner before closing, so the closing window no
        // longer refers to this half-destroyed one.
        ownedWindows.RemoveAt(ownedWindows.Count() - 1);
        owned->owner = nullptr;
        owned->CloseWindow();
      }
      // Also reached by windows that never had a native window, which the block above skips.
      if (ZWindows* gui = ZWindows::Get()) gui->RemoveWindow(this);
    }
    if (window && window != this) window->SetFlag(kFlagLayoutReady, windowReady);
  }
  // 13. Members.
  ownedWindows.Clear();
  layouts.Clear();
  dialogFields.Clear();
  children.Clear();
  delete paintDispatcher;
  paintDispatcher = nullptr;
  attachedData.Clear();
}

ZNativeWindow* ZControl::GetNativeRecord() const {
  return window ? static_cast<ZNativeWindow*>(window->attachedData.Find(kNativeWindowTag)) : nullptr;
}

int32_t ZControl::GetWidth() const { return IsCollapsed() ? std::max(size.x, collapsedSize.x) : size.x; }

int32_t ZControl::GetHeight() const { return IsCollapsed() ? collapsedSize.y : size.y; }

bool ZControl::IsShown() const { return GetWidth() > 0 && GetHeight() > 0 && IsReallyVisible(); }

ZString ZControl::GetIdPath(int32_t start) const {
  // Collected from the control outwards, then read backwards so that the outermost id comes first.
  // Ids "Main", "" and "Knob" give "Main_Knob" from 0 and "in_ob" from 2.
  ZInlineArray<const ZControl*, 16> chain;
  for (const ZControl* c = this; c; c = c->parent) chain.Append(c);
  ZString path;
  bool first = true;
  for (int32_t i = chain.Count() - 1; i >= 0; --i) {
    const ZString& part = chain[i]->id;
    if (part.IsEmpty()) continue;
    if (!first) path.Append("_");
    first = false;
    if (start <= 0)
      path.Append(part);
    else if (start < part.GetLength())
      path.Append(part.Mid(start, part.GetLength() - start));
  }
  return path;
}

void ZControl::SortChildren() {
  // Being stable, the sort keeps children with equal keys in the order they were added.
  std::stable_sort(children.begin(), children.end(),
                   [](const ZControl* a, const ZControl* b) { return a->sortKey < b->sortKey; });
}

void ZControl::BuildFocusRing() {
  ZControl* previous = this;
  // Iterative pre-order walk; the ring closes back to this control.
  ZInlineArray<ZControl*, 32> stack;
  // Pushed in reverse so that the first child is popped first. With children A (holding A1) and B
  // the ring is this, A, A1, B and back to this; a control without children links to itself.
  for (int32_t i = children.Count() - 1; i >= 0; --i) stack.Append(children[i]);
  while (!stack.IsEmpty()) {
    ZControl* c = stack[stack.Count() - 1];
    stack.RemoveAt(stack.Count() - 1);
    previous->focusNext = c;
    c->focusPrev = previous;
    previous = c;
    for (int32_t i = c->children.Count() - 1; i >= 0; --i) stack.Append(c->children[i]);
  }
  previous->focusNext = this;
  focusPrev = previous;
}

void ZControl::PropagateWindow() {
  for (ZControl* child : children) {
    child->window = window;
    child->PropagateWindow();
  }
}

bool ZControl::PropagateAcceptFiles() {
  bool any = false;
  for (ZControl* child : children) {
    if (child->HasFlag(kFlagAcceptsFiles)) any = true;
    // Called for each child even after a hit, since the walk must not stop early. The window's
    // flag is only ever set here, never cleared.
    if (child->PropagateAcceptFiles()) any = true;
  }
  if (any && window) window->SetFlag(kFlagAcceptsFiles, true);
  return any;
}

int32_t ZControl::CountDescendants() const {
  int32_t n = 0;
  for (const ZControl* child : children) n += 1 + child->CountDescendants();
  return n;
}

void ZControl::ReleaseCaptureUp() {
  ZControl* top = this;
  for (ZControl* c = this; c; c = c->parent) {
    // Each ancestor's capture link is cleared up to the topmost control, which is the one that may
    // hold the native capture.
    c->captureChild = nullptr;
    top = c;
  }
  if (top->HasNativeWindow())
    if (ZWindowSystem* service = Service()) service->SetCapture(top, false);
}

void ZControl::DetachFromStyle() {
  if (!HasFlag(kFlagAttachedToStyle)) return;
  // Cleared before the release calls, so a second call returns at once and the control is released
  // only once.
  SetFlag(kFlagAttachedToStyle, false);
  if (window && window->paintDispatcher) window->paintDispatcher->ControlReleased(this);
  if (ZStyle* style = GetStyle()) style->GetWindowStyle(window)->ReleaseControl(this);
}

// A negative start counts as 0, and only 0 also detaches this control from its style. The window's
// focus is dropped in any case; the result tells whether it was inside a deleted child.
bool ZControl::DestroyChildren(int32_t start) {
  start = std::max(start, 0);
  // 1.
  if (!IsWindow() && captureChild) ReleaseCaptureUp();
  // 2.
  if (clientControl) {
    clientControl->SetFlag(kFlagIsClientControl, false);
    clientControl = nullptr;
  }
  DeleteLayouts();
  // 3.
  if (start == 0) DetachFromStyle();
  // 4.
  bool hadFocus = false;
  // The focus as it stood on entry: the children's own clean-up clears the window's.
  ZControl* focused = window ? window->focusControl : nullptr;
  int32_t index = start;
  while (children.Count() > index) {
    ZControl* child = children[index];
    if (start > 0 && child->HasFlag(kFlagSurvivesDestroyChildren)) {
      // The index moves only past survivors. A deleted child removes itself from the list, so the
      // next one slides into the same index.
      ++index;
      continue;
    }
    // Walks up from the focused control to see whether it lies in this child. After a hit the walk
    // is not repeated, because the focused control is deleted along with the child.
    for (ZControl* c = focused; c && !hadFocus; c = c->parent) hadFocus = c == child;
    child->DestroyChildren(0);
    delete child;
  }
  // 5.
  if (window) window->focusControl = nullptr;
  focusNext = focusPrev = nullptr;
  scrollOffset = ZPoint();
  hoverChild = captureChild = focusControl = focusPath = nullptr;
  dialogFields.Clear();
  return hadFocus;
}

// Links to the old parent are cut while parent still names it, and the subtree gets its new window
// only after the switch. With a null parent the control becomes its own window and keeps its
// module.
void ZControl::SetParent(ZControl* newParent) {
  // 1.
  if (newParent == parent) return;
  // 2.
  if (placingLayout) {
    placingLayout->ControlDestroyed(this);
  } else if (parent && parent->clientControl == this) {
    SetFlag(kFlagIsClientControl, false);
    parent->clientControl = nullptr;
  }
  // 3.
  DetachStyle();
  // 4.
  if (parent) {
    for (int32_t i = 0; i < parent->children.Count(); ++i)
      if (parent->children[i] == this) {
        parent->children.RemoveAt(i);
        break;
      }
    // All ancestors are checked, not just the parent, so that no hover, capture or focus link to
    // this control remains above it.
    for (ZControl* c = parent; c; c = c->parent) {
      if (c->hoverChild == this) c->hoverChild = nullptr;
      if (c->captureChild == this) c->captureChild = nullptr;
      if (c->focusPath == this) c->focusPath = nullptr;
    }
  }
  // 5.
  parent = newParent;
  if (newParent) {
    window = newParent->window;
    module = newParent->module;
    newParent->children.Append(this);
  } else {
    window = this;
  }
  // 6.
  PropagateWindow();
  // 7.
  ZControl* w = window;
  // Applies to the window the control now belongs to, which starts again without focus, hover or
  // capture.
  w->focusControl = w->focusPath = w->hoverChild = w->captureChild = nullptr;
  w->focusNext = w->focusPrev = nullptr;
  w->scrollOffset = ZPoint();
  w->dialogFields.Clear();
  // 8.
  w->PropagateAcceptFiles();
}

void ZControl::DeleteLayouts() {
  while (!layouts.IsEmpty()) {
    ZLayout* layout = layouts[layouts.Count() - 1];
    // Taken off the list before it is deleted, so the list never holds a dead layout.
    layouts.RemoveAt(layouts.Count() - 1);
    delete layout;
  }
  layouts.Clear();
}

// Takes ownership: the destructor deletes the items. Null is ignored.
void ZControl::AddSubControl(ZSubControl* item) {
  if (!item) return;
  subControls.Append(item);
  item->owner = this;
  // While its top byte is 0 the item takes the owner's colorize value.
  if (!item->HasOwnColorize()) item->colorize = colorize;
}

// The base has no answer and throws, so a class whose plastic size is asked for must override
// this.
int32_t ZControl::ComputePlasticSize(int32_t, int32_t) {
  throw ZException("Service \"compute plastic control size\" is not implemented.", ZException::kNotImplemented);
}

void ZControl::GetInputInterest(uint8_t& interest) const {
  interest = 0;
  if (clientControl && clientControl->IsVisible()) {
    clientControl->GetInputInterest(interest);
    // 3 means both bits are set, so the other children could add nothing.
    if (interest == 3) return;
  }
  for (ZControl* child : children) {
    if (child == clientControl || !child->IsVisible()) continue;
    // A separate variable is needed because the call starts by setting its argument to 0, which
    // would wipe the bits gathered so far. A client answer of 1 and a child's 2 combine to 3.
    uint8_t answer = 0;
    child->GetInputInterest(answer);
    interest = uint8_t(interest | answer);
  }
}
