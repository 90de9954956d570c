// ZNativeCursor.h
//
// The native cursor the window system made from a style's cursor picture, kept in the
// cursor object's tagged table (tag 0x44433357) so a picture is converted once.
//
//   auto* native = new ZNativeCursor(*cursorObject);   // throws "Could not create system cursor."
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTaggedData.h"

#include <cstdint>

class ZStyleCursor;

class ZNativeCursor : public ZTaggedObject {
public:
  static constexpr int32_t kTag = 0x44433357;

  explicit ZNativeCursor(const ZStyleCursor& cursor);
  ~ZNativeCursor() override;

  uint64_t cursor = 0;
};
