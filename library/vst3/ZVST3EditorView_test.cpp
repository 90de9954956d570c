/*
 * Drives the plug-in's VST 3 editor view the way a host would and checks what it answers and what
 * it leaves behind. The fixture wraps a test plug-in in an adapter and gives its views a frame
 * that plays the host. Calls go from test to view to editor window, while the editor's own size
 * requests travel from the adapter to the frame and back into the view. The first getSize builds
 * the editor window, so tests that need the window call it first. The X11 tests embed into real
 * parent windows and fire the frame's recorded timers by hand.
 */
#include "library/vst3/ZVST3EditorView.h"

#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/vst3/FObject.h"
#include "library/platform/x11/ZPlatformRunLoop.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3RunLoopLink.h"
#include "plugin/editor/testing/ZEditorTestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vst3;

namespace {

// A host frame that may lend a run loop and may follow resize requests (by resizing
// the view, as hosts do).
class Frame : public FObject, public IPlugFrame, public IRunLoop {
public:
  VST3_OBJECT_METHODS(Frame, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IPlugFrame>(this, iid, obj)) return kResultOk;
    // The run loop is reached through the frame's own queryInterface, so clearing lendRunLoop
    // makes the same object look like a host without a loop.
    if (lendRunLoop && QueryAs<IRunLoop>(this, iid, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    // Counted before the follow check, so refused requests count too.
    ++resizeRequests;
    if (!follow) return kResultFalse;
    // onSize runs inside this call, so the window already has its new size when the request
    // returns to the plug-in.
    return view->onSize(size);
  }
  tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) override {
    if (!handler || fd < 0) return kInvalidArgument;
    // The pointer is kept without a reference, so a handler has to be unregistered before it dies.
    // The descriptor is not stored and nothing here polls it.
    handlers.push_back(handler);
    return kResultOk;
  }
  tresult unregisterEventHandler(IEventHandler* handler) override {
    // Removes every entry of this handler, so one registered for several descriptors goes in a
    // single call. An unknown handler also gets kResultOk.
    std::erase(handlers, handler);
    return kResultOk;
  }
  tresult registerTimer(ITimerHandler* handler, TimerInterval) override {
    // The interval is ignored: a timer fires only when a test calls onTimer on it.
    timers.push_back(handler);
    return kResultOk;
  }
  tresult unregisterTimer(ITimerHandler* handler) override {
    std::erase(timers, handler);
    return kResultOk;
  }
  bool lendRunLoop = true;
  bool follow = true;
  int resizeRequests = 0;
  // Tests read these two lists to see whether a view registered with the loop and whether it took
  // everything back.
  std::vector<IEventHandler*> handlers;
  std::vector<ITimerHandler*> timers;
};

// Sets up one initialised adapter around a test plug-in, plus the frame shared by its views. Tests
// release their own views; the adapter and the frame are released in TearDown.
class ZVST3EditorViewTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(ZDisplayRequiredButMissing());
    plugin = new ZEditorTestPlugin;
    plugin->SetWindowsModule(module.get());
    plugin->UseEditorSize(module.get());
    // The plug-in pointer stays in the fixture for inspection only: teardown ends the adapter and
    // never deletes the plug-in itself.
    adapter = new ZAudioPluginVST3Adapter(plugin, ZString("Probe"), nullptr);
    ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
  }
  void TearDown() override {
    // Null when a test has already ended the instance itself, or when SetUp stopped before making
    // it.
    if (adapter) {
      adapter->terminate();
      adapter->release();
    }
    frame->release();
    ZGUITest::TearDown();
  }
  // A new view with the frame set.
  IPlugView* CreateView() {
    IPlugView* view = adapter->createView(kEditorViewName);
    // The frame is set before the test sees the view, because size requests and scale changes need
    // it. A null view is passed on for the caller to assert.
    if (view) view->setFrame(frame);
    return view;
  }
  ZEditorTestPlugin* plugin = nullptr;
  ZAudioPluginVST3Adapter* adapter = nullptr;
  Frame* frame = new Frame;
  ZX11TestClient host;
};

