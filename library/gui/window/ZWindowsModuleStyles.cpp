/*
 * Chooses, loads, saves and shrinks a module's style. CreateStyle first builds one from the shared
 * resource and, when that throws, falls back to the settings file that LoadStyleSettings picks.
 * That call records the file's origin in styleSettingsSource, which InitGUI later reads to decide
 * whether to save. EnsureWindowFitsTheScreen works on the module's own copy, lowering the "Resize"
 * setting and measuring the window after each reload.
 */
#include "library/gui/window/ZWindowsModule.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char* kSettingsFile = "StyleSettingsV13.cfg";

} // namespace

ZString ZWindowsModule::GetStyleSettingsPath(bool perProduct) const {
  ZString folder = ZModule::GetDataPath_User(perProduct ? GetDataFolderName() : ZString(), false);
  return ZFile::CombinePath(folder, kSettingsFile);
}

void ZWindowsModule::GetStyleConfiguration(ZXMLNode& node) {
  node.SetName("StyleConfiguration");
  if (style) style->SaveSettings(node);
}

void ZWindowsModule::SaveStyleSettings(int32_t which) {
  ZXMLNode node("StyleConfiguration");
  GetStyleConfiguration(node);
  bool perProduct = which < 0 ? perProductStyleSettings : which != 0;
  node.SaveToTextFile(GetStyleSettingsPath(perProduct), false);
}

bool ZWindowsModule::LoadStyleSettings(ZXMLNode& node) {
  if (perProductStyleSettings) {
    ZString own = GetStyleSettingsPath(true);
    if (ZFile::Exists(own)) {
      node.LoadFromFile(own);
      styleSettingsSource = 1;
      return false;
    }
    // A missing or damaged file throws here, before styleSettingsSource changes; CreateStyle
    // relies on the exception to fall back.
    node.LoadFromFile(GetStyleSettingsPath(false));
    styleSettingsSource = 0;
    return true;
  }
  node.LoadFromFile(GetStyleSettingsPath(false));
  styleSettingsSource = 0;
  return false;
}

void ZWindowsModule::CreateStyle(ZXMLNode* overrides) {
  ZWindows* gui = ZWindows::Get();
  if (!gui) return;
  if (!style) {
    try {
      // 1.
      ZResourceEntry& entry = ZSharedResources::Instance().ResourceLibrary().GetResource("zstyle");
      auto library = std::make_unique<ZResourceLibrary>();
      library->Load(entry.GetStream());
      // 2.
      style = ZStyle::Create();
      if (!style) throw ZException("No style kind is available.");
      style->module = this;
      gui->AddStyle(style);
      // 3.-4.
      ZResourceLibrary* owned = library.release();
      // From here the style holds the library, and the plain pointer serves only the merge, which
      // has to come before LoadStyle for the overrides to take effect.
      style->SetResourceLibrary(owned);
      if (overrides) owned->Merge(*overrides);
      // 5.
      style->LoadStyle(this);
      return;
    } catch (const ZException&) {
      // 6. Built from the saved settings instead.
      if (style) {
        // Given back and cleared, so the fallback below looks for a matching style instead of
        // loading settings into this half-built one.
        gui->ReleaseStyle(style);
        style = nullptr;
      }
    }
  } else {
    // 1.
    style = gui->MakeStyleUnique(style);
  }
  // 2.-4.
  ZXMLNode settings("StyleConfiguration");
  // An existing style is reloaded in place; without one, a listed style with the same settings may
  // be shared.
  auto apply = [&](ZXMLNode& node) {
    if (style) {
      style->module = this;
      style->LoadSettings(node);
      style->LoadStyle(this);
    } else {
      style = gui->FindOrCreateStyle(this, node);
    }
  };
  bool failed = false;
  try {
    bool merged = LoadStyleSettings(settings);
    // Overrides go over the shared file only; a product file is taken as it stands.
    if (overrides && merged) settings.Merge(*overrides);
    apply(settings);
  } catch (const ZException&) {
    // 5.
    failed = true;
    styleSettingsSource = -1;
    // A throw from this second attempt leaves the method and ends up in InitGUI's handler.
    apply(overrides ? *overrides : settings);
  }
  // 6.
  if (!failed) saveStyleSettingsAfterStartup = false;
  // 7.
  if (!style)
    throw ZException("No style couldn't be created. Ensure you have any fonts installed in your operating system. "
                     "Consider reinstalling the software and/or operating system.");
}

bool ZWindowsModule::EnsureWindowFitsTheScreen(ZControl* window, bool saveAfterwards, int32_t marginX,
                                               int32_t marginY) {
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
  if (!window || !gui || !service) return false;
  // 1.
  ZRect area = service->GetWorkAreaAt(nullptr);
  // Held in 64 bits so that a large minimal size plus a margin cannot overflow in the comparison.
  int64_t w = area.Width(), h = area.Height();
  auto fits = [&] {
    window->ComputeMinimalSize();
    return int64_t(window->minSize.x) + marginX <= w && int64_t(window->minSize.y) + marginY <= h;
  };
  // 2.
  if (fits()) return true;
  // 3.
  style = gui->MakeStyleUnique(style);
  if (!style) return false;
  ZXMLNode settings("StyleConfiguration");
  style->SaveSettings(settings);
  // 4.
  double r = settings.HasAttribute("Resize") ? settings.GetCachedAttribute().GetDouble() : 1.0;
  if (!std::isfinite(r)) r = 1.0;
  // 5.
  int32_t floor = service->GetDefaultScale() < 1.5 ? 5 : 3;
  // 6.
  int32_t g = r < 0.1 ? 5 : int32_t(std::nearbyint(r * 5));
  // The style must be reloaded and the window's size invalidated before fits() measures again, or
  // it would judge the previous size.
  auto apply = [&] {
    style->LoadSettings(settings);
    style->LoadStyle(this);
    gui->UpdateStyle(style);
    window->InvalidateSize();
  };
  bool ok = false;
  // 7.
  while (g > floor) {
    --g;
    ZVariant v;
    v.SetDouble(g * 0.2);
    settings.SetAttribute("Resize", v);
    apply();
    if (fits()) {
      ok = true;
      break;
    }
  }
  // 8.
  if (!ok) {
    // The last "Resize" tried stays in the settings. When even this does not fit, the Neon style
    // remains loaded but is not saved.
    settings.SetAttribute("Style", ZVariant::FromString("Neon"));
    ZVariant on;
    on.SetBool(true);
    settings.SetAttribute("SetDefaultColors", on);
    apply();
    ok = fits();
  }
  // 9.
  if (ok && saveAfterwards) SaveStyleSettings(-1);
  return ok;
}
