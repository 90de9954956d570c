// The modular layout as stored: cells, output switches, record settings; foreign forms.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Record = ZAudioPluginModular::ModuleRecord;

struct Layout {
  Layout() : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, ZAudioPluginModular::Configuration{6, false}) {
    engine.SetSampleRate(48000.0);
    engine.PrepareParameters();
    engine.Setup();
  }
  ~Layout() { ZGUIEventPump::Tick(); }
  Record* Place(int32_t row, int32_t position, const char* id) {
    return engine.CreateModule({row, position}, *engine.FindModuleInfo(ZString(id)), false);
  }
  // Loads a text XML document and reads its root element as the settings.
  void Load(const std::string& xml) {
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    stream.Seek(0, 0);
    document = std::make_unique<ZXMLNode>(ZString("Document"));
    document->Load(stream);
    engine.Store(ZXMLStoreContext{0, document.get()});
  }

  ZEngineTestModules modules;
  ZAudioPluginModular engine;
  std::unique_ptr<ZXMLNode> document;
};

std::string Text(ZXMLNode& node) {
  ZMemoryStream stream;
  node.WriteTextXML(stream, false, false);
  std::string text;
  stream.Seek(0, 0);
  text.resize(size_t(stream.GetSize()));
  stream.Read(text.data(), int32_t(text.size()));
  return text;
}

TEST(ZAudioPluginModularLayout, ALayoutRoundTripKeepsCellsSwitchesAndSettings) {
  Layout saved;
  Record* delay = saved.Place(2, 0, "Delay");
  Record* reverb = saved.Place(0, 3, "Reverb");
  delay->mute = true;
  reverb->feedbackChannel = 4;
  static_cast<ZTestModule*>(delay->GetModule())->level.Value().Set(4.5);
  saved.engine.SetChannelEnabled(5, false);
  ZXMLNode root(ZString("Vexasettings"));
  saved.engine.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &root});
  EXPECT_TRUE(root.HasSubItem(ZString("Output5")));
  EXPECT_FALSE(root.HasSubItem(ZString("Output0")));
  const std::string text = Text(root);

  Layout loaded;
  const int32_t version = loaded.engine.GetGraphVersion();
  loaded.Load(text);
  // Modules are placed without a build each: the layout's build at the end and the
  // set-up that follows every load are all, whatever the number of modules.
  const int32_t builds = loaded.engine.GetGraphVersion() - version;
  Layout single;
  const int32_t before = single.engine.GetGraphVersion();
  single.Load("<Vexasettings><Plugins><Plugin X=\"0\" Y=\"0\" Name=\"Delay\"/></Plugins></Vexasettings>");
  EXPECT_EQ(single.engine.GetGraphVersion() - before, builds);
  EXPECT_LE(builds, 2);
  Record* d = loaded.engine.GetCell(2, 0);
  Record* r = loaded.engine.GetCell(0, 3);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(d->GetName(), ZString("Delay"));
  EXPECT_EQ(d->GetFullName(), ZString("Delay 1"));
  EXPECT_TRUE(d->mute);
  EXPECT_EQ(r->feedbackChannel, 4);
  EXPECT_EQ(static_cast<ZTestModule*>(d->GetModule())->level.Value().Get(), 4.5);
  EXPECT_FALSE(loaded.engine.IsChannelEnabled(5));
  EXPECT_TRUE(loaded.engine.IsChannelEnabled(4));
  EXPECT_EQ(loaded.engine.GetRecordCount(), 2);
}

TEST(ZAudioPluginModularLayout, AllSwitchesOnWriteNoOutputElement) {
  Layout layout;
  layout.Place(0, 0, "Delay");
  ZXMLNode root(ZString("Vexasettings"));
  layout.engine.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &root});
  for (int n = 0; n < 6; ++n) {
    ZString key("Output");
    key.Append(ZString::Int(n));
    EXPECT_FALSE(root.HasSubItem(key));
  }
  EXPECT_TRUE(root.HasSubItem(ZString("Plugins")));
}

TEST(ZAudioPluginModularLayout, ALayoutInsideBandZeroLoads) {
  Layout layout;
  layout.Load("<Vexasettings><band0><Plugins><Plugin X=\"1\" Y=\"2\" Name=\"Delay\"/></Plugins></band0></Vexasettings>");
  EXPECT_NE(layout.engine.GetCell(1, 2), nullptr);
}

