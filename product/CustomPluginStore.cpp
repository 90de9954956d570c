// The product's compact state: bypass, oversampling, the A/B compare, the editor size,
// the preset folders and names of both slots, the stored modules and the two slots of
// public multiparameter values ("a" and "b", little-endian doubles).
#include "product/CustomPlugin.h"

#include "library/core/string/ZKey.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "product/CustomPluginParts.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

// A positive decimal integer in units [begin, end) of `text` (surrounding blanks
// allowed); false for anything else.
template <class Text>
[[gnu::hot]] bool PositiveInteger(const Text& text, int32_t begin, int32_t end, int32_t& value) {
  while (begin < end && text.At(begin) == u' ') ++begin;
  while (end > begin && text.At(end - 1) == u' ') --end;
  if (begin >= end) return false;
  int64_t v = 0;
  for (; begin < end; ++begin) {
    const char16_t c = text.At(begin);
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    if (v > INT32_MAX) return false;
  }
  if (v <= 0) return false;
  value = int32_t(v);
  return true;
}

// Width and height as "{0},{1}" or, failing that, "{0};{1}": two positive integers.
template <class Text>
bool ReadEditorSize(const Text& text, int32_t& width, int32_t& height) {
  const int32_t length = text.Length();
  for (char16_t separator : {u',', u';'}) {
    int32_t at = 0;
    while (at < length && text.At(at) != separator) ++at;
    if (at == length) continue;
    int32_t w = 0, h = 0;
    if (PositiveInteger(text, 0, at, w) && PositiveInteger(text, at + 1, length, h)) {
      width = w;
      height = h;
      return true;
    }
  }
  return false;
}

// "{width},{height}" as a text value.
ZVariant EditorSizeText(int32_t width, int32_t height) {
  char text[32];
  char* end = std::to_chars(text, text + 12, width).ptr;
  *end++ = ',';
  end = std::to_chars(end, end + 12, height).ptr;
  return ZVariant::FromAnsi(text, int32_t(end - text));
}

// An 8-bit 1: what the context's boolean store writes for a flag that is on.
ZVariant OnFlag() {
  ZVariant on;
  on.SetBool(true);
  return on;
}

// Loading a text key: missing loads as empty. The text held already (a state loaded
// again) keeps its form: a literal stays 8-bit, which the next save writes without
// narrowing.
[[gnu::always_inline]] inline void LoadText(ZXMLNode& node, const ZHashedString& hashed, ZString& text) {
  const ZXMLAttribute* found = node.GetAttributes().Find(hashed);
  if (!found) {
    if (!text.IsEmpty()) text = ZString();
    return;
  }
  const ZVariant& stored = found->value;
  if (stored.GetType() == ZVariant::kText && stored.GetText() == text) return;
  stored.GetString(text);
}

// The texts of the preset sections in key order: the folders of A and B (where folders
// are kept) and the names of A and B; section i > 0 prefixes its id to the key.
template <class F>
void ForEachPresetText(ZPluginDefinition& definition, bool folders, F&& text) {
  static const char* const kSuffixes[4] = {"PresetFolderA", "PresetFolderB", "PresetNameA", "PresetNameB"};
  static const ZHashedString kFirstKeys[4] = {ZKey("PresetFolderA"), ZKey("PresetFolderB"), ZKey("PresetNameA"),
                                              ZKey("PresetNameB")};
  const int32_t first = folders ? 0 : 2;
  for (int32_t k = first; k < 4; ++k) text(kFirstKeys[k], (k < 2 ? definition.folders : definition.names)[k & 1][0]);
  if (definition.presetIds.Count() < 2) return;
  // Further sections (few products have them) out of the common path.
  [&]() __attribute__((noinline)) {
    for (int32_t i = 1; i < definition.presetIds.Count(); ++i) {
      for (int32_t k = first; k < 4; ++k) {
        ZString key(definition.presetIds[i]);
        key.Append(ZString(kSuffixes[k]));
        text(ZHashedString(key), (k < 2 ? definition.folders : definition.names)[k & 1][i]);
      }
    }
  }();
}

