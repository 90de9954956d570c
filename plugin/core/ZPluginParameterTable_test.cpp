#include "plugin/core/ZPluginParameterTable.h"

#include "library/core/string/ZHashedString.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/core/ZAudioPluginBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The name hash is the one-at-a-time hash with bytes widened as signed: against the
// plain per-unit hash over the widened units, for the 8-bit name and for the same name
// held as UTF-16.
TEST(ZPluginParameterTable, NameHashIsTheOneAtATimeHashOfTheSignedBytes) {
  const char* names[] = {"", "Gain", "GAIN", "Delay - Feedback - Gain 1234 with a longer tail",
                         "R\xe9verb \xff\x80", "@[`{ AZaz"};
  for (const char* name : names) {
    std::u16string widened;
    for (const char* p = name; *p; ++p) widened.push_back(char16_t(uint16_t(int16_t(int8_t(*p)))));
    const uint32_t expected = ZHashUnits(widened.data(), int32_t(widened.size()));
    EXPECT_EQ(ZPluginParameterTable::NameKey::Hash(name), expected) << name;
    std::u16string latin1;
    for (const char* p = name; *p; ++p) latin1.push_back(char16_t(uint8_t(*p)));
    const ZString wide(latin1.c_str());
    EXPECT_TRUE(!wide.IsAnsi() || !*name) << name;
    EXPECT_EQ(ZPluginParameterTable::NameKey::Hash(wide), expected) << name;
  }
}

class Host : public ZAudioPluginBase {
public:
  Host() : ZAudioPluginBase("Host") {}
};

// The exact lookup as the name-hash index alone gives it: the table's names inserted in
// order, the probe hashed with the name hash over all its 8-bit units and compared with
// strcmp in the bucket that hash picks.
class NameHashLookup {
public:
  explicit NameHashLookup(ZPluginParameterTable& table) {
    const int32_t n = table.Count();
    index_.Reserve(n);
    for (int32_t i = 0; i < n; ++i) index_.Insert(table.EntryAt(i)->GetName(), i);
  }
  int32_t Find(const ZString& name) const {
    if (index_.IsEmpty()) return -1;
    std::string bytes;
    for (int32_t i = 0; i < name.Length(); ++i) bytes.push_back(ZStringSet::ToEightBit(name.At(i)));
    return index_.Find(ZPluginParameterTable::NameKey::Hash(name), bytes.c_str(),
                       [](const char* stored, const char* text) { return std::strcmp(stored, text); });
  }

private:
  ZParameterIndexT<ZPluginParameterTable::NameKey> index_;
};

ZString Wide(std::u16string_view units) { return ZString(units.data(), int32_t(units.size())); }

void ExpectSameAnswers(ZPluginParameterTable& table, const std::vector<ZString>& probes) {
  const NameHashLookup reference(table);
  for (const ZString& probe : probes) {
    std::string shown;
    for (int32_t i = 0; i < probe.Length(); ++i) shown += probe.At(i) ? char(probe.At(i)) : '~';
    EXPECT_EQ(table.FindName(probe), reference.Find(probe)) << shown;
  }
}

struct FindCase {
  std::vector<ZString> names;
  ZString probe;
  int32_t expected;
};

