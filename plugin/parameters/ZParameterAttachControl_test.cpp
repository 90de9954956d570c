// A parameter bound to the control that shows it: the control's tag entry, its repaint
// after a change, the binding's end with the control, and which kinds take the control's
// changes as edits or its input events as touches that reach the host.
#include "plugin/parameters/ZParameter.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class CountingControl : public ZControl {
public:
  using ZControl::ZControl;
  void Invalidate() override {
    ++invalidated;
    ZControl::Invalidate();
  }
  int32_t invalidated = 0;
};

namespace K = ZInputEventKind;

class ZParameterAttachControlTest : public ZScriptedModalTest {
protected:
  int32_t Mouse(int32_t kind, int32_t x, int32_t y, uint8_t keyState = 0) {
    ZInputEvent e;
    e.control = window.get();
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.keyState = keyState;
    return window->DispatchEvent(e);
  }
};

// Counts a parameter's edit events and records the touches it raises.
struct ParameterListener : ZEventReceiver {
  explicit ParameterListener(ZParameterBase& p) {
    p.EditEvent().Subscribe(this, &ParameterListener::OnEdit);
    p.OrderedEvent().Subscribe(this, &ParameterListener::OnTouch);
  }
  void OnEdit(const ZParameterEvent&) { ++edits; }
  void OnTouch(const ZParameterEventWide& e) {
    const auto* record = reinterpret_cast<const ZParameterTouchEvent*>(e.extra);
    ASSERT_NE(record, nullptr);
    // The word and the record tell the same.
    EXPECT_EQ(int32_t(uint32_t(uint64_t(e.value))), record->kind);
    EXPECT_EQ(uint8_t(uint64_t(e.value) >> 32), record->modifiers);
    touches.push_back(record->kind);
    modifiers = record->modifiers;
    control = record->control;
  }
  int32_t edits = 0;
  std::vector<int32_t> touches;
  uint8_t modifiers = 0;
  ZControl* control = nullptr;
};

int32_t TagEntries(const ZControl& c, int32_t key, int32_t& index) {
  int32_t n = 0;
  for (int32_t i = 0; i < 16; ++i)
    if (c.attachedData.At(i).key == key) ++n, index = i;
  return n;
}

