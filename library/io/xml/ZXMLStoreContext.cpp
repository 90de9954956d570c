/*
 * Moves single values between an object's fields and the attributes of one XML element, in the
 * direction the context's save bit gives. The numeric and boolean overloads funnel into one
 * template, and the setter and getter passed to it decide how a value enters and leaves a
 * ZVariant. Text fields go to the node directly. Child elements are opened before a nested store
 * runs and closed after it, which deletes the ones left empty.
 */
#include "library/io/xml/ZXMLStoreContext.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace {

// Loading: the attribute converted by `get`, or the fallback when it is missing.
template <class T, class Get>
void Load(ZXMLNode& node, const ZHashedString& key, T& field, const T& fallback, Get get) {
  // HasAttribute has to run first, because GetCachedAttribute returns what that lookup found;
  // another lookup on the node in between would make it read the wrong attribute.
  field = node.HasAttribute(key) ? get(node.GetCachedAttribute()) : fallback;
}

template <class T>
bool IsDefault(T value, T fallback) {
  // The tolerance is absolute, so with a fallback of 0 a value of 5e-11 counts as default and
  // later loads as exactly 0. A NaN compares false and is therefore written.
  if constexpr (std::is_floating_point_v<T>) return std::fabs(double(value) - double(fallback)) < 1e-10;
  else return value == fallback;
}

template <class T, class Set>
void Save(ZXMLNode& node, const ZHashedString& key, T value, Set set) {
  ZVariant v;
  set(v, value);
  node.SetAttribute(key, std::move(v));
}

constexpr auto kSetInt32 = [](ZVariant& v, int32_t x) { v.SetInt32(x); };
constexpr auto kSetInt64 = [](ZVariant& v, int64_t x) { v.SetInt64(x); };
constexpr auto kSetFloat = [](ZVariant& v, float x) { v.SetFloat(x); };
constexpr auto kSetDouble = [](ZVariant& v, double x) { v.SetDouble(x); };
constexpr auto kGetInt32 = [](const ZVariant& v) { return v.GetInt32(); };
constexpr auto kGetInt64 = [](const ZVariant& v) { return v.GetInt64(); };
constexpr auto kGetFloat = [](const ZVariant& v) { return v.GetFloat(); };
constexpr auto kGetDouble = [](const ZVariant& v) { return v.GetDouble(); };

template <class T, class Set, class Get>
void StoreScalar(const ZXMLStoreContext& c, const ZHashedString& key, T& field, T fallback, bool skipDefault, Set set,
                 Get get) {
  if (c.IsLoading()) {
    Load(*c.node, key, field, fallback, get);
    return;
  }
  // A skipped value leaves no trace in the tree, so loading restores it only if the caller passes
  // the same fallback in both directions.
  if (skipDefault && IsDefault(field, fallback)) return;
  Save(*c.node, key, field, set);
}

} // namespace

bool ZXMLStoreContext::InPresetTree() const {
  // Only the topmost element's flags count, and a context without a node answers false.
  const ZXMLNode* root = node;
  if (!root) return false;
  while (root->GetParent()) root = root->GetParent();
  return (root->GetFlags() & ZXMLNode::kPresetTree) != 0;
}

void ZXMLStoreContext::StoreKeyScheme() {
  const ZHashedString key("#");
  if (IsSaving()) {
    ZVariant one;
    one.SetInt8(1);
    node->SetAttribute(key, std::move(one));
    flags |= kOption;
    return;
  }
  // Only bit 0 is tested: a "#" of 3 sets the option, a "#" of 2 clears it.
  const bool shortKeys = node->HasAttribute(key) && (node->GetCachedAttribute().GetInt32() & 1) != 0;
  flags = uint8_t(shortKeys ? flags | kOption : flags & ~kOption);
}

void ZXMLStoreContext::Store(const ZHashedString& key, int32_t& field, int32_t fallback) const {
  StoreScalar(*this, key, field, fallback, false, kSetInt32, kGetInt32);
}

void ZXMLStoreContext::Store(const ZHashedString& key, int64_t& field, int64_t fallback) const {
  StoreScalar(*this, key, field, fallback, false, kSetInt64, kGetInt64);
}

void ZXMLStoreContext::Store(const ZHashedString& key, float& field, float fallback) const {
  StoreScalar(*this, key, field, fallback, false, kSetFloat, kGetFloat);
}

void ZXMLStoreContext::Store(const ZHashedString& key, double& field, double fallback) const {
  StoreScalar(*this, key, field, fallback, false, kSetDouble, kGetDouble);
}

void ZXMLStoreContext::Store(const ZHashedString& key, ZString& field, const ZString& fallback) const {
  if (IsLoading()) {
    node->GetAttributeString(field, key, fallback);
    return;
  }
  node->SetAttribute(key, ZVariant::FromString(field));
}

void ZXMLStoreContext::Store(const ZHashedString& key, bool& field, bool fallback) const {
  // With a fallback of true, a false field is written as 0; leaving it out would bring it back as
  // true.
  StoreScalar(
      *this, key, field, fallback, true, [](ZVariant& v, bool x) { v.SetBool(x); },
      [](const ZVariant& v) { return v.GetBool(); });
}

void ZXMLStoreContext::StoreUnlessDefault(const ZHashedString& key, int32_t& field, int32_t fallback,
                                          bool force) const {
  StoreScalar(*this, key, field, fallback, !force, kSetInt32, kGetInt32);
}

void ZXMLStoreContext::StoreUnlessDefault(const ZHashedString& key, int64_t& field, int64_t fallback,
                                          bool force) const {
  StoreScalar(*this, key, field, fallback, !force, kSetInt64, kGetInt64);
}

void ZXMLStoreContext::StoreUnlessDefault(const ZHashedString& key, float& field, float fallback, bool force) const {
  StoreScalar(*this, key, field, fallback, !force, kSetFloat, kGetFloat);
}

void ZXMLStoreContext::StoreUnlessDefault(const ZHashedString& key, double& field, double fallback,
                                          bool force) const {
  StoreScalar(*this, key, field, fallback, !force, kSetDouble, kGetDouble);
}

// The element is added while loading too, so skipping CloseChild would leave an empty one in a
// tree that was only read.
ZXMLStoreContext ZXMLStoreContext::OpenChild(const ZString& name) const { return ForChild(node->GetOrAddSubItem(name)); }

void ZXMLStoreContext::CloseChild(const ZXMLStoreContext& child) {
  ZXMLNode* n = child.node;
  // An empty element is deleted even if it existed before OpenChild, so the child context must not
  // be used afterwards.
  if (!n || !n->GetParent() || n->GetAttributeCount() > 0 || n->GetChildCount() > 0 || !n->GetValue().IsEmpty()) return;
  n->Delete();
}
