#include "plugin/engine/ZModuleConstructors.h"

#include "library/core/string/ZTextCompare.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Table {
  std::mutex lock;
  std::vector<std::pair<ZString, ZModuleFactory>> entries;

  std::pair<ZString, ZModuleFactory>* FindLocked(const ZString& id) {
    for (auto& entry : entries)
      if (CompareTextNoCase(entry.first, id) == 0) return &entry;
    return nullptr;
  }
};

Table& TheTable() {
  static Table table;
  return table;
}

} // namespace

void ZModuleConstructors::Register(const ZString& id, ZModuleFactory constructor) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.lock);
  auto* entry = table.FindLocked(id);
  if (!constructor) {
    if (entry) table.entries.erase(table.entries.begin() + (entry - table.entries.data()));
    return;
  }
  if (entry) entry->second = std::move(constructor);
  else table.entries.emplace_back(id, std::move(constructor));
}

ZModuleFactory ZModuleConstructors::Find(const ZString& id) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.lock);
  auto* entry = table.FindLocked(id);
  return entry ? entry->second : ZModuleFactory();
}

ZModuleConstructors::Scoped::Scoped(const ZString& id, ZModuleFactory constructor) : id_(id), previous_(Find(id)) {
  Register(id, std::move(constructor));
}

ZModuleConstructors::Scoped::~Scoped() { Register(id_, std::move(previous_)); }
