/*
 * Shares style objects between windows whose settings match, and splits a shared one off before it
 * is changed. Lookup and copying run under the GUI module lock, and a style's reference count
 * decides whether it is kept or copied. After a change, UpdateStyle goes through the windows and
 * treats those using the style differently from the rest.
 */
#include "library/gui/window/ZWindows.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/xml/ZXMLNode.h"

ZStyle* ZWindows::FindOrCreateStyle(ZWindowsModule* module, ZXMLNode& settings) {
  ZScopedLock hold(ZSharedResources::Instance().GUIModuleLock());
  for (ZStyle* style : styles_) {
    if (!style->MatchesSettings(settings)) continue;
    // A match counts as one more user; from a count of 2 on, MakeStyleUnique copies the style.
    style->referenceCount.fetch_add(1);
    return style;
  }
  ZStyle* style = ZStyle::Create();
  if (!style) return nullptr;
  AddStyle(style);
  style->module = module;
  try {
    style->LoadSettings(settings);
    style->LoadStyle(module);
  } catch (...) {
    // The style was listed before loading, so a failed load must release it before the exception
    // goes on.
    ReleaseStyle(style);
    throw;
  }
  return style;
}

ZStyle* ZWindows::MakeStyleUnique(ZStyle* style) {
  if (!style) return nullptr;
  // 1.
  for (int32_t i = 0; i < windows_.Count(); ++i)
    if (windows_[i]->GetStyle() == style) windows_[i]->PrepareForStyleChange();
  ZScopedLock hold(ZSharedResources::Instance().GUIModuleLock());
  // 2.
  if (style->referenceCount.load() < 2) return style;
  // 3. The shared style keeps the caller's reference: it stays listed for others.
  ZStyle* copy = style->CreateSameKind();
  AddStyle(copy);
  // The copy takes its settings through an XML tree, using the same LoadSettings as a new style.
  ZXMLNode settings("StyleConfiguration");
  style->SaveSettings(settings);
  copy->module = style->module;
  copy->LoadSettings(settings);
  copy->LoadStyle(style->module);
  return copy;
}

void ZWindows::UpdateStyle(ZStyle* style) {
  std::atomic<int32_t>& pump = ZWindowSystem::PumpEnableCounter();
  pump.fetch_sub(1);
  ZGuardVoid("ZWindows::UpdateStyle", [&] {
    for (int32_t i = 0; i < windows_.Count(); ++i) {
      ZControl* w = windows_[i];
      if (w->GetStyle() == style)
        w->InvalidateSize();
      else
        w->Refresh();
    }
  });
  pump.fetch_add(1);
}
