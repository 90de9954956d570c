// ZSkinPictures.h
//
// The product's 40 skin pictures, ZIMG data made by the build (tools/productdata) and
// compiled into the library. The first editor registers them all by name in the
// process-wide picture table, where the editor builder finds the names the definition's
// controls give; "plugin" is the panel background. Only the headers are read then: each
// picture is decoded on first use.
//
//   ZSkinPictures::Register();                       // once per process
//   ZPicture* knob = FindPicture(ZSharedResources::Instance().Pictures(), "FeedbackGain");
//
// Register may run on several threads at once (two editors opening): one registers, the
// others wait for it. A picture whose header is damaged throws out of Register and leaves
// the table unmarked, so the next editor tries again.
#pragma once

#include <cstdint>

class ZSkinPictures {
public:
  struct Entry {
    const char* name;
    const uint8_t* data;
    int32_t size;
  };
  static constexpr int32_t kCount = 40;
  // In registration order (made by the build step).
  static const Entry kEntries[kCount];

  static void Register();
  static bool IsRegistered();
};
