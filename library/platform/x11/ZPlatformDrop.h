// ZPlatformDrop.h
//
// The files of one drop on a window, carried by a WM_DROPFILES message in its wParam
// (ZPlatformDrop::FromWParam). The queue owns it: it is freed after the message was
// dispatched, or when the message is dropped unseen.
//
//   ZPlatformDrop* drop = ZPlatformDrop::FromWParam(message.wParam);
//   for (int32_t i = 0; i < drop->Count(); ++i) Use(drop->Path(i));
//
// GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ZPlatformDrop {
public:
  explicit ZPlatformDrop(std::vector<std::string> paths) : paths_(std::move(paths)) {}

  int32_t Count() const { return int32_t(paths_.size()); }
  // The path at `index` (UTF-8); empty past the end, as the system's query answers.
  const std::string& Path(int32_t index) const {
    static const std::string empty;
    return index >= 0 && index < Count() ? paths_[size_t(index)] : empty;
  }

  uint64_t ToWParam() { return uint64_t(reinterpret_cast<uintptr_t>(this)); }
  static ZPlatformDrop* FromWParam(uint64_t wParam) { return reinterpret_cast<ZPlatformDrop*>(uintptr_t(wParam)); }

private:
  std::vector<std::string> paths_;
};
