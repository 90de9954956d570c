#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZEnvelopePoint.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    // A stepped value sits on a step, as the editor and the host leave it.
    m.Value.Write(m.StepCount.Value().Get() > 1 ? 0.75 : 0.5 + 0.01 * (i % 40));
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

} // namespace
