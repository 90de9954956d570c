#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/testing/ZHeldLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZEnvelopePoint.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

// The product's shape: 45 multiparameters; plain targets "T0", "T1" ...
class Macros : public ZAudioPlugin {
public:
  explicit Macros(int32_t count = 45, int32_t targetCount = 8)
      : ZAudioPlugin(ZString("Macros")), targets(size_t(targetCount)) {
    SetMultiparameterCount(count);
    LowOrderMultiParameterCount = 0x7fffffff;
  }
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int32_t i = 0; i < int32_t(targets.size()); ++i) {
      ZString name("T");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  void Ready() {
    PrepareParameters();
    SetSampleRate(48000.0);
    Setup();
  }
  ZMultiParameter& M(int32_t i) { return *GetMultiParameter(i); }
  double T(int32_t i) const { return targets[size_t(i)].GetAutomationValue(); }
  std::vector<ZParameterNumber> targets;
};

std::vector<uint8_t> Chunk(Macros& plugin) {
  ZXMLNode state(ZString("Statesettings"));
  EXPECT_TRUE(plugin.StoreLock(Saving(state)));
  ZMemoryStream stream;
  state.WriteZBX(stream, false);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
}

bool LoadChunk(Macros& plugin, const std::vector<uint8_t>& chunk) {
  ZMemoryStream in;
  in.Write(chunk.data(), int32_t(chunk.size()));
  in.Seek(0, 0);
  ZXMLNode read;
  read.ReadZBX(in);
  return plugin.StoreLock(Loading(read));
}

// The chunk as indented text XML, for readable differences.
std::string Text(const std::vector<uint8_t>& chunk) {
  ZMemoryStream in;
  in.Write(chunk.data(), int32_t(chunk.size()));
  in.Seek(0, 0);
  ZXMLNode read;
  read.ReadZBX(in);
  ZMemoryStream out;
  read.WriteTextXML(out, false, false);
  return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
}

std::string Attribute(const ZXMLNode& node, const char* key) {
  ZString text;
  if (!node.GetAttributes().Find(key)) return "<none>";
  node.GetAttributeString(text, key, ZString());
  return Utf8Of(text);
}

ZTargetParameter& Follow(ZMultiParameter& m, const ZString& target) {
  ZTargetParameter& link = m.AddLink(target);
  link.Value.SetNormalizedQuiet(0.0);
  link.MaxValue.SetNormalizedQuiet(1.0);
  return link;
}

ZString TargetName(int32_t i) {
  ZString name("T");
  name.Append(ZString::Int(i));
  return name;
}

