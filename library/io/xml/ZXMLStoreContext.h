// ZXMLStoreContext.h
//
// The context of every settings-bearing class's Store operation: one code path both saves
// an object into an XML element and loads it back, the direction chosen by flag bit 0.
// The helpers below keep the house rules of stored settings: the same key in both
// directions, a missing attribute loading as the field's default, false booleans and
// (where asked) default values left out, and no empty sub-elements left behind.
//
//   void Filter::Store(ZXMLStoreContext& c) {
//     c.Store("Enabled", enabled_);                      // written only when true
//     c.Store("Mode", mode_, 0);                         // always written
//     c.StoreUnlessDefault("Cutoff", cutoff_, 1000.0);   // left out at its default
//     if (!c.InPresetTree()) c.Store("Global", global_); // not part of presets
//     c.StoreChild("Envelope", [&](ZXMLStoreContext& sub) { envelope_.Store(sub); });
//   }
//   ZXMLStoreContext save{ZXMLStoreContext::kSave, &element};
//   filter.Store(save);
//
// A context is a small value; the tree it points into is used by one thread at a time.
// Saving allocates attribute records and child nodes; loading may allocate texts.
#pragma once

#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZXMLNode;

struct ZXMLStoreContext {
  // Bit 0: saving (object to tree); clear: loading. Bit 1: the caller's option that
  // travels into sub-contexts with bit 0. Other bits stay with this context.
  enum : uint8_t { kSave = 1, kOption = 2, kInherited = kSave | kOption };

  uint8_t flags = 0;
  ZXMLNode* node = nullptr;

  bool IsSaving() const { return (flags & kSave) != 0; }
  bool IsLoading() const { return (flags & kSave) == 0; }

  // The context for a child element: flag bits 0 and 1 of this one, and the child.
  ZXMLStoreContext ForChild(ZXMLNode* child) const { return {uint8_t(flags & kInherited), child}; }

  // The key scheme of stored parameters: saving writes "#" = 1 (8-bit) and sets kOption;
  // loading sets kOption from bit 0 of "#" and clears it when "#" is missing (older
  // trees, whose parameters are stored as "parameter" + id).
  void StoreKeyScheme();

  // True when the root of the node's tree (reached through the parent links) carries
  // the preset mark: fields that must not travel with presets skip themselves then.
  bool InPresetTree() const;

  // Scalar fields by key. Saving writes the field in its natural type (int32, int64,
  // float, double, text) whatever its value; loading converts whatever type the
  // attribute holds and takes `fallback` when the attribute is missing.
  void Store(const ZHashedString& key, int32_t& field, int32_t fallback) const;
  void Store(const ZHashedString& key, int64_t& field, int64_t fallback) const;
  void Store(const ZHashedString& key, float& field, float fallback) const;
  void Store(const ZHashedString& key, double& field, double fallback) const;
  void Store(const ZHashedString& key, ZString& field, const ZString& fallback) const;
  // A boolean, saved as the 8-bit integer 0 or 1 only when it differs from its default
  // (so a false flag with the usual default false is not written at all).
  void Store(const ZHashedString& key, bool& field, bool fallback = false) const;

  // As Store, but saving leaves out a value equal to its default (floating values within
  // 1e-10) unless `force`. An attribute already on the node is then left as it is.
  void StoreUnlessDefault(const ZHashedString& key, int32_t& field, int32_t fallback, bool force = false) const;
  void StoreUnlessDefault(const ZHashedString& key, int64_t& field, int64_t fallback, bool force = false) const;
  void StoreUnlessDefault(const ZHashedString& key, float& field, float fallback, bool force = false) const;
  void StoreUnlessDefault(const ZHashedString& key, double& field, double fallback, bool force = false) const;

  // A sub-object in the child element `name` (found or added, in both directions): runs
  // store(sub-context) and then removes the child again when it is left empty, also when
  // store throws.
  template <class F>
  void StoreChild(const ZString& name, F&& store) const {
    ZXMLStoreContext child = OpenChild(name);
    try {
      store(child);
    } catch (...) {
      CloseChild(child);
      throw;
    }
    CloseChild(child);
  }
  // The two halves of StoreChild, for stores that cannot be written as one call.
  ZXMLStoreContext OpenChild(const ZString& name) const;
  // Deletes the child's element when it holds no attribute, no child and no value (a
  // root is never deleted).
  static void CloseChild(const ZXMLStoreContext& child);
};