TEST_F(ZVST3EditorViewTest, CreateViewAnswersOnlyTheEditorOfAPluginWithOne) {
  EXPECT_EQ(adapter->createView(nullptr), nullptr);
  EXPECT_EQ(adapter->createView("other"), nullptr);
  // The name is matched with its case: VST 3 calls this view "editor", so a capital letter makes
  // it another name.
  EXPECT_EQ(adapter->createView("Editor"), nullptr);
  IPlugView* first = adapter->createView(kEditorViewName);
  ASSERT_NE(first, nullptr);
  // The newest view gets the size requests; releasing the older one keeps it.
  IPlugView* second = adapter->createView(kEditorViewName);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(adapter->GetView(), second);
  first->release();
  EXPECT_EQ(adapter->GetView(), second);
  second->release();
  // The adapter's pointer is cleared when the view it names goes, so no later size request can
  // reach a dead view.
  EXPECT_EQ(adapter->GetView(), nullptr);

  // This adapter is never initialised: createView has to answer null for a plug-in without an
  // editor even then, and release alone ends it.
  auto* plain = new ZAudioPluginVST3Adapter(new ZEditorTestPlugin(false), ZString("Plain"), nullptr);
  EXPECT_EQ(plain->createView(kEditorViewName), nullptr);
  plain->release();
}

TEST_F(ZVST3EditorViewTest, OnlyTheX11EmbedTypeIsSupported) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  struct Case {
    FIDString type;
    tresult expected;
  };
  // An empty and a null type must be answered, not just unknown ones. The message swaps null for a
  // word because streaming a null char pointer is undefined behaviour.
  for (const Case& c : {Case{kPlatformTypeX11EmbedWindowID, kResultTrue}, Case{kPlatformTypeHWND, kResultFalse},
                        Case{"", kResultFalse}, Case{nullptr, kResultFalse}})
    EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.expected) << (c.type ? c.type : "null");
  // Refused types, a missing window and a removal without attachment fail cleanly.
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(0x42)), kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
  // This handle passes the null and type checks, so the refusal has to come from the attempt to
  // use a window that does not exist.
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(0x7ffffff0)), kPlatformTypeX11EmbedWindowID),
            kResultFalse);
  // A failed attach must not leave the view half attached: removed still finds nothing to undo,
  // and no run loop stays linked.
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
  view->release();
}

TEST_F(ZVST3EditorViewTest, SizesFromTheHostAreBounded) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  ViewRect size{};
  // This call builds the editor window, so it has to come before GetEditorWindow.
  ASSERT_EQ(view->getSize(&size), kResultOk);
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(size.getWidth(), window->GetWidth());
  EXPECT_EQ(size.getHeight(), window->GetHeight());
  EXPECT_EQ(size.getWidth(), ZEditorTestPlugin::kWidth);
  // A side of 4 pixels or less is reported as 0.
  const ZPoint kept = window->size;
  // Written straight to the field, so no size limit steps in. The sides are judged separately:
  // width 3 is reported as 0 while height 300 stays.
  window->size = ZPoint(3, 300);
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right, 0);
  EXPECT_EQ(size.bottom, 300);
  window->size = kept;
  // A minimum of 0 counts as 1, since no accepted side may end up empty.
  const int32_t minW = std::max(1, window->minSize.x), minH = std::max(1, window->minSize.y);

  struct Case {
    ViewRect rect;
    tresult expected;
    int32_t width, height;  // after checkSizeConstraint
  };
  // A rectangle with a side of zero or less is refused and left as it came: {10, 10, 10, 500} is
  // 10 - 10 = 0 wide and 500 - 10 = 490 high. Otherwise each side is clamped, so 1000000 drops to
  // kMaxSide and 1 rises to the minimum.
  const Case cases[] = {
      {{0, 0, 0, 0}, kResultFalse, 0, 0},
      {{0, 0, -5, 100}, kResultFalse, -5, 100},
      {{10, 10, 10, 500}, kResultFalse, 0, 490},
      {{0, 0, 100, 100}, kResultTrue, std::max(100, minW), std::max(100, minH)},
      {{0, 0, 1000000, 1000000}, kResultTrue, ZVST3EditorView::kMaxSide, ZVST3EditorView::kMaxSide},
      {{0, 0, 1, 1}, kResultTrue, minW, minH},
  };
  for (const Case& c : cases) {
    ViewRect r = c.rect;
    EXPECT_EQ(view->checkSizeConstraint(&r), c.expected) << c.rect.right;
    EXPECT_EQ(r.getWidth(), c.width) << c.rect.right;
    EXPECT_EQ(r.getHeight(), c.height) << c.rect.right;
    // checkSizeConstraint has rewritten the copy, so onSize gets the raw rectangle again. It has
    // to apply the limits itself, because a host may resize without asking first.
    r = c.rect;
    const int32_t before = window->GetWidth();
    EXPECT_EQ(view->onSize(&r), c.expected == kResultTrue ? kResultOk : kResultFalse) << c.rect.right;
    // A refused size must not touch the window.
    if (c.expected != kResultTrue) {
      EXPECT_EQ(window->GetWidth(), before);
    }
    EXPECT_GE(window->GetWidth(), 1);
    EXPECT_LE(window->GetWidth(), ZVST3EditorView::kMaxSide);
  }
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
  view->release();
}

