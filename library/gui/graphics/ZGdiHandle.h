// ZGdiHandle.h
//
// The record shared by the wrappers of one device context or drawing object
// (ZDeviceContext, ZGdiObject): the handle, the object selected before it, whether
// closing the handle is this record's business, the window of a window context, and how
// many wrappers share it. Not atomic: a record never crosses threads.
#pragma once

#include <cstdint>

struct ZGdiHandle {
  void* Handle = nullptr;
  void* PreviousObject = nullptr;
  int32_t Owned = 1;
  int32_t WindowContext = 0;
  uint64_t Window = 0;
  int32_t References = 1;
};
