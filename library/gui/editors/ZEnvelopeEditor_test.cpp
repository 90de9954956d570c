// The envelope editor control, the envelope editor window and the envelope presets.
#include "library/gui/editors/ZEnvelopeEditor.h"

#include "library/core/string/ZException.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/editors/ZEnvelopeGraphControl.h"
#include "library/gui/editors/ZEnvelopeGraphPresets.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Adds two readers of scale labels to the menu fixture, so that tests can compare the ends of an
// axis as plain text. Both need a scale with at least one tick, because front() and back() of an
// empty list are undefined.
class ZEnvelopeEditorTest : public ZEnvelopeMenuTest {
protected:
  static std::string First(const ZGraphScale& s) { return Utf8Of(s.Ticks.front().Label.GetText()); }
  static std::string Last(const ZGraphScale& s) { return Utf8Of(s.Ticks.back().Label.GetText()); }
};

// With no envelope to take ranges from, the scales fall back to 0 to 1, which the percent labels
// show as 0% and 100%.
TEST_F(ZEnvelopeEditorTest, WithoutAnEnvelopeTheEditorIsDisabledOnZeroToHundred) {
  auto* control = new ZEnvelopeEditor(window.get(), ZString("Envelope"), nullptr, ZString(), 0, {});
  EXPECT_FALSE(control->IsReallyEnabled());
  EXPECT_EQ(control->graph.GetEnvelope(), nullptr);
  ASSERT_FALSE(control->xScale.Ticks.empty());
  EXPECT_EQ(First(control->xScale), "0%");
  EXPECT_EQ(Last(control->yScale), "100%");
  EXPECT_EQ(control->editor->id, ZString("EnvelopeEditorGraph"));
}

TEST_F(ZEnvelopeEditorTest, TheSameEnvelopeTwiceChangesNothingAndNullDetaches) {
  ZPointArray envelope;
  envelope.MaxX = 2.0;
  envelope.SetLine(0.0, 1.0);
  auto* control = new ZEnvelopeEditor(window.get(), ZString("Envelope"), &envelope, ZString("Shape"), 120, {});
  EXPECT_TRUE(control->IsReallyEnabled());
  EXPECT_EQ(control->graph.GetEnvelope(), &envelope);
  // The scale shows the range as a percentage: MaxX 2.0 becomes 200%.
  EXPECT_EQ(Last(control->xScale), "200%");
  EXPECT_EQ(control->editor->minClientSize, ZPoint(120, 120));
  EXPECT_EQ(envelope.PointsChanged.SubscriberCount(), 1);
  control->SetEnvelope(&envelope);
  // Attaching the envelope already shown must not subscribe again, or one change would reach the
  // control twice.
  EXPECT_EQ(envelope.PointsChanged.SubscriberCount(), 1);

  // A change of the envelope becomes the control's change.
  struct Count : ZEventReceiver {
    void On(const ZControlEventInfo&) { ++n; }
    int n = 0;
  } count;
  control->changeEvent.Subscribe(&count, &Count::On);
  // NotifyChanged posts index -1 through the envelope's PointsChanged, which the control passes on
  // as its own changeEvent.
  control->graph.NotifyChanged();
  EXPECT_EQ(count.n, 1);

  control->SetEnvelope(nullptr);
  EXPECT_FALSE(control->IsReallyEnabled());
  EXPECT_EQ(control->graph.GetEnvelope(), nullptr);
  // A detached control must leave no subscription behind, since the envelope belongs to the caller
  // and would go on calling a receiver that may be gone.
  EXPECT_EQ(envelope.PointsChanged.SubscriberCount(), 0);
  EXPECT_EQ(Last(control->xScale), "100%");
  // Deleted while count is still in scope, since count is subscribed to the control's event.
  delete control;
}

TEST_F(ZEnvelopeEditorTest, CancelRestoresTheOpeningPointsAndRangesAndTellsOnce) {
  ZPointArray envelope;
  envelope.MaxY = 2.0;
  envelope.SetLine(0.25, 1.5);
  envelope.Insert(new ZShapePoint(0.4, 0.7, 0.3));
  envelope.Refresh();
  ZEnvelopeGraphControl dialog(window.get(), ZString("EnvelopeWindow"), ZString("Envelope"), envelope);
  EXPECT_EQ(dialog.editor->minClientSize, ZPoint(400, 400));
  EXPECT_EQ(dialog.marker.opacity, 0.5f);
  // Several edits, ranges included.
  envelope[1].X = 0.9;
  envelope.Append(new ZShapePoint(0.95, 0.1, 0.0));
  envelope.MaxX = 3.0;
  envelope.MinY = -1.0;
  dialog.graph.NotifyChanged();
  struct Count : ZEventReceiver {
    void On(const ZControlEventInfo&) { ++n; }
    int n = 0;
  } count;
  // Subscribed after the edits, so the count covers Cancel alone.
  dialog.changeEvent.Subscribe(&count, &Count::On);
  dialog.Cancel();
  // Cancel steps the stamp itself and does not post PointsChanged; posting would run
  // OnPointsChanged as well and make the count 2.
  EXPECT_EQ(count.n, 1);
  ASSERT_EQ(envelope.Count(), 3);
  // Exact comparison holds because the values are copied back from the backup, not computed.
  EXPECT_EQ(envelope[1].X, 0.4);
  EXPECT_EQ(envelope[1].Y, 0.7);
  EXPECT_EQ(envelope[1].Curvature, 0.3);
  EXPECT_EQ(envelope[2].Y, 1.5);
  EXPECT_EQ(envelope.MaxX, 1.0);
  EXPECT_EQ(envelope.MinY, 0.0);
  // MaxY was 2.0 before the window opened, so Cancel brings back 2.0 and not the default 1.0.
  EXPECT_EQ(envelope.MaxY, 2.0);
}