const ZString kSlotNames[2] = {ZString("a"), ZString("b")};

// The slot elements "a" and "b": the first child of each name (as FindSubItem finds
// them), both in one walk of the children; null where missing.
[[gnu::hot]] void FindSlots(const ZXMLNode& node, ZXMLNode* (&slots)[2]) {
  slots[0] = slots[1] = nullptr;
  for (ZXMLNode* child = node.GetFirstChild(); child && !(slots[0] && slots[1]); child = child->GetNext()) {
    const ZString& name = child->GetName();
    if (name.Length() != 1) continue;  // folding keeps lengths
    // Below U+00C0 folding only maps A-Z to a-z; other units (accented letters) compare as
    // SameName compares them.
    const char16_t unit = name.At(0);
    int32_t k = -1;
    if (unit >= 0xC0) {
      for (int32_t n = 0; n < 2 && k < 0; ++n) k = ZXMLNode::SameName(name, kSlotNames[n]) ? n : -1;
    } else if ((unit | 0x20) == u'a' || (unit | 0x20) == u'b') {
      k = (unit | 0x20) - u'a';
    }
    if (k >= 0 && !slots[k]) slots[k] = child;
  }
}

} // namespace

// The compact state's functions and the library's on its path (trees, variants, record
// pools, memory streams, the ZBX writer and reader) are marked hot, which the linker
// places together: a save and load then runs through code lying side by side instead of
// lines scattered over the library that crowd some of the instruction cache's sets.
[[gnu::hot]] void CustomPlugin::Store(const ZXMLStoreContext& c) {
  // The two directions apart: each is a short straight path.
  if (c.IsSaving()) SaveState(c);
  else {
    LoadState(c);
    // The recalled switches chose their cells while the load held the rebuilds back.
    RebuildIfSwitched();
  }
  definition_->otherSlotFilled = true;
}

// Flags and numbers at their defaults are left out (an attribute already on the node
// stays); texts are written only when not empty.
[[gnu::hot]] void CustomPlugin::SaveState(const ZXMLStoreContext& c) {
  ZPluginDefinition& definition = *definition_;
  ZXMLNode& node = *c.node;
  if (Bypass().IsOn()) node.SetAttribute(ZKey("Bypass"), OnFlag());
  if (const int32_t exponent = int32_t(definition.oversampling.Get()); exponent != 0) {
    ZVariant number;
    number.SetInt32(exponent);
    node.SetAttribute(ZKey("Oversampling"), std::move(number));
  } else {
    node.RemoveAttribute(ZKey("Oversampling"));
  }
  ApplyDefinitionOversampling(false);
  if ((definition.activeSlot & 1) != 0) node.SetAttribute(ZKey("AB"), OnFlag());
  definition.UpdateSlotSwitches();
  if (IsEditorResizable()) node.SetAttribute(ZKey("EditorSize2"), EditorSizeText(GetEditorWidth(), GetEditorHeight()));
  ForEachPresetText(definition, presetFolders_, [&](const ZHashedString& key, ZString& text) {
    if (!text.IsEmpty()) node.SetAttribute(key, ZVariant::FromString(text));
    else node.RemoveAttribute(key);
  });
  if (!definition.storeList.empty()) StoreSubObjects(c, definition.storeList);
  StoreSlotValues();
  ZXMLNode* slots[2];
  FindSlots(node, slots);
  for (int32_t k = 0; k < 2; ++k) {
    if (!slots[k]) {
      slots[k] = ZXMLNode::NewPooled(kSlotNames[k]);
      node.AppendChild(slots[k]);
    }
    StoreSlot(c, slots[k], k);
  }
}

