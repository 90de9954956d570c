// The preset manager's views in the owner's editor: the preset bar and the preset menu.

#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetManager.h"
#include "library/presets/ZPresetMenuRow.h"

namespace {

constexpr int32_t kIconPresets = 111;
constexpr int32_t kIconPrevious = 9;
constexpr int32_t kIconNext = 8;
constexpr int32_t kIconRandom = 112;
constexpr int32_t kIconCopy = 63;
constexpr int32_t kIconPaste = 64;
constexpr int32_t kIconAdd = 12;

const char kPresetsHelp[] =
    "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage available "
    "presets. Hold <control>Ctrl</control> when clicking to load a random preset instead.";
const char kPreviousHelp[] = "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.";
const char kNextHelp[] = "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.";
const char kRandomHelp[] = "<name><img icon=randomize> Randomize</name> button loads a random preset.";
const char kCopyHelp[] = "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.";
const char kPasteHelp[] = "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard.";
const char kRandomSettingsHelp[] =
    "<name><img icon=randomize> Random</name> button generates random settings using the existing presets.";

ZSubControl* NewItem(const char* caption, int32_t icon) {
  ZSubControlDescription description;
  description.caption = ZString(caption);
  description.icon = CreateIconContent(icon, 0);
  return new ZSubControl(description);
}

// The text-and-icon content of a Presets button that shows the current preset.
ZContentRef NameContent(const ZString& text, bool named) {
  ZContentRef ref;
  ZContent* content = ref.MakePrivate();
  content->SetText(text);
  // Only a preset's name is forced onto one line; the default caption keeps its flags.
  if (named) content->TextFlags = uint8_t(content->TextFlags | ZContentRef::kSingleLine);
  content->SetIcon(kIconPresets);
  content->ImageFitFlags = 1;
  return ref;
}

} // namespace

// An empty current name stands for "no preset" and shows the default caption instead.
ZContentRef ZPresetManager::MakeNameContent() const {
  const bool named = !currentName_->IsEmpty();
  return NameContent(named ? *currentName_ : defaultCaption, named);
}

// Recording the item in bar_.buttons is what lets the destructor unsubscribe from it and
// UpdatePresetDisplay enable or disable it, so new bar items should pass through here. Without a
// parent the item is recorded but attached to no control.
ZSubControl* ZPresetManager::AddBarItem(ZControl* parent, ZSubControl* item, uint8_t order, const char* help) {
  item->order = order;
  item->help = ZString(help);
  bar_.buttons.Append(item);
  if (parent) parent->AddSubControl(item);
  return item;
}

// The result is null when the click carries neither a button nor a sub-control, so the handlers
// may pass a null control on.
ZControl* ZPresetManager::ItemControl(const ZSubControlEventInfo& click) {
  if (click.button) return click.button;
  return click.subControl ? click.subControl->owner : nullptr;
}

// The sign of showName selects one of three forms. Zero gives the icon alone. A positive value
// shows the current name within the width limits and lets UpdatePresetDisplay keep it current. A
// negative value shows the name as it is now, without limits, and later updates leave it alone.
ZPresetBarButton* ZPresetManager::CreatePresetBar(ZControl* parent, int32_t showName, bool menu, bool random,
                                                  bool navigation) {
  showName_ = showName > 0;
  const ZContentRef icon = CreateIconContent(kIconPresets, 0);
  auto* button = new ZPresetBarButton({&bar_, ZString("Presets"), &icon});
  if (showName != 0) {
    // The caption button shows the item's content: the name with the icon.
    button->secondContent = MakeNameContent();
    button->icon = button->secondContent;
  }
  if (showName > 0) {
    button->firstLimit = 100;
    button->secondLimit = 320;
  }
  bar_.SetPresetsButton(button);
  // The same button opens either the quick menu or the full window; the choice is fixed here for
  // the button's lifetime.
  button->actionEvent.Subscribe(this, menu ? &ZPresetManager::OnPresetsMenuItem : &ZPresetManager::OnPresetsWindowItem);
  // Follows the item added most recently, since only the final one may close the group. With
  // navigation but no random button that is Next; with neither it is the Presets button itself.
  ZSubControl* last = AddBarItem(parent, button, kOrderPresets, kPresetsHelp);
  if (navigation) {
    ZSubControl* previous = AddBarItem(parent, NewItem("Previous", kIconPrevious), kOrderPrevious, kPreviousHelp);
    previous->actionEvent.Subscribe(this, &ZPresetManager::OnPreviousItem);
    last = AddBarItem(parent, NewItem("Next", kIconNext), kOrderNext, kNextHelp);
    last->actionEvent.Subscribe(this, &ZPresetManager::OnNextItem);
  }
  if (random) {
    last = AddBarItem(parent, NewItem("Random", kIconRandom), kOrderRandom, kRandomHelp);
    last->actionEvent.Subscribe(this, &ZPresetManager::OnRandomItem);
  }
  last->groupEnd = true;
  return button;
}

