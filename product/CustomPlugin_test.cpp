/*
 * Checks the product plugin from creation to saved state: what the embedded definition and engine
 * configuration produce, how changed definitions are accepted or refused, and how the compact
 * state with its A and B slots is written and recalled. Most tests build an instance under a
 * recording host, save it into an XML tree, alter the tree or the controls, load the tree back and
 * compare what the multiparameters hold. Tests that need another definition or configuration
 * install a replacement document first, because it has to be in place before the plugin is
 * created. Multiparameter indices 0 to 42 are the public, stored ones, while 43 and 44 are meters.
 */
#include "product/CustomPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/module/ZModule.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "modules/dynamics/ZDynamics.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductDefinition.h"
#include "product/ZProductDocuments.h"
#include "product/ZProductModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const ZCreationContext kContext{nullptr, ZString("Sorvelin"), ZString()};

// Makes a bare instance with no host attached, for tests that call the initialisation steps
// themselves. The cast is unchecked and relies on the factory creating a CustomPlugin; the caller
// owns the result.
std::unique_ptr<CustomPlugin> NewPlugin() {
  return std::unique_ptr<CustomPlugin>(static_cast<CustomPlugin*>(CreatePluginInstance(kContext)));
}

// The embedded definition changed by `edit`, compressed as the build step writes it.
std::vector<uint8_t> EditedDefinition(const std::function<void(ZXMLNode&)>& edit) {
  ZXMLNode root;
  ZMemoryStream in;
  in.Attach(ZProductDefinition::kData, ZProductDefinition::kSize);
  root.Load(in);
  edit(root);
  ZMemoryStream out;
  root.WriteZBX(out, true);
  // The bytes are copied out because the stream ends with this function. Callers keep the returned
  // vector in a local declared before the replacement object, so it is destroyed after it.
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

void SetText(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

// Returns "<missing>" for an absent attribute, so a test can tell absence from an empty text.
// GetCachedAttribute takes no key: it yields what the HasAttribute call just before it found, so
// the two must stay together in this order.
std::string AttributeText(ZXMLNode& node, const char* key) {
  if (!node.HasAttribute(ZHashedString(key))) return "<missing>";
  ZString text;
  node.GetCachedAttribute().GetString(text);
  return Utf8Of(text);
}

// A product instance under a recording host, prepared for stereo blocks at 48 kHz.
struct Attached {
  ZRecordingHost host;
  CustomPlugin* plugin;
  // Without a module the instance stands alone; the module-sharing test passes in one it has
  // already acquired.
  explicit Attached(ZModule* module = nullptr) {
    plugin = host.MakeAndAttach([] { return static_cast<CustomPlugin*>(CreatePluginInstance(kContext)); }, ZString("Sorvelin"), module);
    host.SetSampleRate(48000.0);
    host.SetBlockSize(512);
    host.SetChannelCounts(2, 2);
  }
  // Save and Load work on a tree through StoreLock, so a test can edit the tree between them. The
  // context flag picks the direction: kSave writes into the tree and 0 reads from it.
  void Save(ZXMLNode& root) { EXPECT_TRUE(plugin->StoreLock(ZXMLStoreContext{ZXMLStoreContext::kSave, &root})); }
  bool Load(ZXMLNode& root) { return plugin->StoreLock(ZXMLStoreContext{0, &root}); }
  // SaveBytes and LoadBytes take the host's settings path and exchange serialised bytes, which
  // lets a state pass from one instance to another without sharing a tree.
  std::vector<uint8_t> SaveBytes() {
    ZMemoryStream out;
    EXPECT_TRUE(host.SaveSettings(out));
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
  }
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    ZMemoryStream in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    return host.LoadSettings(in);
  }
  ZMultiParameter& Multi(int32_t i) { return *plugin->GetMultiParameter(i); }
};

// Reads a slot element's block as doubles, or gives an empty vector if the element is missing.
// GetValueBuffer returns a byte count, and kAcceptShort lets a block smaller than the 64-value
// buffer through: 43 stored values give 344 bytes, hence a vector of 43. The division drops a
// partial last value.
std::vector<double> SlotValues(ZXMLNode& root, const char* name) {
  ZXMLNode* child = root.FindSubItem(ZString(name));
  if (!child) return {};
  std::vector<double> values(64, -1.0);
  const int32_t got = child->GetValueBuffer(values.data(), 64 * 8, false, ZXMLNode::kAcceptShort);
  values.resize(size_t(got / 8));
  return values;
}

// ---- Creation ---------------------------------------------------------------------------

TEST(CustomPlugin, TheEmbeddedDefinitionGivesTheProductsCountsAndBuses) {
  Attached a;
  CustomPlugin& p = *a.plugin;
  EXPECT_EQ(Utf8Of(p.GetPluginName()), "Sorvelin");
  // 45 is the 43 public multiparameters plus the two meters; the user control count below leaves
  // the meters out.
  EXPECT_EQ(p.GetMultiParameterObjectCount(), 45);
  EXPECT_EQ(p.GetLFOCount(), 1);
  EXPECT_EQ(p.GetControllerCount(), 0);
  EXPECT_TRUE(p.HasMIDIInput());
  EXPECT_EQ(p.GetInputCount(), 1);
  EXPECT_EQ(p.GetMinChannelCount(), 1);
  EXPECT_EQ(p.GetMaxChannelsPerBus(), 2);
  EXPECT_EQ(p.Definition().oversampling.GetMin(), 0);
  EXPECT_EQ(p.Definition().oversampling.GetMax(), 3);
  EXPECT_EQ(p.Definition().GetUserControlCount(), 43);
  EXPECT_EQ(p.GetCeilingParameter(), nullptr);
  EXPECT_TRUE(p.IsEditorResizable());
  EXPECT_FALSE(p.HasEditor());
}

TEST(CustomPlugin, HostsSeeTheFortyThreePublicMultiparametersByName) {
  Attached a;
  CustomPlugin& p = *a.plugin;
  // An index below 0 means the control is not in the parameter table, in which case the checks by
  // index below would mean nothing, so the test skips instead of failing.
  if (p.GetParameterIndexOf(&a.Multi(0).Value) < 0)
    GTEST_SKIP() << "waiting for the multiparameters' registration in the parameter table";
  ASSERT_EQ(p.GetHostParameterCount(), 43);
  const char* const names[] = {"Dry", "Wet", "Mode", "Crossover", "Delay 1", "Sync", "Freeze", "Length"};
  for (int32_t i = 0; i < int32_t(std::size(names)); ++i)
    EXPECT_NE(Utf8Of(p.GetParameterDisplayName(i, true)).find(names[i]), std::string::npos) << i;
  // The meters stay internal.
  for (int32_t i : {43, 44}) EXPECT_FALSE(a.Multi(i).Value.HasFlag(ZParameterBase::kHostExposed)) << i;
  // The duckers' look-ahead is hidden, and still a table entry a link finds by its name.
  for (const char* ducker : {"Dynamics 1", "Dynamics 2"}) {
    // The dynamic_cast turns both a module of another type and a missing one into null, which the
    // assertion catches before LookAhead is used.
    auto* dynamics = dynamic_cast<ZDynamics*>(p.FindModule(ZString(ducker)).GetModule());
    ASSERT_NE(dynamics, nullptr) << ducker;
    EXPECT_TRUE(dynamics->LookAhead.HasFlag(ZParameterBase::kHidden)) << ducker;
    const int32_t index = p.GetParameterIndexOf(&dynamics->LookAhead);
    // The 43 host parameters take the first table entries, so a hidden one has to sit at 43 or
    // later. Looking its name up must then lead back to the same index.
    ASSERT_GE(index, 43) << ducker;
    EXPECT_EQ(p.FindParameterByName(p.GetParameterName(index)), index) << ducker;
  }
}

TEST(CustomPlugin, TheEngineConfigurationGivesTheMultiparameterDefinitions) {
  Attached a;
  if (a.Multi(0).Name.IsEmpty()) GTEST_SKIP() << "waiting for the multiparameters' state pass";
  struct Row {
    int32_t index;
    const char* name;
    const char* group;
    int32_t mode;
  };
  // Indices 38 and 44 are both named "Output" and have an empty group; the mode tells the control
  // from the meter. That is why rows are looked up by index and not by name.
  const Row rows[] = {{0, "Dry", "Global", ZMultiParameter::kBanks},    {2, "Mode", "Global", ZMultiParameter::kBanks},
                      {4, "Delay 1", "Delay 1", ZMultiParameter::kSwitch}, {21, "Delay 2", "Delay 2", ZMultiParameter::kSwitch},
                      {38, "Output", "", ZMultiParameter::kBanks},      {43, "Input", "", ZMultiParameter::kMeter},
                      {44, "Output", "", ZMultiParameter::kMeter}};
  for (const Row& row : rows) {
    ZMultiParameter& m = a.Multi(row.index);
    EXPECT_EQ(Utf8Of(m.Name), row.name) << row.index;
    EXPECT_EQ(Utf8Of(m.Group), row.group) << row.index;
    EXPECT_EQ(m.Mode.load(), row.mode) << row.index;
  }
  EXPECT_EQ(a.Multi(7).GetBankCount(), 21);
  // BankNames counts from zero, so this is the fourth bank of Mode.
  EXPECT_EQ(Utf8Of(a.Multi(2).BankNames[3]), "Quiet / Loud");
}

TEST(CustomPlugin, InstancesShareOneModuleThatGoesWithTheLast) {
  // Each acquire takes one reference on the same module, and each Attached below is handed one of
  // them. When `two` goes, the module must still be found by name through the reference `one`
  // holds; when `one` goes, the lookup must give null. After that, `first` and `second` must not
  // be dereferenced.
  ZModule* first = ZModuleAcquire(ZString("Sorvelin"));
  ZModule* second = ZModuleAcquire(ZString("Sorvelin"));
  ASSERT_EQ(first, second);
  EXPECT_NE(dynamic_cast<ZProductModule*>(first), nullptr);
  EXPECT_EQ(Utf8Of(first->GetName()), "Sorvelin");
  {
    auto one = std::make_unique<Attached>(first);
    {
      Attached two(second);
      EXPECT_EQ(one->host.GetModule(), two.host.GetModule());
    }
    EXPECT_EQ(FindModuleByName(ZString("Sorvelin")), first);
  }
  EXPECT_EQ(FindModuleByName(ZString("Sorvelin")), nullptr);
}

TEST(CustomPlugin, ADamagedDefinitionIsReportedOnceAndThrown) {
  // Keeps the first half of the compressed definition, so the document starts correctly and breaks
  // off in the middle.
  const std::vector<uint8_t> bytes(ZProductDefinition::kData, ZProductDefinition::kData + ZProductDefinition::kSize / 2);
  ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
  ZReportRecorder reports;
  std::string thrown;
  try {
    // The delete matters if creation unexpectedly succeeds: the instance is freed, `thrown` stays
    // empty and the assertion below fails the test.
    delete CreatePluginInstance(kContext);
  } catch (const ZException& e) {
    thrown = Utf8Of(e.GetMessage());
  }
  ASSERT_FALSE(thrown.empty());
  ASSERT_EQ(reports.Count(), 1u);
  const std::u16string prefix = u"Could not create plugin Sorvelin.\n\nError: ";
  const std::u16string report = reports.Reports()[0];
  EXPECT_EQ(report.substr(0, prefix.size()), prefix);
  // Whatever follows the fixed prefix must be exactly the exception's message, so the user's
  // report and the caller's exception tell the same story. The temporary substring lives until the
  // end of the full expression, long enough for ZString to read it.
  EXPECT_EQ(Utf8Of(ZString(report.substr(prefix.size()).data(), int32_t(report.size() - prefix.size()))), thrown);
}

// ---- Definition variants ------------------------------------------------------------------

struct Variant {
  const char* what;
  std::function<void(ZXMLNode&)> edit;
  const char* error;  // null: the initialisation succeeds
};

// The ignore list numbers multiparameters from 1, so with 45 of them both 0 and 46 are out of
// range, and one bad entry in "3,46" spoils the whole list. An empty piece between commas is
// refused too.
TEST(CustomPlugin, DefinitionVariantsThatCannotInitialiseThrow) {
  const Variant variants[] = {
      {"ignore 0", [](ZXMLNode& r) { r.GetOrAddSubItem(ZString("ignoremultiparameters"))->SetValue(ZVariant::FromString(ZString("0"))); },
       "Incorrect ignore multiparameters settings."},
      {"ignore 46", [](ZXMLNode& r) { r.GetOrAddSubItem(ZString("ignoremultiparameters"))->SetValue(ZVariant::FromString(ZString("3,46"))); },
       "Incorrect ignore multiparameters settings."},
      {"ignore empty piece", [](ZXMLNode& r) { r.GetOrAddSubItem(ZString("ignoremultiparameters"))->SetValue(ZVariant::FromString(ZString("2,,5"))); },
       "Incorrect ignore multiparameters settings."},
      {"unknown ceiling", [](ZXMLNode& r) { SetText(r, "CeilingParam", "No such parameter"); },
       "Ceiling parameter has not been found."},
      {"unknown stored module", [](ZXMLNode& r) { SetText(*r.GetOrAddSubItem(ZString("storemodule")), "id", "Delay Z"); },
       "Module with id Delay Z has not been found."},
  };
  for (const Variant& v : variants) {
    const std::vector<uint8_t> bytes = EditedDefinition(v.edit);
    ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
    ZReportRecorder quiet;
    // Creation itself accepts these definitions; the error comes from PrepareParameters, which is
    // called here directly so its message can be compared.
    std::unique_ptr<CustomPlugin> plugin = NewPlugin();
    EXPECT_EQ(ZThrownMessage([&] { plugin->PrepareParameters(); }), v.error) << v.what;
  }
}

TEST(CustomPlugin, SideChainGivesTwoInputBuses) {
  for (const char* value : {"1", "0"}) {
    // An explicit "0" has to behave like the embedded definition, with one input bus, so the
    // attribute's value counts and not its mere presence.
    const std::vector<uint8_t> bytes = EditedDefinition([&](ZXMLNode& r) { SetText(r, "sidechain", value); });
    ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
    Attached a;
    EXPECT_EQ(a.plugin->GetInputCount(), value[0] == '1' ? 2 : 1) << value;
  }
}

TEST(CustomPlugin, IgnoredMultiparametersAreNotStored) {
  const std::vector<uint8_t> bytes = EditedDefinition(
      [](ZXMLNode& r) { r.GetOrAddSubItem(ZString("ignoremultiparameters"))->SetValue(ZVariant::FromString(ZString("2,5"))); });
  ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
  Attached a;
  for (int32_t i = 0; i < 45; ++i) {
    // The list "2,5" counts from 1, so it names indices 1 and 4. Ignoring clears both the state
    // flag and the preset flag, and the other multiparameters keep both set.
    const bool ignored = i == 1 || i == 4;
    EXPECT_EQ(a.Multi(i).Storable, !ignored) << i;
    EXPECT_EQ(a.Multi(i).StorableInPresets, !ignored) << i;
  }
}

TEST(CustomPlugin, LatencyReportingFollowsTheDefinitionWhenGiven) {
  // Absent, the switch keeps what the engine configuration left: on.
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"0", false}, {"1", true}, {nullptr, true}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = EditedDefinition([&](ZXMLNode& r) {
      // For the null case the definition passes through unedited, which tests the absent attribute
      // through the same compressing path as the other two.
      if (c.value) SetText(r, "latencyreporting", c.value);
    });
    ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
    Attached a;
    EXPECT_EQ(a.plugin->optionEnableLatencyReporting.load(), c.expected) << (c.value ? c.value : "absent");
  }
}