TEST_F(ZVST3EditorViewTest, ContentScaleOutsideHalfToFourIsRefusedAndATakenOneTellsTheHostTheSize) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  IPlugViewContentScaleSupport* scale = nullptr;
  // queryInterface hands out a reference of its own, which is why scale is released separately
  // from view at the end.
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid.Data(), reinterpret_cast<void**>(&scale)), kResultOk);
  // No editor window yet: nothing to scale.
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  struct Case {
    float factor;
    tresult expected;
  };
  int requests = 0;
  // Both ends of the range belong to it: 0.5 and 4.0 are taken, 0.49 and 4.01 are not. NaN
  // compares false with everything, so a check that only looks for values below or above the
  // limits would let it through.
  for (const Case& c : {Case{0.49f, kResultFalse}, Case{0.5f, kResultOk}, Case{2.0f, kResultOk}, Case{4.0f, kResultOk},
                        Case{4.01f, kResultFalse}, Case{-1.0f, kResultFalse}, Case{std::nanf(""), kResultFalse}}) {
    EXPECT_EQ(scale->setContentScaleFactor(c.factor), c.expected) << c.factor;
    if (c.expected == kResultOk) ++requests;
    // Each taken factor tells the host the window's size; a refused one asks nothing.
    EXPECT_EQ(frame->resizeRequests, requests) << c.factor;
  }
  // The last factor taken was 4.0; the three refused after it (4.01, -1 and NaN) must not have
  // replaced it.
  EXPECT_EQ(static_cast<ZVST3EditorView*>(view)->GetContentScale(), 4.0f);
  // The host's factor changes no stored size: the editor keeps the size it had.
  ViewRect now{};
  ASSERT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.getWidth(), size.getWidth());
  EXPECT_EQ(now.getHeight(), size.getHeight());
  // Without a frame it is refused.
  view->setFrame(nullptr);
  // 1.0 is within the range, so only the missing frame can cause this refusal.
  EXPECT_EQ(scale->setContentScaleFactor(1.0f), kResultFalse);
  scale->release();
  view->release();
}

TEST_F(ZVST3EditorViewTest, EditorSizeRequestsGoToTheFrame) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  // A following host resizes the view to the request.
  EXPECT_TRUE(adapter->ChangeEditorSize(size.getWidth() + 50, size.getHeight() + 20));
  // One change makes one request: the onSize that the frame calls in answer must not ask the frame
  // again, or the two would call each other without end.
  EXPECT_EQ(frame->resizeRequests, 1);
  EXPECT_EQ(window->GetWidth(), size.getWidth() + 50);
  ViewRect now{};
  view->getSize(&now);
  EXPECT_EQ(now.getHeight(), size.getHeight() + 20);
  // A refusing host leaves the editor at the size it knows.
  frame->follow = false;
  // The editor has already grown by 90 when it asks, so the refusal has to take the window back to
  // the last agreed size, 50 wider and 20 higher than at the start, and not to the starting size.
  window->SetSize(size.getWidth() + 90, size.getHeight() + 90);
  EXPECT_FALSE(adapter->ChangeEditorSize(size.getWidth() + 90, size.getHeight() + 90));
  EXPECT_EQ(frame->resizeRequests, 2);
  EXPECT_EQ(window->GetWidth(), size.getWidth() + 50);
  EXPECT_EQ(window->GetHeight(), size.getHeight() + 20);
  view->release();
  // Without a view nothing is asked.
  EXPECT_FALSE(adapter->ChangeEditorSize(300, 300));
  // The frame is still alive here; the count stays at 2 because the adapter has no view to ask
  // through.
  EXPECT_EQ(frame->resizeRequests, 2);
}

