/*
 * Carries a host's view calls to the plug-in's editor window, and the editor's own size requests
 * back to the host's frame. Window sizes pass through BoundSize on their way in either direction,
 * and rect_ keeps the last rectangle exchanged with the host. Two flags stop resize loops:
 * applyingHostSize_ marks a size being settled with the host, while the adapter's flag marks an
 * attach or an editor request under way. A successful attach also links the frame's run loop if it
 * offers one; Detach, shared by removed and the destructor, undoes both.
 */
#include "library/vst3/ZVST3EditorView.h"

#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3Guard.h"
#include "library/vst3/ZVST3RunLoopLink.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/editor/ZPluginEditorWindow.h"
#include "plugin/editor/ZVSTKeyTranslation.h"
#include "plugin/parameters/ZParameter.h"

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace vst3;

namespace {

// The adapter's resize-in-progress word, taken when free (never waited for).
class ZResizeGuard {
public:
  explicit ZResizeGuard(std::atomic<int32_t>& flag) : flag_(flag) {
    int32_t idle = 0;
    // The exchange succeeds only from 0, so of two overlapping guards on one flag just the first
    // gets taken_ set.
    taken_ = flag_.compare_exchange_strong(idle, 1);
  }
  ~ZResizeGuard() {
    // A guard that did not take the flag must leave it alone, or an inner guard would end the
    // outer one's protection early.
    if (taken_) flag_.store(0);
  }
  bool Taken() const { return taken_; }

private:
  std::atomic<int32_t>& flag_;
  bool taken_;
};

bool IsX11Type(FIDString type) { return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0; }

} // namespace

// The host's view calls hold the window lock: they never run beside a round of the
// plug-in's message thread, which drives the GUI while no host loop does.

ZVST3EditorView::ZVST3EditorView(ZAudioPluginVST3Adapter* adapter) : adapter_(adapter) {
  if (adapter_) adapter_->addRef();
}

ZVST3EditorView::~ZVST3EditorView() {
  // A host that releases an attached view still gets its window and timers back.
  ZVST3Guard("ZVST3EditorView::~ZVST3EditorView", [&] {
    // The destructor may run without a preceding removed(), so it takes the lock itself before
    // touching the window.
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (isAttached()) Detach();
  });
  if (adapter_) {
    // ViewGone comes before release: the release may drop the last reference, after which the
    // adapter must not be called.
    adapter_->ViewGone(this);
    adapter_->release();
  }
}

tresult ZVST3EditorView::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IParameterFinder>(this, iid, obj)) return kResultOk;
  if (QueryAs<IPlugViewContentScaleSupport>(this, iid, obj)) return kResultOk;
  return CPluginView::queryInterface(iid, obj);
}

ZAudioPlugin* ZVST3EditorView::Plugin() const { return adapter_ ? adapter_->GetAudioPlugin() : nullptr; }

// Builds the editor on demand and returns its window, or null when there is no plug-in, no editor
// or the creation fails. Callers that must not create an editor as a side effect, such as the key
// handlers, ask the plug-in for its window directly instead.
ZPluginEditorWindow* ZVST3EditorView::EnsureEditor() {
  ZAudioPlugin* plugin = Plugin();
  if (!plugin || !plugin->HasEditor() || !plugin->CreateEditor()) return nullptr;
  return plugin->GetEditorWindow();
}

tresult ZVST3EditorView::isPlatformTypeSupported(FIDString type) {
  return IsX11Type(type) ? kResultTrue : kResultFalse;
}

