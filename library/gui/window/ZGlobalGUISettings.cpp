/*
 * Keeps one process-wide set of GUI values and moves them between memory and the attributes of an
 * XML node. StoreGlobalSettings hands the context to Store, which runs one list of keys for both
 * directions, with small helpers choosing between loading and saving key by key. A value equal to
 * its fallback is left out of the node. Those fallbacks are not all the same as the values of
 * ResetToStartValues, so a node without keys gives other settings than no node at all.
 */
#include "library/gui/window/ZGlobalGUISettings.h"

#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZSystemFolderPath.h"
#include "library/io/xml/ZGlobalOptions.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

namespace {

void StoreInt(ZXMLStoreContext& c, const ZHashedString& key, std::atomic<int32_t>& field, int32_t fallback) {
  if (c.IsLoading()) {
    // HasAttribute has to come first: GetCachedAttribute takes no key and reads what that lookup
    // found.
    field = c.node->HasAttribute(key) ? c.node->GetCachedAttribute().GetInt32() : fallback;
    return;
  }
  // Removing the key also clears an earlier save: with FPS="50" in the node and the field back at
  // 40, no stale 50 is left for the next load.
  if (field.load() == fallback) {
    c.node->RemoveAttribute(key);
  } else {
    ZVariant v;
    v.SetInt32(field.load());
    c.node->SetAttribute(key, v);
  }
}

void StoreBool(ZXMLStoreContext& c, const ZHashedString& key, bool value, bool fallback, bool& loaded) {
  if (c.IsLoading()) {
    loaded = c.node->HasAttribute(key) ? c.node->GetCachedAttribute().GetBool() : fallback;
    return;
  }
  if (value == fallback) {
    c.node->RemoveAttribute(key);
  } else {
    ZVariant v;
    v.SetInt8(value ? 1 : 0);
    c.node->SetAttribute(key, v);
  }
}

void StoreBool(ZXMLStoreContext& c, const ZHashedString& key, std::atomic<bool>& field, bool fallback) {
  bool loaded = field.load();
  StoreBool(c, key, field.load(), fallback, loaded);
  if (c.IsLoading()) field = loaded;
}

} // namespace

ZGlobalGUISettings& ZGlobalGUISettings::Get() {
  static ZGlobalGUISettings* settings = new ZGlobalGUISettings;
  return *settings;
}

void ZGlobalGUISettings::ResetToStartValues() {
  // Besides the empty sampleRoot, three values differ from the fallbacks in Store: enable is 2
  // against 1, enablePluginKeyboardInput false against true, sampleMaxMemory 10000 against 4000.
  enable = 2;
  hdpi = true;
  fps = 40;
  enablePluginKeyboardInput = false;
  forwardPluginKeyboardInput = true;
  pluginSleepOnSilence = true;
  checkForUpdates = true;
  ZGlobalOptions::SetSaturationAntialiasing(true);
  samplePreloadingLength = 1;
  sampleMaxMemory = 10000;
  sampleMinimizeSize = true;
  ZGlobalOptions::SetZBXDisabled(false);
  parallelLoadingThreads = 4;
  sampleRoot = ZString();
  tabletMode = false;
}

ZString ZGlobalGUISettings::DefaultSampleRoot() {
  return ZFile::CombinePath(GetSystemFolderPath(kSystemFolderPrograms), "Samples");
}

uint32_t ZGlobalGUISettings::TimerPeriod() const {
  int32_t rate = fps.load();
  // A hand-edited rate that cannot be divided by, or that would tick faster than the
  // clock's resolution, takes the default rate.
  if (rate <= 0 || rate > 1000) rate = 40;
  // The division truncates, so 30 gives 33 ms, and the cap of 1000 above keeps the result from
  // reaching 0.
  return uint32_t(1000 / rate);
}

void ZGlobalGUISettings::Store(ZXMLStoreContext& c) {
  if (!c.node) return;
  StoreInt(c, "Enable", enable, 1);
  StoreBool(c, "HDPI", hdpi, true);
  StoreInt(c, "FPS", fps, 40);
  StoreBool(c, "EnablePluginKeyboardInput", enablePluginKeyboardInput, true);
  StoreBool(c, "ForwardPluginKeyboardInput", forwardPluginKeyboardInput, true);
  StoreBool(c, "PluginSleepOnSilence", pluginSleepOnSilence, true);
  StoreBool(c, "CheckForUpdates", checkForUpdates, true);
  bool antialiasing = ZGlobalOptions::IsSaturationAntialiasing();
  StoreBool(c, "SaturationAntialiasing", antialiasing, true, antialiasing);
  if (c.IsLoading()) ZGlobalOptions::SetSaturationAntialiasing(antialiasing);
  StoreInt(c, "SamplePreloadingLength", samplePreloadingLength, 1);
  StoreInt(c, "SampleMaxMemory", sampleMaxMemory, 4000);
  StoreBool(c, "SampleMinimizeSize", sampleMinimizeSize, true);
  bool noZBX = ZGlobalOptions::IsZBXDisabled();
  StoreBool(c, "DisableZBX", noZBX, false, noZBX);
  if (c.IsLoading()) ZGlobalOptions::SetZBXDisabled(noZBX);
  StoreInt(c, "ParallelLoadingThreads", parallelLoadingThreads, 4);
  ZString fallbackRoot = DefaultSampleRoot();
  if (c.IsLoading()) {
    if (c.node->HasAttribute("SampleRoot"))
      sampleRoot.AssignFromVariant(c.node->GetCachedAttribute());
    else
      sampleRoot = fallbackRoot;
  } else if (CompareTextNoCase(sampleRoot, 0, fallbackRoot, 0, 0x7fffffff) == 0) {
    // The comparison ignores case, so a root that differs from the default only in case counts as
    // the default and is not saved.
    c.node->RemoveAttribute("SampleRoot");
  } else {
    c.node->SetAttribute("SampleRoot", ZVariant::FromString(sampleRoot));
  }
  StoreBool(c, "TabletMode", tabletMode, false);
  sampleRoot = ZFile::GetAbsolutePath(sampleRoot);
  // Only a load replaces a missing folder; a save keeps the chosen path, and the default itself is
  // taken without being checked.
  if (c.IsLoading() && !ZFile::DirectoryExists(sampleRoot)) sampleRoot = fallbackRoot;
}

void StoreGlobalSettings(ZXMLStoreContext& context) { ZGlobalGUISettings::Get().Store(context); }