// Every multiparameter used, in every mode, with names, banks, shapes, expressions,
// references between multiparameters and the values applied. Each drives two targets
// of its own (T2i, T2i+1), so a load that applies the values gives the saved targets.
void Shape(Macros& plugin) {
  for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount(); ++i) {
    ZMultiParameter& m = plugin.M(i);
    m.Name = ZString("Macro ");
    m.Name.Append(ZString::Int(i));
    if (i % 3 == 0) m.Group = ZString("Group#Tab");
    m.GUISelectedTab = i % 3 == 0 ? 2 : 0;
    m.Info = ZString("Help\nline");
    m.Mode = i % ZMultiParameter::kModeCount;
    m.EditorMode = i % 33;
    m.GUIColor = 0xFF102030u + uint32_t(i);
    m.StepCount.Value().Set(i % 7 == 0 ? 5 : 1);
    m.Speed.Value().Set(i % 4 == 0 ? 0.0 : 0.05 * (i % 5));
    m.SwitchTime.Value().Set(0.01 * i);
    if (m.Mode == ZMultiParameter::kTrigger) m.Randomizer = i % 2 == 0;
    if (m.Mode >= ZMultiParameter::kBanks) {
      m.SetBankCount(2 + i % 5);
      m.CyclicMode = i % 2 == 1;
      for (int32_t b = 0; b < m.BankCount; b += 2) m.BankNames[size_t(b)] = ZString::Int(b * 100);
    }
    m.ParameterRangesEnabled = i % 2 == 0;
    m.RebuildLinks();
    ZTargetParameter& first = Follow(m, TargetName(2 * i));
    first.Invert = i % 3 == 1;
    for (int32_t b = 0; b < ZMultiParameter::kMaxBanks; ++b) first.BankValues[b] = (b % 7) / 6.0;
    first.Interpolate = i % 2 == 0;
    ZTargetParameter& second = Follow(m, TargetName(2 * i + 1));
    second.RangeMode = i % 5;
    second.Range.SetNormalizedQuiet(0.4);
    if (i % 5 == 1) {
      second.ShapeEnabled = true;
      second.Shape.Insert(new ZShapePoint(0.5, 0.8, 0.3));
      second.Shape.Refresh();
    }
    if (i % 6 == 2) {
      second.ParameterExpression = ZString("x*mp1");
      second.ParameterExpressionEnabled = true;
      second.CompileExpression(false);
    }
    // A stepped value sits on a step (the Step count's, or a bank editor's banks), as the
    // editor and the host leave it.
    double value = m.StepCount.Value().Get() > 1 ? 0.75 : 0.5 + 0.01 * (i % 40);
    const int32_t steps = m.Value.GetItemCount();
    if (steps >= 3) value = std::nearbyint(value * (steps - 1)) / (steps - 1);
    m.Value.Write(value);
  }
  for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount(); ++i) plugin.M(i).UpdateTargets(false, true);
  plugin.RebuildParameterTable(false);
}

TEST(ZAudioPluginMultiParameters, FortyFiveMultiparametersSurviveARoundTripByteForByte) {
  Macros first(45, 90);
  first.Ready();
  Shape(first);
  const std::vector<uint8_t> saved = Chunk(first);

  Macros second(45, 90);
  second.Ready();
  ASSERT_TRUE(LoadChunk(second, saved));
  EXPECT_EQ(Utf8Of(second.M(44).Name), "Macro 44");
  EXPECT_EQ(second.M(3).Mode.load(), ZMultiParameter::kBanks);
  EXPECT_EQ(second.M(3).GetLinkCount(), 2);
  EXPECT_DOUBLE_EQ(second.M(3).GetLink(0)->BankValues[1], 1.0 / 6.0);
  EXPECT_EQ(second.M(0).GetDependants(), (std::vector<int32_t>{2, 8, 14, 20, 26, 32, 38, 44}))
      << "every multiparameter that reads mp1 by expression depends on multiparameter 0";
  const std::vector<uint8_t> again = Chunk(second);
  EXPECT_EQ(again, saved);
  if (again != saved) {
    EXPECT_EQ(Text(again), Text(saved));
    size_t at = 0;
    while (at < again.size() && at < saved.size() && again[at] == saved[at]) ++at;
    ADD_FAILURE() << "first difference at " << at << ": "
                  << std::string(reinterpret_cast<const char*>(saved.data()) + (at > 40 ? at - 40 : 0), 80);
  }
}

