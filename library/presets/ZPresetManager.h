// ZPresetManager.h
//
// What gives an object presets: the object (a ZPresetObject) embeds one manager and names
// its preset type. The manager keeps the type's ".presets" tree in memory (reloaded when
// the file changed on disk, written back after every change), knows the current preset
// by its path, loads presets into the owner, steps to the previous, next or a random
// one, saves the owner's settings as a new preset, copies them to the clipboard and
// pastes them back, and builds the preset bar and the preset menu of the owner's editor.
//
//   ZPresetManager presets;
//   presets.SetPresetType(this, ZString("zenvelope"), editorControl);
//   presets.CreatePresetBar(editorControl, 1, true, true, true);
//   presets.LoadNextPreset(editorControl, +1);
//
// File: "<type>.presets" in the user data folder (the owner's module's folder, the root's
// without a module), or the sub-name as a full path. Missing, it falls back to the older
// "<type>presets.xml" and then to the global factory file; every write is a safe save.
// Without type and sub-name every operation does nothing and answers false.
//
// GUI thread. Events fire at once, inside the operation.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/io/ui/ZContentRef.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZFileStamp.h"
#include "library/presets/ZPresetBar.h"
#include "library/presets/ZPresetBarOperations.h"

#include <cstdint>
#include <vector>

class ZControl;
class ZMenu;
class ZModule;
class ZPresetComponent;
class ZPresetObject;
class ZPresetsWindow;
class ZSubControl;
struct ZSubControlEventInfo;

// The manager's events: {queue, the refresh control (PresetLoaded) or the manager, 0}.
struct ZPresetManagerEvent {
  ZEventQueue* queue;
  void* pointer;
  intptr_t value;
};

class ZPresetManager : public ZEventReceiver, public ZPresetBarOperations {
public:
  // Menu result ids past the preset rows.
  static constexpr int32_t kMenuAdd = 100000;
  static constexpr int32_t kMenuPresets = 100001;
  static constexpr int32_t kMenuRows = 100;
  // Order keys of the bar items.
  enum : uint8_t { kOrderPresets = 156, kOrderPrevious, kOrderNext, kOrderRandom, kOrderClipboard = 165, kOrderRandomSettings };
  // Modifier bits of ZControl::GetMouseKeyState.
  static constexpr uint8_t kCtrl = 0x10;
  static constexpr uint8_t kAlt = 0x20;

  ZPresetManager();
  ~ZPresetManager() override;
  ZPresetManager(const ZPresetManager&) = delete;
  ZPresetManager& operator=(const ZPresetManager&) = delete;

  // Owner and refresh control are stored; a type or sub-name that differs (case and
  // accents ignored) empties the tree, so the next operation reads the new file.
  void SetPresetType(ZPresetObject* owner, const ZString& type, ZControl* refresh, const ZString& subName = ZString());
  // The module whose data folders hold the files (null: the data roots themselves).
  void SetModule(const ZModule* module) { module_ = module; }
  const ZModule* GetModule() const { return module_; }
  bool HasPresetFile() const { return !type_.IsEmpty() || !subName_.IsEmpty(); }
  const ZString& GetPresetType() const { return type_; }
  const ZString& GetSubName() const { return subName_; }
  ZPresetObject* GetOwner() const { return owner_; }

  // The current preset record: the manager's own, or a component's (its state then
  // travels as "CurrentPresetID" and "CurrentPresetName" with the component's object).
  void BindCurrentPreset(ZPresetComponent* component);
  const ZString& GetCurrentPresetPath() const { return *currentPath_; }
  const ZString& GetCurrentPresetName() const { return *currentName_; }
  void SetCurrentPreset(const ZString& path, const ZString& name);

  // The file.
  ZString GetPresetsFilePath(bool global) const;
  ZString GetPresetsFileName() const;
  ZString GetOldPresetsFileName() const;
  ZString GetOldPresetsFilePath() const;
  // Loads the file unless it is unchanged (size, nanosecond write time and inode) since
  // the manager's last load or write; an empty root always loads. Falls back to the old
  // and then the global file only when the user file does not exist; a user file that
  // cannot be read leaves an empty tree (and is copied aside as "<file>.damaged" before
  // any write-back could replace it).
  void ReloadPresets();
  // Loads the user file whatever its state, without fall-backs (drops half-done changes).
  void ReloadPresetsFile();
  void RememberFileState();
  // Normalises the tree and writes it (a safe save); write errors pass on.
  void SavePresetsFile();
  ZXMLNode& GetRoot() { return root_; }
  const ZString& GetLoadedFilePath() const { return presetsFilePath_; }

  // Loading and stepping.
  // The preset's settings (decoded, shared attributes applied) go to the owner; false
  // when the owner refuses or throws. A damaged compressed preset throws.
  bool ApplyPreset(ZXMLNode& preset, ZControl* parent);
  bool LoadNextPreset(ZControl* parent, int32_t step);
  bool LoadRandomPreset(ZControl* parent) override;
  // Appends the owner's settings as a new top-level preset and writes the file; an empty
  // name lets the owner ask for one. False when the owner declines.
  bool SaveNewPreset(ZControl* parent, const ZString& name);
  // New settings mixed from existing presets ("Randomizer" and "Randomizer Multi"
  // steer the draw) and loaded into the owner; the preset display then shows no preset.
  // 0 when the owner's load failed, else the candidate count (squared in multi mode).
  // Decoding a damaged compressed preset throws.
  int32_t GenerateRandomSettings();
  // The preset button: with Ctrl a random preset, else the presets window toggled.
  void OnPresetButtonClick(ZControl* button);
  // Never throw: false on any failure.
  bool ClipboardCopy(ZControl* parent);
  bool ClipboardPaste(ZControl* parent);

