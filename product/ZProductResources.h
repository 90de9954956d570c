// ZProductResources.h
//
// The program's own resource library, built into the plug-in: the built-in style (entry
// "zstyle", the "Neon" style drawn by tools/styleart at build time). Register hands it to
// the shared-resource registry, which loads it at the framework's start-up.
//
//   ZProductResources::Register();      // before the first module is made
//
// Register runs once at start-up (static initialisation); the block is constant data.
#pragma once

#include <cstdint>

struct ZProductResources {
  static const uint8_t* const kBlock;
  static const int32_t kBlockSize;
  static void Register();
};
