/*
 * Tests the custom shape window alone and through the editor's Edit button. The fixture owns a
 * parent window with a signal generator editor in it, and clicks are simulated by calling the
 * editor's handler. The tests follow the curve binding and time axis, the window's life over
 * repeated clicks, and the way a curve edit travels back to the generator's table.
 */
#include "library/gui/editors/ZCustomShapeEditor.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/editors/testing/ZSignalGeneratorEditorTesting.h"
#include "library/gui/testing/ZGraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts destroy events, which tells a destroyed window from one that is merely hidden.
struct Destroyed : ZEventReceiver {
  void On(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

class ZCustomShapeEditorTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    editor = new ZSignalGeneratorEditor(window.get(), ZString("Editor"), std::make_unique<ZTestSignalGeneratorHost>());
  }
  // Each call acts as one press of the Edit button, so its effect depends on whether a window is
  // open, hidden or absent.
  void Click() { editor->OnEditCustomShape({nullptr, editor, 0, 0, 0}); }
  ZSignalGeneratorEditor* editor = nullptr;
};

TEST_F(ZCustomShapeEditorTest, TheWindowEditsTheGeneratorsCurveOnABarsAndBeatsAxis) {
  ZCustomShapeEditor shape(editor, &editor->GetGenerator());
  EXPECT_EQ(Utf8Of(shape.id), "SignalGenerator_EnvelopeEditor");
  EXPECT_EQ(shape.GetEnvelopeGraph().GetEnvelope(), &editor->GetGenerator().Envelope);
  ZGraphEditor* graph = shape.GetGraphEditor();
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->XScale, &shape.GetBarBeatScale());
  std::vector<std::string> labels;
  for (const ZGraphScaleTick& t : graph->XScale->Ticks)
    if (!t.Label.GetText().IsEmpty()) labels.push_back(Utf8Of(t.Label.GetText()));
  // Four bars of four beats give 16 labelled ticks. Index 4 is therefore the start of bar 2, and
  // the last label is 4.4, as the range's end at 5 has none.
  ASSERT_EQ(labels.size(), 16u);
  EXPECT_EQ(labels.front(), "1");
  EXPECT_EQ(labels[1], "1.2");
  EXPECT_EQ(labels[4], "2");
  EXPECT_EQ(labels.back(), "4.4");
  ZString text;
  EXPECT_EQ(Utf8Of(graph->GetXValueText(text, 2.345)), "2.35");
  EXPECT_EQ(Utf8Of(graph->GetXValueText(text, 1.0)), "1.00");
  EXPECT_EQ(graph->RangeMinX, 1.0);
  EXPECT_EQ(graph->RangeMaxX, 5.0);
  EXPECT_NE(Utf8Of(shape.helpText).find("Signal generator custom shape editor"), std::string::npos);
}

TEST_F(ZCustomShapeEditorTest, TheEditButtonOpensThenDestroysAndAHiddenWindowIsReplaced) {
  Click();
  ZCustomShapeEditor* first = editor->GetCustomShapeEditor();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsReallyVisible());
  Destroyed gone;
  first->destroyEvent.Subscribe(&gone, &Destroyed::On);
  // The window is visible, so this click closes it by destroying it. From here on first must not
  // be used.
  Click();
  EXPECT_EQ(editor->GetCustomShapeEditor(), nullptr);
  EXPECT_EQ(gone.count, 1);

  Click();
  ZCustomShapeEditor* second = editor->GetCustomShapeEditor();
  ASSERT_NE(second, nullptr);
  Destroyed hidden;
  second->destroyEvent.Subscribe(&hidden, &Destroyed::On);
  second->HideWindow(); // the user closed it by other means
  // A hidden window still exists, so one click has to destroy it and open its replacement.
  Click();
  EXPECT_EQ(hidden.count, 1);
  ASSERT_NE(editor->GetCustomShapeEditor(), nullptr); // a fresh window at once
  EXPECT_TRUE(editor->GetCustomShapeEditor()->IsReallyVisible());
}

TEST_F(ZCustomShapeEditorTest, ACurveEditReachesTheEditorsApplyChange) {
  Click();
  ZChangeCounter changes(editor);
  ZSignalGenerator& g = editor->GetGenerator();
  // Gives the drawn curve full depth, so that a change to it can show in the wave.
  g.Settings.EnvelopeDepth = 1.0;
  const std::vector<float> before(g.Table(), g.Table() + 8192);
  g.Envelope.SetLine(1.0, 1.0);
  // The curve was changed directly and not through the graph, so the window has to be told. That
  // notice alone must lead to one change event and a new table.
  editor->GetCustomShapeEditor()->GetEnvelopeGraph().NotifyChanged();
  EXPECT_EQ(changes.changes, 1);
  EXPECT_NE(std::vector<float>(g.Table(), g.Table() + 8192), before);
}

} // namespace