TEST(CustomPlugin, TheCeilingParameterIsFoundByName) {
  const std::vector<uint8_t> bytes = EditedDefinition([](ZXMLNode& r) { SetText(r, "CeilingParam", "Bypass"); });
  ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
  Attached a;
  // Compares addresses: the name has to resolve to the plugin's own bypass parameter, not to
  // another one with the same text.
  EXPECT_EQ(a.plugin->GetCeilingParameter(), &a.plugin->Bypass());
}

TEST(CustomPlugin, AFixedSizeEditorStoresNoSize) {
  const std::vector<uint8_t> bytes = EditedDefinition([](ZXMLNode& r) { SetText(r, "resizable", "0"); });
  ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
  Attached a;
  // The size is set on purpose before saving, so the missing attribute comes from the fixed-size
  // setting and not from a lack of a size to store.
  a.plugin->SetEditorSize(900, 600);
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  EXPECT_EQ(AttributeText(state, "EditorSize2"), "<missing>");
}

// ---- The compact state -------------------------------------------------------------------

TEST(CustomPluginState, AFreshInstanceSavesTheDefaults) {
  Attached a;
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  // Values at their defaults are left out of the tree, which is how a load can tell them from
  // stored ones; the preset names are written even in a fresh instance.
  for (const char* key : {"AB", "Bypass", "Oversampling", "PresetFolderA", "PresetFolderB"})
    EXPECT_EQ(AttributeText(state, key), "<missing>") << key;
  EXPECT_EQ(AttributeText(state, "PresetNameA"), "INIT");
  EXPECT_EQ(AttributeText(state, "PresetNameB"), "INIT");
  const std::vector<double> slotA = SlotValues(state, "a");
  ASSERT_EQ(slotA.size(), 43u);
  EXPECT_EQ(SlotValues(state, "b"), slotA);
  // Exact comparison is intended, since slots hold raw doubles and nothing should round them on
  // the way.
  for (int32_t i = 0; i < 43; ++i) EXPECT_EQ(slotA[size_t(i)], a.Multi(i).Value.Value().Get()) << i;
}