TEST_F(ZVST3EditorViewTest, TheParameterFinderAnswersTheBoundControlsParameter) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  // Laid out as a realised window would be.
  plugin->GetEditorWindow()->UpdateWindowLayout();
  IParameterFinder* finder = nullptr;
  ASSERT_EQ(view->queryInterface(IParameterFinder::iid.Data(), reinterpret_cast<void**>(&finder)), kResultOk);
  // A marker value, so that an answer the finder never wrote shows up.
  ParamID id = 999;
  EXPECT_EQ(finder->findParameter(200, 125, id), kResultOk);
  EXPECT_EQ(id, ParamID(plugin->GetParameterIndexOf(&plugin->levels[1])));
  // A point left of, above or far to the right of the window has no control under it and must be
  // refused.
  for (auto [x, y] : {std::pair{-1, 10}, std::pair{10, -1}, std::pair{100000, 10}})
    EXPECT_EQ(finder->findParameter(x, y, id), kResultFalse) << x << "," << y;
  finder->release();
  view->release();
}

TEST_F(ZVST3EditorViewTest, TheParameterFinderAnswersEachControlsOwnParameter) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  // Inside the probe: a second control showing the same parameter (attached after the
  // probe, so the parameter's last control is not the probe) and one showing none.
  auto* twin = new ZProbeControl(plugin->child, ZString("Twin"));
  twin->pos = ZPoint(10, 10);
  twin->size = ZPoint(40, 40);
  plugin->levels[1].AttachControl(twin);
  auto* plain = new ZProbeControl(plugin->child, ZString("Plain"));
  plain->pos = ZPoint(300, 10);
  plain->size = ZPoint(40, 40);
  // The layout has to be redone after the controls are added, before the finder looks for them by
  // position.
  plugin->GetEditorWindow()->UpdateWindowLayout();
  IParameterFinder* finder = nullptr;
  ASSERT_EQ(view->queryInterface(IParameterFinder::iid.Data(), reinterpret_cast<void**>(&finder)), kResultOk);
  const auto level1 = ParamID(plugin->GetParameterIndexOf(&plugin->levels[1]));
  ParamID id = 999;
  // The search has to go from the control under the point to its parameter. Going from each
  // parameter to its last control would now find the twin and miss the probe.
  EXPECT_EQ(finder->findParameter(200, 125, id), kResultOk);
  EXPECT_EQ(id, level1);
  id = 999;
  EXPECT_EQ(finder->findParameter(20, 20, id), kResultOk);
  EXPECT_EQ(id, level1);
  // The deepest control decides: one without a parameter answers none, whatever its
  // parent shows.
  id = 999;
  EXPECT_EQ(finder->findParameter(310, 20, id), kResultFalse);
  // A failed search leaves the caller's id untouched.
  EXPECT_EQ(id, ParamID(999));
  finder->release();
  view->release();
}

TEST_F(ZVST3EditorViewTest, KeysOfAnyCodeAreAnsweredWithoutTheEditorTakingThem) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  // No editor window yet: nothing to take the key.
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  // Negative codes, codes far too large and both ends of int16: a lookup by code has to check its
  // lower bound as well as its upper one.
  for (int16 code : {int16(-5), int16(200), int16(1000), int16(0x7fff), int16(-32768)}) {
    EXPECT_EQ(view->onKeyDown(0, code, 0), kResultFalse) << code;
    EXPECT_EQ(view->onKeyUp(0, code, 0), kResultFalse) << code;
  }
  // A key the focused probe takes reaches it through the shared key table.
  plugin->child->SetFocus();
  plugin->child->handleKind = ZInputEventKind::KeyDown;
  // The character is 0, so only the key code can identify the key. kResultOk shows that the code
  // was translated and that the probe's answer came back to the host.
  EXPECT_EQ(view->onKeyDown(0, 11, 0), kResultOk);
  view->release();
}

