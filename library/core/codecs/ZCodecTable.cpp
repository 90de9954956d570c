#include "library/core/codecs/ZCodecTable.h"

#include "library/core/containers/ZStringHashMap.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"

namespace {

struct Table {
  ZCriticalSection lock;
  ZStringHashMap<ZCodePage> names;  // under lock; the pages are constant and never deleted
  bool built = false;               // under lock
};

Table& TheTable() {
  // Never destroyed: lookups from other static destructors stay valid.
  static Table* table = new Table;
  return *table;
}

void Build(Table& t) {
  try {
    for (int32_t i = 0; i < ZCodePage::kCount; ++i) {
      // The map hands out non-const pointers; the pages themselves are never changed.
      ZCodePage* page = const_cast<ZCodePage*>(&ZCodePage::At(i));
      for (const char* const* n = page->GetNames(); *n; ++n) t.names.Set(ZString(*n), page);
    }
  } catch (...) {
    // A half-built table would get its names twice at the next attempt.
    t.names.Clear();
    throw;
  }
  t.built = true;
}

} // namespace

const ZCodePage* ZCodecTable::Find(const ZString& name) {
  Table& t = TheTable();
  ZScopedLock hold(t.lock);
  if (!t.built) Build(t);
  return t.names.Find(name);
}

void ZCodecTable::Clear() {
  Table& t = TheTable();
  ZScopedLock hold(t.lock);
  t.names.Clear();
  t.built = false;
}

bool ZCodecTable::IsBuilt() {
  Table& t = TheTable();
  ZScopedLock hold(t.lock);
  return t.built;
}

int32_t ZCodecTable::Count() {
  Table& t = TheTable();
  ZScopedLock hold(t.lock);
  return t.names.Count();
}