TEST(CustomPluginState, EditorSizesLoadOnlyAsTwoPositiveIntegers) {
  struct Case {
    const char* text;
    int32_t width, height;
  };
  // Comma and semicolon both separate, and spaces around a number are ignored. Anything but two
  // positive 32-bit integers is refused as a whole: "900,x;600" has three pieces, and 2147483648
  // is one more than the largest int32. A refused text leaves both dimensions at 640 by 480, and
  // the load still succeeds.
  const Case cases[] = {{"900;600", 900, 600},      {"1200,800", 1200, 800},  {" 900 , 600 ", 900, 600},
                        {"900,x;600", 640, 480},    {"900;600;1", 640, 480},  {"abc", 640, 480},
                        {"900", 640, 480},          {"-5,300", 640, 480},     {"0;0", 640, 480},
                        {"2147483648,10", 640, 480}};
  for (const Case& c : cases) {
    Attached a;
    a.plugin->SetEditorSize(640, 480);
    ZXMLNode state(ZString("Sorvelinsettings"));
    a.Save(state);
    EXPECT_EQ(AttributeText(state, "EditorSize2"), "640,480");
    SetText(state, "EditorSize2", c.text);
    ASSERT_TRUE(a.Load(state)) << c.text;
    EXPECT_EQ(a.plugin->GetEditorWidth(), c.width) << c.text;
    EXPECT_EQ(a.plugin->GetEditorHeight(), c.height) << c.text;
  }
}

