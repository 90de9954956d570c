// ZStringSwitch.h
//
// Case-insensitive lookup of a text among a fixed list of N names known when the program
// is written: the index of the matching name, or -1. Each place of use keeps its own
// function-local static table, built by the first lookup: the builder picks how many
// leading characters to hash so that the names spread over N slots, and chains the names
// that share a home slot.
//
//   static const char* const kModes[] = {"Linear", "Logarithmic", "On/Off"};
//   static ZNameTable3 modes(kModes);
//   int32_t mode = modes.Find(text);           // "linear" -> 0, "Lin" -> -1
//
// Find may be called from any thread; the first call builds the table once (later calls
// wait for it), and the build is deterministic. Find never allocates or throws.
#pragma once

#include "library/core/string/ZString.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The build and lookup shared by every table size.
struct ZStringSwitchCore {
  // Hash of the first `prefix` characters (A-Z folded, each reduced to a signed byte).
  static uint32_t Hash(const ZString& text, int32_t prefix);
  static uint32_t Hash(const char* text, int32_t prefix);
  // Chooses the prefix length, places the names in `slot` and `next` (n ends a chain) and
  // notes each name's length; returns the prefix length.
  static int32_t Build(const char* const* names, int32_t n, int32_t* slot, int32_t* next, int32_t* lengths);
  static int32_t Find(const char* const* names, const int32_t* lengths, int32_t n, const int32_t* slot,
                      const int32_t* next, int32_t prefix, const ZString& text);
};

template <int N>
class ZStringSwitch {
  static_assert(N >= 1, "at least one name");

public:
  // The names are borrowed and must outlive the table (string literals).
  constexpr explicit ZStringSwitch(const char* const (&names)[N]) : names_(names) {}
  ZStringSwitch(const ZStringSwitch&) = delete;
  ZStringSwitch& operator=(const ZStringSwitch&) = delete;

  // The index of the name equal to `text` without regard to case and accents, or -1.
  int32_t Find(const ZString& text) {
    EnsureBuilt();
    return ZStringSwitchCore::Find(names_, lengths_, N, slot_, next_, prefix_, text);
  }

  // The table as built (for diagnostics and tests).
  int32_t PrefixLength() {
    EnsureBuilt();
    return prefix_;
  }
  int32_t SlotName(int32_t s) {
    EnsureBuilt();
    return slot_[s];
  }
  int32_t NextSlot(int32_t s) {
    EnsureBuilt();
    return next_[s];
  }

private:
  // The flag spares every later lookup the cost of call_once.
  void EnsureBuilt() {
    if (built_.load(std::memory_order_acquire)) return;
    std::call_once(once_, [this] {
      prefix_ = ZStringSwitchCore::Build(names_, N, slot_, next_, lengths_);
      built_.store(true, std::memory_order_release);
    });
  }

  const char* const* names_;
  int32_t slot_[N] = {};
  int32_t next_[N] = {};
  int32_t lengths_[N] = {};
  int32_t prefix_ = 0;
  std::atomic<bool> built_{false};
  std::once_flag once_;
};

using ZNameTable2 = ZStringSwitch<2>;
using ZNameTable3 = ZStringSwitch<3>;
using ZNameTable7 = ZStringSwitch<7>;
using ZNameTable8 = ZStringSwitch<8>;
using ZNameTable13 = ZStringSwitch<13>;