TEST_F(ZEnvelopeEditorTest, APresetCarriesTheRangesWhichLoadingDoesNotApply) {
  graph.Points.MaxX = 2.0;
  graph.Points.SetLine(0.0, 1.0);
  graph.Points.Insert(new ZShapePoint(1.5, 0.25, 0.0));
  ZXMLNode preset(ZString("Preset"));
  ASSERT_TRUE(graph.SavePreset(preset, 0, nullptr, true, ZString()));
  ASSERT_TRUE(preset.HasAttribute(ZHashedString("maxx")));
  // Reads the attribute that the HasAttribute call just before it found, so the two calls belong
  // together.
  EXPECT_EQ(preset.GetCachedAttribute().GetDouble(), 2.0);
  ASSERT_TRUE(preset.HasAttribute(ZHashedString("miny")));

  ZEnvelopeGraph other;
  other.Points.MaxX = 4.0;
  other.Points.MaxY = 3.0;
  struct Count : ZEventReceiver {
    void On(const ZPointsChangedInfo&) { ++n; }
    int n = 0;
  } count;
  other.Points.PointsChanged.Subscribe(&count, &Count::On);
  ASSERT_TRUE(other.LoadPreset(preset, nullptr));
  EXPECT_EQ(other.Points.MaxX, 4.0);
  EXPECT_EQ(other.Points.MaxY, 3.0);
  ASSERT_EQ(other.Points.Count(), 3);
  // X stays 1.5 in a graph whose MaxX is 4.0: the points are loaded as stored and not rescaled
  // from the old range of 2.0.
  EXPECT_EQ(other.Points[1].X, 1.5);
  // One notification covers the whole load, although three points arrived.
  EXPECT_EQ(count.n, 1);
}

TEST_F(ZEnvelopeEditorTest, ThePresetPictureHasAFaintFrameAndTheCurveOnePixelInside) {
  graph.Points.SetLine(0.0, 1.0);
  ZXMLNode preset(ZString("Preset"));
  ASSERT_TRUE(graph.SavePreset(preset, 0, nullptr, true, ZString()));
  ZBitmap picture;
  ZEnvelopePresetPicture::Render(preset, graph.Points, picture, 48, 48, ZColor(10, 20, 30, 255),
                                 ZColor(255, 255, 255, 255));
  ASSERT_EQ(picture.Width, 48);
  // (255 * 32 + 32) / 256 = 8192 / 256, so the frame's alpha is 32.
  const uint8_t faint = uint8_t((255 * 32 + 32) / 256);
  for (int32_t i = 0; i < 48; ++i) {
    // The four corners come up twice in this loop; a frame blended twice there would exceed 32.
    for (ZPoint p : {ZPoint(i, 0), ZPoint(i, 47), ZPoint(0, i), ZPoint(47, i)}) {
      const ZColor c = ZColor::FromValue(*picture.PixelAt(p.x, p.y));
      ASSERT_EQ(c.alpha, faint) << p.x << "," << p.y;
      // Red is still 10 at alpha 32, so the pixels hold colour that is not multiplied by alpha.
      ASSERT_EQ(c.red, 10);
    }
  }
  // The rising line: bright pixels near the diagonal, none on the frame's inner ring's
  // far corners, transparent elsewhere inside.
  auto alpha = [&](int32_t x, int32_t y) { return ZColor::FromValue(*picture.PixelAt(x, y)).alpha; };
  EXPECT_GT(alpha(1, 46), 100);   // the curve starts one pixel inside the bottom left
  // Half-way: sample 23 of 46 at y = 46 x (1 - 0.5).
  EXPECT_GT(std::max({alpha(24, 22), alpha(24, 23), alpha(24, 24)}), 100);
  EXPECT_EQ(alpha(40, 10), 0);    // above the line
  EXPECT_EQ(alpha(10, 40), 0);    // below the line
}

TEST_F(ZEnvelopeEditorTest, ADamagedPresetIsRefusedWithTheEnvelopeKept) {
  graph.Points.SetLine(0.2, 0.6);
  ZXMLNode preset(ZString("Preset"));
  // Running up to and including kMaxStoredPoints gives one point more than the limit.
  for (int32_t i = 0; i <= ZPointArray::kMaxStoredPoints; ++i) preset.AppendChild(ZXMLNode::NewPooled(ZString("Point")));
  EXPECT_THROW(graph.LoadPreset(preset, nullptr), ZException);
  EXPECT_EQ(Ys(), (std::vector<double>{0.2, 0.6}));
  EXPECT_TRUE(changes.indexes.empty());
}

TEST_F(ZEnvelopeEditorTest, AParentDestroyingItsChildrenTakesTheEditorsGraphFirst) {
  // DestroyChildren deletes the innermost controls first: the editor's graph goes before
  // the editor, which must not reach it afterwards.
  ZPointArray points;
  auto* group = new ZControl(window.get(), ZString("Group"));
  auto* control = new ZEnvelopeEditor(group, ZString("Envelope"), &points, ZString(), 0, {});
  // Confirms the link that the destruction order puts at risk; without it the rest would prove
  // nothing.
  ASSERT_EQ(control->graph.GetGraph(), control->editor);
  group->DestroyChildren(0);
  EXPECT_EQ(group->GetChildCount(), 0);
  delete group;
}

} // namespace
