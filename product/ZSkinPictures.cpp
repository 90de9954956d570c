#include "product/ZSkinPictures.h"

#include "library/io/picture/ZPlainPicture.h"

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
  for (const Entry& entry : kEntries) ZPlainPicture::Register(ZString(entry.name), entry.data, entry.size);
  registered.store(true, std::memory_order_release);
}
