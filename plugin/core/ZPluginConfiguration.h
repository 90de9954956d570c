// ZPluginConfiguration.h
//
// The two configuration files of the user's data folder, both XML trees with the root
// "Configuration": "ZPluginConfiguration.xml" holds the process-wide switches that plug-in
// objects read once and never write; "GlobalConfiguration.xml" holds the settings the
// editor keeps across instances. Reading accepts text XML and ZBX (plain or compressed);
// a missing or unreadable file leaves the tree as it was, named "Configuration", so every
// key takes its default. Saving writes compressed ZBX (text XML while ZBX is disabled)
// through a temporary file renamed over the old one.
//
//   ZPluginConfiguration files;                       // in the user data root
//   ZXMLNode switches;
//   files.LoadPluginConfiguration(switches);          // never throws a ZException
//   ZXMLStoreTree settings("Configuration");
//   files.LoadGlobalConfiguration(settings.root);
//   files.SaveGlobalConfiguration(settings.root);     // throws when the save fails
//
// Any thread except the audio thread; file I/O and allocation.
#pragma once

#include "library/core/string/ZString.h"

class ZXMLNode;

class ZPluginConfiguration {
public:
  static constexpr const char* kPluginFileName = "ZPluginConfiguration.xml";
  static constexpr const char* kGlobalFileName = "GlobalConfiguration.xml";
  static constexpr const char* kRootName = "Configuration";
  // Written by older programs into the global file; dropped at every save.
  static constexpr const char* kDroppedElement = "BandPluginDefaultSettings";

  // The files live in `folder` (a module's own user data folder); an empty folder means
  // the user data root.
  explicit ZPluginConfiguration(const ZString& folder = ZString());

  // The file's path in the data folder, which is created when missing (a failure to
  // create it is not reported here: the read or write that follows fails instead).
  ZString GetPluginConfigurationPath() const;
  ZString GetGlobalConfigurationPath() const;

  // Fill `tree` from the file. A ZException (missing file, unreadable or invalid
  // content) is dropped: the tree keeps its contents and is named "Configuration".
  void LoadPluginConfiguration(ZXMLNode& tree) const;
  void LoadGlobalConfiguration(ZXMLNode& tree) const;
  // Renames the root "Configuration", removes every "BandPluginDefaultSettings" child
  // and writes the file. Failures pass on; the previous file then stays as it was.
  void SaveGlobalConfiguration(ZXMLNode& tree) const;

  // The loading rule above for any configuration file.
  static void LoadConfiguration(const ZString& path, ZXMLNode& tree);

private:
  ZString FilePath(const char* fileName) const;

  ZString folder_;
};