// A host's component handler with its own parameter menu, recording what the plug-in adds.
class MenuHost : public FObject, public IComponentHandler, public IComponentHandler3 {
public:
  // Collects the rows the plug-in adds and then plays the user in popup. Rows and targets are
  // parallel lists that only grow, so one index serves both.
  class Menu : public FObject, public IContextMenu {
  public:
    VST3_OBJECT_METHODS(Menu, FObject)
    VST3_REFCOUNT_METHODS(FObject)
    ~Menu() override {
      // Gives back the references taken in addItem.
      for (IContextMenuTarget* t : targets) t->release();
    }
    tresult queryInterface(const TUID iid, void** obj) override {
      if (QueryAs<IContextMenu>(this, iid, obj)) return kResultOk;
      return FObject::queryInterface(iid, obj);
    }
    int32 getItemCount() override { return int32(items.size()); }
    tresult getItem(int32, Item&, IContextMenuTarget**) override { return kNotImplemented; }
    tresult addItem(const Item& item, IContextMenuTarget* target) override {
      items.push_back(item);
      // The menu needs its own reference, because the plug-in may let go of its target as soon as
      // the row is added.
      target->addRef();
      targets.push_back(target);
      return kResultOk;
    }
    tresult removeItem(const Item&, IContextMenuTarget*) override { return kNotImplemented; }
    tresult popup(UCoord, UCoord) override {
      // The chosen command runs before popup returns, so its effect can be checked straight after
      // the click.
      ++popups;
      // The user picks the row with the wanted tag.
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].tag == pick) targets[i]->executeMenuItem(pick);
      return kResultOk;
    }
    std::vector<Item> items;
    std::vector<IContextMenuTarget*> targets;
    int popups = 0;
    int32 pick = -1;
  };

  VST3_OBJECT_METHODS(MenuHost, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  ~MenuHost() override {
    if (last) last->release();
  }
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IComponentHandler>(this, iid, obj)) return kResultOk;
    // Clearing withMenus hides the menu interface and makes this a host without menus. A test
    // clears it after setComponentHandler, so the adapter cannot rely on an interface fetched back
    // then.
    if (withMenus && QueryAs<IComponentHandler3>(this, iid, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }
  IContextMenu* createContextMenu(IPlugView* view, const ParamID* id) override {
    ++asked;
    askedView = view;
    // Held in 64 bits so that -1 can mean "no parameter given" without clashing with any 32-bit
    // id; the initial -2 means never asked.
    askedId = id ? int64_t(*id) : -1;
    if (last) last->release();
    last = new Menu;
    // Copied when the menu is made, so a test has to set the handler's pick before the click.
    last->pick = pick;
    last->addRef();  // one for the plug-in, one kept here to read afterwards
    return last;
  }
  std::u16string ItemName(size_t i) const { return std::u16string(last->items[i].name); }
  bool withMenus = true;
  int asked = 0;
  IPlugView* askedView = nullptr;
  int64_t askedId = -2;
  int32 pick = -1;
  Menu* last = nullptr;
};