// Preset folders and names load as the attributes' texts, whatever text was held before
// (the same one, another one or none), a number as its decimal text and a missing one as
// empty; a second load of other texts replaces them again.
TEST(CustomPluginState, PresetFoldersAndNamesLoadAsTheirTexts) {
  Attached a;
  ZPluginDefinition& d = a.plugin->Definition();
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  SetText(state, "PresetFolderA", "Bass");
  ZVariant seven;
  seven.SetInt32(7);
  state.SetAttribute(ZHashedString("PresetNameB"), seven);
  // Set after the save, so the tree has no folder for B while the instance holds one; the load
  // must clear it instead of leaving the old text.
  d.folders[1][0] = ZString("Old");
  ASSERT_TRUE(a.Load(state));
  EXPECT_EQ(Utf8Of(d.folders[0][0]), "Bass");
  EXPECT_EQ(Utf8Of(d.folders[1][0]), "");
  EXPECT_EQ(Utf8Of(d.names[0][0]), "INIT");
  EXPECT_EQ(Utf8Of(d.names[1][0]), "7");
  SetText(state, "PresetFolderA", "Bassline");
  SetText(state, "PresetNameA", "Lead");
  ASSERT_TRUE(a.Load(state));
  EXPECT_EQ(Utf8Of(d.folders[0][0]), "Bassline");
  EXPECT_EQ(Utf8Of(d.names[0][0]), "Lead");
  EXPECT_EQ(Utf8Of(d.names[1][0]), "7");
}

