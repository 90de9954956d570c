/*
 * Connects one editor view to its plug-in through the adapter and moves the editor in and out of
 * the host's X11 window. The adapter is set once, on the first successful CreateViewContents, and
 * the other hooks do nothing without it. The embedded flag is raised only after the X server has
 * accepted the new parent, so a failed attempt can be repeated. Plug-in and window calls run under
 * the window lock. The adapter is borrowed and must outlive an attached view, while the module
 * reference is owned.
 */
#include "library/aax/ZAAXGUI.h"

#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/module/ZModule.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11Window.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/editor/ZPluginEditorWindow.h"

ZAAXGUI::ZAAXGUI(ZModule* module) : module_(module) {}

ZAAXGUI::~ZAAXGUI() {
  ZGuardReportVoid("ZAAXGUI::~ZAAXGUI", [&] {
    ZScopedLock gui(ZGUIEventPump::WindowLock());
    if (!adapter_) return;
    // Another view may have taken the link since, and its entry must stay.
    if (adapter_->GetView() == this) adapter_->SetView(nullptr);
    // A view that never got its contents leaves the plug-in alone.
    if (ZAudioPlugin* plugin = adapter_->GetAudioPlugin()) plugin->DestroyPluginWindow();
  });
  // Comes after the window lock is released: the last release joins the message thread, which may
  // itself be waiting for that lock.
  ZModuleDecRef(module_);
}

void ZAAXGUI::CreateViewContents() {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZGuardReportVoid("ZAAXGUI::CreateViewContents", [&] {
    if (adapter_) return;
    auto* adapter = dynamic_cast<ZAudioPluginAAXAdapter*>(GetEffectParameters());
    if (!adapter) return;
    adapter_ = adapter;
    adapter_->SetView(this);
    if (ZAudioPlugin* plugin = adapter_->GetAudioPlugin()) plugin->CreateEditor();
  });
}

void ZAAXGUI::CreateViewContainer() {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZGuardReportVoid("ZAAXGUI::CreateViewContainer", [&] {
    // Takes the window lock again on the same thread, so the lock must be re-entrant.
    CreateViewContents();
    void* handle = GetViewContainerPtr();
    if (!adapter_ || embedded_ || !handle || GetViewContainerType() != AAX_eViewContainer_Type_HWND) return;
    ZAudioPlugin* plugin = adapter_->GetAudioPlugin();
    if (!plugin || !plugin->CreateEditor()) return;
    ZPluginEditorWindow* window = plugin->GetEditorWindow();
    const uint64_t host = uint64_t(reinterpret_cast<uintptr_t>(handle));
    // A window id that does not exist is refused before the server would fail on it.
    if (!ZX11Display::IsAvailable() || !ZX11Window::Exists(host)) return;
    // Discards older errors. Sync below then waits for the server's answers, so an error found
    // afterwards belongs to this embedding.
    ZX11Display::TakeLastError();
    plugin->RealizeEditorWindow(false);
    window->SetParentWindow(host, 0);
    plugin->SetEditorOpen(true);
    ZX11Display::Sync();
    if (ZX11Display::TakeLastError() != 0 || !window->HasNativeWindow()) {
      plugin->SetEditorOpen(false);
      return;
    }
    embedded_ = true;
  });
}

void ZAAXGUI::DeleteViewContainer() {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZGuardReportVoid("ZAAXGUI::DeleteViewContainer", [&] {
    if (!adapter_ || !embedded_) return;
    // Cleared first, so the flag is down even if closing the editor throws.
    embedded_ = false;
    ZAudioPlugin* plugin = adapter_->GetAudioPlugin();
    if (plugin && plugin->GetEditorWindow()) plugin->SetEditorOpen(false);
  });
}

AAX_Result ZAAXGUI::GetViewSize(AAX_Point* size) const {
  if (!adapter_ || !size) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZAudioPlugin* plugin = adapter_->GetAudioPlugin();
  ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
  if (!window) return AAX_ERROR_NULL_OBJECT;
  size->vert = float(window->GetHeight());
  size->horz = float(window->GetWidth());
  return AAX_SUCCESS;
}