  // The preset menu: the top-level presets (at most 100), "Add" and "Presets". 1 when
  // "Presets" was chosen, else 0.
  uint8_t ShowPresetMenu(ZControl* parent);
  // The menu ShowPresetMenu shows while it runs (null otherwise).
  ZMenu* GetOpenMenu() const { return openMenu_; }
  // Fills a menu with its rows (the content list kept in the rows).
  void BuildPresetMenu(ZMenu& menu, ZControl* parent);
  // Carries out a menu choice: a preset row loads it (the current preset stays), "Add"
  // saves a new preset; 1 for "Presets", else 0.
  uint8_t RunPresetMenuChoice(int32_t id, ZControl* parent);
  // One name content per top-level preset, at most `maximum`. A damaged compressed
  // preset is listed by its plain "name" (or "Unnamed preset").
  void BuildPresetMenuItems(ZControl* parent, std::vector<ZContentRef>& list, int32_t maximum);
  // Throws "Preset hasn't been found." past the last top-level preset.
  ZXMLNode* GetTopLevelPreset(int32_t index);
  void GetTopLevelPresetContent(int32_t index, ZXMLNode& out);

  // The preset bar (caption items of `parent`).
  ZPresetBarButton* CreatePresetBar(ZControl* parent, int32_t showName, bool menu, bool random, bool navigation);
  void CreateClipboardButtons(ZControl* parent);
  ZSubControl* CreateRandomButton(ZControl* parent, bool textCaption, bool connect);
  void UpdatePresetDisplay();
  ZPresetBarButton* GetPresetsButton() const { return bar_.presetsButton; }
  const ZInlineArray<ZSubControl*, 8>& GetBarItems() const { return bar_.buttons; }

  // Bar operations.
  int32_t ShowPresetsMenu(ZControl* control, bool withEdit) override;
  // Opens the preset management window, or closes it when it is open.
  void ShowPresetsWindow(ZControl* control, bool ownShow) override;
  ZPresetsWindow* GetPresetsWindow() const { return window_; }
  void DestroyPresetsWindow();
  bool LoadAdjacentPreset(ZControl* control, int32_t offset) override { return LoadNextPreset(control, offset); }
  // Replaces the current preset's settings by the owner's, keeping its name,
  // information and favourite mark; throws "No preset is selected." when no listed
  // preset is current.
  bool SaveCurrentPreset(ZControl* control, bool flag) override;

  // The exchange address kept for the window's exchange buttons; nothing is ever sent.
  const ZString& GetExchangeAddress() const { return exchangeAddress_; }
  void SetExchangeHost(const ZString& host);

  ZEventT<ZPresetManagerEvent> PresetLoaded;
  // Fired by GenerateRandomSettings with the manager, whether or not the load worked.
  ZEventT<ZPresetManagerEvent> SettingsRandomized;
  ZEventT<ZPresetManagerEvent> RandomPresetLoaded;
  ZString defaultCaption{"Presets"};
  // Appended to "Probability" to name the weight attribute of random settings.
  ZString weightKeySuffix;

private:
  void LoadInto(bool withFallbacks);
  void ProtectDamagedFile(const ZString& path);
  void FinishLoad(ZXMLNode& preset, ZControl* parent, const std::vector<ZXMLNode*>& list);
  ZSubControl* AddBarItem(ZControl* parent, ZSubControl* item, uint8_t order, const char* help);
  ZContentRef MakeNameContent() const;
  static ZControl* ItemControl(const ZSubControlEventInfo& click);
  void OnPresetsMenuItem(const ZSubControlEventInfo& click);
  void OnPresetsWindowItem(const ZSubControlEventInfo& click);
  void OnPreviousItem(const ZSubControlEventInfo& click);
  void OnNextItem(const ZSubControlEventInfo& click);
  void OnRandomItem(const ZSubControlEventInfo& click);
  void OnCopyItem(const ZSubControlEventInfo& click);
  void OnPasteItem(const ZSubControlEventInfo& click);
  void OnRandomSettingsItem(const ZSubControlEventInfo& click);

  ZString type_;
  ZString subName_;
  ZPresetObject* owner_ = nullptr;
  ZControl* refresh_ = nullptr;
  const ZModule* module_ = nullptr;
  ZString exchangeAddress_;
  ZPresetBar bar_;
  bool showName_ = true;
  ZString ownPath_;
  ZString ownName_;
  ZString* currentPath_ = &ownPath_;
  ZString* currentName_ = &ownName_;
  ZXMLNode root_;
  ZString presetsFilePath_;
  ZFileStamp stamp_;
  ZMenu* openMenu_ = nullptr;
  ZPresetsWindow* window_ = nullptr;
};
