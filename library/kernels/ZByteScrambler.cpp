#include "library/kernels/ZByteScrambler.h"

#include <array>
#include <cstddef>

namespace {

// Fixed key-step constants; part of every scrambled file's format.
constexpr uint8_t kStepAdd = 0x3B;
constexpr uint8_t kStepXor = 0xA5;

constexpr uint8_t Step(uint8_t c) { return uint8_t(uint8_t(c + kStepAdd) ^ kStepXor); }

constexpr int CountCycles() {
  std::array<bool, 256> seen{};
  int cycles = 0;
  for (int first = 0; first < 256; ++first) {
    if (seen[size_t(first)]) continue;
    ++cycles;
    for (uint8_t c = uint8_t(first); !seen[c]; c = Step(c)) seen[c] = true;
  }
  return cycles;
}

// The key step is a permutation of the 256 bytes; its cycles are laid out one after the
// other, each followed by its first kScramblePeriod keys again, so that the period's keys
// from any key are one contiguous window.
struct KeyTable {
  static constexpr int kPeriod = zkernels_detail::kScramblePeriod;
  std::array<uint8_t, 256 + CountCycles() * kPeriod> keys{};
  std::array<uint16_t, 256> start{};        // where each key's window begins
  std::array<uint16_t, 256> cycleAt{};      // where the key's cycle begins
  std::array<uint16_t, 256> cycleLength{};  // the cycle's length
  std::array<uint8_t, 256> position{};      // the key's place in its cycle
};

constexpr KeyTable MakeKeyTable() {
  KeyTable t;
  std::array<bool, 256> seen{};
  int at = 0;
  for (int first = 0; first < 256; ++first) {
    if (seen[size_t(first)]) continue;
    int length = 0;
    for (uint8_t c = uint8_t(first); !seen[c]; c = Step(c)) {
      seen[c] = true;
      t.start[c] = uint16_t(at + length);
      t.position[c] = uint8_t(length);
      t.cycleAt[c] = uint16_t(at);
      ++length;
    }
    if (KeyTable::kPeriod % length != 0) throw "a key cycle does not divide the period";
    uint8_t c = uint8_t(first);
    for (int j = 0; j < length + KeyTable::kPeriod; ++j, c = Step(c)) t.keys[size_t(at + j)] = c;
    for (int j = 0; j < length; ++j) t.cycleLength[t.keys[size_t(at + j)]] = uint16_t(length);
    at += length + KeyTable::kPeriod;
  }
  return t;
}

constexpr KeyTable kKeys = MakeKeyTable();

} // namespace

SORVELIN_KERNEL_POINTER(ZScrambleBytesFn, ScrambleBytes, ScrambleBytesSse2, ScrambleBytesAvx2, ScrambleBytesSse2);

const uint8_t* zkernels_detail::ScrambleKeys(uint8_t key) { return kKeys.keys.data() + kKeys.start[key]; }

uint8_t zkernels_detail::ScrambleKeyAfter(uint8_t key, int length) {
  const int n = kKeys.cycleLength[key];
  return kKeys.keys[size_t(kKeys.cycleAt[key] + (kKeys.position[key] + length % n) % n)];
}

int ScrambleBytesScalar(uint8_t* data, int length, uint8_t* key) {
  if (length <= 0) return length;
  uint8_t c = *key;
  int i = 0;
  for (; i + 2 <= length; i += 2) {
    data[i] ^= c;
    c = Step(c);
    data[i + 1] ^= c;
    c = Step(c);
  }
  if (i < length) {
    data[i] ^= c;
    c = Step(c);
  }
  *key = c;
  return length;
}