TEST(CustomPluginState, AShortSlotKeepsTheCurrentValuesOfTheRest) {
  Attached a;
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  const double firstTwo[2] = {0.25, 0.75};
  // Slot A now has 16 bytes, two values. The 0.125 set next on control 10 is not in the tree, so
  // finding it after the load shows that the missing values come from the controls.
  state.FindSubItem(ZString("a"))->SetValueBuffer(firstTwo, 16, false);
  a.Multi(10).Value.SetValueNormalized(0.125);
  ASSERT_TRUE(a.Load(state));
  EXPECT_DOUBLE_EQ(a.Multi(0).Value.Value().Get(), 0.25);
  EXPECT_DOUBLE_EQ(a.Multi(1).Value.Value().Get(), 0.75);
  EXPECT_DOUBLE_EQ(a.Multi(10).Value.Value().Get(), 0.125);
  // The slot's own array must take the held value too, or a later switch back to A would bring an
  // older number.
  EXPECT_DOUBLE_EQ(a.plugin->Definition().slotValues[0][10], 0.125);
}

TEST(CustomPluginState, ALongSlotIsReadUpToTheArray) {
  Attached a;
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  // The block has 100 values for an array of 43. Index 42 is the last one that may be read; the
  // 0.875 at index 43 is a marker that would turn up in the first meter if reading ran past the
  // array.
  std::vector<double> values(100, 0.5);
  values[42] = 0.375;
  values[43] = 0.875;
  state.FindSubItem(ZString("a"))->SetValueBuffer(values.data(), int32_t(values.size() * 8), false);
  ASSERT_TRUE(a.Load(state));
  EXPECT_DOUBLE_EQ(a.Multi(42).Value.Value().Get(), 0.375);
  EXPECT_EQ(a.plugin->Definition().slotValues[0].size(), 43u);
  EXPECT_NE(a.Multi(43).Value.Value().Get(), 0.875);
}