TEST(ZAudioPluginModularLayout, UnknownModulesAndCellsOutsideTheGridAreSkipped) {
  Layout layout;
  ZReportRecorder reports;
  layout.Load("<Vexasettings><Plugins>"
              "<Plugin X=\"0\" Y=\"0\" Name=\"Delay\"/>"
              "<Plugin X=\"1\" Y=\"0\" Name=\"NoSuchModule\"/>"
              "<Plugin X=\"9\" Y=\"0\" Name=\"Delay\"/>"
              "<Plugin X=\"2\" Y=\"0\" Name=\"Chorus\"/>"
              "</Plugins></Vexasettings>");
  EXPECT_NE(layout.engine.GetCell(0, 0), nullptr);
  EXPECT_NE(layout.engine.GetCell(2, 0), nullptr);
  EXPECT_EQ(layout.engine.GetRecordCount(), 2);
  ASSERT_EQ(reports.Count(), 2u);
  EXPECT_EQ(reports.Reports()[0], u"Module not found: NoSuchModule");
}

TEST(ZAudioPluginModularLayout, AMissingCellAttributeClearsTheLayoutWithItsMessage) {
  Layout layout;
  ZReportRecorder reports;
  layout.Load("<Vexasettings><Plugins><Plugin X=\"0\" Y=\"0\" Name=\"Delay\"/><Plugin Y=\"1\" Name=\"Delay\"/>"
              "</Plugins></Vexasettings>");
  EXPECT_EQ(layout.engine.GetRecordCount(), 0);
  EXPECT_EQ(layout.engine.GetCell(0, 0), nullptr);
  EXPECT_EQ(layout.engine.GetSharedContext().loadingMessages, ZString("Could not find required attribute (X)."));
}

TEST(ZAudioPluginModularLayout, EqualStoredNamesEndDifferent) {
  Layout layout;
  layout.Load("<Vexasettings><Plugins>"
              "<Plugin X=\"0\" Y=\"0\" Name=\"Delay\" FullName=\"Echo\"/>"
              "<Plugin X=\"1\" Y=\"0\" Name=\"Delay\" FullName=\"echo\"/>"
              "</Plugins></Vexasettings>");
  Record* a = layout.engine.GetCell(0, 0);
  Record* b = layout.engine.GetCell(1, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetFullName(), ZString("Echo"));
  EXPECT_EQ(b->GetFullName(), ZString("Delay 1"));
}

TEST(ZAudioPluginModularLayout, SingleEffectSettingsBecomeOneModule) {
  for (const char* name : {"ZDelaysettings", "ZDelayMultiBandsettings", "ZDelayMBsettings"}) {
    Layout layout;
    ZReportRecorder reports;
    layout.Load(std::string("<") + name + " Level=\"3\"/>");
    Record* r = layout.engine.GetCell(0, 1);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->GetName(), ZString("Delay"));
    EXPECT_EQ(layout.engine.GetRecordCount(), 1) << name;
    EXPECT_GE(reports.Count(), 1u);
    EXPECT_EQ(reports.Reports()[0], u"Modular with incorrect settings.");
  }
}

TEST(ZAudioPluginModularLayout, DrumStripSettingsTakeTheConversionPath) {
  Layout layout;
  ZReportRecorder reports;
  layout.Load("<ZDrumStripsettings><Plugins><Plugin X=\"0\" Y=\"0\" Name=\"Delay\"/></Plugins></ZDrumStripsettings>");
  EXPECT_EQ(layout.engine.GetCell(0, 0), nullptr);
  ASSERT_GE(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"Modular with incorrect settings.");
}


