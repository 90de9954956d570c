/*
 * Tests random settings from a written presets file through to the owner that receives them, and
 * the click rule of the preset button. The first fixture builds a tree in memory, saves it with
 * Write and lets GenerateRandomSettings read it back; the owner's record, the event counters and
 * the return value show the outcome. Where a certain choice is needed, StateFor searches for a
 * generator state whose next draws produce it, so those cases depend on the order in which the
 * code draws: coin, subfolder, first pick. The second fixture adds a window and a settable key
 * state.
 */
#include "library/presets/ZPresetManager.h"

#include "library/core/math/ZRandom.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetsWindow.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

void SetText(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZStringOfUtf8(value)));
}

// The first state from which the following draws meet the conditions in order (each
// condition sees the 48-bit state that draw produces).
uint64_t StateFor(const std::vector<std::function<bool(uint64_t)>>& draws) {
  // The search has no upper end, so the conditions must be ones that some state can meet.
  for (uint64_t s = 1;; ++s) {
    uint64_t x = s;
    bool all = true;
    for (const auto& d : draws) {
      x = ZRandom::Advance(x);
      if (!d(x)) {
        all = false;
        break;
      }
    }
    if (all) return s;
  }
}
// Tests the same bit as the coin in GenerateRandomSettings, which is the lowest bit of a 32-bit
// draw from that state.
bool Coin(uint64_t state, int bit) { return int((state >> 16) & 1) == bit; }
// The cast keeps bits 16 to 47 of the state, so a test can work out the remainder the code will
// get.
uint32_t Draw32(uint64_t state) { return uint32_t(state >> 16); }

// Keeps the pointer of the latest event, which tells the manager's own event from one that carries
// the refresh control.
struct Counter : ZEventReceiver {
  void On(const ZPresetManagerEvent& e) {
    ++count;
    payload = e.pointer;
  }
  int count = 0;
  void* payload = nullptr;
};

class ZPresetRandomSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The type name "zsg" has to match the file name in Write. With a null refresh control the
    // manager skips the final layout and redraw.
    presets.SetPresetType(&owner, ZString("zsg"), nullptr);
    presets.SettingsRandomized.Subscribe(&changed, &Counter::On);
    presets.PresetLoaded.Subscribe(&loaded, &Counter::On);
  }
  void Write() { root.SaveToFile(ZStringOfUtf8(roots.userPath + "/zsg.presets"), false); }
  // A folder of plain presets whose "level" is their name.
  static ZXMLNode* Folder(ZXMLNode& parent, const char* name, std::initializer_list<const char*> presetNames) {
    ZXMLNode* f = AddFolder(parent, name);
    for (const char* p : presetNames) AddPlainPreset(*f, p, p);
    return f;
  }
  // Presets made by Folder have their name as "level", so this tells which preset, or at least
  // which folder, the settings came from.
  std::string Loaded() { return AttributeText(owner.last, "level"); }

  // Members are destroyed in reverse order: the counters go before the manager they are subscribed
  // to, and the roots go last.
  ZPresetTestRoots roots;
  ZTestPresetOwner owner;
  ZPresetManager presets;
  ZXMLNode root{ZString("zsgpresets")};
  Counter changed, loaded;
};

TEST_F(ZPresetRandomSettingsTest, RandomizerAloneIsUsedInSingleModeWhateverTheCoin) {
  ZXMLNode* r = Folder(root, "Randomizer", {"R1", "R2"});
  // Without mixing there are no draws after the first pick, which makes the state comparison below
  // exact.
  SetText(*r, "Merge", "0");
  Folder(root, "Elsewhere", {"E1", "E2", "E3"});
  Write();
  for (int coin : {0, 1}) {
    // The coin, then the uniform first pick: exactly two draws.
    const uint64_t s = StateFor({[&](uint64_t x) { return Coin(x, coin); }});
    ZRandom::SetState(s);
    // A coin of 1 looks for "Randomizer Multi", finds none and stays in single mode, so the result
    // is 2 and not 2 * 2.
    EXPECT_EQ(presets.GenerateRandomSettings(), 2) << coin;
    const uint64_t afterCoin = ZRandom::Advance(s);
    EXPECT_EQ(ZRandom::GetState(), ZRandom::Advance(afterCoin));
    EXPECT_EQ(Loaded(), Draw32(ZRandom::GetState()) % 2 == 0 ? "R1" : "R2");
  }
}

