/*
 * Fills, compares and stores the gradient's colours; the three functions share one index, so entry
 * i of the colours, of the defaults and of the key names must stay together.
 */
#include "plugin/analysis/ZSonogramGradient.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZGraphStyle.h"

void ZSonogramGradient::SetDefault() {
  for (int32_t i = 0; i < kCount; ++i) Colors[i] = ZColor::FromValue(kDefaults[i]);
}

// Compares whole 32-bit values, so a change of alpha alone counts too.
bool ZSonogramGradient::IsDefault() const {
  for (int32_t i = 0; i < kCount; ++i)
    if (Colors[i].GetValue() != kDefaults[i]) return false;
  return true;
}

void ZSonogramGradient::Store(const ZXMLStoreContext& context) {
  static const char* const kKeys[kCount] = {"Color0", "Color1", "Color2", "Color3", "Color4"};
  for (int32_t i = 0; i < kCount; ++i) {
    // A missing colour keeps what it was.
    if (context.IsLoading() && !context.node->HasAttribute(kKeys[i])) continue;
    StoreColorText(context, kKeys[i], Colors[i], Colors[i], true);
  }
}