// Whoever follows the structure hears of a change before and after it: a layout load
// (the old modules still there at the start, the new ones placed but the graph not yet
// rebuilt at the end), whether it converts or fails, and a module created with notification;
// a module placed without notification (as a load places them) fires nothing.
TEST(ZAudioPluginModularLayout, ChangesOfTheLayoutFireChangeStartAndChangeEnd) {
  struct Listener : ZEventReceiver {
    explicit Listener(ZAudioPluginModular& e) : engine(e) {
      engine.ChangeStartEvent().Subscribe(this, &Listener::OnStart);
      engine.ChangeEndEvent().Subscribe(this, &Listener::OnEnd);
    }
    void OnStart(const ZPluginRequest& r) {
      events.push_back("start " + std::to_string(engine.GetRecordCount()));
      EXPECT_EQ(r.plugin, static_cast<ZAudioPluginBase*>(&engine));
    }
    void OnEnd(const ZPluginRequest& r) {
      events.push_back("end " + std::to_string(engine.GetRecordCount()) + (engine.GetGraphVersion() == version ? "" : " rebuilt"));
      EXPECT_EQ(r.plugin, static_cast<ZAudioPluginBase*>(&engine));
    }
    ZAudioPluginModular& engine;
    int32_t version = 0;
    std::vector<std::string> events;
  };
  const struct Case {
    const char* what;
    std::function<void(Layout&)> change;
    std::vector<std::string> events;
  } cases[] = {
      {"a layout load",
       [](Layout& l) {
         l.Load("<Vexasettings><Plugins><Plugin X=\"0\" Y=\"0\" Name=\"Delay\"/>"
                "<Plugin X=\"1\" Y=\"2\" Name=\"Reverb\"/></Plugins></Vexasettings>");
       },
       {"start 1", "end 2"}},
      {"a converted load", [](Layout& l) { l.Load("<ZReverbsettings/>"); }, {"start 1", "end 1"}},
      {"a failed load",
       [](Layout& l) { l.Load("<Vexasettings><Plugins><Plugin Y=\"1\" Name=\"Delay\"/></Plugins></Vexasettings>"); },
       {"start 1", "end 0"}},
      {"a module created with notification",
       [](Layout& l) { l.engine.CreateModule({3, 4}, *l.engine.FindModuleInfo(ZString("Reverb")), true); },
       {"start 1", "end 2"}},
      {"a module placed without notification", [](Layout& l) { l.Place(3, 4, "Reverb"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout layout;
    ZReportRecorder quiet;
    layout.Place(0, 5, "Delay");
    Listener listener(layout.engine);
    listener.version = layout.engine.GetGraphVersion();
    c.change(layout);
    EXPECT_EQ(listener.events, c.events);
  }
}

// A pass-through module that counts the live ones: whether a module is gone is read from
// the count, never from its address, which a module made after it may take.
class CountedModule : public ZTestModule {
public:
  CountedModule(int& live, const char* id) : ZTestModule(kPassThrough, 0.0, id), live_(live) { ++live_; }
  ~CountedModule() override { --live_; }

private:
  int& live_;
};

// Whether the engine's table holds `own` entries of its own (its record's included) and
// each parameter of the live `module` once, nothing more. Entries are looked up, never
// read: one left by a deleted module would be one too many, also where its address now
// lies inside `module`.
bool ListsItsOwnAndTheParametersOf(ZAudioPluginModular& engine, int32_t own, ZAudioPlugin* module) {
  const ZParameterGroup& group = *module;
  if (engine.GetParameterCount() != own + group.GetParameterCount()) return false;
  for (int32_t k = 0; k < group.GetParameterCount(); ++k) {
    int32_t listed = 0;
    for (int32_t i = 0; i < engine.GetParameterCount(); ++i)
      listed += engine.ParameterTable().ParameterAt(i) == group.GetParameter(k) ? 1 : 0;
    if (listed != 1) return false;
  }
  return true;
}

// A layout load replaces the records of a prepared engine and the engine still follows
// its modules: their clears and rebuilds reach its table. A clear and a rebuild asked
// before the load run after it, on the records the load made.
TEST(ZAudioPluginModularLayout, AfterALayoutLoadTheModulesRequestsStillReachTheTable) {
  int liveDelays = 0;
  Layout layout;
  layout.modules.Set("Delay", [&](const ZCreationContext&) -> ZAudioPlugin* { return new CountedModule(liveDelays, "Delay"); });
  ZAudioPlugin* old = layout.Place(0, 0, "Delay")->GetModule();
  ASSERT_EQ(liveDelays, 1);
  layout.engine.RebuildParameterTable(false);
  const int32_t own = layout.engine.GetParameterCount() - static_cast<ZParameterGroup*>(old)->GetParameterCount();
  ASSERT_TRUE(ListsItsOwnAndTheParametersOf(layout.engine, own, old));
  old->ClearRequest().ExecuteImmediately({nullptr, old, 0});
  old->RebuildRequest().ExecuteImmediately({nullptr, old, 0});
  ASSERT_EQ(layout.engine.RebuildRequest().PendingCount(), 1);

  layout.Load("<Vexasettings><Plugins><Plugin X=\"1\" Y=\"2\" Name=\"Reverb\"/></Plugins></Vexasettings>");
  ASSERT_EQ(layout.engine.GetRecordCount(), 1);
  EXPECT_EQ(liveDelays, 0);
  ZAudioPlugin* module = layout.engine.GetRecord(0)->GetModule();
  ZGUIEventPump::Tick();
  EXPECT_TRUE(ListsItsOwnAndTheParametersOf(layout.engine, own, module));

  module->ClearRequest().ExecuteImmediately({nullptr, module, 0});
  ZGUIEventPump::Tick();
  EXPECT_EQ(layout.engine.GetParameterCount(), 0);
  module->RebuildRequest().ExecuteImmediately({nullptr, module, 0});
  ZGUIEventPump::Tick();
  EXPECT_TRUE(ListsItsOwnAndTheParametersOf(layout.engine, own, module));
}

} // namespace
