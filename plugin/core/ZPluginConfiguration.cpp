#include "plugin/core/ZPluginConfiguration.h"

#include "library/core/string/ZException.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZDataRoots.h"
#include "library/platform/ZPlatformText.h"

ZPluginConfiguration::ZPluginConfiguration(const ZString& folder) : folder_(folder) {}

ZString ZPluginConfiguration::FilePath(const char* fileName) const {
  ZString folder = folder_;
  if (folder.IsEmpty()) folder = ZFile::GetAbsolutePath(PathFromUnits(ZPlatformUtf8ToUtf16(ZDataRoots::User())));
  // A folder that cannot be made shows up as the failure of the read or write after.
  ZGuardVoid("ZPluginConfiguration::FilePath", [&] { ZFile::CreatePath(folder); });
  return ZFile::CombinePath(folder, ZString(fileName));
}

ZString ZPluginConfiguration::GetPluginConfigurationPath() const { return FilePath(kPluginFileName); }

ZString ZPluginConfiguration::GetGlobalConfigurationPath() const { return FilePath(kGlobalFileName); }

void ZPluginConfiguration::LoadConfiguration(const ZString& path, ZXMLNode& tree) {
  try {
    tree.LoadFromFile(path);
  } catch (const ZException&) {
    // The read builds apart, so the tree is as it was; only its name is settled.
    tree.SetName(ZString(kRootName));
  }
}

void ZPluginConfiguration::LoadPluginConfiguration(ZXMLNode& tree) const {
  LoadConfiguration(GetPluginConfigurationPath(), tree);
}

void ZPluginConfiguration::LoadGlobalConfiguration(ZXMLNode& tree) const {
  LoadConfiguration(GetGlobalConfigurationPath(), tree);
}

void ZPluginConfiguration::SaveGlobalConfiguration(ZXMLNode& tree) const {
  tree.SetName(ZString(kRootName));
  tree.RemoveSubItems(ZString(kDroppedElement));
  tree.SaveToFile(GetGlobalConfigurationPath(), true);
}