TEST_F(ZParameterAttachControlTest, AttachingTwiceReusesTheControlsTagEntry) {
  ZParameterNumber gain;
  auto* knob = new CountingControl(window.get(), ZString("Knob"));
  gain.AttachControl(knob);
  gain.AttachControl(knob);
  int32_t index = -1;
  EXPECT_EQ(TagEntries(*knob, ZParameter::kControlTag, index), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(knob->attachedData.At(index).value, &gain);
  EXPECT_EQ(knob->attachedData.At(index).kind, 1);
  // Probing starts at entry 2 and walks past other keys.
  auto* other = new CountingControl(window.get(), ZString("Other"));
  other->attachedData.Place(2, 0x1234, ZTaggedDataTable<16>::kPlain, nullptr);
  gain.AttachControl(other);
  EXPECT_EQ(TagEntries(*other, ZParameter::kControlTag, index), 1);
  EXPECT_EQ(index, 3);
}

TEST_F(ZParameterAttachControlTest, AChangeRepaintsTheControlAndItsDestructionUnbindsIt) {
  ZParameterNumber gain;
  auto* knob = new CountingControl(window.get(), ZString("Knob"));
  gain.AttachControl(knob);
  const int32_t before = knob->invalidated;
  gain.PostChange();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_GT(knob->invalidated, before);
  delete knob;
  EXPECT_EQ(gain.GetControl(), nullptr);
  gain.PostChange();
  ZEventQueue::GUIQueue().ExecutePendingEvents();  // no repaint of a dead control
}

TEST_F(ZParameterAttachControlTest, TheKindDecidesWhetherChangesAreEditsAndInputEventsTouches) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<ZParameter>()> make;
    bool changeIsEdit;
    bool inputIsTouch;
  };
  const Case cases[] = {
      // Numeric editors report their edits themselves.
      {"number",
       [] {
         auto p = std::make_unique<ZParameterNumber>();
         p->Init(nullptr, ZString("Gain"), ZString(), ZString());
         return p;
       },
       false, false},
      {"switch",
       [] {
         auto p = std::make_unique<ZParameterSwitch>();
         p->Init(nullptr, ZString("Bypass"), ZString(), ZString(), false, 0, false);
         return p;
       },
       false, true},
      {"panel",
       [] {
         auto p = std::make_unique<ZParameterPanel>();
         p->Init(nullptr, ZString("Main parameters"), ZString(), ZString(), false);
         return p;
       },
       true, true},
      // A panel with a switch is a table item: the host hears of its edits elsewhere.
      {"panel with a switch",
       [] {
         auto p = std::make_unique<ZParameterPanel>();
         p->InitWithSwitch(nullptr, ZString("Gate"), ZString(), ZString(), false, true);
         return p;
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<ZParameter> p = c.make();
    ParameterListener listener(*p);
    ZProbeControl* control = window->Add(40, 30, 60, 40);
    window->Layout();
    p->AttachControl(control);
    p->AttachControl(control);  // nothing twice
    control->changeEvent.ExecuteImmediately({nullptr, control, 0});
    EXPECT_EQ(listener.edits, c.changeIsEdit ? 1 : 0);
    Mouse(K::MouseLeftDown, 50, 40, KeyStateLeft | KeyStateShift);
    Mouse(K::MouseMove, 55, 40, KeyStateLeft | KeyStateShift);
    Mouse(K::MouseLeftUp, 55, 40, KeyStateShift);
    if (c.inputIsTouch) {
      EXPECT_EQ(listener.touches, (std::vector<int32_t>{K::MouseLeftDown, K::MouseMove, K::MouseLeftUp}));
      EXPECT_EQ(listener.modifiers, KeyStateShift);
      EXPECT_EQ(listener.control, control);  // the control, not the window the event came to
    } else {
      EXPECT_TRUE(listener.touches.empty());
    }
    // The control still handled its press and release.
    EXPECT_EQ(control->CountKind(K::MouseLeftDown), 1);
    EXPECT_EQ(control->CountKind(K::MouseLeftUp), 1);
    delete control;
  }
}

// A plug-in with a gain, a switch and a panel, all in its table but the panel.
class ZAttachTestPlugin : public ZAudioPluginBase {
public:
  ZAttachTestPlugin() : ZAudioPluginBase("Attach") {
    gain.Init(this, ZString("Gain"), ZString(), ZString());
    on.Init(this, ZString("On"), ZString(), ZString(), false, 0, false);
    panel.Init(this, ZString("Main parameters"), ZString(), ZString(), false);
  }
  bool OnParameterContextMenu(int32_t index, ZControl* control) override {
    menus.push_back({index, control});
    return handlesMenus;
  }
  ZParameterNumber gain;
  ZParameterSwitch on;
  ZParameterPanel panel;
  bool handlesMenus = true;
  std::vector<std::pair<int32_t, ZControl*>> menus;
};

// The plug-in with its parameter table built, linked to a recording host.
struct Hosted {
  Hosted() {
    host.LinkPlugin(&plugin);
    plugin.PrepareParameters();
  }
  ZAttachTestPlugin plugin;
  ZRecordingHost host;
};

TEST_F(ZParameterAttachControlTest, APressAndReleaseOnASwitchBracketItsEditForTheHost) {
  Hosted hosted;
  ZAttachTestPlugin& plugin = hosted.plugin;
  ZRecordingHost& host = hosted.host;
  const int32_t index = plugin.GetParameterIndexOf(&plugin.on);
  ASSERT_GE(index, 0);
  ASSERT_LT(index, plugin.GetHostParameterCount());
  ZProbeControl* button = window->Add(40, 30, 60, 40);
  window->Layout();
  plugin.on.AttachControl(button);

  Mouse(K::MouseLeftDown, 50, 40, KeyStateLeft);
  // The editor's click handler sets the switch and reports it.
  plugin.on.SetOn(true);
  plugin.on.Changed(true, true, false);
  Mouse(K::MouseMove, 70, 45, KeyStateLeft);
  Mouse(K::MouseLeftUp, 70, 45);
  EXPECT_EQ(host.Calls(), (std::vector<ZRecordingHost::Call>{{"begin", index, 0.0}, {"automate", index, 1.0},
                                                            {"end", index, 0.0}}));
  // A second release ends nothing twice.
  host.Forget();
  Mouse(K::MouseLeftUp, 70, 45);
  EXPECT_TRUE(host.Calls().empty());
}

TEST_F(ZParameterAttachControlTest, ChangesOfAttachedControlsSendTheHostNothingOfTheirOwn) {
  Hosted hosted;
  ZAttachTestPlugin& plugin = hosted.plugin;
  ZRecordingHost& host = hosted.host;
  ASSERT_LT(plugin.GetParameterIndexOf(&plugin.panel), 0);  // no table item
  ZProbeControl* knob = window->Add(0, 0, 30, 30);
  ZProbeControl* button = window->Add(40, 0, 30, 30);
  ZProbeControl* header = window->Add(80, 0, 30, 30);
  window->Layout();
  plugin.gain.AttachControl(knob);
  plugin.on.AttachControl(button);
  plugin.panel.AttachControl(header);
  ParameterListener panelListener(plugin.panel);
  plugin.gain.SetValueNormalized(0.75);  // as a knob's drag writes the value
  plugin.on.SetOn(true);
  plugin.panel.SetOn(true);
  for (ZControl* c : {static_cast<ZControl*>(knob), static_cast<ZControl*>(button), static_cast<ZControl*>(header)})
    c->changeEvent.ExecuteImmediately({nullptr, c, 0});
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_TRUE(host.Calls().empty());
  // The panel's own change did run: an edit, and its control repaints after the post.
  EXPECT_EQ(panelListener.edits, 1);
}

TEST_F(ZParameterAttachControlTest, AHandledContextClickIsConsumedBeforeTheControlSeesIt) {
  Hosted hosted;
  ZAttachTestPlugin& plugin = hosted.plugin;
  const int32_t index = plugin.GetParameterIndexOf(&plugin.on);
  ZProbeControl* button = window->Add(40, 30, 60, 40);
  ZProbeControl* knob = window->Add(120, 30, 60, 40);
  window->Layout();
  plugin.on.AttachControl(button);
  plugin.gain.AttachControl(knob);
  struct Case {
    bool handles;
    int32_t seenByControl;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.handles);
    plugin.handlesMenus = c.handles;
    plugin.menus.clear();
    button->events.clear();
    Mouse(K::MouseRightDown, 50, 40, KeyStateRight);
    Mouse(K::MouseRightUp, 50, 40);
    ASSERT_EQ(plugin.menus.size(), 1u);
    EXPECT_EQ(plugin.menus[0], std::make_pair(index, static_cast<ZControl*>(button)));
    EXPECT_EQ(button->CountKind(K::MouseRightUp), c.seenByControl);
  }
  // A numeric parameter's control offers no menu of this kind and keeps its click.
  plugin.menus.clear();
  Mouse(K::MouseRightDown, 130, 40, KeyStateRight);
  Mouse(K::MouseRightUp, 130, 40);
  EXPECT_TRUE(plugin.menus.empty());
  EXPECT_EQ(knob->CountKind(K::MouseRightUp), 1);
}

TEST_F(ZParameterAttachControlTest, EveryAttachedControlRepaintsUntilTheParameterLetsGo) {
  ZParameterSwitch on;
  on.Init(nullptr, ZString("On"), ZString(), ZString(), false, 0, false);
  ParameterListener listener(on);
  auto* first = new CountingControl(window.get(), ZString("First"));
  auto* second = new CountingControl(window.get(), ZString("Second"));
  on.AttachControl(first);
  on.AttachControl(second);
  const int32_t before[2] = {first->invalidated, second->invalidated};
  on.PostChange();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_GT(first->invalidated, before[0]);
  EXPECT_GT(second->invalidated, before[1]);
  delete second;
  EXPECT_EQ(on.GetControl(), first);  // the one still there
  on.DetachControl();
  EXPECT_EQ(on.GetControl(), nullptr);
  const int32_t detached = first->invalidated;
  on.PostChange();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(first->invalidated, detached);
  ZInputEvent press;
  press.kind = K::MouseLeftDown;
  first->inputEvent.ExecuteImmediately({&press, first});
  EXPECT_TRUE(listener.touches.empty());
}

} // namespace
