// ZPresetTestSupport.h
//
// Test support of the preset manager: data roots in a temporary folder, an owner whose
// settings are one attribute and one child, an in-memory clipboard, and file helpers.
//
//   ZPresetTestRoots roots;              // SORVELIN_USER_DATA / _GLOBAL_DATA for the test
//   ZTestPresetOwner owner;
//   ZPresetManager presets;
//   presets.SetPresetType(&owner, ZString("zenvelope"), nullptr);
#pragma once

#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/presets/ZPresetClipboard.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Both data roots in one temporary folder ("user", "global").
class ZPresetTestRoots {
public:
  ZPresetTestRoots()
      : userPath(folder.Path() + "/user"), globalPath(folder.Path() + "/global"), user("SORVELIN_USER_DATA", userPath.c_str()),
        global("SORVELIN_GLOBAL_DATA", globalPath.c_str()) {
    std::filesystem::create_directories(userPath);
    std::filesystem::create_directories(globalPath);
  }
  ZTempFolder folder;
  std::string userPath, globalPath;
  ZScopedEnvironment user, global;
};

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFileText(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes through a temporary file and a rename, as another program's safe save does.
inline void RewriteFileText(const std::string& path, const std::string& bytes) {
  WriteFileText(path + ".tmp", bytes);
  std::filesystem::rename(path + ".tmp", path);
}

inline std::string AttributeText(ZXMLNode& node, const char* name) {
  ZString text;
  node.GetAttributeString(text, ZHashedString(name), ZString());
  return Utf8Of(text);
}

inline std::vector<std::string> AttributeNames(ZXMLNode& node) {
  std::vector<std::string> names;
  for (ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) names.push_back(Utf8Of(ZString(a->name.key)));
  return names;
}

// The "name" of each preset child and the "Name" of each folder child, in order.
inline std::vector<std::string> ChildNames(ZXMLNode& folder) {
  std::vector<std::string> names;
  for (ZXMLNode* c = folder.GetFirstChild(); c; c = c->GetNext())
    names.push_back(AttributeText(*c, ZXMLNode::SameName(c->GetName(), ZString("preset")) ? "name" : "Name"));
  return names;
}

// Settings: "level" and a child "Band" with "gain". SavePreset names new presets
// `nextName` (a cancel when `cancel`); LoadPreset keeps a copy of what it was handed.
class ZTestPresetOwner : public ZPresetObject {
public:
  bool SavePreset(ZXMLNode& preset, int32_t, ZControl*, bool silent, const ZString& name) override {
    if (!silent) {
      if (cancel) return false;
      preset.SetAttribute(ZKey("name"), ZVariant::FromString(name.IsEmpty() ? nextName : name));
    }
    preset.SetAttribute(ZKey("level"), ZVariant::FromString(level));
    preset.GetOrAddSubItem(ZString("Band"))->SetAttribute(ZKey("gain"), ZVariant::FromString(ZString("0.5")));
    return true;
  }
  bool LoadPreset(ZXMLNode& preset, ZControl*) override {
    ++loads;
    lastFlags = preset.GetFlags();
    if (throwOnLoad) throw ZException(ZString("The preset is damaged."));
    last.Assign(preset);
    loadedNames.push_back(AttributeText(preset, "name"));
    if (refuse) return false;
    if (preset.HasAttribute(ZKey("level"))) level = preset.GetCachedAttribute().ToString();
    return true;
  }
  bool NeedsDecodedPreset() const override { return decodedNames; }
  void PresetLoaded() override { ++postLoads; }

  ZString level{"3"};
  ZString nextName{"New"};
  bool cancel = false, refuse = false, decodedNames = false, throwOnLoad = false;
  int32_t loads = 0, postLoads = 0;
  uint8_t lastFlags = 0;
  ZXMLNode last;
  std::vector<std::string> loadedNames;
};

// The clipboard of one test.
class ZMemoryPresetClipboard : public ZPresetClipboard::Store {
public:
  ZMemoryPresetClipboard() : previous_(ZPresetClipboard::Install(this)) {}
  ~ZMemoryPresetClipboard() override { ZPresetClipboard::Install(previous_); }
  void SetText(const ZString& value) override { text = value; }
  ZString GetText() override { return text; }
  ZString text;

private:
  ZPresetClipboard::Store* previous_;
};

// A "preset" element as an owner writes it: name, level and a Band child.
inline ZXMLNode* AddPlainPreset(ZXMLNode& folder, const char* name, const char* level = "1") {
  ZXMLNode* p = ZXMLNode::NewPooled(ZString("preset"));
  folder.AppendChild(p);
  if (name) p->SetAttribute(ZKey("name"), ZVariant::FromString(ZStringOfUtf8(name)));
  p->SetAttribute(ZKey("level"), ZVariant::FromString(ZStringOfUtf8(level)));
  p->GetOrAddSubItem(ZString("Band"))->SetAttribute(ZKey("gain"), ZVariant::FromString(ZString("0.25")));
  return p;
}

inline ZXMLNode* AddFolder(ZXMLNode& parent, const char* name) {
  ZXMLNode* f = ZXMLNode::NewPooled(ZString("Directory"));
  parent.AppendChild(f);
  if (name) f->SetAttribute(ZKey("Name"), ZVariant::FromString(ZStringOfUtf8(name)));
  return f;
}