TEST(ZAudioPluginMultiParameters, OnlyUsedMultiparametersAreWrittenAndTheRestAreReset) {
  Macros plugin(4);
  plugin.Ready();
  ZXMLNode empty(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(empty)));
  EXPECT_EQ(empty.FindSubItem(ZString("MultiParameters")), nullptr) << "nothing used, no element";

  ZMultiParameter& linked = plugin.M(1);
  Follow(linked, ZString("T4"));
  linked.Value.Write(0.25);
  linked.UpdateTargets(false, true);
  plugin.M(3).Name = ZString("Named");
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  ZXMLNode* element = state.FindSubItem(ZString("MultiParameters"));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetChildCount(), 2);
  ZXMLNode* one = element->FindSubItem(ZString("MultiParameter1"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Attribute(*one, "2"), "0.25") << "the value snapshot";
  ASSERT_NE(one->FindSubItem(ZString("Parameter")), nullptr);
  EXPECT_EQ(Attribute(*one->FindSubItem(ZString("Parameter")), "ParameterName"), "T4");
  EXPECT_NE(element->FindSubItem(ZString("MultiParameter3")), nullptr);
  EXPECT_EQ(element->FindSubItem(ZString("MultiParameter0")), nullptr);

  // A load replaces everything: multiparameters without element lose links and names.
  Macros other(4);
  other.Ready();
  other.M(0).Name = ZString("Old");
  Follow(other.M(0), ZString("T0"));
  Follow(other.M(1), ZString("T7"));
  ASSERT_TRUE(other.StoreLock(Loading(state)));
  EXPECT_TRUE(other.M(0).Name.IsEmpty());
  EXPECT_EQ(other.M(0).GetLinkCount(), 0);
  ASSERT_EQ(other.M(1).GetLinkCount(), 1) << "links are never merged";
  EXPECT_EQ(Utf8Of(other.M(1).GetLink(0)->ParameterName), "T4");
  EXPECT_EQ(Utf8Of(other.M(3).Name), "Named");
}

TEST(ZAudioPluginMultiParameters, ALoadAppliesTheValuesToTheTargets) {
  Macros plugin(2);
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, ZString("T5"));
  m.Value.Write(0.7);
  m.UpdateTargets(false, true);
  ASSERT_NEAR(plugin.T(5), 0.7, 1e-9);
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  // The target's own attribute says otherwise: the multiparameter wins.
  state.SetAttribute("#T5", ZVariant::FromString(ZString("0.1")));

  Macros other(2);
  other.Ready();
  ASSERT_TRUE(other.StoreLock(Loading(state)));
  EXPECT_NEAR(other.M(0).Value.Value().Get(), 0.7, 1e-9);
  EXPECT_NEAR(other.T(5), 0.7, 1e-9);
  // The multiparameter is in the host's table under its id.
  EXPECT_GE(other.LookupParameterName(ZString("Param 1")), 0);
}

TEST(ZAudioPluginMultiParameters, AStateWithoutSnapshotsKeepsTheDefinitionsValue) {
  Macros plugin(2);
  plugin.Ready();
  ZXMLNode state(ZString("Statesettings"));
  ZXMLNode* element = state.GetOrAddSubItem(ZString("MultiParameters"))->GetOrAddSubItem(ZString("MultiParameter1"));
  element->SetAttribute("Name", ZVariant::FromString(ZString("Older")));
  element->SetAttribute("Value", ZVariant::FromString(ZString("0.8")));
  ASSERT_TRUE(plugin.StoreLock(Loading(state)));
  EXPECT_EQ(Utf8Of(plugin.M(1).Name), "Older");
  EXPECT_NEAR(plugin.M(1).Value.Value().Get(), 0.8, 1e-12);
}

TEST(ZAudioPluginMultiParameters, NonStorableValuesStayOutOfTheSnapshot) {
  Macros plugin(1);
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  m.Name = ZString("Kept");
  m.Storable = false;
  m.Value.Write(0.3);
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  const ZXMLNode* element = state.FindSubItem(ZString("MultiParameters"))->FindSubItem(ZString("MultiParameter0"));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(Attribute(*element, "1"), "<none>");
  EXPECT_EQ(Attribute(*element, "Storable"), "0");
}

} // namespace

