/*
 * Takes the one shared resources object through start, use and shut-down. What is registered
 * beforehand becomes the text dictionary and the resource library at start-up, and a shut-down
 * empties both while the registrations stay. Because the tests work on the same instance, the
 * fixture demands a stopped object before each test and afterwards stops it and withdraws both
 * registrations. The text tests cover nested references, cycles and the limit on expansion.
 */
#include "library/io/module/ZSharedResources.h"

#include "library/core/codecs/ZCodecTable.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/core/sync/ZEventLock.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/io/resource/testing/ZResourceLibraryBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds one to the caller's counter when deleted, which shows the holders that let go of their
// object. The counter has to outlive the object.
struct Counted : ZRegisteredObject {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

std::string StyleLibrary() {
  ZResourceLibraryBytes bytes;
  bytes.Add("resource", "zstyle", "<style name=\"dark\"/>", false);
  bytes.Add("resource", "Help.txt", std::string(500, 'h'), true);
  return bytes.Build();
}

// Leaves the registry stopped and without registrations, as a process starts.
class ZSharedResourcesTest : public testing::Test {
protected:
  // A running object here means that an earlier test left state behind. The fatal assertion makes
  // gtest skip the test body.
  void SetUp() override { ASSERT_FALSE(shared.IsRunning()); }
  // A shut-down keeps the registrations, so they are withdrawn separately; otherwise the next test
  // would start with this one's block and texts.
  void TearDown() override {
    shared.Shutdown();
    ZSharedResources::RegisterEmbeddedResources(nullptr, 0);
    ZSharedResources::RegisterTextTable(nullptr);
  }
  // The order matters: the start-up builds the dictionary from the table registered at that
  // moment.
  void StartWithTexts(const ZSharedResources::TextEntry* table) {
    ZSharedResources::RegisterTextTable(table);
    shared.Startup();
  }

