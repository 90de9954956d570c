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
bool PositiveInteger(const Text& text, int32_t begin, int32_t end, int32_t& value) {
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

// A text key: written only when not empty (case ignored), missing loads as empty.
void StoreText(const ZXMLStoreContext& c, const ZHashedString& hashed, ZString& text) {
  if (c.IsSaving()) {
    if (!text.IsEmpty()) c.node->SetAttribute(hashed, ZVariant::FromString(text));
    else c.node->RemoveAttribute(hashed);
    return;
  }
  if (!c.node->HasAttribute(hashed)) {
    text = ZString();
    return;
  }
  const ZVariant& stored = c.node->GetCachedAttribute();
  // The text held already (a state loaded again) keeps its form: a literal stays 8-bit,
  // which the next save writes without narrowing.
  if (stored.GetType() == ZVariant::kText && stored.GetText() == text) return;
  stored.GetString(text);
}

} // namespace

void CustomPlugin::Store(const ZXMLStoreContext& c) {
  ZPluginDefinition& definition = *definition_;
  ZXMLNode& node = *c.node;

  bool bypass = Bypass().IsOn();
  c.Store(ZKey("Bypass"), bypass, false);
  if (c.IsLoading()) SetBypass(bypass);

  int32_t exponent = int32_t(definition.oversampling.Get());
  if (c.IsSaving()) {
    if (exponent != 0) c.Store(ZKey("Oversampling"), exponent, 0);
    else node.RemoveAttribute(ZKey("Oversampling"));
  } else {
    c.Store(ZKey("Oversampling"), exponent, 0);
    definition.oversampling.Set(exponent);
    definition.oversampling.Clamp();
  }
  SetOversamplingFactor(1 << std::clamp(int32_t(definition.oversampling.Get()), 0, 30));

  bool slotB = (definition.activeSlot & 1) != 0;
  c.Store(ZKey("AB"), slotB, false);
  if (c.IsLoading()) definition.activeSlot = slotB ? 1 : 0;
  definition.UpdateSlotSwitches();

  if (resizable_) {
    if (c.IsSaving()) {
      node.SetAttribute(ZKey("EditorSize2"), EditorSizeText(editorWidth_, editorHeight_));
    } else if (node.HasAttribute(ZKey("EditorSize2"))) {
      // A size that is not two positive integers keeps the current one. A text is read
      // where it lies.
      const ZVariant& size = node.GetCachedAttribute();
      if (size.GetType() == ZVariant::kText) {
        ReadEditorSize(size.GetText(), editorWidth_, editorHeight_);
      } else {
        ZString text;
        size.GetString(text);
        ReadEditorSize(text, editorWidth_, editorHeight_);
      }
    }
  }

  const bool folders = presetFolders_;
  static const char* const kSuffixes[4] = {"PresetFolderA", "PresetFolderB", "PresetNameA", "PresetNameB"};
  static const ZHashedString kFirstKeys[4] = {ZKey("PresetFolderA"), ZKey("PresetFolderB"), ZKey("PresetNameA"),
                                                  ZKey("PresetNameB")};
  for (int32_t i = 0; i < definition.presetIds.Count(); ++i) {
    ZString* texts[4] = {&definition.folders[0][i], &definition.folders[1][i], &definition.names[0][i],
                         &definition.names[1][i]};
    for (int32_t k = folders ? 0 : 2; k < 4; ++k) {
      if (i == 0) {
        StoreText(c, kFirstKeys[k], *texts[k]);
        continue;
      }
      ZString key(definition.presetIds[i]);
      key.Append(ZString(kSuffixes[k]));
      StoreText(c, ZHashedString(key), *texts[k]);
    }
  }

  StoreSubObjects(c, definition.storeList);

  if (c.IsSaving()) StoreSlotValues();
  static const ZString kSlotNames[2] = {ZString("a"), ZString("b")};
  StoreSlot(c, kSlotNames[0], 0);
  StoreSlot(c, kSlotNames[1], 1);
  if (c.IsLoading()) RecallSlotValues(false);
  definition.otherSlotFilled = true;
}

void CustomPlugin::StoreSlot(const ZXMLStoreContext& c, const ZString& name, int32_t slot) {
  std::vector<double>& values = definition_->slotValues[slot & 1];
  const int32_t count = int32_t(values.size());
  // Little-endian doubles: the values' own bytes on this processor.
  static_assert(std::endian::native == std::endian::little);
  if (c.IsSaving()) {
    c.node->GetOrAddSubItem(name)->SetValueBuffer(values.data(), count * 8, false);
    return;
  }
  ZXMLNode* child = c.node->FindSubItem(name);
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
      // partial last value changes nothing.
      double local[64];
      std::vector<double> large;
      double* bytes = local;
      if (count > 64) {
        large.resize(size_t(count));
        bytes = large.data();
      }
      const int32_t read = child->GetValueBuffer(bytes, count * 8, false, ZXMLNode::kAcceptShort);
      whole = std::clamp(read, 0, count * 8) / 8;
      std::memcpy(values.data(), bytes, size_t(whole) * 8);
    }
  }
  for (int32_t k = whole; k < count; ++k) {
    // Missing values: what the multiparameter holds now.
    if (ZPresetControl* control = definition_->GetUserControl(k)) values[size_t(k)] = control->GetValueNumber();
  }
}