namespace {

// Damaged definitions and links load within the multiparameters' limits and save a state
// that reloads the same.
TEST(ZAudioPluginMultiParameters, ADamagedTreeLoadsWithinLimits) {
  const char* text =
      "<S><MultiParameters>"
      "<MultiParameter0 Mode=\"Banks\" BankCount=\"100000\" GUIColor=\"zz12\" Value=\"nan\" StepCount=\"-3\">"
      "<Parameter ParameterName=\"T1\" ExtRes=\"1\" Value=\"inf\" FullRange=\"99\"/>"
      "<Parameter ParameterName=\"No such target\" Interpolate=\"0\"/></MultiParameter0>"
      "<MultiParameter1 Mode=\"Meter\" BankCount=\"-5\" GUIEditorMode2=\"Nothing like it\">"
      "<Parameter ParameterName=\"Param 1\" ParameterExpressionEnabled=\"1\" ParameterExpression=\"mp2*mp1+(((\"/>"
      "</MultiParameter1>"
      "<MultiParameter2 Mode=\"Sideways\" Name=\"  spaced  \" 3=\"2.5\"/>"
      "<MultiParameter45 Name=\"beyond\"/>"
      "</MultiParameters></S>";
  ZMemoryStream in;
  in.Write(text, int32_t(std::strlen(text)));
  in.Seek(0, 0);
  ZXMLNode state;
  state.Load(in);
  Macros plugin(45, 8);
  plugin.Ready();
  ASSERT_TRUE(plugin.StoreLock(Loading(state)));
  EXPECT_EQ(plugin.M(0).BankCount, ZMultiParameter::kMaxBanks);
  EXPECT_EQ(plugin.M(1).BankCount, 1);
  EXPECT_EQ(plugin.M(2).Mode.load(), ZMultiParameter::kNormal);
  EXPECT_EQ(Utf8Of(plugin.M(2).Name), "spaced");
  EXPECT_DOUBLE_EQ(plugin.M(2).Value.Value().Get(), 1.0) << "a snapshot above the range is limited";
  for (int32_t i = 0; i < 3; ++i) {
    const double v = plugin.M(i).Value.Value().Get();
    EXPECT_TRUE(v >= 0.0 && v <= 1.0) << i;
  }
  EXPECT_EQ(plugin.M(0).GetLinkCount(), 2);
  EXPECT_EQ(plugin.M(0).GetDependants(), std::vector<int32_t>{1}) << "multiparameter 1 drives Param 1";

  const std::vector<uint8_t> saved = Chunk(plugin);
  Macros second(45, 8);
  second.Ready();
  ASSERT_TRUE(LoadChunk(second, saved));
  EXPECT_EQ(Chunk(second), saved);
}

} // namespace

namespace {

// Element names are matched as a lookup by name matches them: without regard to case, the
// first of two alike, and only in the form they are written (no leading zeros).
TEST(ZAudioPluginMultiParameters, NumberedElementsAreFoundByName) {
  ZXMLNode state(ZString("S"));
  ZXMLNode& multis = *state.GetOrAddSubItem(ZString("MultiParameters"));
  const std::pair<const char*, const char*> elements[] = {
      {"multiparameter1", "lower"}, {"MultiParameter1", "second"}, {"MultiParameter02", "zero"},
      {"MultiParameters3", "plural"}, {"MultiParameter3", "three"}, {"MultiParameter99", "beyond"}};
  for (const auto& [name, text] : elements) {
    ZXMLNode* child = ZXMLNode::NewPooled(ZString(name));
    child->SetAttribute("Name", ZVariant::FromString(ZString(text)));
    multis.AppendChild(child);
  }
  Macros plugin(4, 2);
  plugin.Ready();
  ASSERT_TRUE(plugin.StoreLock(Loading(state)));
  EXPECT_TRUE(plugin.M(0).Name.IsEmpty());
  EXPECT_EQ(Utf8Of(plugin.M(1).Name), "lower");
  EXPECT_TRUE(plugin.M(2).Name.IsEmpty());
  EXPECT_EQ(Utf8Of(plugin.M(3).Name), "three");
}

} // namespace