tresult ZVST3EditorView::attached(void* parent, FIDString type) {
  return ZVST3Guard("ZVST3EditorView::attached", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (!IsX11Type(type) || !parent || isAttached()) return kResultFalse;
    const uint64_t host = uint64_t(reinterpret_cast<uintptr_t>(parent));
    // The parent is checked before EnsureEditor, so a bad window id does not cause an editor to be
    // built.
    if (!ZX11Display::IsAvailable() || !ZX11Window::Exists(host)) return kResultFalse;
    ZPluginEditorWindow* window = EnsureEditor();
    if (!window) return kResultFalse;
    ZAudioPlugin* plugin = Plugin();
    // The window's own size reports while it is embedded are no requests of the editor.
    ZResizeGuard guard(adapter_->AdapterFlag());
    // Drops an error left over from earlier X11 work; otherwise the check after Sync would blame
    // this attach for it.
    ZX11Display::TakeLastError();
    plugin->RealizeEditorWindow(false);
    window->SetParentWindow(host, 0);
    plugin->SetEditorOpen(true);
    plugin->ResizeEditor(true);
    // X11 reports request errors asynchronously. The sync makes the server process the embedding
    // requests first, so that a failure among them is visible to the next line.
    ZX11Display::Sync();
    if (ZX11Display::TakeLastError() != 0 || !window->HasNativeWindow()) {
      // The parent vanished meanwhile: nothing stays behind.
      plugin->SetEditorOpen(false);
      return kResultFalse;
    }
    rect_ = ViewRect{0, 0, window->GetWidth(), window->GetHeight()};
    // The base class is told only after the embedding has succeeded, so the failure paths above
    // have no attached state to undo there.
    CPluginView::attached(parent, type);
    IRunLoop* runLoop = nullptr;
    // The run loop is optional: without a frame, or with one that does not offer the interface,
    // the attach still succeeds and runLoopLink_ stays null.
    if (plugFrame_ && plugFrame_->queryInterface(IRunLoop::iid.Data(), reinterpret_cast<void**>(&runLoop)) == kResultOk &&
        runLoop) {
      runLoopLink_ = new ZVST3RunLoopLink(runLoop);
      // Gives back the reference queryInterface returned, after the link has been built from the
      // pointer.
      runLoop->release();
      ZPlatformRunLoop::AttachHost(runLoopLink_);
    }
    return kResultOk;
  });
}

// Expects the window lock to be held and the view to be attached. The link is taken out of the
// platform run loop before it is stopped and released, so the loop does not keep a pointer to a
// dead link. The base class is told last.
void ZVST3EditorView::Detach() {
  if (runLoopLink_) {
    ZPlatformRunLoop::DetachHost(runLoopLink_);
    runLoopLink_->Stop();
    runLoopLink_->release();
    runLoopLink_ = nullptr;
  }
  if (ZAudioPlugin* plugin = Plugin()) plugin->SetEditorOpen(false);
  CPluginView::removed();
}

tresult ZVST3EditorView::removed() {
  return ZVST3Guard("ZVST3EditorView::removed", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (!isAttached()) return kResultFalse;
    Detach();
    return kResultOk;
  });
}

tresult ZVST3EditorView::onKeyDown(char16 key, int16 keyCode, int16) {
  return ZVST3Guard("ZVST3EditorView::onKeyDown", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    ZAudioPlugin* plugin = Plugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    // The code is narrowed to uint8_t below; without the range check 256 would arrive as key 0.
    if (!window || keyCode < 0 || keyCode > 255) return kResultFalse;
    return ProcessVSTKeyDown(int32_t(key), uint8_t(keyCode), window, true) ? kResultOk : kResultFalse;
  });
}

tresult ZVST3EditorView::onKeyUp(char16 key, int16 keyCode, int16) {
  return ZVST3Guard("ZVST3EditorView::onKeyUp", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    ZAudioPlugin* plugin = Plugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    if (!window || keyCode < 0 || keyCode > 255) return kResultFalse;
    return ProcessVSTKeyDown(int32_t(key), uint8_t(keyCode), window, false) ? kResultOk : kResultFalse;
  });
}

tresult ZVST3EditorView::getSize(ViewRect* size) {
  return ZVST3Guard("ZVST3EditorView::getSize", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (!size) return kInvalidArgument;
    ZPluginEditorWindow* window = EnsureEditor();
    if (!window) return kResultFalse;
    // A sliver is no editor side: hosts would make a window of it.
    const int32_t width = window->GetWidth() > 4 ? std::min(window->GetWidth(), kMaxSide) : 0;
    const int32_t height = window->GetHeight() > 4 ? std::min(window->GetHeight(), kMaxSide) : 0;
    // A side of 4 pixels or less is reported as 0 and one above kMaxSide as kMaxSide: a 3 by 20000
    // window gives 0 by 16384, still with kResultOk. The stored origin goes back to 0, 0.
    rect_ = ViewRect{0, 0, width, height};
    *size = rect_;
    return kResultOk;
  });
}

