#include "plugin/parameters/ZOnOffParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

struct Listener : ZEventReceiver {
  int immediate = 0;
  void OnImmediate(const ZParameterEvent&) { ++immediate; }
};

TEST(ZOnOffParameter, SwitchReadsItsOwnTextsBack) {
  ZParameterSwitch p;
  struct Case {
    const char* text;
    double position;
  };
  const Case cases[] = {{"Off", 0.0}, {"off", 0.0}, {"OFF", 0.0}, {"0", 0.0}, {"On", 1.0}, {"1", 1.0}, {"yes", 1.0}, {"", 1.0}};
  for (const Case& c : cases) EXPECT_EQ(p.TextToNormalized(Text(c.text)), c.position) << c.text;
  for (double n : {0.0, 0.49, 0.5, 1.0}) {
    EXPECT_EQ(p.TextToNormalized(p.NormalizedToText(n)), n < 0.5 ? 0.0 : 1.0) << n;
  }
  EXPECT_EQ(p.NormalizedToText(0.5), Text("On"));
}

TEST(ZOnOffParameter, SwitchChangesAndNotifies) {
  ZParameterSwitch p;
  Listener listener;
  p.ImmediateChangeEvent().Subscribe(&listener, &Listener::OnImmediate);
  EXPECT_EQ(p.GetType(), 4);
  EXPECT_EQ(p.GetItemCount(), 2);
  EXPECT_TRUE(p.SetValueNormalized(0.5));
  EXPECT_TRUE(p.IsOn());
  EXPECT_EQ(p.GetText(), Text("On"));
  EXPECT_EQ(p.GetAutomationValue(), 1.0);
  EXPECT_EQ(listener.immediate, 1);
  EXPECT_FALSE(p.SetValueNormalized(0.9));
  EXPECT_EQ(listener.immediate, 1);
  p.SetDefault(true);
  EXPECT_EQ(p.GetDefaultNormalized(), 1.0);

  // A panel changes the same way without the immediate notification.
  ZParameterPanel panel;
  panel.ImmediateChangeEvent().Subscribe(&listener, &Listener::OnImmediate);
  EXPECT_TRUE(panel.SetValueNormalized(1.0));
  EXPECT_EQ(listener.immediate, 1);
  EXPECT_EQ(panel.GetType(), 7);
}

TEST(ZOnOffParameter, SwitchStore) {
  ZParameterSwitch p;
  p.Register(nullptr, Text("Freeze"), ZString(), ZString());
  ZXMLNode node("Plugin");
  p.Store({ZXMLStoreContext::kSave, &node}, false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  p.Store({ZXMLStoreContext::kSave, &node}, true);
  ASSERT_TRUE(node.HasAttribute("#Freeze"));
  EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kInt8);
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), 0);

  struct Case {
    const char* key;
    const char* text;
    uint8_t flags;
    bool on;
  };
  const Case cases[] = {
      {"#Freeze", "1", ZXMLStoreContext::kOption, true},
      {"#Freeze", "0", ZXMLStoreContext::kOption, false},
      {"parameterFreeze", "1", 0, true},
      {"parameterFreeze", "1", ZXMLStoreContext::kOption, false},  // missing: the default
  };
  for (const Case& c : cases) {
    ZParameterSwitch s;
    s.Register(nullptr, Text("Freeze"), ZString(), ZString());
    s.SetOn(!c.on);
    ZXMLNode state("Plugin");
    state.SetAttribute(ZHashedString(ZString(c.key)), ZVariant::FromString(c.text));
    s.Store({c.flags, &state}, false);
    EXPECT_EQ(s.IsOn(), c.on) << c.key << "=" << c.text;
  }
}

TEST(ZOnOffParameter, PanelStoresItsStateOnlyWithOne) {
  ZParameterPanel panel;
  panel.Register(nullptr, Text("Gate"), ZString(), ZString());
  panel.SetOn(true);
  ZXMLNode node("Plugin");
  panel.Store({ZXMLStoreContext::kSave, &node}, false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  panel.SetPanelOptions(ZParameterPanel::kHasState);
  panel.Store({ZXMLStoreContext::kSave, &node}, false);
  EXPECT_TRUE(node.HasAttribute("#Gate"));
}

TEST(ZOnOffParameter, BoundStateAndOwnedObject) {
  bool engineFlag = true;
  ZParameterSwitch p;
  p.BindState(ZBoolStorage::Bind(&engineFlag));
  EXPECT_TRUE(p.IsOn());
  p.SetValueNormalized(0.0);
  EXPECT_FALSE(engineFlag);

  struct Tracked : ZPresetObject {
    bool* gone;
    explicit Tracked(bool* g) : gone(g) {}
    ~Tracked() override { *gone = true; }
  };
  bool gone = false;
  {
    ZParameterSwitch owner;
    owner.SetOwnedObject(new Tracked(&gone));
  }
  EXPECT_TRUE(gone);
}

} // namespace
