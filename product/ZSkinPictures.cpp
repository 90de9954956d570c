/*
 * Enters the built-in pictures in the shared table under a double-checked flag: callers that find
 * it set skip the lock, and the second check stops a thread that waited from registering again.
 */
#include "product/ZSkinPictures.h"

#include "library/gui/pictures/ZPicture.h"
#include "library/io/module/ZSharedResources.h"
#include "library/platform/ZMutex.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> registered{false};
ZMutex registering;

} // namespace

bool ZSkinPictures::IsRegistered() { return registered.load(std::memory_order_acquire); }

void ZSkinPictures::Register() {
  if (IsRegistered()) return;
  std::lock_guard<ZMutex> hold(registering);
  if (IsRegistered()) return;
  // Pictures registered by an earlier, failed attempt stay; Register skips their names.
  ZPictureMap& table = ZSharedResources::Instance().Pictures();
  for (const Entry& entry : kEntries) RegisterPictureData(table, ZString(entry.name), entry.data, entry.size);
  // Set after the last entry. The release store pairs with the acquire load, so a thread that
  // reads true also sees the filled table.
  registered.store(true, std::memory_order_release);
}