// Missing flags and numbers load as their defaults, missing texts as empty.
[[gnu::hot]] void CustomPlugin::LoadState(const ZXMLStoreContext& c) {
  ZPluginDefinition& definition = *definition_;
  ZXMLNode& node = *c.node;
  const ZXMLAttributeList& attributes = node.GetAttributes();
  const ZXMLAttribute* bypass = attributes.Find(ZKey("Bypass"));
  SetBypass(bypass && bypass->value.GetBool());
  const ZXMLAttribute* exponent = attributes.Find(ZKey("Oversampling"));
  definition.oversampling.Set(exponent ? exponent->value.GetInt32() : 0);
  definition.oversampling.Clamp();
  ApplyDefinitionOversampling(false);
  const ZXMLAttribute* slotB = attributes.Find(ZKey("AB"));
  definition.activeSlot = slotB && slotB->value.GetBool() ? 1 : 0;
  definition.UpdateSlotSwitches();
  if (IsEditorResizable()) {
    if (const ZXMLAttribute* found = attributes.Find(ZKey("EditorSize2"))) {
      // A size that is not two positive integers keeps the current one. A text is read
      // where it lies.
      const ZVariant& size = found->value;
      int32_t width = GetEditorWidth(), height = GetEditorHeight();
      if (size.GetType() == ZVariant::kText) {
        ReadEditorSize(size.GetText(), width, height);
      } else {
        [&]() __attribute__((noinline)) {
          ZString text;
          size.GetString(text);
          ReadEditorSize(text, width, height);
        }();
      }
      SetEditorSize(width, height);
    }
  }
  ForEachPresetText(definition, presetFolders_,
                    [&](const ZHashedString& key, ZString& text) { LoadText(node, key, text); });
  if (!definition.storeList.empty()) StoreSubObjects(c, definition.storeList);
  ZXMLNode* slots[2];
  FindSlots(node, slots);
  for (int32_t k = 0; k < 2; ++k) StoreSlot(c, slots[k], k);
  RecallSlotValues(false);
}

[[gnu::hot]] void CustomPlugin::StoreSlot(const ZXMLStoreContext& c, ZXMLNode* child, int32_t slot) {
  std::vector<double>& values = definition_->slotValues[slot & 1];
  const int32_t count = int32_t(values.size());
  // Little-endian doubles: the values' own bytes on this processor.
  static_assert(std::endian::native == std::endian::little);
  if (c.IsSaving()) {
    child->SetValueBuffer(values.data(), count * 8, false);
    return;
  }
  int32_t whole = 0;
  if (count > 0 && child) {
    const ZVariant& block = child->GetValue();
    const ZBuffer* plain = block.IsCompressed() ? nullptr : block.GetBuffer();
    if (plain) {
      // A plain block (what a save writes) is read where it lies.
      whole = std::min(plain->GetSize(), count * 8) / 8;
      if (whole > 0) std::memcpy(values.data(), plain->GetData(), size_t(whole) * 8);
    } else {
      // Other forms are decoded apart (the usual count fits on the stack), so that a
      // partial last value changes nothing; out of the common path.
      whole = [&]() __attribute__((noinline)) {
        double local[64];
        std::vector<double> large;
        double* bytes = local;
        if (count > 64) {
          large.resize(size_t(count));
          bytes = large.data();
        }
        const int32_t read = child->GetValueBuffer(bytes, count * 8, false, ZXMLNode::kAcceptShort);
        const int32_t decoded = std::clamp(read, 0, count * 8) / 8;
        std::memcpy(values.data(), bytes, size_t(decoded) * 8);
        return decoded;
      }();
    }
  }
  if (whole < count) {
    // Missing values: what the multiparameters hold now.
    [&]() __attribute__((noinline)) {
      for (int32_t k = whole; k < count; ++k) {
        if (ZPresetControl* control = definition_->GetUserControl(k)) values[size_t(k)] = control->GetValueNumber();
      }
    }();
  }
}