TEST_F(ZVST3EditorViewTest, AContextClickOpensTheHostsParameterMenuWithThePluginsRows) {
  auto* handler = new MenuHost;
  ASSERT_EQ(adapter->setComponentHandler(handler), kResultOk);
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  const int32_t index = plugin->GetParameterIndexOf(&plugin->levels[1]);
  // The event carries the answer back: TouchAutomation changes kind to kHandled when the host's
  // menu took the click and leaves it as kContextClick when the plug-in has to deal with it.
  ZParameterTouchEvent click{nullptr, ZParameterTouchEvent::kContextClick, 0};
  // No editor window yet: the plug-in's own menu may still take the click, the host's is not asked.
  adapter->TouchAutomation(index, click);
  EXPECT_EQ(handler->asked, 0);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);

  // Tag 1 belongs to the "Default value" row, as checked below.
  handler->pick = 1;
  // Moves the parameter off its default; otherwise the reset by the menu row could not be seen.
  // The next line makes sure of it.
  plugin->levels[1].SetValueNormalized(0.9);
  ASSERT_NE(plugin->levels[1].GetAutomationValue(), plugin->levels[1].GetDefaultNormalized());
  click = {nullptr, ZParameterTouchEvent::kContextClick, 0};
  adapter->TouchAutomation(index, click);
  ASSERT_EQ(handler->asked, 1);
  EXPECT_EQ(handler->askedView, view);
  // The host is given the parameter's index as its id.
  EXPECT_EQ(handler->askedId, index);
  EXPECT_EQ(click.kind, ZParameterTouchEvent::kHandled);
  ASSERT_GE(handler->last->items.size(), 1u);
  EXPECT_EQ(handler->ItemName(0), u"Default value");
  EXPECT_EQ(handler->last->items[0].tag, 1);
  EXPECT_EQ(handler->last->items[0].flags, 0);
  EXPECT_EQ(handler->last->popups, 1);
  // The chosen row ran the plug-in's command: the parameter is back at its default.
  EXPECT_DOUBLE_EQ(plugin->levels[1].GetAutomationValue(), plugin->levels[1].GetDefaultNormalized());

  // Clicks the host's menu does not take, each leaving the click to the plug-in.
  struct Case {
    const char* what;
    int32_t index;
    uint8_t modifiers;
    const char* host;
    bool menus;
  };
  // Each row breaks one condition and keeps the others good, so a failure points at a single
  // check.
  for (const Case& c : {Case{"a modifier held", index, 0x10, "", true},
                        Case{"an index outside the table", 1000, 0, "", true},
                        Case{"a host without menus", index, 0, "", false},
                        Case{"a host whose menus take no plug-in rows", index, 0, "Bitwig Studio 5", true}}) {
    handler->withMenus = c.menus;
    adapter->SetHostProductText(ZString(c.host));
    // The counter runs on through the whole test, so each case compares with its value just before
    // the click.
    const int before = handler->asked;
    ZParameterTouchEvent other{nullptr, ZParameterTouchEvent::kContextClick, c.modifiers};
    adapter->TouchAutomation(c.index, other);
    EXPECT_EQ(handler->asked, before) << c.what;
    EXPECT_EQ(other.kind, ZParameterTouchEvent::kContextClick) << c.what;
  }
  // The text from the last case would keep the host's menu away from the clicks below.
  adapter->SetHostProductText(ZString());
  // With the preference for a modifier it is the other way round.
  handler->withMenus = true;
  // The preference is static and so shared by every plug-in in the process. It is put back right
  // after the two clicks so that later tests do not inherit it.
  ZAudioPluginBase::SetContextMenuNeedsModifier(true);
  ZParameterTouchEvent plain{nullptr, ZParameterTouchEvent::kContextClick, 0};
  adapter->TouchAutomation(index, plain);
  ZParameterTouchEvent held{nullptr, ZParameterTouchEvent::kContextClick, 0x10};
  adapter->TouchAutomation(index, held);
  ZAudioPluginBase::SetContextMenuNeedsModifier(false);
  EXPECT_EQ(plain.kind, ZParameterTouchEvent::kContextClick);
  EXPECT_EQ(held.kind, ZParameterTouchEvent::kHandled);
  view->release();
  // Makes the adapter let go of the handler before the test drops its own reference.
  adapter->setComponentHandler(nullptr);
  handler->release();
}

// Adds an open X11 client that plays the host's windows. Without a display SetUp leaves the client
// unopened, so each test has to start with Z_REQUIRE_DISPLAY.
class ZVST3EditorViewX11Test : public ZVST3EditorViewTest {
protected:
  void SetUp() override {
    ZVST3EditorViewTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    ASSERT_TRUE(host.Open());
  }
  // Runs the host's timer until the probe painted again.
  bool HostTimerPaints() {
    const int paints = plugin->child->paints;
    // The limit of 200 turns makes a loop that never paints fail the test instead of hanging it.
    for (int i = 0; i < 200 && plugin->child->paints == paints; ++i) {
      ZX11Display::Sync();
      // Walks a copy, because a timer callback may register or unregister timers and so invalidate
      // iterators into the frame's list.
      for (ITimerHandler* t : std::vector<ITimerHandler*>(frame->timers)) t->onTimer();
    }
    ZX11Display::Sync();
    return plugin->child->paints > paints;
  }
};