bool ZVST3EditorView::BoundSize(int32_t& width, int32_t& height, Constraint constraint) {
  if (width <= 0 || height <= 0) return false;
  int32_t minWidth = 1, minHeight = 1;
  ZAudioPlugin* plugin = Plugin();
  ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
  if (window) {
    // Starting from 1 means a zero or negative minimum in the window cannot let an empty side
    // through.
    minWidth = std::max(minWidth, window->minSize.x);
    minHeight = std::max(minHeight, window->minSize.y);
  }
  // std::clamp needs its lower bound not to exceed the upper, hence the min around the editor's
  // minimum. With a minimum of 400 by 300, a request for 200 by 20000 becomes 400 by 16384.
  width = std::clamp(width, std::min(minWidth, kMaxSide), kMaxSide);
  height = std::clamp(height, std::min(minHeight, kMaxSide), kMaxSide);
  if (!window || constraint == Constraint::kNone) return true;
  if (constraint == Constraint::kConstrain)
    window->ConstrainWindowSize(width, height);
  else
    window->FitWindowSize(width, height);
  // The window's constraint may have moved the sides out of range again. The lower bound is now 1,
  // not the minimum, so a constrained size below the minimum is left as it is.
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  return true;
}

tresult ZVST3EditorView::onSize(ViewRect* newSize) {
  return ZVST3Guard("ZVST3EditorView::onSize", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (!newSize) return kInvalidArgument;
    // The subtraction is done in 64 bits because host coordinates can overflow 32: right
    // 2147483647 with left -1 is 2147483648 wide, which is then cut to kMaxSide.
    int64_t w64 = int64_t(newSize->right) - newSize->left;
    int64_t h64 = int64_t(newSize->bottom) - newSize->top;
    if (w64 <= 0 || h64 <= 0) return kResultFalse;
    int32_t width = int32_t(std::min<int64_t>(w64, kMaxSide));
    int32_t height = int32_t(std::min<int64_t>(h64, kMaxSide));
    ZPluginEditorWindow* window = EnsureEditor();
    if (!window || !BoundSize(width, height, Constraint::kFitInside)) return kResultFalse;
    // While this is set, a RequestSize caused by SetSize returns true at once and does not go back
    // to the frame.
    applyingHostSize_ = true;
    // Clears the flag on scope exit, so an exception from SetSize cannot leave it set and silence
    // later editor requests.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{applyingHostSize_};
    window->SetSize(width, height);
    // Keeps the host's origin but the window's real size. If the host gives 10, 20, 810, 620 and
    // the window settles at 800 by 500, rect_ becomes 10, 20, 810, 520.
    rect_ = ViewRect{newSize->left, newSize->top, newSize->left + window->GetWidth(), newSize->top + window->GetHeight()};
    return kResultOk;
  });
}

tresult ZVST3EditorView::canResize() {
  return ZVST3Guard("ZVST3EditorView::canResize", tresult(kResultFalse), [&]() -> tresult {
    ZAudioPlugin* plugin = Plugin();
    return plugin && plugin->HasEditor() && plugin->IsEditorResizable() ? kResultTrue : kResultFalse;
  });
}

tresult ZVST3EditorView::checkSizeConstraint(ViewRect* rect) {
  return ZVST3Guard("ZVST3EditorView::checkSizeConstraint", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (!rect) return kInvalidArgument;
    int64_t w64 = int64_t(rect->right) - rect->left;
    int64_t h64 = int64_t(rect->bottom) - rect->top;
    if (w64 <= 0 || h64 <= 0) return kResultFalse;
    int32_t width = int32_t(std::min<int64_t>(w64, kMaxSide));
    int32_t height = int32_t(std::min<int64_t>(h64, kMaxSide));
    // The editor is built if needed, because its minimum and constraint decide the answer; the
    // window itself is not resized here.
    if (!EnsureEditor() || !BoundSize(width, height, Constraint::kConstrain)) return kResultFalse;
    // The top left corner stays fixed and the far edges move. With a 400 by 300 minimum and no
    // further constraint, 10, 20, 210, 120 becomes 10, 20, 410, 320.
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return kResultTrue;
  });
}