// Both items share one order key, and only Paste closes the group, so the pair stays together.
void ZPresetManager::CreateClipboardButtons(ZControl* parent) {
  ZSubControl* copy = AddBarItem(parent, NewItem("Copy", kIconCopy), kOrderClipboard, kCopyHelp);
  copy->actionEvent.Subscribe(this, &ZPresetManager::OnCopyItem);
  ZSubControl* paste = AddBarItem(parent, NewItem("Paste", kIconPaste), kOrderClipboard, kPasteHelp);
  paste->actionEvent.Subscribe(this, &ZPresetManager::OnPasteItem);
  paste->groupEnd = true;
}

ZSubControl* ZPresetManager::CreateRandomButton(ZControl* parent, bool textCaption, bool connect) {
  ZSubControl* item = NewItem("Random", kIconRandom);
  if (textCaption) item->icon = ZContentRef(ZString("Random"), 24);
  AddBarItem(parent, item, kOrderRandomSettings, kRandomSettingsHelp);
  // Without connect the button does nothing by itself, and the caller subscribes to the returned
  // item.
  if (connect) item->actionEvent.Subscribe(this, &ZPresetManager::OnRandomSettingsItem);
  item->groupEnd = true;
  return item;
}

// Does nothing until CreatePresetBar has made the Presets button, even if clipboard or random
// items already exist.
void ZPresetManager::UpdatePresetDisplay() {
  ZPresetBarButton* button = bar_.presetsButton;
  if (!button) return;
  const bool enabled = HasPresetFile();
  for (ZSubControl* item : bar_.buttons) {
    if (!item) continue;
    // Changes only the enabled bit and keeps the item's other flags. A manager with neither type
    // nor sub-name disables the whole bar.
    item->flagsA = enabled ? uint8_t(item->flagsA | ZSubControl::kEnabled) : uint8_t(item->flagsA & ~ZSubControl::kEnabled);
  }
  if (!showName_) return;
  ZContentRef content = MakeNameContent();
  // Stored in the item as well as in the visible button below, so the item holds the new name even
  // while no button shows it.
  button->secondContent = content;
  button->icon = content;
  // The cast gives null when no control shows the item or when that control is not a ZButton; then
  // only the item is updated.
  if (auto* shown = dynamic_cast<ZButton*>(button->shownBy)) {
    shown->SetContent(content);
    shown->SetLargeContent(content);
    shown->Refresh();
  }
}

// Repackages the sub-control's click as the control event that the bar's handler takes. The
// previous, next and random handlers do the same.
void ZPresetManager::OnPresetsMenuItem(const ZSubControlEventInfo& click) {
  bar_.OnPresetsButtonMenu(ZControlEventInfo{nullptr, ItemControl(click), 0});
}

void ZPresetManager::OnPresetsWindowItem(const ZSubControlEventInfo& click) { OnPresetButtonClick(ItemControl(click)); }

void ZPresetManager::OnPreviousItem(const ZSubControlEventInfo& click) {
  bar_.OnPreviousButton(ZControlEventInfo{nullptr, ItemControl(click), 0});
}

void ZPresetManager::OnNextItem(const ZSubControlEventInfo& click) {
  bar_.OnNextButton(ZControlEventInfo{nullptr, ItemControl(click), 0});
}

void ZPresetManager::OnRandomItem(const ZSubControlEventInfo& click) {
  bar_.OnRandomButton(ZControlEventInfo{nullptr, ItemControl(click), 0});
}

// The result is dropped: a failed copy or paste answers false without throwing, and the click has
// nowhere to report it.
void ZPresetManager::OnCopyItem(const ZSubControlEventInfo& click) { ClipboardCopy(ItemControl(click)); }

void ZPresetManager::OnPasteItem(const ZSubControlEventInfo& click) { ClipboardPaste(ItemControl(click)); }

void ZPresetManager::OnRandomSettingsItem(const ZSubControlEventInfo&) {
  // A damaged preset in the file fails this one draw; the owner keeps its settings.
  ZGuardVoid("ZPresetManager::GenerateRandomSettings", [&] { GenerateRandomSettings(); });
}

// The menu.

int32_t ZPresetManager::ShowPresetsMenu(ZControl* control, bool) { return ShowPresetMenu(control); }

