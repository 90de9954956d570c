/*
 * Exercises the name table from three sides: what lookups return, how slots and chains are laid
 * out, and whether both agree with a second builder written out plainly below. The reference
 * builder repeats the hash, the choice of prefix length and the placement with ordinary vectors,
 * and each list of names is then built both ways and compared slot by slot. Two further tests
 * cover a first lookup raced by several threads and lookups that must not touch the heap. A
 * deliberate change to the hash or the cost rule has to be made in both builders.
 */
#include "library/core/containers/ZStringSwitch.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Several names begin with another whole name, such as "Key" and "Key (in octave)", so a short
// hashed prefix cannot tell them apart and the full comparison must.
const char* const kModes[] = {"Key", "Key (in octave)", "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)",
                              "Switch", "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)"};

// Raises only a to z and writes the result as char16_t units. Room is reserved before the buffer
// is written, and the length is set last.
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

// "Linear " ends in a space where the name ends; Find accepts a longer text only if a zero unit
// stands there. The empty text hashes to 1, walks the chain of slot 1 and fails on length against
// each name.
TEST(ZStringSwitch, PrefixesAndLongerTextsAreNotNames) {
  ZStringSwitch<11> modes(kModes);
  for (const char* text : {"Lin", "Velocity (o", "Keys", "Linear ", "", "Switch (all octaves)x"}) {
    EXPECT_EQ(modes.Find(text), -1) << text;
  }
}

// With a prefix of 1 both names hash the letter m: 1 ^ (5 * 109) = 544, and 544 % 2 = 0, so both
// want slot 0. Name 0 takes it, and name 1 goes to the free slot 1, linked behind it.
TEST(ZStringSwitch, TwoNamesWithOneHomeSlotShareAChain) {
  static const char* const kNames[] = {"Mode 1", "Mode 2"};
  ZNameTable2 table(kNames);
  EXPECT_EQ(table.Find("MODE 2"), 1);
  // One collision in a chain of two costs 1 * 2 = 2, and a longest chain of two ends the search,
  // so longer prefixes are not tried.
  EXPECT_EQ(table.PrefixLength(), 1);
  uint32_t home = ZStringSwitchCore::Hash("Mode 2", 1) % 2;
  EXPECT_EQ(ZStringSwitchCore::Hash("Mode 1", 1) % 2, home);
  EXPECT_EQ(table.SlotName(int32_t(home)), 0);
  int32_t second = table.NextSlot(int32_t(home));
  // A link equal to the number of names, here 2, ends a chain.
  ASSERT_NE(second, 2);
  EXPECT_EQ(table.SlotName(second), 1);
  EXPECT_EQ(table.NextSlot(second), 2);
}

TEST(ZStringSwitch, EveryNameHasASlotAndChainsEnd) {
  static const char* const kNames[] = {"Full brightness", "Half", "Dark", "Off", "Linear", "Cubic", "Sine",
                                       "Square", "Saw", "Triangle", "Noise", "Random", "Custom"};
  ZNameTable13 table(kNames);
  // Thirteen names fill thirteen slots, so each name must turn up exactly once.
  std::vector<int> seen(13, 0);
  for (int32_t s = 0; s < 13; ++s) {
    ++seen[size_t(table.SlotName(s))];
    int32_t steps = 0;
    // The step limit keeps a chain that loops from hanging the test. A sound chain visits at most
    // 13 slots, which is at most 12 steps.
    for (int32_t t = table.NextSlot(s); t != 13 && steps < 13; t = table.NextSlot(t)) ++steps;
    EXPECT_LT(steps, 13);
  }
  for (int n : seen) EXPECT_EQ(n, 1);
  for (int32_t k = 0; k < 13; ++k) EXPECT_EQ(table.Find(kNames[k]), k);
}

// A table is built only once, so each round makes a new one to race on.
TEST(ZStringSwitchThreads, FirstLookupRacedFromEightThreads) {
  for (int round = 0; round < 20; ++round) {
    ZStringSwitch<11> modes(kModes);
    std::atomic<int> go{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        // Threads spin here until all eight exist, so that their first lookups fall close
        // together.
        while (go.load() == 0) {
        }
        int32_t k = t % 11;
        // Mismatches are counted atomically and checked on the main thread after the joins.
        if (modes.Find(kModes[k]) != k) ++wrong;
        if (modes.Find("nothing") != -1) ++wrong;
      });
    }
    go.store(1);
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

