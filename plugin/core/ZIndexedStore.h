// ZIndexedStore.h
//
// A store over a fixed set of keys whose load finds them all in one walk over the
// element's attributes. ZXMLNode::HasAttribute searches the attribute list per key; a
// definition that asks for dozens of keys, most of them absent, then walks its list again
// and again. The index takes for each key the first attribute of that name, by hash and
// then by text without case and accents, exactly as HasAttribute finds it (duplicates and
// unknown names included), so both read the same.
//
//   enum { kName, kMode, kSpeed, kCount };
//   constexpr ZHashedString kNames[] = {ZKey("Name"), ZKey("Mode"), ZKey("Speed")};
//   static const ZStoreKeys<kCount> keys(kNames);
//   ZIndexedStore<kCount> store(context, keys);  // loading: one walk
//   store.Store(kName, name, ZString());
//   store.Store(kMode, mode, 0);
//   store.StoreParameter(kSpeed, speed, 0.2);   // the parameter's StoreValue / LoadValue
//   if (ZVariant* v = store.Find(kMode)) ...      // loading only
//
// Saving writes through the context as ZXMLStoreContext::Store does. Loading reads; it
// never changes the element. The keys are built once (allocates); a store does not
// allocate beyond what the fields' texts need.
#pragma once

#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZString.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

template <size_t N>
class ZStoreKeys {
public:
  // Every key named: a list one short would leave a key without a name.
  template <size_t M>
  explicit ZStoreKeys(const ZHashedString (&keys)[M]) : ZStoreKeys(std::to_array(keys)) {
    static_assert(M == N, "one name per key");
  }
  explicit ZStoreKeys(const std::array<ZHashedString, N>& keys) : keys_(keys) {
    for (Slot& slot : table_) slot = Slot{0, kEmpty};
    for (size_t i = 0; i < N; ++i) {
      size_t at = keys_[i].hash & kMask;
      while (table_[at].key != kEmpty) at = (at + 1) & kMask;
      table_[at] = Slot{keys_[i].hash, uint16_t(i)};
    }
  }

  const ZHashedString& operator[](size_t i) const { return keys_[i]; }

  // One bit per key.
  static constexpr size_t kWords = (N + 63) / 64;
  using Bits = std::array<uint64_t, kWords>;
  static bool Has(const Bits& bits, size_t k) { return (bits[k / 64] >> (k % 64)) & 1; }

  // For the keys below `count`: the bit of key i in `seen` set when `node` has an
  // attribute named keys[i], and found[i] then the first such attribute. The other
  // entries of `found` are not written (a bit set is cheaper to clear than the pointers).
  void Index(ZXMLNode& node, ZXMLAttribute** found, Bits& seen, size_t count = N) const {
    seen.fill(0);
    for (ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) {
      const uint32_t hash = a->name.hash;
      // Every key of that hash: two spellings of one name both take the attribute.
      for (size_t at = hash & kMask; table_[at].key != kEmpty; at = (at + 1) & kMask) {
        const uint16_t k = table_[at].key;
        if (table_[at].hash != hash || k >= count || Has(seen, k)) continue;
        if (ZHashedString::Compare(a->name, keys_[k]) == 0) {
          found[k] = a;
          seen[k / 64] |= uint64_t(1) << (k % 64);
        }
      }
    }
  }

private:
  static_assert(N > 0 && N < 0xFFFF);
  static constexpr uint16_t kEmpty = 0xFFFF;
  // Open addressing by hash, at most half full.
  static constexpr size_t kSlots = std::bit_ceil(2 * N);
  static constexpr size_t kMask = kSlots - 1;
  struct Slot {
    uint32_t hash;
    uint16_t key;
  };

  std::array<ZHashedString, N> keys_;
  std::array<Slot, kSlots> table_;
};

template <size_t N>
class ZIndexedStore {
public:
  // Loading looks up the first `count` keys; the others read as missing.
  ZIndexedStore(const ZXMLStoreContext& context, const ZStoreKeys<N>& keys, size_t count = N)
      : context_(context), keys_(keys), count_(std::min(count, N)) {
    if (context.IsLoading()) keys.Index(*context.node, found_, seen_, count_);
    else seen_.fill(0);
  }
  ZIndexedStore(const ZIndexedStore&) = delete;
  ZIndexedStore& operator=(const ZIndexedStore&) = delete;

  const ZXMLStoreContext& Context() const { return context_; }
  const ZHashedString& Key(size_t i) const { return keys_[i]; }
  // Loading: the value of key i, null when the element has none. Saving: null.
  ZVariant* Find(size_t i) const {
    return i < count_ && ZStoreKeys<N>::Has(seen_, i) ? &found_[i]->value : nullptr;
  }

  // Saving: removes key i's attribute (left by an earlier save). Most saves go to new
  // elements, which the attribute list's inline filter answers without a call.
  void Remove(size_t i) const {
    ZXMLNode& node = *context_.node;
    if (node.GetAttributes().Find(keys_[i])) node.RemoveAttribute(keys_[i]);
  }

  // ZXMLStoreContext::Store over key i: saving writes through the context, loading reads
  // the attribute converted to the field's type, or `fallback` when it is missing.
  void Store(size_t i, bool& field, bool fallback = false) const {
    if (context_.IsSaving()) context_.Store(keys_[i], field, fallback);
    else field = Find(i) ? Find(i)->GetBool() : fallback;
  }
  void Store(size_t i, int32_t& field, int32_t fallback) const {
    if (context_.IsSaving()) context_.Store(keys_[i], field, fallback);
    else field = Find(i) ? Find(i)->GetInt32() : fallback;
  }
  void Store(size_t i, double& field, double fallback) const {
    if (context_.IsSaving()) context_.Store(keys_[i], field, fallback);
    else field = Find(i) ? Find(i)->GetDouble() : fallback;
  }
  void Store(size_t i, ZString& field, const ZString& fallback) const {
    if (context_.IsSaving()) context_.Store(keys_[i], field, fallback);
    else if (Find(i)) field = Find(i)->ToString();
    // An empty field missing from the element stays unwritten (texts are large objects).
    else if (!fallback.IsEmpty() || !field.IsEmpty()) field = fallback;
  }
  // A parameter's keyed store over key i: saving is the parameter's StoreValue, loading
  // hands it the attribute found (LoadValue), so both read the same.
  template <class P, class T>
  void StoreParameter(size_t i, P& parameter, T fallback) const {
    if (context_.IsSaving()) parameter.StoreValue(context_, keys_[i], fallback);
    else parameter.LoadValue(Find(i), fallback);
  }

private:
  const ZXMLStoreContext& context_;
  const ZStoreKeys<N>& keys_;
  const size_t count_;
  // found_[i] for the keys whose bit is set in seen_.
  typename ZStoreKeys<N>::Bits seen_;
  ZXMLAttribute* found_[N];
};