// Appends one entry for each preset element, even an unnamed one. With a list that starts empty,
// an entry's position is therefore the index GetTopLevelPreset expects; skipping a preset here
// would make menu rows load the wrong one. Entries already in the list count towards the maximum.
void ZPresetManager::BuildPresetMenuItems(ZControl* parent, std::vector<ZContentRef>& list, int32_t maximum) {
  for (ZXMLNode* c = root_.GetFirstChild(); c && int32_t(list.size()) < maximum; c = c->GetNext()) {
    if (!ZXMLNode::SameName(c->GetName(), ZString("preset"))) continue;
    ZContentRef name;
    bool named = false;
    // Decoding is done only for owners that need the content to find a name, which spares the
    // others the work for each row.
    if (owner_ && owner_->NeedsDecodedPreset() && ZPresetFile::IsCompressed(*c)) {
      // A damaged preset is listed by its plain name; loading it reports the failure.
      ZXMLNode content;
      try {
        ZPresetFile::GetPresetContent(*c, content);
        named = owner_->GetPresetName(content, name, parent);
      } catch (const ZException&) {
        named = false;
      }
    }
    // Second attempt, on the stored node, used when no decoding was wanted or when it gave no
    // name.
    if (!named && owner_) named = owner_->GetPresetName(*c, name, parent);
    // An owner that reports success but leaves the name null is treated as having given none.
    if (!named || name.IsNull()) {
      ZString text;
      c->GetAttributeString(text, ZKey("name"), ZString());
      name.FromText(text.IsEmpty() ? ZString("Unnamed preset") : text, ZContentRef::kSingleLine | ZContentRef::kVCenter);
    }
    list.push_back(name);
  }
}

// Counts only preset elements: with the children preset, group, preset, index 1 returns the third
// child. Elements inside a group are not searched, and a negative index matches nothing and
// throws.
ZXMLNode* ZPresetManager::GetTopLevelPreset(int32_t index) {
  int32_t seen = 0;
  for (ZXMLNode* c = root_.GetFirstChild(); c; c = c->GetNext()) {
    if (!ZXMLNode::SameName(c->GetName(), ZString("preset"))) continue;
    if (seen++ == index) return c;
  }
  throw ZException(ZString("Preset hasn't been found."));
}

void ZPresetManager::GetTopLevelPresetContent(int32_t index, ZXMLNode& out) {
  ZXMLNode* preset = GetTopLevelPreset(index);
  ZPresetFile::GetPresetContent(*preset, out);
  // Same condition as in ApplyPreset: shared attributes are applied only to a preset that was
  // stored compressed.
  if (ZPresetFile::IsCompressed(*preset)) ZPresetFile::ApplySharedAttributes(*preset, out);
}

void ZPresetManager::BuildPresetMenu(ZMenu& menu, ZControl* parent) {
  std::vector<ZContentRef> names;
  BuildPresetMenuItems(parent, names, kMenuRows);
  for (size_t i = 0; i < names.size(); ++i) {
    auto* row = new ZPresetMenuRow(names[i]);
    // Row commands run from 0 to at most 99, well below the ids of the two fixed rows, so a single
    // number tells RunPresetMenuChoice which kind was chosen.
    row->command = int32_t(i);
    menu.AddRow(row);
  }
  menu.AddRow(new ZPopupRow(ZString("Add"), ZString("Creates a new preset using current settings."), kIconAdd, kMenuAdd));
  menu.AddRow(new ZPopupRow(ZString("Presets"), ZString("Displays a full presets window."), kIconPresets, kMenuPresets));
}

uint8_t ZPresetManager::RunPresetMenuChoice(int32_t id, ZControl* parent) {
  // ShowPresetMenu passes -1 when the menu was closed without a choice.
  if (id < 0) return 0;
  if (id == kMenuPresets) return 1;
  if (id == kMenuAdd) {
    SaveNewPreset(parent, ZString());
    return 0;
  }
  // What remains below kMenuAdd is a row index: 3 loads the fourth top-level preset. It is looked
  // up in the tree as it is now, so the order of presets must not change between building the menu
  // and this call. Calling ApplyPreset instead of FinishLoad is what leaves the current preset
  // record alone.
  if (id < kMenuAdd) ApplyPreset(*GetTopLevelPreset(id), parent);
  return 0;
}

uint8_t ZPresetManager::ShowPresetMenu(ZControl* parent) {
  if (!HasPresetFile()) return 0;
  // Reloaded before the rows are built, so their indices fit the tree the choice is looked up in.
  ReloadPresets();
  ZMenu menu(parent, ZString());
  BuildPresetMenu(menu, parent);
  // Points at a local object, so it is cleared on both ways out, before the menu is destroyed.
  openMenu_ = &menu;
  int32_t id = -1;
  try {
    id = menu.ShowModal() == 1 ? menu.chosenValue : -1;
  } catch (...) {
    openMenu_ = nullptr;
    throw;
  }
  // Cleared before the choice is carried out, so an owner that asks for a name or loads a preset
  // finds no menu open.
  openMenu_ = nullptr;
  return RunPresetMenuChoice(id, parent);
}
