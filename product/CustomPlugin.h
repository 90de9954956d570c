// CustomPlugin.h
//
// The product plug-in: the engine plug-in (ZVexaPlugin) made concrete by the two embedded
// documents. The product definition gives its counts and switches ("multi", "mod",
// "midi", "sidechain", "publicmulti", "maxoversampling", "resizable", ...), the engine
// configuration its module graph and multiparameters. Hosts see only the first
// "publicmulti" multiparameters. Its state is compact (CustomPluginStore.cpp): bypass,
// oversampling, the A/B compare with both slots of public multiparameter values, the
// editor size, the preset folders and names, and the modules the definition lists as
// stored.
//
//   ZCreationContext context{ZModuleAcquire("Sorvelin"), ZString("Sorvelin"), ZString()};
//   std::unique_ptr<ZAudioPlugin> plugin(CreatePluginInstance(context));
//   plugin->PrepareParameters();              // loads the engine configuration
//
// Threads: construction, PrepareParameters and Store run on the thread that creates the
// plug-in or restores its state (host or GUI); blocks are the engine's.
#pragma once

#include "plugin/engine/ZVexaPlugin.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZParameterBase;
class ZPluginDefinition;
class ZXMLNode;

// The shape-automation options of the definition's root. The product sets none of them;
// only the two counts a nested modular engine takes are kept.
struct ZShapeAutomationOptions {
  int32_t modularExMods = 0;  // "ModularExMods"
  int32_t modularExMPs = 0;   // "ModularExMPs"
  void Load(ZXMLNode& root);
};

class CustomPlugin : public ZVexaPlugin {
public:
  // Loads the embedded product definition (a damaged one throws, nothing left behind).
  explicit CustomPlugin(const ZCreationContext& context);
  ~CustomPlugin() override;

  // The base initialisation, then the engine configuration, the latency-reporting
  // switch, the stored modules, the ceiling parameter and the preset sections. Throws
  // "Module with id {0} has not been found.", "Ceiling parameter has not been found.".
  void PrepareParameters() override;
  // The compact state (CustomPluginStore.cpp).
  void Store(const ZXMLStoreContext& context) override;
  // The engine's full state: module layout and framework settings.
  void StoreComplete(const ZXMLStoreContext& context) override;
  // Only multiparameters 1 .. "publicmulti" stay published.
  void HideParametersFromHost() override;
  void SetupParameters() override;
  // The base structures, then the "ignoremultiparameters" list ("Incorrect ignore
  // multiparameters settings." for a number outside 1 .. the count).
  void SetupStructures() override;
  // Starts the module's GUI with the definition's four theme colours ("color0" ..
  // "color3") as the style's main colours; true. A start that fails shows the
  // installation warning and answers false (the host gets no editor).
  bool HasEditor() override;
  // The skin pictures registered, then the product's editor window under `parent`.
  ZPluginEditorWindow* CreateEditorWindow(ZControl* parent, const ZString& id) override;

  // The output ceiling: the ceiling parameter's linear gain, else the base's clip level.
  double GetCeiling();
  ZParameterBase* GetCeilingParameter() const { return ceiling_; }

  // Writes or reads slot `slot`'s values as the binary value of `child` (its element,
  // there when saving; null when loading a state without it).
  void StoreSlot(const ZXMLStoreContext& context, ZXMLNode* child, int32_t slot);

  // The editor size in unscaled pixels, stored as "EditorSize2" while resizable.
  const ZShapeAutomationOptions& ShapeAutomation() const { return shapeOptions_; }
  ZPluginDefinition& Definition();

private:
  // The compact state's two directions.
  void SaveState(const ZXMLStoreContext& context);
  void LoadState(const ZXMLStoreContext& context);
  class ProductDefinition;
  class Control;

  // Steps of PrepareParameters after the base's, with table rebuilds held.
  void LoadConfiguration();
  ZXMLNode& Root();
  int32_t RootInt(const ZHashedString& key, int32_t fallback);
  // Rebuilds the work list when a record's switch no longer matches it (after a load that
  // set switches through links). Takes the locks; not on the audio thread.
  void RebuildIfSwitched();
  // Marks the multiparameters the "ignoremultiparameters" child names as not stored.
  void ApplyIgnoreList();
  // The user controls of the compare slots and presets: the public multiparameters.
  void BindUserControls();

  ZParameterBase* ceiling_ = nullptr;
  std::unique_ptr<ProductDefinition> definition_;
  std::vector<std::unique_ptr<Control>> controls_;
  ZShapeAutomationOptions shapeOptions_;
  // The compact state stores the preset folders ("presetfolders").
  bool presetFolders_ = true;
};