TEST_F(ZVST3EditorViewX11Test, AttachedEmbedsTheEditorAndTheHostLoopDrivesIt) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = host.CreateWindow(600, 400, true);
  void* handle = reinterpret_cast<void*>(uintptr_t(parent));
  ZX11Display::TakeLastError();
  // The closing check compares with this baseline, so errors from earlier tests do not count
  // against this one.
  const long errorsBefore = ZX11Display::ErrorCount();
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  // The same view is attached and removed fifty times, so a window, timer or handler left over
  // from one round is caught in that round or the next.
  for (int round = 0; round < 50; ++round) {
    ASSERT_EQ(view->attached(handle, kPlatformTypeX11EmbedWindowID), kResultOk) << round;
    // A second attach without a removal is refused and must not disturb the first, as the single
    // child below shows.
    EXPECT_EQ(view->attached(handle, kPlatformTypeX11EmbedWindowID), kResultFalse);
    std::vector<uint64_t> children = host.Children(parent);
    ASSERT_EQ(children.size(), 1u) << round;
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    int32_t x = -1, y = -1, width = 0, height = 0;
    ASSERT_TRUE(host.Geometry(children[0], x, y, width, height));
    EXPECT_EQ(width, size.getWidth());
    EXPECT_EQ(height, size.getHeight());
    // The host's loop drives the GUI while attached: the message thread stands aside.
    auto* link = static_cast<ZVST3EditorView*>(view)->GetRunLoopLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), link);
    EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
    EXPECT_EQ(frame->timers.size(), 1u);
    EXPECT_FALSE(frame->handlers.empty());
    // Painting is slow to wait for, so only the first and last rounds check it; the last shows
    // that the editor still draws after 48 rounds of plain attaching and removing.
    if (round == 0 || round == 49) {
      Gui()->OnTimer();
      ASSERT_TRUE(HostTimerPaints()) << round;
      if (round == 0) host.SaveScreenshot(parent, "vst3_view_attached");
      EXPECT_EQ(host.Pixel(parent, 200, 125), ZEditorTestPlugin::kFill) << round;
    }
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(host.Children(parent).empty()) << round;
    EXPECT_TRUE(frame->timers.empty());
    EXPECT_TRUE(frame->handlers.empty());
    EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
  }
  view->release();
  EXPECT_EQ(ZX11Display::ErrorCount(), errorsBefore);
}

TEST_F(ZVST3EditorViewX11Test, WithoutAHostLoopTheMessageThreadKeepsTheGUI) {
  Z_REQUIRE_DISPLAY();
  // Cleared before the frame reaches the view, so the view cannot pick up the loop at any point.
  frame->lendRunLoop = false;
  const uint64_t parent = host.CreateWindow(600, 400, true);
  IPlugView* view = CreateView();
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID), kResultOk);
  // The embedding must work without a link; only the source of the GUI's timing differs.
  EXPECT_EQ(static_cast<ZVST3EditorView*>(view)->GetRunLoopLink(), nullptr);
  EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
  EXPECT_EQ(host.Children(parent).size(), 1u);
  EXPECT_EQ(view->removed(), kResultOk);
  view->release();
}

TEST_F(ZVST3EditorViewX11Test, ReleasingAnAttachedViewOrTheInstanceLeavesNothing) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = host.CreateWindow(600, 400, true);
  void* handle = reinterpret_cast<void*>(uintptr_t(parent));
  IPlugView* view = CreateView();
  ASSERT_EQ(view->attached(handle, kPlatformTypeX11EmbedWindowID), kResultOk);
  view->release();  // no removed: a careless host
  // The last release has to do all that removed would have done: take the window from the parent,
  // unregister the timers and detach the host's loop.
  EXPECT_TRUE(host.Children(parent).empty());
  EXPECT_TRUE(frame->timers.empty());
  EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
  // The instance goes with its editor built: no window stays under the parent.
  view = CreateView();
  ASSERT_EQ(view->attached(handle, kPlatformTypeX11EmbedWindowID), kResultOk);
  view->removed();
  view->release();
  adapter->terminate();
  adapter->release();
  // Keeps TearDown from ending the same adapter again. The test ends it itself so that it can look
  // at the parent afterwards.
  adapter = nullptr;
  EXPECT_TRUE(host.Children(parent).empty());
}

TEST_F(ZVST3EditorViewX11Test, AParentThatVanishedFailsTheAttach) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = host.CreateWindow(300, 200, true);
  host.DestroyWindow(parent);
  // The destruction must have reached the server before the attach, or the parent might still
  // exist when the view looks for it.
  host.Sync();
  IPlugView* view = CreateView();
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(view->removed(), kResultFalse);
  view->release();
}

} // namespace

