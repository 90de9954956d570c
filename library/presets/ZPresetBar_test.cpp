/*
 * Drives a preset bar over a fake set of preset operations and checks what its buttons do to it.
 * The fake keeps preset names in a list, counts random loads and saves, and records the control
 * passed to each call, so a test clicks through a bar method and then reads the fake's fields. The
 * last test clicks nothing: it deletes a button and uses a receiver on the destroyed event to see
 * in which order bar and button are taken apart.
 */
#include "library/presets/ZPresetBar.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/presets/ZPresetBarOperations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A preset manager over an in-memory list: the current preset by name, as the manager
// records it by path.
class ZFakePresets : public ZPresetBarOperations {
public:
  int32_t ShowPresetsMenu(ZControl* control, bool withEdit) override {
    anchors.push_back(control);
    EXPECT_FALSE(withEdit);
    return menuAnswer;
  }
  void ShowPresetsWindow(ZControl* control, bool) override {
    anchors.push_back(control);
    windowOpen = !windowOpen;
  }
  bool LoadAdjacentPreset(ZControl* control, int32_t offset) override {
    anchors.push_back(control);
    // Must come before the index is used: AdjacentIndex answers -1 for a count of 0, and as size_t
    // that would lie far outside the list.
    if (list.empty()) return false;
    // Stays -1 for a name that is not in the list, and the step then counts from there. With three
    // names, one forward gives 0 ("Dark") and one back gives -2, which wraps to 1 ("Wide").
    int32_t at = -1;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == current) at = int32_t(i);
    current = list[size_t(ZPresetBar::AdjacentIndex(at, offset, int32_t(list.size())))];
    return true;
  }
  bool LoadRandomPreset(ZControl* control) override {
    anchors.push_back(control);
    ++randoms;
    return true;
  }
  bool SaveCurrentPreset(ZControl* control, bool) override {
    anchors.push_back(control);
    for (const std::string& name : list)
      if (name == current) {
        ++saves;
        return true;
      }
    throw ZException(ZString("No preset is selected."));
  }
  std::vector<std::string> list{"Dark", "Wide", "Tape"};
  std::string current;
  int32_t menuAnswer = 0;
  bool windowOpen = false;
  int32_t randoms = 0, saves = 0;
  std::vector<ZControl*> anchors;
};

// The fake only stores this pointer and the test only compares it, so no real control has to stand
// behind the address.
ZControl* const kAnchor = reinterpret_cast<ZControl*>(uintptr_t(0x1000));
const ZControlEventInfo kClick{nullptr, kAnchor, 0};

TEST(ZPresetBar, NextAndPreviousWrapAroundTheList) {
  ZFakePresets presets;
  ZPresetBar bar(&presets);
  struct Case {
    const char* current;
    bool next;
    const char* loaded;
  };
  const Case cases[] = {{"Tape", true, "Dark"}, {"Dark", false, "Tape"}, {"Wide", true, "Tape"},
                        {"Missing", true, "Dark"}, {"Missing", false, "Wide"}};
  for (const Case& c : cases) {
    presets.current = c.current;
    c.next ? bar.OnNextButton(kClick) : bar.OnPreviousButton(kClick);
    EXPECT_EQ(presets.current, c.loaded) << c.current << (c.next ? " next" : " previous");
  }
  // The control named in the click reaches the operations as it was.
  EXPECT_EQ(presets.anchors.back(), kAnchor);
  presets.list = {"Only"};
  presets.current = "Missing";
  // With a single name every index wraps to 0, even a step back from -1.
  bar.OnPreviousButton(kClick);
  EXPECT_EQ(presets.current, "Only");
  EXPECT_EQ(ZPresetBar::AdjacentIndex(0, -4, 3), 2); // -4 + 300 = 296, modulo 3
  EXPECT_EQ(ZPresetBar::AdjacentIndex(0, 1, 0), -1);
}

TEST(ZPresetBar, TheMenuOpensTheWindowOnlyForItsPresetsRow) {
  ZFakePresets presets;
  ZPresetBar bar(&presets);
  // The fake toggles windowOpen, so a window call for answer 0 shows at the first check and a
  // doubled call for answer 1 at the second.
  presets.menuAnswer = 0;
  bar.OnPresetsButtonMenu(kClick);
  EXPECT_FALSE(presets.windowOpen);
  presets.menuAnswer = 1;
  bar.OnPresetsButtonMenu(kClick);
  EXPECT_TRUE(presets.windowOpen);
  bar.OnRandomButton(kClick);
  EXPECT_EQ(presets.randoms, 1);
}

TEST(ZPresetBar, SaveWithoutASelectedPresetChangesNothing) {
  ZFakePresets presets;
  ZPresetBar bar(&presets);
  presets.current = "Gone";
  EXPECT_EQ(ZThrownMessage([&] { bar.OnSaveButton(kClick); }), "No preset is selected.");
  // Through the button's click event the dispatch takes the exception.
  ZEventT<ZControlEventInfo> clicked;
  clicked.Subscribe(&bar, &ZPresetBar::OnSaveButton);
  EXPECT_NO_THROW(clicked.ExecuteImmediately(kClick));
  EXPECT_EQ(presets.saves, 0);
  // The same subscription is used again, so it has to outlast the exception before it.
  presets.current = "Wide";
  clicked.ExecuteImmediately(kClick);
  EXPECT_EQ(presets.saves, 1);
}

// Notes the state of bar and button at the moment the destroyed event fires; `bar` must be set
// before that.
class ZDestroyWatcher : public ZEventReceiver {
public:
  void OnDestroyed(const ZPresetBarButtonEvent& e) {
    seenButton = e.button;
    barPointerAtThatTime = bar->presetsButton;
    caption = e.button->caption.GetLength();
  }
  ZPresetBar* bar = nullptr;
  ZPresetBarButton* seenButton = nullptr;
  // Starts as neither null nor a real button, so the null expected later proves that the handler
  // ran and found the pointer already cleared.
  ZPresetBarButton* barPointerAtThatTime = reinterpret_cast<ZPresetBarButton*>(1);
  int32_t caption = -1;
};

TEST(ZPresetBar, DestroyingThePresetsButtonClearsTheBarFirst) {
  for (int32_t buttons : {3, 9}) {
    ZFakePresets presets;
    ZPresetBar bar(&presets);
    const ZContentRef icon(ZString("icon"), 0);
    auto* button = new ZPresetBarButton({&bar, ZString("Presets"), &icon});
    EXPECT_EQ(button->icon.GetReferenceCount(), 2); // its own reference
    bar.SetPresetsButton(button);
    // The same button goes in several times, so all its entries have to disappear, not just the
    // first.
    for (int32_t i = 0; i < buttons; ++i) bar.buttons.Append(button);
    ZDestroyWatcher watcher;
    watcher.bar = &bar;
    button->destroyedEvent.Subscribe(&watcher, &ZDestroyWatcher::OnDestroyed);
    delete button;
    EXPECT_EQ(watcher.seenButton, button) << buttons;
    EXPECT_EQ(watcher.barPointerAtThatTime, nullptr) << buttons;
    // "Presets" has 7 letters, readable only while the caption still exists.
    EXPECT_EQ(watcher.caption, 7) << buttons; // still whole
    EXPECT_EQ(bar.presetsButton, nullptr);
    EXPECT_EQ(bar.buttons.Count(), 0);
    EXPECT_EQ(bar.buttons.Capacity(), 0);
  }
}

} // namespace
