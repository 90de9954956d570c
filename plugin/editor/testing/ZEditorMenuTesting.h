// ZEditorMenuTesting.h
//
// Test support of the editor's menu, settings and links: a plug-in with multiparameters
// and a definition whose user controls are plain positions, a dialog handler that answers
// file requests from a script and records errors, and a launcher that records what would
// have been started.
//
//   ZMenuTestPlugin plugin;                 // 4 multiparameters, 3 user controls
//   ZScriptedDialogs dialogs;               // installed for the test's lifetime
//   dialogs.files.push_back("/tmp/a.settings");
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZProcess.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

inline std::string ZTestUtf8(const ZString& s) {
  std::u16string units;
  for (int32_t i = 0; i < s.Length(); ++i) units += s.At(i);
  return ZPlatformUtf16ToUtf8(units);
}

// A user control that is only its position.
class ZPositionControl final : public ZPresetControl {
public:
  explicit ZPositionControl(double initial) : position(initial), fallback(initial) {}
  double GetPresetPosition() const override { return position; }
  void SetPresetPosition(double p) override { position = p; }
  void SetToDefault() override { position = fallback; }
  double GetValueNumber() const override { return position; }
  void RecallValue(double value, bool) override { position = value; }
  void Randomize(bool) override {}
  double position;
  double fallback;
};

class ZMenuTestPlugin : public ZAudioPlugin {
public:
  explicit ZMenuTestPlugin(int32_t multiparameters = 4) : ZAudioPlugin(ZString("Sorvelin")) {
    SetMultiparameterCount(multiparameters);
    for (double d : {0.25, 0.5, 0.75}) {
      controls.push_back(std::make_unique<ZPositionControl>(d));
      definition.userControls.push_back(controls.back().get());
    }
    SetPluginDefinition(&definition);
    PrepareParameters();
    for (int32_t i = 0; i < GetMultiParameterObjectCount(); ++i) {
      ZString name("Switch ");
      name.Append(ZString::Int(i + 1));
      GetMultiParameter(i)->Name = name;
    }
  }
  ~ZMenuTestPlugin() override {
    DestroyParameters();
    SetPluginDefinition(nullptr);
  }
  std::vector<double> Positions() const {
    std::vector<double> out;
    for (const auto& c : controls) out.push_back(c->position);
    return out;
  }
  void AddMenu(const char* target) {
    ZXMLNode* menu = ZXMLNode::NewPooled(ZString("menu"));
    definition.AppendChild(menu);
    if (target) menu->SetAttribute(ZHashedString("target"), ZVariant::FromString(ZString(target)));
  }
  ZPluginDefinition definition;
  std::vector<std::unique_ptr<ZPositionControl>> controls;
};

// A root control standing in for the window module's, for editors without a GUI.
struct ZPlaceholderRoot {
  ZPlaceholderRoot() { control.SetFlag(kFlagRootPlaceholder, true); }
  ZControl control{nullptr, ZString()};
};

class ZScriptedDialogs final : public ZDialogHandler {
public:
  ZScriptedDialogs() : previous_(ZDialogHandler::Install(this)) {}
  ~ZScriptedDialogs() override { ZDialogHandler::Install(previous_); }
  bool SelectFile(ZControl*, const ZString& caption, const ZString& filter, bool save, ZString& path) override {
    requests.push_back(ZTestUtf8(caption) + (save ? "|save|" : "|open|") + ZTestUtf8(filter));
    if (files.empty()) return false;
    path = ZStringOfUtf8(files.front());
    files.pop_front();
    return true;
  }
  void ShowError(ZControl*, const ZString& message, const ZString& caption) override {
    errors.push_back(ZTestUtf8(caption) + ": " + ZTestUtf8(message));
  }
  std::deque<std::string> files;  // answers in order; none left: cancelled
  std::vector<std::string> requests;
  std::vector<std::string> errors;

private:
  ZDialogHandler* previous_;
};

class ZStartRecorder final : public ZProcess {
public:
  ZStartRecorder() : previous_(ZProcess::Install(this)) {}
  ~ZStartRecorder() override { ZProcess::Install(previous_); }
  int Start(const ZProcessStart& start) override {
    std::string line = ZPlatformUtf16ToUtf8(start.program);
    for (const std::u16string& a : start.arguments) line += "|" + ZPlatformUtf16ToUtf8(a);
    lines.push_back(line);
    return fail ? -1 : 0;
  }
  std::vector<std::string> lines;
  bool fail = false;

private:
  ZProcess* previous_;
};
