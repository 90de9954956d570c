#include "product/ZSkinPictures.h"

#include "library/gui/pictures/ZPicture.h"
#include "library/io/module/ZSharedResources.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> registered{false};
std::mutex registering;

} // namespace

bool ZSkinPictures::IsRegistered() { return registered.load(std::memory_order_acquire); }

void ZSkinPictures::Register() {
  if (IsRegistered()) return;
  std::lock_guard<std::mutex> hold(registering);
  if (IsRegistered()) return;
  // Pictures registered by an earlier, failed attempt stay; Register skips their names.
  ZPictureMap& table = ZSharedResources::Instance().Pictures();
  for (const Entry& entry : kEntries) RegisterPictureData(table, ZString(entry.name), entry.data, entry.size);
  registered.store(true, std::memory_order_release);
}
