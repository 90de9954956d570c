/*
 * Keeps two program-wide tables, one of module constructors and one of GUI builders, both searched
 * by id without regard to case. Registering under a known id replaces its function, and
 * registering an empty function removes the entry. A lookup returns a copy, so the caller runs it
 * after the lock is released.
 */
#include "plugin/engine/ZModuleConstructors.h"

#include "library/core/string/ZTextCompare.h"
#include "library/platform/ZMutex.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

template <class F>
struct Table {
  ZMutex lock;
  std::vector<std::pair<ZString, F>> entries;

  // The caller must hold the lock, and the pointer is good only until the entries change.
  std::pair<ZString, F>* FindLocked(const ZString& id) {
    for (auto& entry : entries)
      if (CompareTextNoCase(entry.first, id) == 0) return &entry;
    return nullptr;
  }
  void Set(const ZString& id, F f) {
    std::lock_guard<ZMutex> hold(lock);
    auto* entry = FindLocked(id);
    if (!f) {
      if (entry) entries.erase(entries.begin() + (entry - entries.data()));
      return;
    }
    if (entry) entry->second = std::move(f);
    else entries.emplace_back(id, std::move(f));
  }
  F Get(const ZString& id) {
    std::lock_guard<ZMutex> hold(lock);
    auto* entry = FindLocked(id);
    return entry ? entry->second : F();
  }
};

Table<ZModuleFactory>& Constructors() {
  static Table<ZModuleFactory> table;
  return table;
}

Table<ZModuleGUIBuilder>& GUIBuilders() {
  static Table<ZModuleGUIBuilder> table;
  return table;
}

} // namespace

void ZModuleConstructors::Register(const ZString& id, ZModuleFactory constructor) {
  Constructors().Set(id, std::move(constructor));
}

ZModuleFactory ZModuleConstructors::Find(const ZString& id) { return Constructors().Get(id); }

void ZModuleConstructors::RegisterGUI(const ZString& id, ZModuleGUIBuilder builder) {
  GUIBuilders().Set(id, std::move(builder));
}

ZModuleGUIBuilder ZModuleConstructors::FindGUI(const ZString& id) { return GUIBuilders().Get(id); }

ZModuleConstructors::Scoped::Scoped(const ZString& id, ZModuleFactory constructor) : id_(id), previous_(Find(id)) {
  Register(id, std::move(constructor));
}

// An empty previous function removes the id again. Nested scopes on one id must end in reverse
// order, or an older constructor is put back too late.
ZModuleConstructors::Scoped::~Scoped() { Register(id_, std::move(previous_)); }