  ZSharedResources& shared = ZSharedResources::Instance();
};

TEST_F(ZSharedResourcesTest, GetTextExpandsReferences) {
  // The pair of null pointers ends the table, as registration takes no length. The entry with the
  // empty id is a real one, found by "{{{}}}".
  static const ZSharedResources::TextEntry texts[] = {
      {"a", "x{{{b}}}y"},        {"b", "B"},           {"open", "x{{{b"},         {"emptyName", "<{{{}}}>"},
      {"", "E"},                 {"nest", "{{{mid}}}"}, {"mid", "[{{{c}}}]"},      {"c", "C"},
      {"missing", "x{{{zz}}}y"}, {"case", "{{{B}}}"},   {"completes", "{{{half}}}b}}}!"},
      {"half", "{{{"},           {nullptr, nullptr},
  };
  StartWithTexts(texts);
  // An unclosed reference stays as literal text, while a closed one with an unknown id vanishes.
  // Ids ignore case: "CASE" finds "case", whose "{{{B}}}" finds "b".
  const struct {
    const char* id;
    const char* expected;
  } cases[] = {
      {"a", "xBy"},          {"open", "x{{{b"}, {"emptyName", "<E>"}, {"nest", "[C]"}, {"missing", "xy"},
      {"CASE", "B"},         {"unknown", ""},   {"b", "B"},
      // The inserted "{{{" and the rest's "b}}}" form a reference that is expanded too.
      {"completes", "B!"},
  };
  for (const auto& c : cases) EXPECT_EQ(shared.GetText(c.id), c.expected) << c.id;
}

TEST_F(ZSharedResourcesTest, GetTextStopsCyclesAndExplosions) {
  static const ZSharedResources::TextEntry texts[] = {
      {"self", "x{{{self}}}y"},
      {"ping", "<{{{pong}}}>"},
      {"pong", "({{{PING}}})"},
      {"q0", "{{{q1}}}{{{q1}}}{{{q1}}}{{{q1}}}"},
      {"q1", "{{{q2}}}{{{q2}}}{{{q2}}}{{{q2}}}"},
      {"q2", "{{{q3}}}{{{q3}}}{{{q3}}}{{{q3}}}"},
      {"q3", "{{{q4}}}{{{q4}}}{{{q4}}}{{{q4}}}"},
      {"q4", "{{{q5}}}{{{q5}}}{{{q5}}}{{{q5}}}"},
      {"q5", "{{{q6}}}{{{q6}}}{{{q6}}}{{{q6}}}"},
      {"q6", "{{{q7}}}{{{q7}}}{{{q7}}}{{{q7}}}"},
      {"q7", "{{{q8}}}{{{q8}}}{{{q8}}}{{{q8}}}"},
      {"q8", "{{{q9}}}{{{q9}}}{{{q9}}}{{{q9}}}"},
      {"q9", "{{{q0}}}{{{q0}}}{{{q0}}}{{{q0}}}z"},
      {nullptr, nullptr},
  };
  StartWithTexts(texts);
  EXPECT_EQ(shared.GetText("self"), "xy");
  // A reference back to a text still being expanded yields nothing: "<{{{pong}}}>" becomes
  // "<({{{PING}}})>", and dropping PING leaves "<()>".
  EXPECT_EQ(shared.GetText("ping"), "<()>");
  EXPECT_EQ(shared.GetText("pong"), "(<>)");
  // 4^10 references without the budget; with it, at most the budget's worth of "z".
  const ZString exploded = shared.GetText("q0");
  // Only q9 holds a literal character. Nine levels of four references would reach it 4^9 = 262144
  // times without a limit, and each "z" needs at least one reference of its own, hence the upper
  // bound. A length above zero shows that the chain is still followed down to q9.
  EXPECT_GT(exploded.Length(), 0);
  EXPECT_LE(exploded.Length(), ZSharedResources::kMaxTextReferences);
}

TEST_F(ZSharedResourcesTest, WithoutATextTableEveryTextIsEmpty) {
  // Nothing is registered here, so the start-up has to accept a missing table as well as a missing
  // block.
  shared.Startup();
  EXPECT_EQ(shared.GetText("anything"), "");
  EXPECT_EQ(shared.TextDictionary().Count(), 0);
}

TEST_F(ZSharedResourcesTest, StartupLoadsTheRegistrationsOnce) {
  static const ZSharedResources::TextEntry texts[] = {{"Title", "Sorvelin"}, {nullptr, nullptr}};
  const std::string block = StyleLibrary();
  ZSharedResources::RegisterEmbeddedResources(block.data(), int32_t(block.size()));
  StartWithTexts(texts);
  ASSERT_TRUE(shared.IsRunning());
  EXPECT_TRUE(ZEventLock::IsFrameworkRunning());
  ZResourceLibrary& library = shared.ResourceLibrary();
  ASSERT_EQ(library.GetEntryCount(), 2);
  EXPECT_TRUE(library.GetData().IsBorrowed()) << "the embedded block is used in place";
  EXPECT_EQ(shared.SecondTaskPool().GetWorkerPriority(), 5);
  EXPECT_EQ(shared.TaskPool().GetWorkerPriority(), 3);

  // A reload that replaced the entries would still leave two of them, so the first entry's address
  // is kept for the comparison instead of the count.
  const ZResourceEntry* style = library.GetEntry(0);
  shared.Startup();
  EXPECT_EQ(library.GetEntry(0), style) << "a second start-up loads nothing";
  EXPECT_EQ(shared.TextDictionary().Count(), 1);
  EXPECT_EQ(shared.GetText("title"), "Sorvelin");
}

TEST_F(ZSharedResourcesTest, ShutdownEmptiesTheRunningStateAndStartupRestoresIt) {
  static const ZSharedResources::TextEntry texts[] = {{"Title", "Sorvelin"}, {nullptr, nullptr}};
  const std::string block = StyleLibrary();
  ZSharedResources::RegisterEmbeddedResources(block.data(), int32_t(block.size()));
  StartWithTexts(texts);
  // Shows that the codec table is in use before the shut-down; without this, IsBuilt() being false
  // afterwards would prove nothing. The two threads set next serve the same purpose for the pool's
  // count of 0.
  ASSERT_NE(ZCodecTable::Find("latin2"), nullptr);
  shared.TaskPool().SetThreadCount(2);
  int deaths = 0;
  shared.Fonts().Add(new Counted(&deaths));
  shared.SetGUIElementRegistry(new Counted(&deaths));
  shared.PendingTextureNames().Append(7);
  // Stored as "Knob" and looked up below as "knob" and "KNOB", because picture names ignore case.
  shared.Pictures().Set("Knob", new Counted(&deaths));

  shared.Shutdown();
  EXPECT_FALSE(shared.IsRunning());
  EXPECT_FALSE(ZEventLock::IsFrameworkRunning());
  EXPECT_EQ(shared.TaskPool().GetThreadCount(), 0);
  EXPECT_EQ(deaths, 2) << "fonts and the GUI element registry go, the picture stays";
  EXPECT_EQ(shared.Fonts().Count(), 0);
  EXPECT_EQ(shared.GetGUIElementRegistry(), nullptr);
  EXPECT_EQ(shared.PendingTextureNames().Count(), 0);
  EXPECT_EQ(shared.ResourceLibrary().GetEntryCount(), 0);
  EXPECT_EQ(shared.ResourceLibrary().GetChildCount(), 0);
  EXPECT_FALSE(ZCodecTable::IsBuilt());
  EXPECT_EQ(shared.GetText("Title"), "");
  ASSERT_NE(shared.Pictures().Find("knob"), nullptr);
  shared.Shutdown();
  EXPECT_NE(shared.Pictures().Find("KNOB"), nullptr) << "a second shut-down changes nothing";

  // Nothing is registered again: the block and the table from before the shut-down serve the
  // second start too.
  shared.Startup();
  EXPECT_EQ(shared.ResourceLibrary().GetEntryCount(), 2);
  EXPECT_TRUE(shared.ResourceLibrary().HasResource("zstyle"));
  EXPECT_NE(ZCodecTable::Find("latin2"), nullptr);
  EXPECT_EQ(shared.GetText("Title"), "Sorvelin");

  // The picture has survived both shut-downs and still points at the local counter, so it must go
  // before the test returns. Its deletion takes the count from 2 to 3.
  shared.Pictures().Remove("Knob", false);
  EXPECT_EQ(deaths, 3);
}

TEST_F(ZSharedResourcesTest, ADamagedBlockLeavesTheRegistryStopped) {
  std::string block = StyleLibrary();
  // A single missing byte at the end is enough for the block to be refused.
  block.resize(block.size() - 1);
  ZSharedResources::RegisterEmbeddedResources(block.data(), int32_t(block.size()));
  EXPECT_EQ(ZThrownMessage([&] { shared.Startup(); }), "Invalid resource library format.");
  // A failed load does not count as a start: the flag stays false and no entry of the damaged
  // library is kept.
  EXPECT_FALSE(shared.IsRunning());
  EXPECT_EQ(shared.ResourceLibrary().GetEntryCount(), 0);
}

TEST_F(ZSharedResourcesTest, TheGUITickAndEventsUseTheRegistrysLocks) {
  // Compares addresses, since two separate lock objects would not exclude each other even if they
  // behaved alike.
  EXPECT_EQ(&ZGUIEventPump::WindowLock(), &shared.WindowLock());
  EXPECT_EQ(&shared.EventLock(), &ZEventLock::Section());
}

} // namespace