namespace {

// A compact store keeps the multiparameters' values and applies them to the targets.
TEST(ZAudioPluginMultiParameters, TheCompactStoreCarriesTheMultiparameterValues) {
  Macros plugin(3, 3);
  plugin.SetCapability(ZAudioPlugin::kCompactStore, true);
  plugin.Ready();
  Follow(plugin.M(0), ZString("T0"));
  plugin.M(0).Value.Write(0.8);
  plugin.M(1).Value.Write(0.3);
  ZXMLNode state(ZString("S"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  ASSERT_NE(state.FindSubItem(ZString("MP")), nullptr);

  Macros other(3, 3);
  other.SetCapability(ZAudioPlugin::kCompactStore, true);
  other.Ready();
  Follow(other.M(0), ZString("T0"));
  ZMultiParameter& trigger = other.M(2);
  trigger.Mode = ZMultiParameter::kTrigger;
  trigger.Randomizer = true;
  trigger.Value.Write(0.9);
  ASSERT_TRUE(other.StoreLock(Loading(state)));
  EXPECT_DOUBLE_EQ(other.M(0).Value.Value().Get(), 0.8);
  EXPECT_DOUBLE_EQ(other.M(1).Value.Value().Get(), 0.3);
  EXPECT_NEAR(other.T(0), 0.8, 1e-9) << "the targets follow";
  EXPECT_DOUBLE_EQ(trigger.Value.Value().Get(), 0.9) << "a randomizing trigger keeps its value";
}

// ---- Updates on the audio thread ---------------------------------------------------------

// Changes a multiparameter inside its block, as in-block automation, a modulator or a MIDI
// controller does on the audio thread.
class BlockMacros : public Macros {
public:
  BlockMacros() : Macros(4) {}
  void ProcessBasicPlugin(float**, float** outputs, int32_t count) override {
    ++blocks;
    if (subBlocks < int32_t(std::size(lengths))) lengths[subBlocks] = count;
    ++subBlocks;
    if (change >= 0.0) {
      // As a modulator or an in-block automation point sets it.
      multi->Value.SetNormalizedQuiet(change);
      multi->Value.SetNormalized(change);
      change = -1.0;
    }
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      if (outputs[c]) std::fill(outputs[c], outputs[c] + count, 0.0f);
  }
  // The sub-block lengths of the latest host call (the first 256).
  std::vector<int32_t> Lengths() const {
    return std::vector<int32_t>(lengths, lengths + std::min(subBlocks, int32_t(std::size(lengths))));
  }
  ZMultiParameter* multi = nullptr;
  double change = -1.0;
  int blocks = 0;
  int32_t lengths[256] = {};
  int32_t subBlocks = 0;
};

struct BlockRig {
  explicit BlockRig(int32_t block = 256) : plugin(new BlockMacros), block(block) {
    plugin->optionSleepOnSilence = false;  // every block reaches the plug-in
    host.AttachPlugin(plugin, ZString("Macros"));
    host.SetBlockSize(block);
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
    for (std::vector<float>* v : {&inL, &inR, &outL, &outR}) v->assign(size_t(block), 0.0f);
  }
  void Run() {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    plugin->subBlocks = 0;
    host.ProcessAudio(ins, outs, block);
  }
  ZRecordingHost host;
  BlockMacros* plugin;
  int32_t block;
  std::vector<float> inL, inR, outL, outR;
};

// On the audio thread an update only tries the locks: a busy one keeps the value for the
// next block, which applies it (the multiparameter's own targets, or a dependant's), and
// nothing on the way allocates.
TEST(ZAudioPluginMultiParameters, AudioThreadUpdatesNeverWaitAndCatchUpAtTheNextBlock) {
  const struct Case {
    const char* what;
    bool dependant;  // the change reaches the target through a dependant multiparameter
    bool busy;       // another thread edits a link list during the first block
  } cases[] = {
      {"own targets", false, false},
      {"a dependant", true, false},
      {"own targets, list busy", false, true},
      {"a dependant, list busy", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockRig rig;
    BlockMacros& plugin = *rig.plugin;
    ZMultiParameter& source = plugin.M(0);
    int32_t target = 0;
    if (c.dependant) {
      ZTargetParameter& link = Follow(plugin.M(1), TargetName(1));
      link.ParameterExpressionEnabled = true;
      link.ParameterExpression = ZString("mp1");
      link.CompileExpression(false);
      source.AddDependant(1);
      target = 1;
    } else {
      Follow(source, TargetName(0));
    }
    source.UpdateTargets(false, true);
    plugin.M(1).UpdateTargets(false, true);
    ASSERT_NEAR(plugin.T(target), 0.5, 1e-12);
    for (int i = 0; i < 3; ++i) rig.Run();  // warm-up

    plugin.multi = &source;
    plugin.change = 0.8;
    const int blocks = plugin.blocks;
    {
      std::unique_ptr<ZLockHolder> editor;
      if (c.busy) editor = std::make_unique<ZLockHolder>(plugin.MultiParameterListLock());
      ZAllocationCounter counter;
      rig.Run();  // a waiting update would never return while the editor holds the list
      EXPECT_EQ(counter.Count(), 0);
      ASSERT_EQ(plugin.blocks, blocks + 1);
      EXPECT_NEAR(plugin.T(target), c.busy ? 0.5 : 0.8, 1e-12);
    }
    ZAllocationCounter counter;
    rig.Run();
    EXPECT_NEAR(plugin.T(target), 0.8, 1e-12) << "the next block applies what was kept";
    EXPECT_FALSE(plugin.MultiParametersRetry.load());
    rig.Run();
    EXPECT_EQ(counter.Count(), 0);
  }
}


// A state save (or an editor's link edit) holds the link lists across a whole host call
// while a glide runs: the call tries their lock once, keeps what it found for its
// sub-blocks and for an update inside it (an automation point of another multiparameter),
// without a retry, and leaves the targets where they were while the glide moves on; the
// first call after the lock is free maps the glide's value and the update.
TEST(ZAudioPluginMultiParametersThreads, ABusyListIsTriedOncePerHostCallAndTheNextCallMapsTheGlide) {
  BlockRig rig(4096);
  BlockMacros& plugin = *rig.plugin;
  ZMultiParameter& m = plugin.M(0);
  Follow(m, TargetName(0));
  Follow(plugin.M(1), TargetName(1));
  plugin.M(1).UpdateTargets(false, true);
  const int32_t other = plugin.GetParameterIndexOf(&plugin.M(1).Value);
  ASSERT_GE(other, 0);
  ASSERT_LT(other, plugin.GetHostParameterCount());
  m.Speed.Value().Set(1.0);  // the whole range in a second
  m.Value.Write(0.0);
  m.ResetRuntime();
  m.UpdateTargets(false, true);
  ZMultiParameter::CheckTimedWork(plugin);
  rig.Run();
  m.Value.SetNormalizedQuiet(1.0);
  m.Value.SetNormalized(1.0);
  rig.Run();
  const double step = 32.0 / 48000.0;
  ASSERT_NEAR(plugin.T(0), 128 * step, 1e-9);
  {
    ZLockHolder saving(plugin.MultiParameterListLock());
    rig.host.HostParameterChanged(1000, other, 0.75);
    ZRealTimeWatch watch;
    rig.Run();
    // The glide keeps its sub-blocks, cut at the point.
    std::vector<int32_t> lengths(31, 32);
    lengths.push_back(8);
    lengths.insert(lengths.end(), 96, 32);
    lengths.push_back(24);
    EXPECT_EQ(plugin.Lengths(), lengths);
    if (ZRealTimeGuard::kEnabled) {
      EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kRetry), 0) << watch.Describe(5);
      EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kWait), 0) << watch.Describe(5);
    }
    EXPECT_NEAR(plugin.T(0), 128 * step, 1e-9) << "the targets stay while the lists are busy";
    EXPECT_NEAR(plugin.T(1), 0.5, 1e-12);
    EXPECT_NEAR(m.SmoothedValue.load(), 256 * step, 1e-9) << "the glide moves on";
  }
  rig.Run();
  EXPECT_NEAR(m.SmoothedValue.load(), 384 * step, 1e-9);
  EXPECT_NEAR(plugin.T(0), m.SmoothedValue.load(), 1e-12) << "the next call maps the glide's value";
  EXPECT_NEAR(plugin.T(1), 0.75, 1e-12) << "and the update left by the busy call";
}

