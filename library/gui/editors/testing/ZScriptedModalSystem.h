// ZScriptedModalSystem.h
//
// Test support of modal windows: a headless window system whose windows count as native
// and whose modal loop runs the test's script once instead of waiting for input. The
// script presses a button, types a text or closes the box; the window's modal result is
// what that left (2, as a closed box, when the script ends nothing).
//
//   class MyTest : public ZScriptedModalTest {};
//   TEST_F(MyTest, Confirms) {
//     modal->script = [](ZControl* w) { FindButton(w, "Ok")->Click(ZPoint()); };
//     EXPECT_EQ(dialog.ShowModal(), 1);
//   }
#pragma once

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlFlags.h"
#include "library/gui/testing/ZGraphTestSupport.h"

#include <functional>

class ZScriptedModalSystem : public ZPointerWindowSystem {
public:
  void CreateWindow(ZControl* control, const ZString& title, bool taskbar, ZPoint position, ZPoint size,
                    bool embedded) override {
    ZPointerWindowSystem::CreateWindow(control, title, taskbar, position, size, embedded);
    if (control) control->SetFlag(kFlagNativeWindow, true);
  }
  void RunModalLoop(ZControl* control) override {
    ++loops;
    if (script) script(control);
    if (control->modalResult == 0) control->modalResult = 2;
  }
  std::function<void(ZControl*)> script;
  int32_t loops = 0;
};

// The control with the id among the descendants of `root`, or null.
inline ZControl* FindDescendant(ZControl* root, const char* id) {
  if (!root) return nullptr;
  for (int32_t i = 0; i < root->children.Count(); ++i) {
    ZControl* c = root->children[i];
    if (c->id == ZString(id)) return c;
    if (ZControl* inner = FindDescendant(c, id)) return inner;
  }
  return nullptr;
}

inline ZButton* FindButton(ZControl* root, const char* id) { return dynamic_cast<ZButton*>(FindDescendant(root, id)); }

// ZGraphTest's GUI with the scripted window system.
class ZScriptedModalTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    previousFactory_ = ZStyle::SetFactory(&ZControlTestStyle::Make);
    modal = new ZScriptedModalSystem;
    module->InitGUI(nullptr, nullptr, modal);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 700, 400);
    window->PretendNative();
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  ZScriptedModalSystem* modal = nullptr;
  std::unique_ptr<ZTestWindow> window;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};
