/*
 * Exercises controls that own native windows: modal results, owner and dialog relations,
 * activation, detaching a control, and a popup editor. ShowModal blocks in a message loop, so
 * tests that call it on a real window first queue a function through RunLater, which ends the
 * dialog from inside that loop; others use ShowModalNoLoop and inspect the state directly. Hides
 * go into a shared list that SetUp empties, which lets a test compare the order in which windows
 * close.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/ZDetachedControl.h"
#include "library/gui/controls/ZEditorWindow.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/layout/ZLayout.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> hides;

class ZLoggedWindow : public ZTestWindow {
public:
  ZLoggedWindow(ZControl* root, const char* name) : ZTestWindow(root, 120, 80), name_(name) {}
  void OnHide() override {
    // Logged before the base class runs, so the check sees the state at the start of the hide. A
    // window that is already hidden or has no native window adds no entry, which keeps repeated
    // calls out of the compared list.
    if (HasNativeWindow() && IsVisible()) hides.push_back(name_);
    ZTestWindow::OnHide();
  }

private:
  std::string name_;
};

// Runs a function from inside a message loop: a message window of the GUI queue.
std::function<void()> insideLoop;

// The message content is ignored: whatever reaches the helper window runs the stored function. The
// test for an empty function matters because calling an empty std::function throws.
int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

class ZControlWindowTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    hides.clear();
    // On this path helper stays 0 and the client is never opened, which is why TearDown checks
    // helper before unregistering it.
    if (ZDisplayRequiredButMissing()) {
      InitGUI(true);
      return;
    }
    InitGUI();
    ASSERT_TRUE(client.Open());
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
  }
  void TearDown() override {
    // The stored function may still refer to the finished test, so it is dropped before the
    // windows are destroyed.
    insideLoop = nullptr;
    dialog.reset();
    dialog2.reset();
    owner.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZGUITest::TearDown();
  }
  // Leaves showing to the caller, who chains ShowWindow or ShowModalNoLoop on the returned
  // pointer. The slot keeps ownership, and filling it again destroys the window it held.
  ZLoggedWindow* Make(std::unique_ptr<ZLoggedWindow>& slot, const char* name, ZControl* ownerWindow) {
    slot = std::make_unique<ZLoggedWindow>(module->GetRootControl(), name);
    slot->CreateAsWindow(ownerWindow, name, false, ZPoint(), slot->size, false);
    return slot.get();
  }
  // Call this before ShowModal: the post only queues, and the function runs once the loop
  // dispatches the message. There is one slot, so a second call before the first has run replaces
  // its function.
  void RunLater(std::function<void()> f) {
    insideLoop = std::move(f);
    ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  }

  ZX11TestClient client;
  uint64_t helper = 0;
  std::unique_ptr<ZLoggedWindow> owner, dialog, dialog2;
};

TEST_F(ZControlWindowTest, ShowModalOfAControlWithoutWindowAnswersCancel) {
  ZControl plain(module->GetRootControl(), "Plain");
  // There is no native window to run a loop for, so the call returns at once with 2, the cancel
  // answer.
  EXPECT_EQ(plain.ShowModal(), 2);
}

TEST_F(ZControlWindowTest, AModalDialogClosedWithoutAResultAnswersCancel) {
  Z_REQUIRE_DISPLAY();
  Make(owner, "owner", nullptr)->ShowWindow();
  Make(dialog, "dialog", owner.get());
  EXPECT_EQ(dialog->owner, owner.get());
  RunLater([&] { dialog->CloseWindow(); });
  EXPECT_EQ(dialog->ShowModal(), 2);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_FALSE(dialog->HasFlag(kFlagShownModally));
}

TEST_F(ZControlWindowTest, WindowCloseOnAModalWindowOnlyEndsItsLoop) {
  Z_REQUIRE_DISPLAY();
  Make(dialog, "dialog", nullptr);
  RunLater([&] {
    // Posting WM_CLOSE takes the native route. It ends the loop with result 0, whereas CloseWindow
    // in the test above yields 2.
    ZPlatformMessage close{Service()->GetNativeHandle(dialog.get()), WM_CLOSE, 0, 0};
    ZPlatformMessageQueue::GUI().Post(close);
  });
  EXPECT_EQ(dialog->ShowModal(), 0);
}

TEST_F(ZControlWindowTest, EndModalOfAModalWindowWithoutLoopStoresTheResultAndHides) {
  Z_REQUIRE_DISPLAY();
  Make(dialog, "dialog", nullptr)->ShowModalNoLoop();
  ASSERT_TRUE(dialog->IsVisible());
  dialog->EndModal(1);
  EXPECT_EQ(dialog->modalResult, 1);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_FALSE(Service()->IsVisible(dialog.get()));
  // In a loop, the first result stays.
  RunLater([&] {
    dialog->EndModal(3);
    dialog->EndModal(4);
  });
  // The answer is 3: neither the later 4 nor the 1 left over from the first showing gets through.
  EXPECT_EQ(dialog->ShowModal(), 3);
}

TEST_F(ZControlWindowTest, ClosingAnOwnerClosesItsModalDialogFirst) {
  Z_REQUIRE_DISPLAY();
  Make(owner, "owner", nullptr)->ShowWindow();
  Make(dialog, "dialog", owner.get())->ShowModalNoLoop();
  owner->CloseWindow();
  // Only the owner was asked to close. The dialog must hide first, and it gets the cancel result 2
  // although no loop was waiting for it.
  EXPECT_EQ(hides, (std::vector<std::string>{"dialog", "owner"}));
  EXPECT_EQ(dialog->modalResult, 2);
}

TEST_F(ZControlWindowTest, ActivatingAnOwnerBringsItsInnermostModalDialogForward) {
  Z_REQUIRE_DISPLAY();
  Make(owner, "owner", nullptr)->ShowWindow();
  Make(dialog, "dialog", owner.get())->ShowModalNoLoop();
  Make(dialog2, "dialog2", dialog.get())->ShowModalNoLoop();
  // FindOwnedDialog goes one level down and finds dialog, while ActivateWindow below follows the
  // chain to dialog2, the only one of the two checked here that may take input.
  EXPECT_EQ(owner->FindOwnedDialog(), dialog.get());
  EXPECT_FALSE(owner->IsInputAllowed());
  EXPECT_TRUE(dialog2->IsInputAllowed());
  // Activating through the service skips the redirection, so the owner really gets the focus. That
  // gives the following ActivateWindow something to change.
  Service()->Activate(owner.get());
  EXPECT_EQ(client.FocusWindow(), Service()->GetNativeHandle(owner.get()));
  owner->ActivateWindow();
  EXPECT_EQ(client.FocusWindow(), Service()->GetNativeHandle(dialog2.get()));
}

} // namespace

namespace {

TEST_F(ZControlWindowTest, ADetachedControlGetsAWindowAndComesBackToItsPlace) {
  Z_REQUIRE_DISPLAY();
  Make(owner, "owner", nullptr)->ShowWindow();
  auto* layout = new ZLayout(owner.get());
  ZControl* first = owner->Add(0, 0, 20, 20);
  ZControl* graph = owner->Add(0, 0, 40, 30);
  ZControl* last = owner->Add(0, 0, 20, 20);
  for (ZControl* c : {first, graph, last}) layout->Add(c);
  ZDetachedControl detached;
  detached.Detach(graph, owner.get(), "Graph");
  EXPECT_EQ(detached.control, graph);
  EXPECT_TRUE(graph->IsWindow());
  EXPECT_TRUE(graph->HasNativeWindow());
  EXPECT_EQ(graph->owner, owner.get());
  EXPECT_EQ(layout->Count(), 2);
  EXPECT_EQ(owner->GetChildCount(), 2);
  EXPECT_TRUE(Service()->IsVisible(graph));
  detached.Reattach();
  EXPECT_EQ(detached.control, nullptr);
  EXPECT_FALSE(graph->HasNativeWindow());
  EXPECT_EQ(graph->window, owner.get());
  ASSERT_EQ(layout->Count(), 3);
  // Back in the middle, not at the end where a plain Add would leave it.
  EXPECT_EQ(layout->At(1), graph);
  EXPECT_TRUE(detached.hasRect);
}

TEST_F(ZControlWindowTest, ThePopupEditorWindowEndsWhenItLosesActivation) {
  Z_REQUIRE_DISPLAY();
  Make(owner, "owner", nullptr);
  ZEditorWindow popup(owner.get(), "Popup");
  EXPECT_TRUE(popup.IsWindow());
  EXPECT_TRUE(popup.HasNativeWindow());
  EXPECT_EQ(popup.controlType, 23);
  EXPECT_EQ(popup.captionType, 0);
  EXPECT_TRUE(popup.HasFlag(kFlagDeactivationEndsModal));
  EXPECT_TRUE(popup.HasFlag(kFlagActivateOnAnyMouse));
  EXPECT_FALSE(popup.HasFlag(kFlagAutoSaveState));
  EXPECT_EQ(popup.owner, owner.get());
  popup.ShowModalNoLoop();
  // Only the control and the kind are set; the popup takes the remaining defaults as a loss of
  // activation and ends with 2.
  ZInputEvent lost;
  lost.control = &popup;
  lost.kind = ZInputEventKind::WindowActivation;
  popup.DispatchEvent(lost);
  EXPECT_EQ(popup.modalResult, 2);
  EXPECT_FALSE(popup.IsVisible());
}

} // namespace