// A disabled Normal or Banks multiparameter without Speed has nothing to glide and maps
// nothing: once its Value moved (or with an update left by a busy list when it was
// switched off), the blocks run whole again and post nothing for it. Enabled again, it
// maps its Value at the next block.
TEST(ZAudioPluginMultiParameters, ADisabledMultiparameterWithoutSpeedRestsAfterItsValueMoved) {
  struct Posts : ZEventReceiver {
    int runs = 0;
    void On(const ZParameterEvent&) { ++runs; }
  };
  const struct Case {
    const char* what;
    int32_t mode;
    bool retry;  // moved while enabled, through a busy list, then switched off
  } cases[] = {
      {"Normal", ZMultiParameter::kNormal, false},
      {"Banks", ZMultiParameter::kBanks, false},
      {"Normal, an update left for the next block", ZMultiParameter::kNormal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockRig rig(4096);
    BlockMacros& plugin = *rig.plugin;
    ZMultiParameter& m = plugin.M(0);
    ZTargetParameter& link = Follow(m, TargetName(0));
    for (int32_t k = 0; k < ZTargetParameter::kBankValueCount; ++k) link.BankValues[k] = k % 2;
    m.Mode = c.mode;
    m.BankCount = 2;
    m.Value.Write(0.0);
    m.ResetRuntime();
    m.UpdateTargets(false, true);
    ASSERT_NEAR(plugin.T(0), 0.0, 1e-12);
    auto enable = [&m](bool on) {
      m.Enabled.SetOn(on);
      m.Enabled.NotifyChanged();
    };
    if (!c.retry) enable(false);
    // A meter keeps the multiparameters' block pass running, as the product's do.
    Follow(plugin.M(1), TargetName(1));
    plugin.M(1).Mode = ZMultiParameter::kMeter;
    ZMultiParameter::CheckTimedWork(plugin);
    ASSERT_TRUE(plugin.MultiParametersTimed.load());
    rig.Run();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    Posts posts;
    m.Value.DeferredChangeEvent().Subscribe(&posts, &Posts::On);

    const std::vector<int32_t> whole(4, 1024);
    plugin.multi = &m;
    plugin.change = 1.0;  // inside the call, as a modulator moves it
    if (c.retry) {
      {
        ZLockHolder editor(plugin.MultiParameterListLock());
        rig.Run();
      }
      enable(false);
      ZEventQueue::GUIQueue().ExecutePendingEvents();
      posts.runs = 0;
      rig.Run();
    } else {
      rig.Run();
    }
    EXPECT_EQ(plugin.Lengths(), whole);
    rig.Run();
    EXPECT_EQ(plugin.Lengths(), whole);
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_EQ(posts.runs, 0);
    EXPECT_NEAR(plugin.T(0), 0.0, 1e-12) << "disabled, it maps nothing";

    enable(true);
    rig.Run();
    EXPECT_EQ(plugin.Lengths(), (std::vector<int32_t>{32, 1024, 1024, 1024, 992}));
    EXPECT_NEAR(plugin.T(0), 1.0, 1e-12) << "enabled again, the next block maps its Value";
  }
}

// A host change that an adapter's process call applies before its block (as VST 3 does with
// the call's parameter changes), here in the first call, before any block ran: on the audio
// thread the update only tries the link list; a busy list leaves the mapping to the block.
TEST(ZAudioPluginMultiParameters, AHostChangeInTheProcessCallNeverWaitsForABusyList) {
  BlockRig rig;
  BlockMacros& plugin = *rig.plugin;
  ZMultiParameter& source = plugin.M(0);
  Follow(source, TargetName(0));
  source.UpdateTargets(false, true);
  ASSERT_NEAR(plugin.T(0), 0.5, 1e-12);
  const int32_t index = plugin.GetParameterIndexOf(&source.Value);
  ASSERT_GE(index, 0);
  ASSERT_LT(index, plugin.GetHostParameterCount());
  {
    ZHeldLock editor(plugin.MultiParameterListLock());
    ZRealTimeWatch watch;
    {
      ZRealTimeGuard::AudioCall call("test process call");
      const ZAudioPluginBase::HostCall hostCall;
      plugin.SetParameterFromHost(0, index, 0.8);
    }
    EXPECT_FALSE(editor.GaveUp()) << "the host change waited for the list";
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kWait), 0) << watch.Describe(5);
    EXPECT_NEAR(plugin.T(0), 0.5, 1e-12);
  }
  rig.Run();
  EXPECT_NEAR(plugin.T(0), 0.8, 1e-12) << "the block maps what the change left";
}


