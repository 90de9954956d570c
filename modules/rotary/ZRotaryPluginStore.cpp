// The rotary speaker's state beyond its parameters: the equaliser's settings, the six
// speed shapes and whether the editor is collapsed; and a speaker panel's shape with the
// panel's own presets.
#include "modules/rotary/ZRotaryPlugin.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <memory>

namespace {

ZString ShapeName(int32_t k) {
  ZString name("SpeedShape");
  name.Append(ZString::Int(k));
  return name;
}

// A loaded shape without a point is the default line.
void StoreShape(ZPointArray& shape, const ZXMLStoreContext& context) {
  shape.Store(context, true);
  if (context.IsLoading() && shape.Count() == 0) shape.SetLine(0.0, 1.0);
}

bool RootSkipMark(const ZXMLNode* node) {
  while (node && node->GetParent()) node = node->GetParent();
  return node && (node->GetFlags() & 0x1) != 0;
}

} // namespace

void ZRotaryPlugin::Store(const ZXMLStoreContext& context) {
  ZAudioPlugin::Store(context);
  ZXMLNode* node = context.node;
  if (!node) return;
  equalizer.StoreSettings(context);
  if (context.IsSaving()) {
    for (int32_t k = 0; k < kMaxBands; ++k)
      StoreShape(speedShapes.Shapes[k], context.ForChild(node->GetOrAddSubItem(ShapeName(k))));
    const ZHashedString key("EditorCollapsed");
    if (editorCollapsed != editorCollapsedDefault) {
      ZVariant flag;
      flag.SetBool(editorCollapsed != 0);
      node->SetAttribute(key, std::move(flag));
    } else {
      node->RemoveAttribute(key);
    }
    return;
  }
  // Loading: all six shapes are read apart first, so a shape that refuses the document
  // leaves every shape as it was.
  std::unique_ptr<ZPointArray> loaded[kMaxBands];
  for (int32_t k = 0; k < kMaxBands; ++k) {
    loaded[k] = std::make_unique<ZPointArray>();
    loaded[k]->Assign(speedShapes.Shapes[k]);
    StoreShape(*loaded[k], context.ForChild(node->GetOrAddSubItem(ShapeName(k))));
  }
  for (int32_t k = 0; k < kMaxBands; ++k) speedShapes.Shapes[k].Assign(*loaded[k]);
  if (RootSkipMark(node)) return;
  const ZHashedString key("EditorCollapsed");
  editorCollapsed = node->HasAttribute(key) ? uint8_t(node->GetCachedAttribute().GetBool()) : editorCollapsedDefault;
}

bool ZRotaryPlugin::StoreParameterGroup(ZParameterBase* parameter, const ZXMLStoreContext& context) {
  const bool stored = ZAudioPlugin::StoreParameterGroup(parameter, context);
  for (int32_t b = 0; b < speakerCount_ && b < kMaxBands; ++b) {
    if (parameter != &bands[b].panel) continue;
    if (!context.node) return stored;
    StoreShape(speedShapes.Shapes[b], context.ForChild(context.node->GetOrAddSubItem(ZString("SpeedShape"))));
    return true;
  }
  return stored;
}
