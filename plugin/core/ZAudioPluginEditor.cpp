// The plug-in side of the editor's life: creating, sizing, realising, opening, closing
// and tearing down the editor root window, and the editor operations of the plug-in
// object that act only while the editor is open.

#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/editor/ZEditorDialogs.h"
#include "plugin/editor/ZPluginEditorWindow.h"
#include "plugin/editor/ZPresetBrowserWindow.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/parameters/ZGUIValueKinds.h"
#include "library/core/module/ZWarningMessage.h"
#include "library/presets/ZColorPresetManagerHost.h"
#include "library/gui/editors/ZStepSequence.h"
#include "library/presets/ZEnvelopePresetManagerHost.h"
#include "library/presets/ZStepSequencePresets.h"

#include <algorithm>
#include <cmath>

ZWindowsModule* ZAudioPlugin::GetWindowsModule() const {
  const ZAudioPlugin* top = this;
  while (top->parent_) {
    if (top->windowsModule_) return top->windowsModule_;
    top = top->parent_;
  }
  if (top->windowsModule_) return top->windowsModule_;
  ZAudioPluginInterface* host = top->GetHostInterface();
  return host ? dynamic_cast<ZWindowsModule*>(host->GetModule()) : nullptr;
}

ZPluginEditorWindow* ZAudioPlugin::CreateEditorWindow(ZControl* parent, const ZString& id) {
  return new ZPluginEditorWindow(parent, id, this);
}

bool ZAudioPlugin::EditorShowing() {
  return (editorWindow_ || modulationPanel_) && GetSharedContext().editorOpen.load(std::memory_order_acquire);
}

bool ZAudioPlugin::CreateEditor() {
  if (editorWindow_) return true;
  const bool built = ZGuard("ZAudioPlugin::CreateEditor", false, [&] {
    if (!HasEditor()) return false;
    // The envelope windows of every editor get their presets from the preset manager.
    static ZEnvelopePresetManagerHost envelopePresets;
    ZEnvelopePresetHost::Install(&envelopePresets);
    // So do the colour editors of the style settings.
    static ZColorPresetManagerHost colorPresets;
    ZColorPresetHost::Install(&colorPresets);
    ZStepSequence::InstallPresetBar(&ZStepSequencePresets::Build);
    // Typed values of GUI descriptions and the step editor's knobs come from this layer.
    ZGUIValueKinds::Install();
    ZWindowsModule* module = GetWindowsModule();
    ZControl* root = module ? module->GetRootControl() : nullptr;
    editorWindow_ = CreateEditorWindow(root, GetNameField(0));
    if (!editorWindow_) return false;
    // From here on the editor's questions are real windows; DestroyPluginWindow ends that.
    ZEditorDialogs::EditorCreated();
    FinishEditorWindow();
    ResizeEditor(true);
    return true;
  });
  // A half-built window would answer the next call as if it were complete.
  if (!built && editorWindow_) DestroyPluginWindow();
  return built;
}

void ZAudioPlugin::FinishEditorWindow() {
  ZScopedLock hold(CaptureLock());
  ZPluginEditorWindow* w = editorWindow_;
  if (!w) return;
  // The host keeps the editor's place and size; Escape belongs to the host.
  w->SetFlag(kFlagAutoSaveState, false);
  w->SetFlag(kFlagSaveWindowPos, false);
  w->SetFlag(kFlagCloseOnEscape, false);
  w->captionButtons = 0x08;
  w->SetFocus();
  ZWindowsModule* module = GetWindowsModule();
  if (!parent_ && module && module->screenFitOption) {
    module->screenFitRequest = 1;
    if (ZPluginProcessFlags::Get().allowStyleChangeToFit.load(std::memory_order_relaxed) != 0)
      module->EnsureWindowFitsTheScreen(w, true, 0, 50);
  }
  w->BuildFocusRing();
  w->Refresh();
}

void ZAudioPlugin::ResizeEditor(bool keepMinimum) {
  ZPluginEditorWindow* w = editorWindow_;
  if (!w || editorWidth_ < 1 || editorHeight_ < 1) return;
  double scale = 1.0;
  if (ZStyle* style = w->GetStyle()) {
    ZStyle* windowStyle = style->GetWindowStyle(w);
    scale = (windowStyle ? windowStyle : style)->GetScale();
  }
  if (!std::isfinite(scale) || scale <= 0.0) scale = 1.0;
  // A stored size comes from a state chunk: compute wide, limit, then narrow.
  double width = std::nearbyint(double(editorWidth_) * scale);
  double height = std::nearbyint(double(editorHeight_) * scale);
  if (keepMinimum) {
    width = std::max(width, double(w->minSize.x));
    height = std::max(height, double(w->minSize.y));
  }
  if (ZWindows* gui = ZWindows::Get())
    if (ZWindowSystem* service = gui->GetWindowSystem()) {
      const ZRect area = service->GetWorkAreaAt(nullptr);
      // Inclusive edges: the width is one more than right minus left.
      if (!area.IsEmpty()) {
        width = std::min(width, double(area.Width()));
        height = std::min(height, double(area.Height()));
      }
    }
  width = std::clamp(width, 1.0, double(INT32_MAX));
  height = std::clamp(height, 1.0, double(INT32_MAX));
  w->SetSize(int32_t(width), int32_t(height));
  w->SetFlag(kFlagLaidOut, false);
  resizePending_ = false;
}

