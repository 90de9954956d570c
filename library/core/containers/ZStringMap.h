// ZStringMap.h
//
// Text keys (compared without regard to case and accents) to text values. Find returns a
// pointer to the stored value, through which callers read or change it.
//
//   ZStringMap dictionary;
//   dictionary.Set("Cancel", ZString(u"Abbrechen"));
//   if (ZString* text = dictionary.Find("cancel")) Show(*text);
//
// Not synchronised: owners lock. Find never allocates or throws.
#pragma once

#include "library/core/containers/ZStringHashTable.h"

class ZStringMap {
public:
  ZStringMap() = default;
  ZStringMap(const ZStringMap&) = delete;
  ZStringMap& operator=(const ZStringMap&) = delete;

  // The stored value of an entry with this key, or null.
  ZString* Find(const ZString& key) { return table_.Find(key); }
  // Adds a copy of {key, value} at its sorted place; an entry with an equal key stays.
  // Returns the index in the bucket.
  int32_t Set(const ZString& key, const ZString& value) { return table_.Insert(key, value); }
  int32_t InsertIntoBucket(int32_t bucket, const ZString& key, const ZString& value) {
    return table_.InsertIntoBucket(bucket, key, value);
  }
  // Removes one entry with the key (both texts released); an absent key changes nothing.
  void Remove(const ZString& key) {
    ZString value;
    table_.Remove(key, &value);
  }
  void Clear(bool keepEntries = false, bool releaseStorage = true) { table_.Clear(keepEntries, releaseStorage); }

  int32_t Count() const { return table_.Count(); }
  int32_t BucketCount() const { return table_.BucketCount(); }
  const ZStringHashTable<ZString>& Table() const { return table_; }

private:
  ZStringHashTable<ZString> table_;
};
