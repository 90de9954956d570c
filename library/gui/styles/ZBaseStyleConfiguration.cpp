/*
 * Opens the settings window of a style, keeps a snapshot of the settings, and reloads the style
 * after a change or a cancel. The changes go to target.style, which has to follow when the
 * module's style is swapped for a private copy. Applying reloads the definition first, then
 * restyles the windows, and last activates the preset window or this one.
 */
#include "library/gui/styles/ZBaseStyleConfiguration.h"

#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"

#include <algorithm>

namespace {

// Falls back to the owner itself, possibly null, when there is no module or no root control.
ZControl* RootOf(ZControl* owner) {
  ZWindowsModule* m = owner ? owner->module : nullptr;
  return m && m->GetRootControl() ? m->GetRootControl() : owner;
}

} // namespace

ZBaseStyleConfiguration::ZBaseStyleConfiguration(ZControl* owner, ZStyle* style)
    : ZControl(RootOf(owner), ZString("ZBaseStyleConfiguration")), snapshot(ZString("StyleConfiguration")) {
  ZControl* ownerWindow = owner && owner != RootOf(owner) ? owner->window : nullptr;
  CreateAsWindow(ownerWindow, ZString("Style configuration"), false, ZPoint(0, 0), ZPoint(0, 0), false);
  SetStyle(style);
  if (style) style->StoreSettings(snapshot);
  target.style = style;
}

ZBaseStyleConfiguration::~ZBaseStyleConfiguration() = default;

void ZBaseStyleConfiguration::DetachModuleStyle() {
  ZWindows* gui = ZWindows::Get();
  ZWindowsModule* m = module;
  if (!gui || !m || !m->style) return;
  ZStyle* previous = m->style;
  m->style = gui->MakeStyleUnique(m->style);
  // Follows the copy only if the configured style was the module's and a new one was really made;
  // a different configured style stays as it is.
  if (target.style == previous && m->style != previous) {
    target.style = m->style;
    SetStyle(m->style);
  }
}

void ZBaseStyleConfiguration::ApplyStyle(bool detachFirst) {
  if (detachFirst) DetachModuleStyle();
  ZStyle* style = target.style;
  if (!style) return;
  ZPoint remembered(0, 0);
  ZControl* shown = GetPresetWindow();
  const bool presetsOpen = shown && shown->IsReallyVisible() && shown->size.x > 0 &&
                           shown->size.y > 0;
  // Measured before the reload, because restyling may change the window's size.
  if (presetsOpen) remembered = shown->size;
  style->LoadStyle(style->module ? style->module : module);
  applied = true;
  if (ZWindows* gui = ZWindows::Get()) gui->UpdateStyle(style);
  if (presetsOpen && shown->IsReallyVisible() && shown->size.x > 0 && shown->size.y > 0) {
    // Each axis keeps the larger value: 300 x 200 before and 280 x 240 after gives 300 x 240.
    shown->SetSize(std::max(remembered.x, shown->size.x), std::max(remembered.y, shown->size.y));
    shown->ActivateWindow();
  } else {
    ActivateWindow();
  }
}

void ZBaseStyleConfiguration::Cancel() {
  // Detaching comes first so that the snapshot is written into the private copy.
  DetachModuleStyle();
  if (target.style) target.style->ApplySettings(snapshot);
  ApplyStyle(true);
  EndModal(2);
}

void ZBaseStyleConfiguration::OnCancelClick(const ZClickEventInfo&) { Cancel(); }

void ZBaseStyleConfiguration::LoadColorScheme(ZXMLNode& preset) {
  // A scheme that fails to load triggers no change.
  if (!target.LoadPreset(preset, this)) return;
  OnChange(false, true);
}