// The lists the system keeps its option names in.
const char* const kModulatorModes[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
const char* const kTransientModes[] = {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"};
const char* const kEditorModes[] = {"Normal", "Big", "Button", "Button (label next to it)",
                                    "Button (label aligned)", "Slider", "Slider (label next to it)",
                                    "Slider (label aligned)", "Check-box", "Check-boxes", "Check-boxes horiz",
                                    "Check-boxes horiz below", "Switcher", "Switcher (no arrows)", "Selector",
                                    "Selector (big)", "Title button", "Title enable button", "XY-pad 1", "XY-pad 2",
                                    "XY-pad 3", "XY-pad 4", "Spacer", "Delimiter", "Meter up horizontal",
                                    "Meter down horizontal", "Meter up", "Meter down", "Bars start",
                                    "Bars start horizontal", "Bars end", "Order", "Order big"};
const char* const kReleaseModes[] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
const char* const kPanelTypes[] = {"Panel 1", "Panel 2", "Panel 3", "Panel no title", "Control 1", "Control 2",
                                   "Control 3", "Control no title", "Display 1", "Display 2", "Display 3",
                                   "Display no title", "Edit 1", "Edit 2", "Edit 3", "Edit no title", "Color",
                                   "Rectangle", "None"};

// The near misses are one letter longer, one letter shorter, empty, or the first word of another
// name.
TEST(ZStringSwitch, ModulatorModesFindTheirNamesWholeAndOnlyWhole) {
  ZStringSwitch<5> modes(kModulatorModes);
  for (const char* text : {"envelope", "ENVELOPE", "Envelope"}) EXPECT_EQ(modes.Find(text), 1) << text;
  for (const char* text : {"Envelopes", "", "Envelop", "MIDI"}) EXPECT_EQ(modes.Find(text), -1) << text;
  EXPECT_EQ(modes.Find("midi envelope"), 2);

  // Its leading characters are those of index 0: the chain decides by whole texts.
  ZStringSwitch<4> transients(kTransientModes);
  EXPECT_EQ(transients.Find("Enhanced (attack only)"), 2);
  EXPECT_EQ(transients.Find("ENHANCED"), 0);
  EXPECT_EQ(transients.Find("Enhanced (attack"), -1);
}

// The table as its definition builds it, written out plainly: the prefix length by the
// cost of collisions, names in their home slots, the rest behind a cursor, each linked
// right after its home slot.
struct ReferenceTable {
  std::vector<int32_t> slot, next;
  int32_t prefix = 1;
};

// Stopping at the terminating zero gives the same count as the shorter of length and prefix. For
// "On/Off" and prefix 2: 1 ^ (5 * 111) = 554, then 554 ^ (6 * 110) = 190.
uint32_t ReferenceHash(const char* name, int32_t prefix) {
  uint32_t h = 1;
  for (int32_t k = 0; k < prefix && name[k]; ++k) {
    int32_t c = static_cast<unsigned char>(name[k]);
    if (c >= 'A' && c <= 'Z') c += 32;
    // A byte from 0x80 up becomes negative and is widened with its sign, so 0xE9 counts as -23;
    // the product then wraps modulo 2^32.
    h ^= uint32_t(k + 5) * uint32_t(int32_t(int8_t(uint8_t(c))));
  }
  return h;
}

// Computes the cost in another form than Build, with the same result. For slot counts 3, 0, 2, 0,
// 0 the collisions are 2 + 1 = 3 and the longest chain is 3, so the cost is 9; Build gets (8 - 5)
// * 3.
ReferenceTable Reference(const char* const* names, int32_t n) {
  int32_t longest = 0;
  for (int32_t k = 0; k < n; ++k) longest = std::max(longest, int32_t(std::strlen(names[k])));
  ReferenceTable t;
  int64_t best = 2147483647;
  int32_t bestPrefix = 1;
  bool stopped = false;
  for (int32_t p = 1; p <= longest && !stopped; ++p) {
    std::vector<int32_t> count(size_t(n), 0);
    for (int32_t k = 0; k < n; ++k) ++count[ReferenceHash(names[k], p) % uint32_t(n)];
    int64_t most = 0, collisions = 0;
    for (int32_t c : count) {
      most = std::max<int64_t>(most, c);
      if (c >= 2) collisions += c - 1;
    }
    const int64_t cost = collisions * most;
    // The test adds the whole prefix but the stored best only a quarter of it, so a longer prefix
    // must save clearly more. After cost 9 at prefix 4, best is 10, and prefix 5 wins only with a
    // cost of 4 or less.
    if (cost + p < best) {
      if (most <= 2) {
        t.prefix = p;
        stopped = true;
      } else {
        best = cost + p / 4;
        bestPrefix = p;
      }
    }
  }
  if (!stopped) t.prefix = bestPrefix;
  t.slot.assign(size_t(n), -1);
  t.next.assign(size_t(n), n);
  std::vector<bool> placed(size_t(n), false);
  // Homes are filled for all names before any leftover is placed. A slot still free afterwards is
  // therefore home to no name, and chains of different homes never merge.
  for (int32_t k = 0; k < n; ++k) {
    const int32_t home = int32_t(ReferenceHash(names[k], t.prefix) % uint32_t(n));
    if (t.slot[size_t(home)] < 0) {
      t.slot[size_t(home)] = k;
      placed[size_t(k)] = true;
    }
  }
  int32_t cursor = 0;
  // There are as many slots as names, so a free slot remains for each leftover and the cursor
  // cannot run off the end.
  for (int32_t k = 0; k < n; ++k) {
    if (placed[size_t(k)]) continue;
    while (t.slot[size_t(cursor)] >= 0) ++cursor;
    const int32_t home = int32_t(ReferenceHash(names[k], t.prefix) % uint32_t(n));
    t.slot[size_t(cursor)] = k;
    // Linking right behind the home slot puts later leftovers first: names 0, 3 and 5 sharing a
    // home are chained 0, 5, 3.
    t.next[size_t(cursor)] = t.next[size_t(home)];
    t.next[size_t(home)] = cursor;
    ++cursor;
  }
  return t;
}

// N comes from the array itself, so table and reference always get the same count. The first name
// labels the list in failure messages.
template <int N>
void ExpectBuiltAsDefined(const char* const (&names)[N]) {
  ZStringSwitch<N> table(names);
  const ReferenceTable expected = Reference(names, N);
  EXPECT_EQ(table.PrefixLength(), expected.prefix) << names[0];
  for (int32_t s = 0; s < N; ++s) {
    EXPECT_EQ(table.SlotName(s), expected.slot[size_t(s)]) << names[0] << " slot " << s;
    EXPECT_EQ(table.NextSlot(s), expected.next[size_t(s)]) << names[0] << " slot " << s;
  }
  for (int32_t k = 0; k < N; ++k) {
    EXPECT_EQ(table.Find(names[k]), k) << names[k];
    EXPECT_EQ(table.Find(Upper(names[k])), k) << names[k];
  }
  EXPECT_EQ(table.Find("Not a name of this list"), -1);
}

// Lists of 4 to 33 names, many with shared beginnings, which drive the search towards different
// prefix lengths and chains.
TEST(ZStringSwitch, EveryListIsBuiltAsDefinedAndFindsEachOfItsNames) {
  static const char* const kFollowerModes[] = {"Linear", "Squared", "Logarithmic", "Direct"};
  static const char* const kChannelModes[] = {"Left", "Right", "Mix", "Left and right"};
  static const char* const kFillModes[] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};
  static const char* const kInversions[] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
  static const char* const kIcons[] = {"yes", "no", "notice", "question", "exclamation"};
  static const char* const kIconColors[] = {"text", "shape", "red", "green", "blue"};
  static const char* const kSizes[] = {"none", "small", "normal", "large"};
  static const char* const kResults[] = {"none", "ok", "cancel", "yes", "no"};
  static const char* const kMultiModes[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
  ExpectBuiltAsDefined(kMultiModes);
  ExpectBuiltAsDefined(kModulatorModes);
  ExpectBuiltAsDefined(kTransientModes);
  ExpectBuiltAsDefined(kReleaseModes);
  ExpectBuiltAsDefined(kFollowerModes);
  ExpectBuiltAsDefined(kChannelModes);
  ExpectBuiltAsDefined(kFillModes);
  ExpectBuiltAsDefined(kInversions);
  ExpectBuiltAsDefined(kIcons);
  ExpectBuiltAsDefined(kIconColors);
  ExpectBuiltAsDefined(kSizes);
  ExpectBuiltAsDefined(kResults);
  ExpectBuiltAsDefined(kModes);
  ExpectBuiltAsDefined(kPanelTypes);
  ExpectBuiltAsDefined(kEditorModes);
}

TEST(ZStringSwitch, LookupsDoNotAllocate) {
  ZStringSwitch<33> modes(kEditorModes);
  // Builds the table before counting starts.
  modes.Find("Spacer");
  const ZString text(u"Meter DOWN horizontal");
  ZAllocationCounter counter;
  EXPECT_EQ(modes.Find(text), 25);
  // The literal becomes a ZString inside the counted stretch, so this line also requires that
  // conversion to stay off the heap.
  EXPECT_EQ(modes.Find("spacer"), 22);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