TEST_F(ZPresetRandomSettingsTest, RandomizerMultiAloneMixesAndReturnsTheSquareOfItsCandidates) {
  // With no "Randomizer" the coin is not even drawn. One preset is picked and two are left, giving
  // max(min(2, 3), min(1, 8)) = 2 rounds, so all three take part.
  Folder(root, "Randomizer Multi", {"M1", "M2", "M3"});
  Folder(root, "Elsewhere", {"E1", "E2"});
  Write();
  for (uint64_t seed : {7u, 99u, 12345u}) {
    ZRandom::SetState(seed);
    owner.loads = 0;
    EXPECT_EQ(presets.GenerateRandomSettings(), 9);
    EXPECT_EQ(owner.loads, 1);
    EXPECT_EQ(Loaded()[0], 'M'); // only the directory's presets take part
  }
}

TEST_F(ZPresetRandomSettingsTest, BothDirectoriesAreChosenByTheCoin) {
  SetText(*Folder(root, "Randomizer", {"R1", "R2"}), "Merge", "0");
  SetText(*Folder(root, "Randomizer Multi", {"M1", "M2"}), "Merge", "0");
  Write();
  ZRandom::SetState(StateFor({[](uint64_t x) { return Coin(x, 0); }}));
  EXPECT_EQ(presets.GenerateRandomSettings(), 2);
  EXPECT_EQ(Loaded()[0], 'R');
  ZRandom::SetState(StateFor({[](uint64_t x) { return Coin(x, 1); }}));
  // The same two candidates count as 2 * 2 in multi mode.
  EXPECT_EQ(presets.GenerateRandomSettings(), 4);
  EXPECT_EQ(Loaded()[0], 'M');
}

TEST_F(ZPresetRandomSettingsTest, SubDirectoryWeightsSplitTheDrawRemainder) {
  ZXMLNode* r = AddFolder(root, "Randomizer");
  for (const char* name : {"A", "B"}) {
    ZXMLNode* sub = Folder(*r, name, {"x", "y"});
    SetText(*sub, "Merge", "0");
    // Both subfolders hold presets of the same names, so the shared attribute copied into the
    // result is what identifies the folder.
    SetText(*sub, "SharedAttribute0", name);
    SetText(*sub, "Probability", "100");
  }
  Write();
  struct Case {
    uint32_t remainder;
    const char* directory;
  } cases[] = {{0, "A"}, {57, "A"}, {100, "A"}, {101, "B"}, {199, "B"}};
  for (const Case& c : cases) {
    ZRandom::SetState(StateFor({[](uint64_t x) { return Coin(x, 0); }, [&](uint64_t x) { return Draw32(x) % 200 == c.remainder; }}));
    EXPECT_EQ(presets.GenerateRandomSettings(), 2);
    EXPECT_EQ(AttributeText(owner.last, "SharedAttribute0"), c.directory) << c.remainder;
  }
}

TEST_F(ZPresetRandomSettingsTest, AllowPostProcessingZeroSkipsTheOwnersHook) {
  ZXMLNode* r = AddFolder(root, "Randomizer");
  // The attribute is read only from a chosen subfolder, hence the extra level below "Randomizer".
  ZXMLNode* quiet = Folder(*r, "Quiet", {"q1", "q2"});
  SetText(*quiet, "AllowPostProcessing", "0");
  Write();
  EXPECT_EQ(presets.GenerateRandomSettings(), 2);
  EXPECT_EQ(owner.loads, 1);
  // The settings are still loaded; only the owner's hook is left out.
  EXPECT_EQ(owner.postLoads, 0);
  SetText(*quiet, "AllowPostProcessing", "1");
  Write();
  presets.ReloadPresetsFile();
  EXPECT_EQ(presets.GenerateRandomSettings(), 2);
  // The count runs over both calls, so 1 means that only the second one reached the hook.
  EXPECT_EQ(owner.postLoads, 1);
}