TEST(ZPluginParameterTable, FindNameCases) {
  // Names longer than the probe's local buffer, as 8-bit and as UTF-16 text.
  const std::string longName = std::string(150, 'n') + " 1";
  const std::string longOther = std::string(150, 'n') + " 2";
  const std::u16string longWide(longName.begin(), longName.end());
  const FindCase cases[] = {
      {{ZString("Gain"), ZString("Mix")}, ZString("Mix"), 1},
      {{ZString("Gain"), ZString("Mix")}, ZString("mix"), -1},
      {{ZString("Gain"), ZString("Mix")}, ZString("Mi"), -1},
      {{ZString("Gain"), ZString("Mix")}, ZString("Mixx"), -1},
      {{ZString("Gain"), ZString("Mix")}, ZString(""), -1},
      {{ZString(""), ZString("Mix")}, ZString(""), 0},
      // Equal names: the one the sorted bucket search meets first, the later entry here.
      {{ZString("Mix"), ZString("Gain"), ZString("Mix")}, ZString("Mix"), 2},
      // UTF-16 names and probes compare in their 8-bit form.
      {{ZString("Gain"), Wide(u"R\u00e9verb")}, ZString("R\xe9verb"), 1},
      {{ZString("Gain"), ZString("Reverb")}, Wide(u"R\u0113verb"), 1},
      {{ZString("Gain"), ZString("R\xe9verb")}, Wide(u"R\u0113verb"), -1},
      {{ZString("Gain"), ZString("Reverb")}, Wide(u"R\u00e9verb"), -1},
      // A zero unit ends strcmp but not the name hash: with one bucket the part before it
      // finds the entry.
      {{ZString("Gain")}, Wide(std::u16string_view(u"Gain\0x", 6)), 0},
      {{ZString("Gain")}, Wide(std::u16string_view(u"Gai\0", 4)), -1},
      {{ZString("Mix 1 - Delay feedback gain long name")}, ZString("Mix 1 - Delay feedback gain long name"), 0},
      {{ZString("Mix 1 - Delay feedback gain long name")}, ZString("Mix 1 - Delay feedback gain long namE"), -1},
      {{ZString("Gain"), ZString(longName.c_str())}, ZString(longName.c_str()), 1},
      {{ZString("Gain"), ZString(longName.c_str())}, Wide(longWide), 1},
      {{ZString("Gain"), ZString(longName.c_str())}, ZString(longOther.c_str()), -1},
  };
  for (const FindCase& c : cases) {
    Host host;
    ZPluginParameterTable table(host);
    for (const ZString& name : c.names) table.Append(nullptr, name, false);
    EXPECT_EQ(table.FindName(c.probe), c.expected) << Utf8Of(c.probe);
    ExpectSameAnswers(table, {c.probe});
  }
}

// Random names with many duplicates, near misses (one byte changed, added or removed,
// case flipped, a zero unit inserted, UTF-16 forms with accents), through renames and a
// rebuild after Clear: the table's lookup gives what the name-hash index gives.
TEST(ZPluginParameterTable, FindNameAgreesWithTheNameHashIndex) {
  std::mt19937 random(5);
  const char* words[] = {"Band", "Delay", "Feedback", "Gain", "Mod", "LFO", "R\xe9verb", "-", "1", "12", "x"};
  std::deque<std::string> texts;  // borrowed by the 8-bit names and probes: never moved
  auto randomText = [&]() {
    std::string text;
    const int n = 1 + int(random() % 6);
    for (int i = 0; i < n; ++i) {
      if (i) text += ' ';
      text += words[random() % std::size(words)];
    }
    return text;
  };
  auto asZString = [&](const std::string& text, bool wide) {
    std::u16string units;
    for (char c : text) units.push_back(char16_t(uint8_t(c)));
    if (wide) return Wide(units);
    texts.push_back(text);
    return ZString(texts.back().c_str());
  };
  auto nearMisses = [&](const std::string& text) {
    std::vector<ZString> probes;
    std::string changed = text;
    changed[random() % changed.size()] ^= 0x20;
    probes.push_back(asZString(changed, random() % 2 == 0));
    probes.push_back(asZString(text.substr(0, text.size() - 1), false));
    probes.push_back(asZString(text + "1", false));
    std::u16string units;
    for (char c : text) units.push_back(char16_t(uint8_t(c)));
    for (char16_t& u : units) {
      if (u == 0xE9) u = u'\u0113';  // reduces to 'e', not to the stored byte
      else if (u == u'e' && random() % 2 == 0) u = u'\u00e9';
    }
    probes.push_back(Wide(units));
    std::u16string withZero(text.begin(), text.end());
    withZero.insert(withZero.begin() + std::ptrdiff_t(random() % (withZero.size() + 1)), char16_t(0));
    probes.push_back(Wide(withZero));
    return probes;
  };

  Host host;
  ZPluginParameterTable table(host);
  std::vector<std::string> stored;
  auto fill = [&](int count) {
    stored.clear();
    for (int i = 0; i < count; ++i) {
      stored.push_back(randomText());
      table.Append(nullptr, asZString(stored.back(), random() % 2 == 0), false);
    }
  };
  auto check = [&]() {
    std::vector<ZString> probes;
    for (const std::string& text : stored) {
      probes.push_back(asZString(text, random() % 2 == 0));
      for (const ZString& probe : nearMisses(text)) probes.push_back(probe);
    }
    for (int i = 0; i < 500; ++i) probes.push_back(asZString(randomText(), random() % 2 == 0));
    ExpectSameAnswers(table, probes);
  };

  fill(1500);
  check();
  for (int i = 0; i < 300; ++i) {
    const int32_t at = int32_t(random() % stored.size());
    stored[size_t(at)] = randomText();
    table.Rename(at, asZString(stored[size_t(at)], random() % 2 == 0));
  }
  check();
  table.Clear();
  EXPECT_EQ(table.FindName(ZString("Gain")), -1);
  fill(40);
  check();
}

