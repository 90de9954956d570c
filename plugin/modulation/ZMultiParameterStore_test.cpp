/*
 * Checks how a multiparameter's definition and its links are written to XML nodes and read back,
 * including defaults that are left out, values brought into range and older spellings. Each test
 * builds a fresh Plugin around Macros and runs StoreDefinition or StoreTargets on nodes in memory.
 * One call serves both directions, and the Saving or Loading context decides which. Several tests
 * load one node and save into another, so the stored text is checked as well as the fields. Loads
 * within a test run over the state left by earlier ones, and many expectations depend on that
 * order.
 */
#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(2); }
  // The target member is destroyed after this body and before the base destructor runs, so the
  // parameters are torn down here while target still exists.
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    target.Init(this, ZString("T0"), ZString(), ZString());
  }
  ZMultiParameter& M(int32_t i) { return *GetMultiParameter(i); }
  ZParameterNumber target;
};

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

// A sorted map makes the comparison independent of the order in which attributes were written; an
// unexpected extra attribute still fails it.
std::map<std::string, std::string> Attributes(const ZXMLNode& node) {
  std::map<std::string, std::string> out;
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) {
    out[Utf8Of(a->name.key)] = Utf8Of(a->value.ToString());
  }
  return out;
}

std::string Attribute(const ZXMLNode& node, const char* key) {
  ZString text;
  // The marker keeps an absent attribute apart from one stored with empty text, which
  // GetAttributeString with its empty default would blur.
  if (!node.GetAttributes().Find(key)) return "<none>";
  node.GetAttributeString(text, key, ZString());
  return Utf8Of(text);
}

void Set(ZXMLNode& node, const char* key, const char* text) { node.SetAttribute(key, ZVariant::FromString(text)); }

struct Plugin {
  Plugin() { macros.PrepareParameters(); }
  Macros macros;
};

TEST(ZMultiParameterStore, EveryDefaultSavesFourAttributes) {
  for (bool compact : {false, true}) {
    Plugin p;
    ZMultiParameter& m = p.macros.M(0);
    p.macros.CompactMultiParameterLayout = compact;
    // 0.2 is what a missing Speed loads, so the save can leave it out; a reset multiparameter
    // holds 0 and would add a Speed attribute to the map.
    m.Speed.Value().Set(0.2);
    m.ParameterRangesEnabled = true;
    // The field is set equal to the layout flag, yet it is expected in the output both times, as
    // "0" and as "1".
    m.GUISameRow = compact;
    ZXMLNode element("MultiParameter0");
    m.StoreDefinition(Saving(element));
    EXPECT_EQ(Attributes(element), (std::map<std::string, std::string>{{"Mode", "Normal"},
                                                                        {"ValueMode", "Percents"},
                                                                        {"GUIEditorMode2", "Normal"},
                                                                        {"GUISameRow", compact ? "1" : "0"}}));
  }
}

TEST(ZMultiParameterStore, DefinitionsRoundTripAndNormalise) {
  Plugin p;
  ZMultiParameter& m = p.macros.M(0);
  m.Name = ZString("  Drive ");
  m.Randomizer = true;  // not a Trigger: cleared by the save
  ZXMLNode element("MultiParameter0");
  m.StoreDefinition(Saving(element));
  EXPECT_EQ(Attribute(element, "Name"), "Drive");
  EXPECT_EQ(Utf8Of(m.Name), "Drive") << "the object's name is trimmed too";
  EXPECT_FALSE(m.Randomizer);
  EXPECT_EQ(Attribute(element, "Randomizer"), "<none>");
  EXPECT_EQ(Attribute(element, "Speed"), "0") << "a reset multiparameter writes Speed 0";

  ZXMLNode loaded("MultiParameter1");
  Set(loaded, "Mode", "banks");
  Set(loaded, "Value", "7");
  ZMultiParameter& other = p.macros.M(1);
  other.StoreDefinition(Loading(loaded));
  EXPECT_EQ(other.Mode.load(), ZMultiParameter::kBanks) << "names load without regard to case";
  EXPECT_DOUBLE_EQ(other.Speed.Value().Get(), 0.2) << "a missing Speed loads 0.2";
  EXPECT_DOUBLE_EQ(other.Value.Value().Get(), 1.0) << "a Value above the maximum loads the maximum";
  // The object still holds kBanks from the load above, so ending at kNormal shows that an unknown
  // name resets the mode rather than leaving it.
  Set(loaded, "Mode", "Sideways");
  other.StoreDefinition(Loading(loaded));
  EXPECT_EQ(other.Mode.load(), ZMultiParameter::kNormal);
}