TEST_F(ZPresetRandomSettingsTest, WithoutMixingTheResultIsOnePresetWithActivePresetAndSharedAttributes) {
  // "Merge" of 0 skips the mixing altogether, "Iterations" of 0 allows it with no rounds; both
  // must give the same result.
  for (const char* off : {"Merge", "Iterations"}) {
    root.DeleteChildren();
    ZXMLNode* r = Folder(root, "Randomizer", {"P1", "P2", "P3", "P4", "P5", "P6", "P7"});
    SetText(*r, off, "0");
    SetText(*r, "SharedAttribute0", "dir0");
    SetText(*r, "SharedAttribute1", "dir1");
    // There is no SharedAttribute2, and the gap ends the numbered series, so this one must not
    // appear in the result.
    SetText(*r, "SharedAttribute3", "not reached");
    SetText(*r->GetFirstChild(), "SharedAttribute1", "own");
    Write();
    presets.ReloadPresetsFile();
    // A named preset is kept compressed in the file and takes part decoded.
    ZXMLNode* stored = presets.GetRoot().GetFirstChild()->GetFirstChild();
    ASSERT_TRUE(ZPresetFile::IsCompressed(*stored));
    // A coin of 0 followed by a remainder of 0 out of 7 picks the first candidate, P1.
    ZRandom::SetState(StateFor({[](uint64_t x) { return Coin(x, 0); }, [](uint64_t x) { return Draw32(x) % 7 == 0; }}));
    EXPECT_EQ(presets.GenerateRandomSettings(), 7) << off;
    std::vector<std::string> names = AttributeNames(owner.last);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SharedAttribute0", "SharedAttribute1", "level", "name"})) << off;
    EXPECT_EQ(Loaded(), "P1");
    EXPECT_EQ(AttributeText(owner.last, "SharedAttribute1"), "dir1"); // the source's own, last
    // One child comes from the preset itself, the other is the "ActivePreset" node added before
    // the load.
    ASSERT_EQ(owner.last.GetChildCount(), 2);
    EXPECT_EQ(Utf8Of(owner.last.GetFirstChild()->GetName()), "Band");
    ZXMLNode* active = owner.last.GetLastChild();
    EXPECT_EQ(Utf8Of(active->GetName()), "ActivePreset");
    EXPECT_EQ(AttributeText(*active, "Edit"), "1");
    // kTreeMark2 is set only around the owner's load and cleared afterwards, so the flags have to
    // be those seen during the call.
    EXPECT_EQ(owner.lastFlags & (ZXMLNode::kPresetTree | ZXMLNode::kTreeMark2), ZXMLNode::kPresetTree | ZXMLNode::kTreeMark2);
  }
}

TEST_F(ZPresetRandomSettingsTest, MixingTakesPartsOfFurtherPresetsAndStopsWhenTheyRunOut) {
  // Each preset carries one attribute of its own: what arrives shows which were mixed in.
  ZXMLNode* r = AddFolder(root, "Randomizer");
  // Far more rounds than the three presets left after the first pick; the loop has to end when the
  // candidates run out.
  SetText(*r, "Iterations", "50");
  for (const char* key : {"own0", "own1", "own2", "own3"}) {
    ZXMLNode* p = ZXMLNode::NewPooled(ZString("preset"));
    r->AppendChild(p);
    SetText(*p, key, "1");
  }
  Write();
  size_t most = 0;
  for (uint64_t seed = 1; seed < 40; ++seed) {
    ZRandom::SetState(seed);
    ASSERT_EQ(presets.GenerateRandomSettings(), 4);
    most = std::max(most, AttributeNames(owner.last).size());
  }
  EXPECT_EQ(most, 4u); // with all three others mixed in, some draws keep every attribute
}

TEST_F(ZPresetRandomSettingsTest, OneOrNoCandidateLoadsNothingButClearsTheDisplayAndNotifies) {
  // Fewer than two candidates skip the load, yet this does not count as a failure: both events
  // fire and the candidate count is returned.
  for (int n : {0, 1}) {
    root.DeleteChildren();
    ZXMLNode* r = AddFolder(root, "Randomizer");
    if (n == 1) AddPlainPreset(*r, "Only", "only");
    Write();
    presets.ReloadPresetsFile();
    // Set beforehand so that the empty path and name below prove a reset.
    presets.SetCurrentPreset(ZString("Old"), ZString("Old"));
    owner.loads = 0;
    changed.count = loaded.count = 0;
    EXPECT_EQ(presets.GenerateRandomSettings(), n);
    EXPECT_EQ(owner.loads, 0);
    EXPECT_TRUE(presets.GetCurrentPresetPath().IsEmpty());
    EXPECT_TRUE(presets.GetCurrentPresetName().IsEmpty());
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(changed.payload, &presets);
    EXPECT_EQ(loaded.count, 1);
  }
}