tresult ZVST3EditorView::findParameter(int32 xPos, int32 yPos, ParamID& resultTag) {
  return ZVST3Guard("ZVST3EditorView::findParameter", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    ZAudioPlugin* plugin = Plugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    if (!window || xPos < 0 || yPos < 0 || xPos >= window->GetWidth() || yPos >= window->GetHeight())
      return kResultFalse;
    // The control under the pointer names its own parameter: any control attached to one
    // answers, not only the one attached last.
    ZControl* control = window->FindDeepestChildAt(ZPoint(xPos, yPos), false);
    ZParameter* parameter = ZControl::GetAttachedParameter(control);
    if (!parameter) return kResultFalse;
    const int32_t index = plugin->GetParameterIndexOf(parameter);
    // A parameter outside the range published to the host has no valid id there, so it counts as
    // not found and resultTag is left untouched.
    if (index >= 0 && index < plugin->GetHostParameterCount()) {
      resultTag = ParamID(index);
      return kResultOk;
    }
    return kResultFalse;
  });
}

tresult ZVST3EditorView::setContentScaleFactor(ScaleFactor factor) {
  return ZVST3Guard("ZVST3EditorView::setContentScaleFactor", tresult(kResultFalse), [&]() -> tresult {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(factor >= 0.5f && factor <= 4.0f)) return kResultFalse;
    // The factor is stored before the window and frame are looked up, so GetContentScale reports
    // it even when the call then returns kResultFalse.
    contentScale_ = factor;
    ZAudioPlugin* plugin = Plugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    if (!window || !plugFrame_) return kResultFalse;
    // The window system owns the scale (the screen's DPI rules); the host's factor only
    // prompts a refresh, and the host learns the size that follows from it.
    if (ZWindows* windows = ZWindows::Get())
      if (ZWindowSystem* system = windows->GetWindowSystem()) system->UpdateScale(window);
    ViewRect wanted{0, 0, window->GetWidth(), window->GetHeight()};
    applyingHostSize_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{applyingHostSize_};
    // rect_ follows only if the frame accepts; a refusal leaves the old rectangle, and the factor
    // still counts as taken.
    if (plugFrame_->resizeView(this, &wanted) == kResultOk) rect_ = wanted;
    return kResultOk;
  });
}

bool ZVST3EditorView::RequestSize(int32_t width, int32_t height) {
  return ZVST3Guard("ZVST3EditorView::RequestSize", false, [&] {
    if (applyingHostSize_) return true;
    // Uses the default kNone, so the minimum and kMaxSide apply here but not the window's own
    // constraint.
    if (!plugFrame_ || !BoundSize(width, height)) return false;
    // An attach or another request under way: refused, not queued.
    ZResizeGuard guard(adapter_->AdapterFlag());
    if (!guard.Taken()) return false;
    ViewRect wanted{rect_.left, rect_.top, rect_.left + width, rect_.top + height};
    if (plugFrame_->resizeView(this, &wanted) == kResultOk) {
      rect_ = wanted;
      return true;
    }
    // Refused: the editor goes back to the size the host knows.
    ZAudioPlugin* plugin = Plugin();
    // Before a size has been exchanged with the host rect_ is empty, and there is nothing to go
    // back to.
    if (ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr)
      if (rect_.getWidth() > 0 && rect_.getHeight() > 0) {
        // Marks the way back as a host size, so a request triggered by this SetSize ends at the
        // first check above and does not ask the frame again.
        applyingHostSize_ = true;
        window->SetSize(rect_.getWidth(), rect_.getHeight());
        applyingHostSize_ = false;
      }
    return false;
  });
}