// A reload over a multiparameter that already holds a name: the stored name decides.
TEST(ZMultiParameterStore, NamesReloadOverTheNamesHeld) {
  // Each row loads held, then stored, into the same multiparameter. Matching ignores case but
  // needs the whole name: "SLIDER" saves as "Slider", while "Sliders" and the empty text match
  // nothing and give "Normal", not the name held before.
  const struct {
    const char* held;
    const char* stored;
    const char* expected;
  } cases[] = {
      {"Slider", "Slider", "Slider"},
      {"Slider", "Slider (label next to it)", "Slider (label next to it)"},
      {"Slider (label next to it)", "Slider", "Slider"},
      {"Slider", "SLIDER", "Slider"},
      {"Slider", "Sliders", "Normal"},
      {"Slider", "", "Normal"},
      {"Order big", "Order", "Order"},
  };
  for (const auto& c : cases) {
    Plugin p;
    ZMultiParameter& m = p.macros.M(0);
    ZXMLNode first("MultiParameter0"), second("MultiParameter0");
    Set(first, "GUIEditorMode2", c.held);
    Set(first, "Mode", "Banks");
    Set(second, "GUIEditorMode2", c.stored);
    Set(second, "Mode", "switch");
    m.StoreDefinition(Loading(first));
    // Saving between the two loads proves that the held name really was in place before the second
    // load replaces it.
    ZXMLNode saved("MultiParameter0");
    m.StoreDefinition(Saving(saved));
    ASSERT_EQ(Attribute(saved, "GUIEditorMode2"), c.held);
    m.StoreDefinition(Loading(second));
    m.StoreDefinition(Saving(saved));
    EXPECT_EQ(Attribute(saved, "GUIEditorMode2"), c.expected) << c.held << " then " << c.stored;
    EXPECT_EQ(Attribute(saved, "Mode"), "Switch") << c.held << " then " << c.stored;
  }
}

// Older nodes carry GUIEditorMode or GUICheckBoxes in place of GUIEditorMode2. The older XY-pad
// names are translated with regard to case, so "xy-pad big" falls to "Normal", whereas "slider"
// still matches "Slider". With none of these attributes the layout decides: "Big", or "Normal"
// when compact. When GUIEditorMode2 is present it wins over GUIEditorMode, as the last row shows.
TEST(ZMultiParameterStore, LegacyEditorModes) {
  const struct {
    std::vector<std::pair<const char*, const char*>> attributes;
    bool compact;
    const char* expected;
  } cases[] = {
      {{{"GUIEditorMode", "XY-pad big"}}, false, "XY-pad 3"},
      {{{"GUIEditorMode", "XY-pad"}}, false, "XY-pad 3"},
      {{{"GUIEditorMode", "XY-pad small one"}}, false, "XY-pad 1"},
      {{{"GUIEditorMode", "xy-pad big"}}, false, "Normal"},
      {{{"GUIEditorMode", "slider"}}, false, "Slider"},
      {{{"GUICheckBoxes", "1"}}, false, "Check-boxes"},
      {{}, false, "Big"},
      {{}, true, "Normal"},
      {{{"GUIEditorMode2", "Order big"}, {"GUIEditorMode", "XY-pad big"}}, false, "Order big"},
  };
  for (const auto& c : cases) {
    Plugin p;
    ZMultiParameter& m = p.macros.M(0);
    p.macros.CompactMultiParameterLayout = c.compact;
    ZXMLNode element("MultiParameter0");
    for (const auto& [key, text] : c.attributes) Set(element, key, text);
    m.StoreDefinition(Loading(element));
    ZXMLNode saved("MultiParameter0");
    m.StoreDefinition(Saving(saved));
    EXPECT_EQ(Attribute(saved, "GUIEditorMode2"), c.expected) << (c.attributes.empty() ? "" : c.attributes[0].second);
  }
}