void ZAudioPlugin::ApplyPendingEditorResize() {
  if (!EditorShowing() || !resizePending_) return;
  ResizeEditor(false);
  resizePending_ = false;
}

void ZAudioPlugin::OpenEditorWindow(bool topLevel) {
  ZPluginEditorWindow* w = editorWindow_;
  if (!w || w->HasNativeWindow()) return;
  w->CreateAsWindow(nullptr, w->caption, topLevel, ZPoint(), w->size, !topLevel);
}

void ZAudioPlugin::SetEditorOpen(bool open) {
  GetSharedContext().editorOpen.store(open, std::memory_order_release);
  ZPluginEditorWindow* w = editorWindow_;
  if (!w || !w->HasNativeWindow()) return;
  if (open) {
    // An X11 child window shows only once mapped: the opened editor is shown in the host.
    if (!w->IsNativeWindowShown()) w->ShowWindow();
    return;
  }
  EditorClosing();
  // No tick ends a gesture of the closed editor: the host hears its end now.
  if (ZAudioPluginInterface* host = GetHostInterface()) host->EndAllTouches();
  w->HideWindow();
  w->SetParentWindow(0, 0);
  w->DestroyNativeWindow();
}

void ZAudioPlugin::SetupGUI() {
  ZControl* w = editorWindow_ ? static_cast<ZControl*>(editorWindow_) : modulationPanel_;
  if (!w) {
    ZAudioPluginBase::SetupGUI();
    return;
  }
  // Refresh does nothing while the mark is lifted, so the set-up lays out only once.
  const bool ready = w->HasFlag(kFlagLayoutReady);
  w->SetFlag(kFlagLayoutReady, false);
  try {
    ZAudioPluginBase::SetupGUI();
  } catch (...) {
    if (ZControl* still = editorWindow_ ? static_cast<ZControl*>(editorWindow_) : modulationPanel_)
      if (still == w) w->SetFlag(kFlagLayoutReady, ready);
    throw;
  }
  ZControl* still = editorWindow_ ? static_cast<ZControl*>(editorWindow_) : modulationPanel_;
  if (still == w) w->SetFlag(kFlagLayoutReady, ready);
  if (still && GetSharedContext().editorOpen.load(std::memory_order_acquire)) still->Refresh();
}

void ZAudioPlugin::RefreshEditorValues() {
  if (!EditorShowing()) return;
  ZControl* w = editorWindow_ ? static_cast<ZControl*>(editorWindow_) : modulationPanel_;
  w->Invalidate();
}

void ZAudioPlugin::RefreshEditor() {
  if (!EditorShowing()) return;
  ZControl* w = editorWindow_ ? static_cast<ZControl*>(editorWindow_) : modulationPanel_;
  w->Refresh();
}

void ZAudioPlugin::UpdateEditorLayout() {
  if (!EditorShowing()) return;
  ZControl* w = editorWindow_ ? static_cast<ZControl*>(editorWindow_) : modulationPanel_;
  w->ComputeMinimalSize();
  w->Refresh();
}

void ZAudioPlugin::ProcessUpdateIfEditor() {
  if (EditorShowing()) ProcessUpdate();
}

void ZAudioPlugin::DestroyEditorContents() {
  ZScopedLock hold(CaptureLock());
  ZGuardVoid("ZAudioPlugin::DestroyEditorContents", [&] {
    EditorClosing();
    if (ZPluginDefinition* definition = presetDefinition_) {
      ZScopedLock guard(definition->lock);
      definition->ClearDisplays();
    }
    modulationPanel_ = nullptr;
    if (ZControl* browser = presetBrowser_) {
      presetBrowser_ = nullptr;
      delete browser;
    }
    for (int32_t i = 0; i < GetMultiParameterObjectCount(); ++i) GetMultiParameter(i)->ClearControls();
  });
}

void ZAudioPlugin::OpenPresetBrowser(ZControl* control, const ZString& id) {
  if (ZControl* browser = presetBrowser_) {
    const bool visible = browser->IsNativeWindowShown();
    presetBrowser_ = nullptr;
    browser->HideWindow();
    delete browser;
    if (visible) return;
  }
  try {
    auto* browser = new ZPresetBrowserWindow(control, this, id);
    presetBrowser_ = browser;
    browser->ShowWindow();
  } catch (const ZException& e) {
    ShowMessage(e.GetMessage());
  }
}

void ZAudioPlugin::OnPresetStepButton(int32_t direction, ZControl* button) {
  if (!button) return;
  ZPluginDefinition& definition = PresetDefinition();
  const intptr_t index = reinterpret_cast<intptr_t>(button->attachedData.Find(0));
  if (index < 0 || index >= definition.presetIds.Count()) return;
  StepPluginPreset(direction, definition.presetIds[int32_t(index)]);
}
