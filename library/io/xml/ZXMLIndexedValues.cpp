/*
 * Stores arrays in an XML element under numbered keys, with one function each for doubles, ints
 * and floats. Each walks its array once: saving sets attributes, loading looks every key up
 * through one helper that returns a null pointer when nothing is stored. The context decides the
 * direction, and its node must not be null, because it is dereferenced at once.
 */
#include "library/io/xml/ZXMLIndexedValues.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>

namespace {

ZString KeyOf(const char* prefix, int32_t index) {
  ZString key(prefix);
  key.Append(ZString::Int(index));
  return key;
}

// The stored variant of key i: the child's "value", the attribute, or null.
const ZVariant* Stored(ZXMLNode& node, const ZString& key) {
  if (ZXMLNode* child = node.FindSubItem(key)) return &child->GetRequiredAttribute(ZHashedString("value"));
  const ZHashedString hashed(key);
  // HasAttribute leaves the record it found in the node's cache and GetCachedAttribute reads it
  // from there, so no other lookup may come between them.
  if (node.HasAttribute(hashed)) return &node.GetCachedAttribute();
  return nullptr;
}

} // namespace

void StoreIndexedDoubles(const ZXMLStoreContext& context, double* values, int32_t count, const char* prefix,
                         int32_t first, double fallback) {
  ZXMLNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    const ZString key = KeyOf(prefix, first + i);
    if (context.IsSaving()) {
      // The negated >= also skips NaN, which fails every ordered comparison. With a fallback of
      // 1.0, 1.5 is written and 1.00000000001 is not.
      if (!(std::fabs(values[i] - fallback) >= 1e-10)) continue;
      ZVariant v;
      v.SetDouble(values[i]);
      node.SetAttribute(ZHashedString(key), std::move(v));
      continue;
    }
    const ZVariant* v = Stored(node, key);
    values[i] = v ? v->GetDouble() : fallback;
  }
}

void StoreIndexedInts(const ZXMLStoreContext& context, int32_t* values, int32_t count, const char* prefix,
                      int32_t first, int32_t fallback) {
  ZXMLNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    const ZString key = KeyOf(prefix, first + i);
    if (context.IsSaving()) {
      // Integers are compared exactly, so a difference of 1 is already written.
      if (values[i] == fallback) continue;
      ZVariant v;
      v.SetInt32(values[i]);
      node.SetAttribute(ZHashedString(key), std::move(v));
      continue;
    }
    const ZVariant* v = Stored(node, key);
    values[i] = v ? v->GetInt32() : fallback;
  }
}

void StoreIndexedFloats(const ZXMLStoreContext& context, float* values, int32_t count, const char* prefix,
                        int32_t first) {
  ZXMLNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    const ZString key = KeyOf(prefix, first + i);
    if (context.IsSaving()) {
      ZVariant v;
      v.SetFloat(values[i]);
      node.SetAttribute(ZHashedString(key), std::move(v));
      continue;
    }
    const ZVariant* v = Stored(node, key);
    values[i] = v ? float(v->ToString().ToDouble()) : 0.0f;
  }
}
