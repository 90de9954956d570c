/*
 * Rewrites the named presets of a tree into compressed elements and decodes one again when its
 * settings are needed. CompressPresets flattens the exchange folder, then walks the tree in
 * pre-order and converts each plain preset in place; the "compressed" attribute it leaves makes a
 * later pass skip that preset. GetPresetContent decodes into a separate element, and
 * ApplySharedAttributes then adds what is kept outside the stored value.
 */
#include "library/presets/ZPresetFile.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

constexpr int32_t kMaxSharedAttributes = 100;

// The node after `node` in pre-order, not entering `node`'s children.
ZXMLNode* NextSkippingChildren(ZXMLNode* node, const ZXMLNode* root) {
  // Climbs until some ancestor has a next sibling. Stopping at `root` keeps the walk from leaving
  // the subtree through the root's own siblings.
  while (node && node != root) {
    if (node->GetNext()) return node->GetNext();
    node = node->GetParent();
  }
  return nullptr;
}

ZXMLNode* NextInPreorder(ZXMLNode* node, const ZXMLNode* root) {
  if (node->GetFirstChild()) return node->GetFirstChild();
  return NextSkippingChildren(node, root);
}

void FlattenExchangeFolder(ZXMLNode& root, int32_t& changes) {
  ZXMLNode* exchange =
      root.FindSubItemByAttribute(ZString("Directory"), ZString("Name"), ZVariant::FromString(ZString("ONLINE EXCHANGE")));
  if (!exchange) return;
  bool changed = false;
  // Each round dissolves one direct sub-folder. A folder nested in it moves up with the other
  // children and is taken in a later round, so any depth is flattened without recursion.
  while (ZXMLNode* folder = exchange->FindSubItem(ZString("Directory"))) {
    while (ZXMLNode* child = folder->GetFirstChild()) {
      folder->GetChildren().Remove(child, true);
      exchange->AppendChild(child);
    }
    // Deleted only once it is empty, so that no child goes with it.
    folder->Delete();
    changed = true;
  }
  if (changed) ++changes;
}

void CompressOne(ZXMLNode& preset) {
  ZString name, info;
  preset.GetAttributeString(name, ZKey("name"), ZString());
  preset.GetAttributeString(info, ZKey("info"), ZString());
  const bool favourite = preset.HasAttribute(ZKey("Favourite"));
  const bool exchanged = preset.HasAttribute(ZKey("ExchangeIndex"));
  ZMemoryStream binary;
  // The whole element is written before Clear empties it. An "ExchangeIndex" of "7" therefore
  // stays 7 in the stored content, while the outer attribute set below is 0.
  preset.WriteZBX(binary, false);
  preset.Clear();
  preset.SetAttribute(ZKey("name"), ZVariant::FromString(name));
  if (!info.IsEmpty()) preset.SetAttribute(ZKey("info"), ZVariant::FromString(info));
  ZVariant on;
  on.SetBool(true);
  preset.SetAttribute(ZKey("compressed"), on);
  if (favourite) preset.SetAttribute(ZKey("Favourite"), on);
  if (exchanged) {
    ZVariant zero;
    zero.SetInt32(0);
    preset.SetAttribute(ZKey("ExchangeIndex"), zero);
  }
  preset.SetValueBuffer(binary.GetData(), binary.GetLength(), true);
}

} // namespace

int32_t ZPresetFile::CompressPresets(ZXMLNode& root) {
  int32_t changes = 0;
  FlattenExchangeFolder(root, changes);
  ZXMLNode* node = root.GetFirstChild();
  while (node) {
    if (!ZXMLNode::SameName(node->GetName(), ZString("preset"))) {
      node = NextInPreorder(node, &root);
      continue;
    }
    if (!node->HasAttribute(ZKey("name"))) {
      if (node->GetAttributeCount() != 0 || node->GetChildCount() != 0) return 0;
      // The successor is found first, because the deleted node's links can no longer be followed.
      ZXMLNode* next = NextSkippingChildren(node, &root);
      node->Delete();
      node = next;
      continue;
    }
    if (!node->HasAttribute(ZKey("compressed"))) {
      CompressOne(*node);
      ++changes;
    }
    // A preset just compressed has no children left, so the walk goes on to its next sibling or
    // further up.
    node = NextInPreorder(node, &root);
  }
  return changes;
}

bool ZPresetFile::IsCompressed(ZXMLNode& preset) { return preset.HasAttribute(ZKey("compressed")); }

void ZPresetFile::GetPresetContent(ZXMLNode& preset, ZXMLNode& out) {
  if (!IsCompressed(preset)) {
    out.Assign(preset);
    return;
  }
  // The stored bytes as they are (a buffer's deflated bytes, a "$" text's decoded ones):
  // the loader tells the compressed form from the plain one and bounds the inflation.
  ZMemoryStream bytes;
  preset.GetValue().ReadBufferToStream(bytes, false, true, INT32_MAX);
  // Writing left the position at the end, where the loader would find nothing to read.
  bytes.Seek(0, ZStream::kBegin);
  out.Load(bytes);
}

void ZPresetFile::ApplySharedAttributes(ZXMLNode& preset, ZXMLNode& content) {
  // Null for a preset without a parent; then only its own attributes count.
  ZXMLNode* folder = preset.GetParent();
  for (int32_t n = 0; n < kMaxSharedAttributes; ++n) {
    ZString key("SharedAttribute");
    ZString number;
    number.SetInt(n);
    key.Append(number);
    const ZHashedString hashed(key);
    // HasAttribute leaves the value it found for GetCachedAttribute, so the two calls must stay
    // together on the same element.
    if (preset.HasAttribute(hashed)) {
      content.SetAttribute(hashed, preset.GetCachedAttribute());
    } else if (folder && folder->HasAttribute(hashed)) {
      content.SetAttribute(hashed, folder->GetCachedAttribute());
    } else {
      return;
    }
  }
}

ZXMLNode& ZPresetFile::Topmost(ZXMLNode& node) {
  ZXMLNode* top = &node;
  while (top->GetParent()) top = top->GetParent();
  return *top;
}

void ZPresetFile::SetDocumentMark(ZXMLNode& node, bool on) {
  ZXMLNode& top = Topmost(node);
  // Only the mark's bit changes; the other flags keep their values.
  top.SetFlags(on ? uint8_t(top.GetFlags() | ZXMLNode::kPresetTree) : uint8_t(top.GetFlags() & ~ZXMLNode::kPresetTree));
}