TEST(ZMultiParameterStore, ColoursAndTabs) {
  Plugin p;
  ZMultiParameter& m = p.macros.M(0);
  ZXMLNode element("MultiParameter0");
  // Eight digits put alpha last in the text, while the loaded value holds it in the top byte: the
  // final 00 of "11223300" is what the shift by 24 finds.
  Set(element, "GUIColor", "11223300");
  Set(element, "GUIGroupColor", "112233");
  Set(element, "Group", "Filter#Cutoff");
  Set(element, "GUISelectedTab", "2");
  m.StoreDefinition(Loading(element));
  EXPECT_EQ(m.GUIColor >> 24, 0u);
  EXPECT_EQ(m.GUIGroupColor >> 24, 0xFFu) << "six digits load opaque";
  EXPECT_EQ(m.GUISelectedTab, 2);
  ZXMLNode saved("MultiParameter0");
  m.StoreDefinition(Saving(saved));
  EXPECT_EQ(Attribute(saved, "GUIColor"), "<none>") << "alpha 00 is normalised to the default";
  EXPECT_NE(Attribute(saved, "GUIGroupColor"), "<none>");
  EXPECT_EQ(Attribute(saved, "GUISelectedTab"), "2");

  // The selected tab counts only when Group has a name followed by '#'. "#Cutoff" lacks the name
  // and "Filters" lacks the '#', so the stored 3 is ignored and the 2 from the first load stays.
  for (const char* group : {"#Cutoff", "Filters"}) {
    ZXMLNode plain("MultiParameter0");
    Set(plain, "Group", group);
    Set(plain, "GUISelectedTab", "3");
    m.StoreDefinition(Loading(plain));
    EXPECT_EQ(m.GUISelectedTab, 2) << group << ": kept, neither read";
    ZXMLNode out("MultiParameter0");
    m.StoreDefinition(Saving(out));
    EXPECT_EQ(Attribute(out, "GUISelectedTab"), "<none>") << group << ": nor written";
  }
}

TEST(ZMultiParameterStore, Banks) {
  Plugin p;
  ZMultiParameter& m = p.macros.M(0);
  m.Mode = ZMultiParameter::kBanks;
  m.SetBankCount(3);
  m.BankNames[0] = ZString("Dark");
  m.BankNames[2] = ZString("Bright");
  m.ParameterRangesEnabled = true;
  ZXMLNode element("MultiParameter0");
  m.StoreDefinition(Saving(element));
  EXPECT_EQ(Attribute(element, "BankCount"), "3");
  EXPECT_EQ(Attribute(element, "BankName0"), "Dark");
  EXPECT_EQ(Attribute(element, "BankName1"), "<none>");
  EXPECT_EQ(Attribute(element, "BankName2"), "Bright");
  EXPECT_EQ(Attribute(element, "BankNameCheck0"), "<none>");

  ZMultiParameter& other = p.macros.M(1);
  other.Mode = ZMultiParameter::kBanks;
  // Six banks are set up first, so loading three must also shrink BankNames and not just change
  // the count.
  other.SetBankCount(6);
  other.StoreDefinition(Loading(element));
  ASSERT_EQ(other.BankCount, 3);
  EXPECT_EQ(other.BankNames.size(), 3u);
  EXPECT_TRUE(other.BankNames[1].IsEmpty());
  EXPECT_FALSE(other.ParameterRangesEnabled.load()) << "no Parameter child: the exposed links are off";

  Set(element, "BankCount", "1000");
  other.StoreDefinition(Loading(element));
  EXPECT_EQ(other.BankCount, 128) << "links hold 128 bank values";
  Set(element, "BankCount", "-5");
  other.StoreDefinition(Loading(element));
  EXPECT_EQ(other.BankCount, 1);

  // An element without attributes must undo the bank state left by the loads above: one bank and
  // cyclic mode go back to four banks, not cyclic, with empty names.
  ZXMLNode normal("MultiParameter1");
  other.CyclicMode = true;
  other.StoreDefinition(Loading(normal));
  EXPECT_EQ(other.BankCount, 4);
  EXPECT_FALSE(other.CyclicMode);
  for (const ZString& name : other.BankNames) EXPECT_TRUE(name.IsEmpty());
}