// A state whose multiparameters glide, switch or read back, loaded into an instance that is
// running without timed work (or a target list loaded into a multiparameter that glides or
// switches but had no links): the blocks after the load do that work.
TEST(ZAudioPluginMultiParameters, ALoadIntoARunningInstanceArmsTheTimedWork) {
  const struct Case {
    const char* what;
    int32_t mode;
    double speed, switchTime;
    bool listPreset;  // the links arrive as a target-list preset of the multiparameter
  } cases[] = {
      {"a glide", ZMultiParameter::kNormal, 0.2, 0.0, false},
      {"a switch", ZMultiParameter::kSwitch, 0.0, 0.2, false},
      {"a meter", ZMultiParameter::kMeter, 0.0, 0.0, false},
      {"a glide's target list", ZMultiParameter::kNormal, 0.2, 0.0, true},
      {"a switch's target list", ZMultiParameter::kSwitch, 0.0, 0.2, true},
      {"a meter's target list", ZMultiParameter::kMeter, 0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto shape = [&c](ZMultiParameter& m) {
      m.Mode = c.mode;
      m.Speed.Value().Set(c.speed);
      m.SwitchTime.Value().Set(c.switchTime);
      m.Value.Write(0.0);
      m.ResetRuntime();
    };
    BlockRig saved;
    Follow(saved.plugin->M(0), TargetName(0));
    shape(saved.plugin->M(0));
    const std::vector<uint8_t> chunk = Chunk(*saved.plugin);
    ZXMLNode list(ZString("Preset"));
    saved.plugin->M(0).StoreTargets(Saving(list));

    BlockRig rig;
    BlockMacros& plugin = *rig.plugin;
    ZMultiParameter& m = plugin.M(0);
    if (c.listPreset) {
      shape(m);
      ZMultiParameter::CheckTimedWork(plugin);
    } else {
      Follow(m, TargetName(0));
      m.UpdateTargets(false, true);
    }
    for (int i = 0; i < 2; ++i) rig.Run();
    ASSERT_FALSE(plugin.MultiParametersTimed.load());
    if (c.listPreset) {
      ASSERT_TRUE(m.LoadPreset(list, nullptr));
      ASSERT_EQ(m.GetLinkCount(), 1);
    } else {
      ASSERT_TRUE(LoadChunk(plugin, chunk));
    }
    EXPECT_TRUE(plugin.MultiParametersTimed.load());
    if (c.mode == ZMultiParameter::kMeter) {
      plugin.targets[0].SetValueNormalized(0.25);
      rig.Run();
      EXPECT_NEAR(m.Value.Value().Get(), 0.25, 1e-9) << "the meter reads its target back";
      continue;
    }
    m.Value.SetNormalizedQuiet(1.0);
    m.Value.SetNormalized(1.0);
    // 256 samples at 48 kHz of a 0.2 s glide or transition.
    rig.Run();
    EXPECT_NEAR(plugin.T(0), 256.0 / 9600.0, 1e-9);
    for (int i = 0; i < 40; ++i) rig.Run();
    EXPECT_NEAR(plugin.T(0), 1.0, 1e-12);
  }
}

} // namespace