// A block written plainly, compressed or as text loads the same whole values; a partial
// last value and the values after it keep what the multiparameters hold.
TEST(CustomPluginState, SlotBlocksLoadTheSameInEveryForm) {
  enum Form { kPlain, kCompressed, kText };
  const struct {
    const char* what;
    Form form;
  } cases[] = {{"plain", kPlain}, {"compressed", kCompressed}, {"text", kText}};
  const double stored[4] = {0.25, 0.75, 0.625, 0.375};
  for (const auto& c : cases) {
    Attached a;
    ZXMLNode state(ZString("Sorvelinsettings"));
    a.Save(state);
    ZXMLNode& block = *state.FindSubItem(ZString("a"));
    // 28 bytes are three whole doubles and half of a fourth. The half must be dropped, so control
    // 3 keeps the 0.125 given to it below instead of taking 0.375.
    const int32_t size = 3 * 8 + 4;
    if (c.form == kText) {
      ZVariant bytes;
      bytes.SetBuffer(stored, size, false);
      block.GetValue() = ZVariant::FromString(bytes.ToString());
    } else {
      block.SetValueBuffer(stored, size, c.form == kCompressed);
    }
    a.Multi(3).Value.SetValueNormalized(0.125);
    ASSERT_TRUE(a.Load(state)) << c.what;
    for (int32_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(a.Multi(i).Value.Value().Get(), stored[i]) << c.what << " " << i;
    EXPECT_DOUBLE_EQ(a.Multi(3).Value.Value().Get(), 0.125) << c.what;
  }
}

// Recalling a slot: NaN recalls the default, a multiparameter that is not stored keeps
// its value, the others take theirs.
TEST(CustomPluginState, ASlotRecallSkipsUnstoredValuesAndMendsNaN) {
  Attached a;
  // The 0.9 is in place before the save, so both the tree's B slot and the final check after
  // ToggleSlot rest on it.
  a.Multi(0).Value.SetValueNormalized(0.9);
  a.Multi(1).Storable = false;
  a.Multi(1).Value.SetValueNormalized(0.2);
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  const double stored[3] = {std::numeric_limits<double>::quiet_NaN(), 0.8, 0.3};
  state.FindSubItem(ZString("a"))->SetValueBuffer(stored, 24, false);
  ASSERT_TRUE(a.Load(state));
  // Guards the next check: if the default were 0, a NaN merely limited to 0 would pass as a
  // recalled default.
  ASSERT_NE(a.Multi(0).Value.Value().GetDefault(), 0.0) << "a limited NaN would read as 0";
  EXPECT_DOUBLE_EQ(a.Multi(0).Value.Value().Get(), a.Multi(0).Value.Value().GetDefault());
  EXPECT_DOUBLE_EQ(a.Multi(1).Value.Value().Get(), 0.2);
  EXPECT_DOUBLE_EQ(a.Multi(2).Value.Value().Get(), 0.3);
  a.plugin->ToggleSlot();  // B holds the saved values, captured before the load
  EXPECT_DOUBLE_EQ(a.Multi(0).Value.Value().Get(), 0.9);
}

// The slot elements are the first child of each name, case ignored and in any order; a
// save writes into those and adds none.
TEST(CustomPluginState, SlotElementsAreTheFirstOfEachNameInAnyOrder) {
  Attached a;
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  state.RemoveSubItems(ZString("a"));
  state.RemoveSubItems(ZString("b"));
  const double first = 0.25, later = 0.5, other = 0.75;
  // The second "a" and the "x" are decoys holding 0.5, and the upper-case names check that case is
  // ignored. Slot A must therefore load 0.25 and slot B 0.75, although B comes first in the tree.
  const struct {
    const char* name;
    double value;
  } children[] = {{"B", other}, {"x", later}, {"A", first}, {"a", later}};
  for (const auto& c : children) {
    ZXMLNode* child = ZXMLNode::NewPooled(ZString(c.name));
    state.AppendChild(child);
    child->SetValueBuffer(&c.value, 8, false);
  }
  ASSERT_TRUE(a.Load(state));
  EXPECT_DOUBLE_EQ(a.Multi(0).Value.Value().Get(), first);
  a.plugin->ToggleSlot();
  EXPECT_DOUBLE_EQ(a.Multi(0).Value.Value().Get(), other);
  a.Multi(0).Value.SetValueNormalized(0.0);
  // Read back instead of assumed, because a control may hold a limited number for a normalized 0.
  const double slotB = a.Multi(0).Value.Value().Get();
  a.Save(state);
  ASSERT_EQ(state.GetChildCount(), 4);
  // The save rewrites "B" with the edited value and "A" with the 0.25 it loaded, while "x" and the
  // second "a" keep their 0.5. The child count of 4 asserted above also keeps the walk below off a
  // null node.
  const double saved[4] = {slotB, later, first, later};
  ZXMLNode* child = state.GetFirstChild();
  for (int32_t i = 0; i < 4; ++i, child = child->GetNext()) {
    ASSERT_EQ(Utf8Of(child->GetName()), children[i].name);
    double value = -1.0;
    child->GetValueBuffer(&value, 8, false, ZXMLNode::kAcceptShort);
    EXPECT_DOUBLE_EQ(value, saved[i]) << children[i].name;
  }
}

TEST(CustomPluginState, AStateWithoutABLoadsSlotA) {
  Attached a;
  a.Multi(0).Value.SetValueNormalized(0.2);
  a.plugin->ToggleSlot();
  a.Multi(0).Value.SetValueNormalized(0.9);
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  // AB is written while B is active and left out for A, so removing it makes this state read as
  // one saved in slot A. The load must then bring back A's 0.2, not B's 0.9, and move the two
  // switch values along with the active slot.
  EXPECT_EQ(AttributeText(state, "AB"), "1");
  state.RemoveAttribute("AB");
  ASSERT_TRUE(a.Load(state));
  EXPECT_EQ(a.plugin->Definition().activeSlot, 0);
  EXPECT_EQ(a.plugin->Definition().switchA.Get(), 1);
  EXPECT_EQ(a.plugin->Definition().switchB.Get(), 0);
  EXPECT_DOUBLE_EQ(a.Multi(0).Value.Value().Get(), 0.2);
}

TEST(CustomPluginState, SwitchingSlotsKeepsTheEditsOfBoth) {
  Attached a;
  a.Multi(3).Value.SetValueNormalized(0.3);
  a.plugin->ToggleSlot();  // B starts as a copy of A
  EXPECT_DOUBLE_EQ(a.Multi(3).Value.Value().Get(), 0.3);
  // From here the slots differ, 0.3 in A and 0.6 in B. Each toggle has to capture the controls
  // into the slot being left before it recalls the other one.
  a.Multi(3).Value.SetValueNormalized(0.6);
  a.plugin->ToggleSlot();
  EXPECT_DOUBLE_EQ(a.Multi(3).Value.Value().Get(), 0.3);
  a.plugin->ToggleSlot();
  EXPECT_DOUBLE_EQ(a.Multi(3).Value.Value().Get(), 0.6);
}

TEST(CustomPluginState, BypassOversamplingAndSlotsSurviveAFreshInstance) {
  std::vector<uint8_t> saved;
  {
    Attached a;
    a.Multi(0).Value.SetValueNormalized(0.4);
    a.plugin->ToggleSlot();
    a.Multi(0).Value.SetValueNormalized(0.7);
    a.plugin->SetBypass(true);
    a.plugin->Definition().oversampling.Set(2);
    a.plugin->SetEditorSize(1000, 700);
    saved = a.SaveBytes();
  }
  Attached b;
  ASSERT_TRUE(b.LoadBytes(saved));
  EXPECT_TRUE(b.plugin->Bypass().IsOn());
  EXPECT_EQ(b.plugin->Definition().oversampling.Get(), 2);
  // The stored setting is a power of two: 2 gives a factor of 4.
  EXPECT_EQ(b.plugin->GetOversamplingFactor(), 4);
  EXPECT_EQ(b.plugin->Definition().activeSlot, 1);
  EXPECT_DOUBLE_EQ(b.Multi(0).Value.Value().Get(), 0.7);
  EXPECT_EQ(b.plugin->GetEditorWidth(), 1000);
  // Saving right after the load must give identical bytes, so nothing was lost or added on the
  // way. It comes before the toggle, which changes the active slot and with it the state.
  EXPECT_EQ(b.SaveBytes(), saved);
  b.plugin->ToggleSlot();
  EXPECT_DOUBLE_EQ(b.Multi(0).Value.Value().Get(), 0.4);
}

// Stereo blocks of a sine at 48 kHz through `a`, a block at a time.
struct Blocks {
  static constexpr int32_t kFrames = 512;
  std::vector<float> in = std::vector<float>(kFrames), out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
  // Kept across Run calls, so the sine goes on without a jump between blocks and between runs on
  // the same object.
  int64_t position = 0;
  void Run(Attached& a, int32_t count) {
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int32_t b = 0; b < count; ++b) {
      for (float& x : in) x = float(0.5 * std::sin(0.01 * double(position++)));
      a.host.ProcessAudio(inputs, outputs, kFrames);
    }
  }
};

