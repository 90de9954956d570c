// Random settings drawn from the presets file, and the preset button's click rule.
#include "library/presets/ZPresetManager.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetNavigation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kDefaultWeight = 100;

ZXMLNode* FindDirectory(ZXMLNode& root, const char* name) {
  return root.FindSubItemByAttribute(ZString("Directory"), ZString("Name"), ZVariant::FromString(ZString(name)));
}

// An attribute read as a 32-bit integer, `fallback` when absent.
int32_t IntAttribute(ZXMLNode& node, const ZHashedString& key, int32_t fallback) {
  return node.HasAttribute(key) ? node.GetCachedAttribute().GetInt32() : fallback;
}

// The weighted walk: r is a draw below the total (the total itself when that is not
// positive); the first entry whose weight covers what is left of r is chosen. -1 when
// the walk passes the end, which only negative weights allow.
int32_t PickByWeight(const std::vector<ZXMLNode*>& nodes, const ZHashedString& key) {
  int64_t total = 0;
  for (ZXMLNode* n : nodes) total += IntAttribute(*n, key, kDefaultWeight);
  int64_t r = total > 0 ? int64_t(uint64_t(ZRandom::Next32()) % uint64_t(total)) : total;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const int64_t weight = IntAttribute(*nodes[i], key, kDefaultWeight);
    if (r - weight <= 0) return int32_t(i);
    r -= weight;
  }
  return -1;
}

// The number of further presets mixed into the first pick, from the `n` left.
int32_t MixingRounds(ZXMLNode& source, int32_t n, bool multi) {
  const ZHashedString iterations("Iterations");
  if (source.HasAttribute(iterations)) return source.GetCachedAttribute().GetInt32();
  if (multi) return std::max(std::min(n, 3), std::min(n / 2, 8));
  const int32_t k = std::min(int32_t(std::pow(double(n), 0.4)), 7);
  return k < 2 ? 1 : k;
}

} // namespace

int32_t ZPresetManager::GenerateRandomSettings() {
  if (!HasPresetFile()) return 0;
  ReloadPresets();

  // The directory to draw from: "Randomizer" on a coin of 0 (or without "Randomizer
  // Multi"), else "Randomizer Multi".
  ZXMLNode* directory = FindDirectory(root_, "Randomizer");
  bool multi = false;
  const bool coin = directory && (ZRandom::Step() >> 16 & 1) != 0;
  if (!directory || coin) {
    if (ZXMLNode* m = FindDirectory(root_, "Randomizer Multi")) {
      directory = m;
      multi = true;
    }
  }
  ZString keyText("Probability");
  keyText.Append(weightKeySuffix);
  const ZHashedString weightKey(keyText);
  bool postProcessing = true;

  if (directory) {
    std::vector<ZXMLNode*> folders;
    for (ZXMLNode* c = directory->GetFirstChild(); c; c = c->GetNext())
      if (ZXMLNode::SameName(c->GetName(), ZString("Directory"))) folders.push_back(c);
    if (!folders.empty()) {
      // A walk that passes the end (negative weights) keeps the directory.
      const int32_t chosen = PickByWeight(folders, weightKey);
      if (chosen >= 0) {
        directory = folders[size_t(chosen)];
        postProcessing = IntAttribute(*directory, ZKey("AllowPostProcessing"), 1) != 0;
      }
    }
  }
  ZXMLNode& source = directory ? *directory : root_;

  std::vector<ZXMLNode*> candidates;
  ZPresetNavigation::CollectPresets(source, candidates, false);
  const int32_t count = int32_t(candidates.size());
  bool loaded = true;

  if (count >= 2) {
    ZXMLNode result;
    int32_t first = -1;
    if (candidates.front()->HasAttribute(weightKey)) first = PickByWeight(candidates, weightKey);
    else first = int32_t(ZRandom::Next32() % uint32_t(count));
    // Negative weights can walk past the end: the last candidate is taken then.
    if (first < 0) first = count - 1;
    ZPresetFile::GetPresetContent(*candidates[size_t(first)], result);
    candidates.erase(candidates.begin() + first);

    if (IntAttribute(source, ZKey("Merge"), 1) != 0) {
      const int32_t rounds = MixingRounds(source, int32_t(candidates.size()), multi);
      for (int32_t round = 0; round < rounds && !candidates.empty(); ++round) {
        const size_t pick = size_t(ZRandom::Next32() % uint32_t(candidates.size()));
        ZXMLNode* preset = candidates[pick];
        candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
        ZXMLNode mixed;
        ZPresetFile::GetPresetContent(*preset, mixed);
        result.RandomMerge(mixed, true);
        // The preset element (its folder as fall-back) holds the shared attributes, also
        // for a compressed preset whose settings do not.
        ZPresetFile::ApplySharedAttributes(*preset, result);
      }
    }
    ZPresetFile::ApplySharedAttributes(source, result);
    ZVariant edit;
    edit.SetBool(true);
    result.GetOrAddSubItem(ZString("ActivePreset"))->SetAttribute(ZKey("Edit"), edit);

    result.SetFlags(uint8_t(result.GetFlags() | ZXMLNode::kPresetTree | ZXMLNode::kTreeMark2));
    try {
      loaded = owner_ && owner_->LoadPreset(result, refresh_);
    } catch (const ZException&) {
      // The owner keeps its previous settings; the result reports the failure.
      loaded = false;
    }
    result.SetFlags(uint8_t(result.GetFlags() & ~ZXMLNode::kTreeMark2));
  }

  SetCurrentPreset(ZString(), ZString());
  UpdatePresetDisplay();
  if (postProcessing && owner_) owner_->PresetLoaded();
  SettingsRandomized.ExecuteImmediately(ZPresetManagerEvent{nullptr, this, 0});
  if (!loaded) return 0;
  PresetLoaded.ExecuteImmediately(ZPresetManagerEvent{nullptr, refresh_, 0});
  if (refresh_) {
    refresh_->ComputeMinimalSize();
    refresh_->Refresh();
  }
  return multi ? count * count : count;
}

void ZPresetManager::OnPresetButtonClick(ZControl* button) {
  if (!HasPresetFile()) return;
  if (button && (button->GetMouseKeyState() & kCtrl) != 0) {
    LoadRandomPreset(button);
  } else {
    ShowPresetsWindow(button, false);
  }
}
