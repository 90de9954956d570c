#include "library/core/containers/ZStringSwitch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const char* const kModes[] = {"Key", "Key (in octave)", "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)",
                              "Switch", "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)"};

ZString Upper(const char* text) {
  ZString s;
  int32_t n = 0;
  while (text[n]) ++n;
  s.Reserve(n);
  char16_t* to = s.WritableText();
  for (int32_t i = 0; i < n; ++i) to[i] = (text[i] >= 'a' && text[i] <= 'z') ? char16_t(text[i] - 32) : char16_t(text[i]);
  s.SetLength(n);
  return s;
}

TEST(ZStringSwitch, FindsEveryNameWhateverTheCase) {
  ZStringSwitch<11> modes(kModes);
  for (int32_t k = 0; k < 11; ++k) {
    EXPECT_EQ(modes.Find(kModes[k]), k) << kModes[k];
    EXPECT_EQ(modes.Find(Upper(kModes[k])), k) << kModes[k];
  }
  EXPECT_EQ(modes.Find("linear"), 2);
  EXPECT_EQ(modes.Find(ZString(u"VELOCITY (OFF)")), 10);
}

TEST(ZStringSwitch, PrefixesAndLongerTextsAreNotNames) {
  ZStringSwitch<11> modes(kModes);
  for (const char* text : {"Lin", "Velocity (o", "Keys", "Linear ", "", "Switch (all octaves)x"}) {
    EXPECT_EQ(modes.Find(text), -1) << text;
  }
}

TEST(ZStringSwitch, TwoNamesWithOneHomeSlotShareAChain) {
  static const char* const kNames[] = {"Mode 1", "Mode 2"};
  ZNameTable2 table(kNames);
  EXPECT_EQ(table.Find("MODE 2"), 1);
  EXPECT_EQ(table.PrefixLength(), 1);
  uint32_t home = ZStringSwitchCore::Hash("Mode 2", 1) % 2;
  EXPECT_EQ(ZStringSwitchCore::Hash("Mode 1", 1) % 2, home);
  EXPECT_EQ(table.SlotName(int32_t(home)), 0);
  int32_t second = table.NextSlot(int32_t(home));
  ASSERT_NE(second, 2);
  EXPECT_EQ(table.SlotName(second), 1);
  EXPECT_EQ(table.NextSlot(second), 2);
}

TEST(ZStringSwitch, EveryNameHasASlotAndChainsEnd) {
  static const char* const kNames[] = {"Full brightness", "Half", "Dark", "Off", "Linear", "Cubic", "Sine",
                                       "Square", "Saw", "Triangle", "Noise", "Random", "Custom"};
  ZNameTable13 table(kNames);
  std::vector<int> seen(13, 0);
  for (int32_t s = 0; s < 13; ++s) {
    ++seen[size_t(table.SlotName(s))];
    int32_t steps = 0;
    for (int32_t t = table.NextSlot(s); t != 13 && steps < 13; t = table.NextSlot(t)) ++steps;
    EXPECT_LT(steps, 13);
  }
  for (int n : seen) EXPECT_EQ(n, 1);
  for (int32_t k = 0; k < 13; ++k) EXPECT_EQ(table.Find(kNames[k]), k);
}

TEST(ZStringSwitchThreads, FirstLookupRacedFromEightThreads) {
  for (int round = 0; round < 20; ++round) {
    ZStringSwitch<11> modes(kModes);
    std::atomic<int> go{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        while (go.load() == 0) {
        }
        int32_t k = t % 11;
        if (modes.Find(kModes[k]) != k) ++wrong;
        if (modes.Find("nothing") != -1) ++wrong;
      });
    }
    go.store(1);
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

} // namespace