std::vector<double> Doubles(const ZXMLNode& node, int32_t count) {
  std::vector<double> out = std::vector<double>(size_t(count));
  node.GetValueBuffer(out.data(), count * 8, false, ZXMLNode::kPad);
  return out;
}

TEST(ZMultiParameterStore, BankValuesTravelWithTheLinks) {
  Plugin p;
  ZMultiParameter& m = p.macros.M(0);
  ZTargetParameter& link = m.AddLink(ZString("T0"));
  // Both fields are moved off the values expected after the load, 0.5 and true, so the checks
  // below can tell that a save outside bank mode drops them.
  link.BankValues[0] = 0.3;
  link.Interpolate = false;
  ZXMLNode normal("Parameter");
  m.StoreTargets(Saving(normal));
  ASSERT_EQ(normal.GetChildCount(), 1);
  ZXMLNode& savedNormal = *normal.GetFirstChild();
  EXPECT_EQ(Attribute(savedNormal, "Interpolate"), "<none>");
  EXPECT_EQ(Attribute(savedNormal, "ExtRes"), "<none>");
  EXPECT_TRUE(savedNormal.GetValue().IsEmpty());
  m.StoreTargets(Loading(normal));
  // The link is fetched again after each load, so the test does not depend on whether a load keeps
  // the same link object.
  EXPECT_DOUBLE_EQ(m.GetLink(0)->BankValues[0], 0.5);
  EXPECT_TRUE(m.GetLink(0)->Interpolate);

  m.Mode = ZMultiParameter::kBanks;
  const double values[] = {0.0, 0.25, 0.5, 1.0};
  for (int k = 0; k < 4; ++k) m.GetLink(0)->BankValues[k] = values[k];
  m.GetLink(0)->Interpolate = false;
  ZXMLNode banks("List");
  m.StoreTargets(Saving(banks));
  ZXMLNode& saved = *banks.GetFirstChild();
  EXPECT_EQ(Attribute(saved, "ExtRes"), "1");
  EXPECT_EQ(Attribute(saved, "Interpolate"), "0");
  // The buffer is twice the expected size, so the returned 32 is the length of the stored block,
  // four banks of eight bytes, and not the limit of the buffer.
  unsigned char raw[64];
  EXPECT_EQ(saved.GetValueBuffer(raw, 64, false, ZXMLNode::kAcceptShort), 32) << "a 32-byte block";
  EXPECT_EQ(Doubles(saved, 4), (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
  m.StoreTargets(Loading(banks));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.GetLink(0)->BankValues[k], values[k]) << k;
  EXPECT_FALSE(m.GetLink(0)->Interpolate);

  // Older floats, a short block and values outside 0..1.
  const float floats[] = {0.125f, 0.75f, 1.5f, -0.2f};
  // ExtRes marks a block of doubles; without it the block is read as floats. Size cannot tell them
  // apart: these four floats and the two doubles below both take 16 bytes.
  saved.RemoveAttribute("ExtRes");
  saved.SetValueBuffer(floats, sizeof floats, false);
  m.StoreTargets(Loading(banks));
  // 0.125 and 0.75 are exact as floats and as doubles, so EXPECT_EQ holds after widening; 1.5 and
  // -0.2 are limited to 1 and 0.
  const double widened[] = {0.125, 0.75, 1.0, 0.0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.GetLink(0)->BankValues[k], widened[k]) << k;
  const double two[] = {0.4, 0.6};
  saved.SetAttribute("ExtRes", ZVariant::FromString("1"));
  saved.SetValueBuffer(two, sizeof two, false);
  m.StoreTargets(Loading(banks));
  // Bank 2 held 1.0 after the previous load, so its 0 shows that banks beyond a short block are
  // zeroed and not left over.
  const double padded[] = {0.4, 0.6, 0.0, 0.0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.GetLink(0)->BankValues[k], padded[k]) << k;
}

} // namespace