TEST_F(ZPresetRandomSettingsTest, AFailingOwnerLoadGivesZeroAndNoLoadedEvent) {
  Folder(root, "Randomizer", {"A", "B"});
  Write();
  owner.throwOnLoad = true;
  EXPECT_EQ(presets.GenerateRandomSettings(), 0);
  // The attempt is counted although it threw. The manager catches the exception, still reports
  // SettingsRandomized and returns 0 before PresetLoaded.
  EXPECT_EQ(owner.loads, 1);
  EXPECT_EQ(owner.level, ZString("3"));
  EXPECT_EQ(changed.count, 1);
  EXPECT_EQ(loaded.count, 0);
  owner.throwOnLoad = false;
  // A load that returns false without throwing ends in the same 0.
  owner.refuse = true;
  EXPECT_EQ(presets.GenerateRandomSettings(), 0);
}

TEST_F(ZPresetRandomSettingsTest, WithoutReservedDirectoriesTheWholeTreeIsTheSource) {
  AddPlainPreset(root, "Top", "top");
  Folder(root, "Sub", {"S1", "S2"});
  Write();
  // The root becomes the source: "Top" and the two presets of "Sub" make three candidates.
  EXPECT_EQ(presets.GenerateRandomSettings(), 3);
  ZPresetManager none;
  // An empty type name leaves the manager without a preset file, so it returns before drawing or
  // loading.
  none.SetPresetType(&owner, ZString(), nullptr);
  EXPECT_EQ(none.GenerateRandomSettings(), 0);
}

TEST_F(ZPresetRandomSettingsTest, ADamagedCompressedPresetFailsWithTheOwnerUnchanged) {
  ZXMLNode* r = AddFolder(root, "Randomizer");
  SetText(*r, "Merge", "0");
  // Both presets are damaged, so the case fails whichever one is picked.
  for (const char* name : {"A", "B"}) {
    ZXMLNode* p = ZXMLNode::NewPooled(ZString("preset"));
    r->AppendChild(p);
    SetText(*p, "name", name);
    SetText(*p, "compressed", "1");
    p->SetValueBuffer("not a tree", 10, false);
  }
  Write();
  // Decoding happens outside the try block around the owner's load, so this exception reaches the
  // caller, and it does so before the owner is touched.
  EXPECT_THROW(presets.GenerateRandomSettings(), ZException);
  EXPECT_EQ(owner.loads, 0);
  EXPECT_EQ(owner.level, ZString("3"));
}

// The preset button: Ctrl loads a random preset, a plain click toggles the window.
class KeyWindowSystem : public ZHeadlessWindowSystem {
public:
  // Stands in for the real keyboard state, so a test can hold Ctrl by setting keys.
  uint8_t GetMouseKeyState() override { return keys; }
  uint8_t keys = 0;
};

class ZPresetButtonClickTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // The factory is global, so the previous one is kept and put back in TearDown.
    previous = ZStyle::SetFactory(&ZControlTestStyle::Make);
    service = new KeyWindowSystem;
    module->InitGUI(nullptr, nullptr, service);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    window->PretendNative();
    ZXMLNode tree(ZString("zsgpresets"));
    // Two presets at the root, without reserved folders, are enough for a random load to have
    // something to choose from.
    AddPlainPreset(tree, "One", "1");
    AddPlainPreset(tree, "Two", "2");
    tree.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/zsg.presets"), false);
    presets.SetPresetType(&owner, ZString("zsg"), window.get());
  }
  void TearDown() override {
    // The presets window goes first, while the window it was opened from still exists; the base
    // class and the style factory follow.
    presets.DestroyPresetsWindow();
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previous);
  }
  ZStyle::Factory previous = nullptr;
  KeyWindowSystem* service = nullptr;
  std::unique_ptr<ZTestWindow> window;
  ZTestPresetOwner owner;
  ZPresetManager presets;
};

TEST_F(ZPresetButtonClickTest, CtrlLoadsARandomPresetAndAPlainClickTogglesTheWindow) {
  service->keys = ZPresetManager::kCtrl;
  presets.OnPresetButtonClick(window.get());
  // Ctrl loads directly and opens no window.
  EXPECT_EQ(owner.loads, 1);
  EXPECT_EQ(presets.GetPresetsWindow(), nullptr);
  service->keys = 0;
  presets.OnPresetButtonClick(window.get());
  EXPECT_EQ(owner.loads, 1);
  ASSERT_NE(presets.GetPresetsWindow(), nullptr);
  // The second plain click closes the window that the first one opened.
  presets.OnPresetButtonClick(window.get());
  EXPECT_EQ(presets.GetPresetsWindow(), nullptr);
  ZPresetManager untyped;
  untyped.OnPresetButtonClick(window.get()); // neither type nor sub-name: nothing
  EXPECT_EQ(untyped.GetPresetsWindow(), nullptr);
}

} // namespace