// Every length around the probe's whole words, with the last unit (which the probe takes
// from the text's last eight units shifted down) and the first unit (seen twice by that
// overlapping read when the text is short) varied: 8-bit and UTF-16 probes, units above
// 255 that reduce to the stored byte or to another one.
TEST(ZPluginParameterTable, FindNameAtWordBoundaries) {
  for (int length = 1; length <= 26; ++length) {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(char('a' + i % 26));
    std::string other = text;
    other.back() = 'Z';
    Host host;
    ZPluginParameterTable table(host);
    table.Append(nullptr, ZString(text.c_str()), false);
    table.Append(nullptr, ZString(other.c_str()), false);
    std::u16string wide(text.begin(), text.end());
    EXPECT_EQ(table.FindName(ZString(text.c_str())), 0) << length;
    EXPECT_EQ(table.FindName(Wide(wide)), 0) << length;
    std::u16string last = wide;
    last.back() = u'\u0154';  // reduces to 'R', stored as neither name's last byte
    EXPECT_EQ(table.FindName(Wide(last)), -1) << length;
    last.back() = u'Z';
    EXPECT_EQ(table.FindName(Wide(last)), 1) << length;
    std::u16string first = wide;
    first.front() = u'\u0101';  // reduces to 'a', the stored first byte
    EXPECT_EQ(table.FindName(Wide(first)), 0) << length;
    first.front() = u'\u0154';
    EXPECT_EQ(table.FindName(Wide(first)), -1) << length;
    EXPECT_EQ(table.FindName(ZString(text.substr(0, size_t(length - 1)).c_str())), -1) << length;
    EXPECT_EQ(table.FindName(ZString((text + "a").c_str())), -1) << length;
  }
}

// Lookups run without the lock while another thread appends, renames and clears: an
// entry counted by Count and never renamed is found by its name from then on (until the
// next clear), and a name being renamed back and forth is found where it is or not at
// all. The arrays grow while read (20 then 200 entries).
TEST(ZPluginParameterTableThreads, LookupsDuringChanges) {
  Host host;
  ZPluginParameterTable table(host);
  std::vector<ZString> names, others;
  for (int i = 0; i < 200; ++i) {
    names.push_back(ZString("Entry "));
    names.back().Append(ZString::Int(i));
    others.push_back(ZString("Renamed entry number "));
    others.back().Append(ZString::Int(i));
  }
  std::atomic<bool> done{false};
  std::atomic<uint32_t> clears{0};  // odd while the table is being cleared
  std::thread reader([&] {
    while (!done.load()) {
      const uint32_t before = clears.load();
      const int32_t count = table.Count();
      if (count > 0) {
        const int32_t newest = table.FindName(names[size_t(count - 1)]);
        if (before % 2 == 0 && clears.load() == before) {
          // Entries the writer renames (every third but the last) may be renamed by now:
          // they are found where they are or not at all.
          if ((count - 1) % 3 != 0) EXPECT_EQ(newest, count - 1);
          else EXPECT_TRUE(newest == count - 1 || newest == -1) << newest;
        }
      }
      for (int32_t i = 0; i < count; i += 7) {
        const int32_t at = table.FindName(names[size_t(i)]);
        const int32_t renamed = table.FindName(others[size_t(i)]);
        EXPECT_TRUE(at == i || at == -1) << i << " " << at;
        EXPECT_TRUE(renamed == i || renamed == -1) << i << " " << renamed;
      }
    }
  });
  for (int round = 0; round < 20; ++round) {
    const int32_t n = round % 2 ? 200 : 20;
    for (int32_t i = 0; i < n; ++i) {
      table.Append(nullptr, names[size_t(i)], false);
      EXPECT_EQ(table.FindName(names[size_t(i)]), i);
    }
    // The last entry keeps its name: the reader looks it up as the newest.
    for (int32_t i = 0; i < n - 1; i += 3) {
      table.Rename(i, others[size_t(i)]);
      EXPECT_EQ(table.FindName(others[size_t(i)]), i);
      table.Rename(i, names[size_t(i)]);
    }
    clears.fetch_add(1);
    table.Clear();
    clears.fetch_add(1);
  }
  done = true;
  reader.join();
}

} // namespace
