// ZRotaryResourceReader.h
//
// The rotary speaker's reader of its impulse-response library: two name tables (entry
// names to indexes), two counters and the stream over the entry being read. Destruction
// closes the stream and deletes it, sets both counters to 0 and clears both tables.
//
//   ZRotaryResourceReader reader;
//   reader.Stream = std::make_unique<ZResourceLibraryStream>();
//   reader.Stream->Open(nullptr, &library, start, stored, size, ZResourceLibraryStream::kZlib, false);
//
// Set-up or loading thread; the audio thread never reads through it.
#pragma once

#include "library/core/containers/ZStringHashMap.h"
#include "library/io/resource/ZResourceLibraryStream.h"

#include <cstdint>
#include <memory>

struct ZRotaryResourceReader {
  ZRotaryResourceReader() = default;
  ~ZRotaryResourceReader() { Release(); }
  ZRotaryResourceReader(const ZRotaryResourceReader&) = delete;
  ZRotaryResourceReader& operator=(const ZRotaryResourceReader&) = delete;

  // What destruction does; the reader can be filled again afterwards.
  void Release() noexcept {
    if (Stream) {
      try {
        Stream->Close();
      } catch (...) {
        // A decoder failing to end leaves nothing to keep.
      }
      Stream.reset();
    }
    EntryCount = 0;
    LoadedCount = 0;
    Names.Clear();
    Files.Clear();
  }

  ZStringHashMap<int32_t> Names;
  ZStringHashMap<int32_t> Files;
  int32_t EntryCount = 0;
  int32_t LoadedCount = 0;
  std::unique_ptr<ZResourceLibraryStream> Stream;
};