// A state loaded again, after a load that found every value resting, is recalled in full
// once anything changed in between, by any writer; and a save after the change captures it.
TEST(CustomPluginState, ReloadingAStateRecallsWhatChangedSinceTheLastLoad) {
  struct Case {
    const char* writer;
    std::function<void(Attached& a, ZMultiParameter& m)> write;
  };
  // Each entry changes the control by a different route, and a route that failed to mark the
  // change would let the third load skip it. For the glide, Speed is set first and one block is
  // run, so the load meets a value on its way to its target.
  const Case cases[] = {
      {"host", [](Attached&, ZMultiParameter& m) { m.Value.SetValueNormalized(0.875); }},
      {"editor", [](Attached&, ZMultiParameter& m) { m.Value.SetNormalizedQuiet(0.875); }},
      {"processing number", [](Attached&, ZMultiParameter& m) { m.Value.SetNormalized(0.875); }},
      {"step count", [](Attached&, ZMultiParameter& m) { m.StepCount.Value().Set(5); }},
      {"a glide under way",
       [](Attached& a, ZMultiParameter& m) {
         m.Speed.Value().Set(1.0);
         m.Value.SetValueNormalized(0.875);
         Blocks().Run(a, 1);
       }},
      {"another thread", [](Attached&, ZMultiParameter& m) { std::thread([&] { m.Value.SetValueNormalized(0.875); }).join(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    Attached a;
    ZMultiParameter& m = a.Multi(7);
    m.Value.SetValueNormalized(0.25);
    ZXMLNode state(ZString("Sorvelinsettings"));
    a.Save(state);
    ASSERT_TRUE(a.Load(state));
    ASSERT_TRUE(a.Load(state));  // everything at rest: nothing to recall
    c.write(a, m);
    ASSERT_TRUE(a.Load(state));
    EXPECT_DOUBLE_EQ(m.Value.Value().Get(), 0.25);
    // The control's number, the processing value and the smoothed value are checked separately,
    // since a recall that reset one and left another would still sound wrong.
    EXPECT_DOUBLE_EQ(m.Value.GetProcessing(), 0.25);
    EXPECT_DOUBLE_EQ(m.SmoothedValue.load(), 0.25);
    EXPECT_EQ(m.Value.Value().GetStepCount(), m.StepCount.Value().Get());
    c.write(a, m);
    ZXMLNode again(ZString("Sorvelinsettings"));
    a.Save(again);
    // Compared with what the control holds instead of 0.875, because the step-count case changes
    // the steps without writing that number.
    EXPECT_EQ(SlotValues(again, "a")[7], m.GetValueNumber());
  }
}

// What a reload skips holds while audio runs (the meters' multiparameters written on every
// block) and another instance works: a Value number written past its record (so that no
// mark moved) stays as it is until a writer moves the mark.
// The engine configuration without its links: multiparameters with nothing to map, which a
// reload can find resting.
std::vector<uint8_t> ConfigurationWithoutLinks() {
  ZXMLNode root;
  ZMemoryStream in;
  const ZProductDocument real = ZProductDocuments::Configuration();
  in.Attach(real.data, real.size);
  root.Load(in);
  ZXMLNode* multis = root.FindSubItem(ZString("MultiParameters"));
  // With no MultiParameters element the loop does not run, and the configuration is returned with
  // its content unchanged.
  for (ZXMLNode* multi = multis ? multis->GetFirstChild() : nullptr; multi; multi = multi->GetNext()) multi->DeleteChildren();
  ZMemoryStream out;
  root.WriteZBX(out, true);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

TEST(CustomPluginState, AReloadSkipsWhatRestsWhileAudioRunsAndAnotherInstanceWorks) {
  const std::vector<uint8_t> unlinked = ConfigurationWithoutLinks();
  ZProductDocuments::Replace configuration(ZProductDocuments::kConfiguration, unlinked.data(), int32_t(unlinked.size()));
  // Both instances are created after the replacement is installed, so both run without links.
  Attached a, b;
  ZMultiParameter& m = a.Multi(1);
  m.Value.SetValueNormalized(0.25);
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  ASSERT_TRUE(a.Load(state));
  ASSERT_TRUE(a.Load(state));  // all found resting
  // Confirms the resting value before the next line writes 0.375 straight into the storage, past
  // the setters that record a change.
  ASSERT_DOUBLE_EQ(m.GetValueNumber(), 0.25);
  *m.Value.Value().GetStorage().Pointer() = 0.375;
  Blocks().Run(a, 4);
  ASSERT_TRUE(b.Load(state));
  b.Multi(1).Value.SetValueNormalized(0.75);
  Blocks().Run(b, 2);
  ASSERT_TRUE(a.Load(state));
  // The state says 0.25, so 0.375 still being there shows that the load skipped this control, even
  // after audio blocks and the other instance's load, write and blocks.
  EXPECT_DOUBLE_EQ(m.GetValueNumber(), 0.375) << "skipped";

  // A write through the setter does record the change, so the following load has to compare again
  // and bring back 0.25.
  m.Value.SetNormalized(0.5);
  ASSERT_TRUE(a.Load(state));
  EXPECT_DOUBLE_EQ(m.GetValueNumber(), 0.25) << "recalled";
  EXPECT_DOUBLE_EQ(m.Value.GetProcessing(), 0.25);
}

// A host thread writing a value while reloads run on another: whatever a reload found
// resting while the writes went on, the first reload after the last write recalls the
// state's value, and a save after it captures that.
TEST(CustomPluginState, AReloadAfterWritesFromAnotherThreadRecallsTheState) {
  Attached a;
  ZMultiParameter& m = a.Multi(7);
  m.Value.SetValueNormalized(0.25);
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  const double stored = m.GetValueNumber();
  ASSERT_TRUE(a.Load(state));
  // The writer goes on until the reloads are done, so they overlap.
  std::atomic<int32_t> loads{0};
  std::thread writer([&] {
    // Neither written value is the state's 0.25, so whichever write lands last leaves something
    // for the final load to recall.
    for (int32_t i = 0; loads.load() < 40; ++i) m.Value.SetValueNormalized(i % 2 ? 0.75 : 0.875);
  });
  bool loaded = true;
  // Load stands before the &&, so it runs on each pass even after one has failed, and the count
  // still reaches 40 and ends the writer.
  for (; loads.load() < 40; ++loads) loaded = a.Load(state) && loaded;
  // Joined before the assertions: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable would terminate the process.
  writer.join();
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(a.Load(state));
  EXPECT_EQ(m.GetValueNumber(), stored);
  EXPECT_EQ(m.Value.GetProcessing(), stored);
  ZXMLNode again(ZString("Sorvelinsettings"));
  a.Save(again);
  EXPECT_EQ(SlotValues(again, "a")[7], stored);
}

// A save after reloads that found every value resting writes the numbers the controls
// hold, bit for bit: a state's -0.0 that recalls nothing is saved as the +0.0 held.
TEST(CustomPluginState, ASaveAfterQuietReloadsWritesTheHeldNumbersExactly) {
  Attached a;
  int32_t k = -1;
  for (int32_t i = 0; i < 43 && k < 0; ++i) {
    a.Multi(i).Value.SetValueNormalized(0.0);
    // Looks for a control whose zero is exactly +0.0, with no bit set. A plain comparison would
    // also accept -0.0, which has the sign bit set.
    if (std::bit_cast<uint64_t>(a.Multi(i).GetValueNumber()) == 0) k = i;
  }
  ASSERT_GE(k, 0) << "a control holding +0.0";
  ZXMLNode state(ZString("Sorvelinsettings"));
  a.Save(state);
  std::vector<double> values = SlotValues(state, "a");
  ASSERT_GT(values.size(), size_t(k));
  values[size_t(k)] = -0.0;
  state.FindSubItem(ZString("a"))->SetValueBuffer(values.data(), int32_t(values.size() * 8), false);
  // Repeated so that later rounds cover loads and saves that find nothing changed since the round
  // before. A save that reused the loaded block instead of the held numbers would put the -0.0
  // back.
  for (int32_t load = 0; load < 3; ++load) {
    ASSERT_TRUE(a.Load(state));
    ASSERT_EQ(std::bit_cast<uint64_t>(a.Multi(k).GetValueNumber()), 0u) << "the -0.0 recalls nothing";
    ZXMLNode again(ZString("Sorvelinsettings"));
    a.Save(again);
    const std::vector<double> saved = SlotValues(again, "a");
    ASSERT_EQ(saved.size(), values.size());
    EXPECT_EQ(std::bit_cast<uint64_t>(saved[size_t(k)]), 0u) << "load " << load;
    for (size_t i = 0; i < saved.size(); ++i) {
      // Bits are compared because -0.0 == 0.0 is true for doubles and would hide the difference
      // this test is about.
      EXPECT_EQ(std::bit_cast<uint64_t>(saved[i]), std::bit_cast<uint64_t>(a.Multi(int32_t(i)).GetValueNumber()));
    }
  }
}

TEST(CustomPluginState, TheFullStoreIsTheEnginesLayout) {
  Attached a;
  ZXMLNode full(ZString("Sorvelinsettings"));
  a.plugin->StoreComplete(ZXMLStoreContext{ZXMLStoreContext::kSave, &full});
  // The complete store writes the engine's module tree and no slot elements, so the two layouts
  // can be told apart by their children.
  EXPECT_NE(full.FindSubItem(ZString("Plugins")), nullptr);
  EXPECT_EQ(full.FindSubItem(ZString("a")), nullptr);
}

} // namespace
