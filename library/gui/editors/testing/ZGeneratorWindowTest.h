// ZGeneratorWindowTest.h
//
// The fixture of the signal generator editor's tool window tests: an editor over the test
// host's values in the headless test window, with the envelope tools' scripted dialogs
// (file choices, error texts) installed; the GUI queue is run dry at the end.
//
//   class MyWindowTest : public ZGeneratorWindowTest {};
//   TEST_F(MyWindowTest, Opens) { editor->OnOpenAdvancedSettings({...}); G().Normalize; }
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/gui/editors/testing/ZSignalGeneratorEditorTesting.h"

#include <memory>

class ZGeneratorWindowTest : public ZEnvelopeMenuTest {
protected:
  void SetUp() override {
    ZEnvelopeMenuTest::SetUp();
    editor = new ZSignalGeneratorEditor(window.get(), ZString("Editor"), std::make_unique<ZTestSignalGeneratorHost>());
  }
  void TearDown() override {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZEnvelopeMenuTest::TearDown();
  }
  ZSignalGenerator& G() { return editor->GetGenerator(); }

  ZSignalGeneratorEditor* editor = nullptr;
};