TEST_F(ZVST3EditorViewX11Test, FourInstancesOpenAndCloseTheirEditorsInTurnLeavingNothing) {
  Z_REQUIRE_DISPLAY();
  constexpr int kInstances = 4;
  struct Instance {
    ZEditorTestPlugin* plugin = nullptr;
    ZAudioPluginVST3Adapter* adapter = nullptr;
    IPlugView* view = nullptr;
    uint64_t parent = 0;
  };
  Instance all[kInstances];
  // The fixture's instance is the first; three more share the host's frame and loop.
  all[0] = {plugin, adapter, CreateView(), host.CreateWindow(600, 400, true)};
  // The parents form a grid of two by two: i = 1 goes to (620, 0), 2 to (0, 420) and 3 to (620,
  // 420). With windows of 600 by 400 that leaves 20 pixels between neighbours.
  for (int i = 1; i < kInstances; ++i) {
    all[i].plugin = new ZEditorTestPlugin;
    all[i].plugin->SetWindowsModule(module.get());
    all[i].plugin->UseEditorSize(module.get());
    all[i].adapter = new ZAudioPluginVST3Adapter(all[i].plugin, ZString("Probe"), nullptr);
    ASSERT_EQ(all[i].adapter->initialize(nullptr), kResultOk);
    all[i].view = all[i].adapter->createView(kEditorViewName);
    ASSERT_NE(all[i].view, nullptr);
    all[i].view->setFrame(frame);
    // Side by side: a covered window's pixels cannot be read back.
    all[i].parent = host.CreateWindow(600, 400, true, (i % 2) * 620, (i / 2) * 420);
  }
  ZX11Display::TakeLastError();
  const long errorsBefore = ZX11Display::ErrorCount();
  auto handle = [](uint64_t w) { return reinterpret_cast<void*>(uintptr_t(w)); };
  for (int round = 0; round < 12; ++round) {
    for (Instance& in : all)
      ASSERT_EQ(in.view->attached(handle(in.parent), kPlatformTypeX11EmbedWindowID), kResultOk) << round;
    for (Instance& in : all) EXPECT_EQ(host.Children(in.parent).size(), 1u) << round;
    // The host's loop keeps the GUI of every open editor going.
    EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
    if (round == 0) {
      // Run the host's timers until every editor painted.
      int before[kInstances];
      // Each editor is compared with its own count, so one that paints often cannot hide one that
      // never does.
      for (int i = 0; i < kInstances; ++i) before[i] = all[i].plugin->child->paints;
      auto allPainted = [&] {
        for (int i = 0; i < kInstances; ++i)
          if (all[i].plugin->child->paints == before[i]) return false;
        return true;
      };
      Gui()->OnTimer();
      for (int i = 0; i < 400 && !allPainted(); ++i) {
        ZX11Display::Sync();
        for (ITimerHandler* t : std::vector<ITimerHandler*>(frame->timers)) t->onTimer();
      }
      ZX11Display::Sync();
      ASSERT_TRUE(allPainted());
      for (Instance& in : all) EXPECT_EQ(host.Pixel(in.parent, 200, 125), ZEditorTestPlugin::kFill);
    }
    // Closed in another order than opened: the ones still open keep a driver.
    for (int k : {2, 0, 3, 1}) {
      ASSERT_EQ(all[k].view->removed(), kResultOk) << round;
      EXPECT_TRUE(host.Children(all[k].parent).empty()) << round;
    }
    // The instances share the frame's lists, so these can only be expected empty once the last of
    // the four has closed.
    EXPECT_TRUE(frame->timers.empty()) << round;
    EXPECT_TRUE(frame->handlers.empty()) << round;
    EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr) << round;
  }
  // Instances released with their editors open leave no window either.
  for (Instance& in : all) ASSERT_EQ(in.view->attached(handle(in.parent), kPlatformTypeX11EmbedWindowID), kResultOk);
  // Each view is released while still attached, without a removal, and its parent is checked at
  // once while lower-numbered editors are still open.
  for (int i = kInstances - 1; i >= 0; --i) {
    all[i].view->release();
    // Instance 0 borrows the fixture's adapter, which TearDown ends; ending it here as well would
    // release it twice.
    if (i > 0) {
      all[i].adapter->terminate();
      all[i].adapter->release();
    }
    EXPECT_TRUE(host.Children(all[i].parent).empty()) << i;
  }
  EXPECT_TRUE(frame->timers.empty());
  EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
  EXPECT_EQ(ZX11Display::ErrorCount(), errorsBefore);
}
