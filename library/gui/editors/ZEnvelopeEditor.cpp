/*
 * Shows one envelope in an embedded graph editor and passes its changes on. SetEnvelope is where
 * the shown envelope is switched: it moves the subscription, the graph item, the enabled state and
 * the scales together. After that, a change of the points arrives in OnPointsChanged, which
 * repaints and fires the control's own event. The envelope is not owned, only unsubscribed from.
 */
#include "library/gui/editors/ZEnvelopeEditor.h"

#include "library/gui/ZGraphEditor.h"
#include "library/modulation/ZPointArray.h"

#include <cmath>

void SetPercentScale(ZGraphScale& scale, double minimum, double maximum) {
  auto percent = [](double v) {
    const double p = std::round(v * 100.0);
    // Converting a double outside the range of int32_t is undefined, so infinite, NaN or huge
    // limits become 0.
    return std::isfinite(p) && std::abs(p) < 1e9 ? int32_t(p) : 0;
  };
  scale.SetPercentTicks(percent(minimum), percent(maximum), 20);
}

ZEnvelopeEditor::ZEnvelopeEditor(ZControl* parent, const ZString& id, ZPointArray* envelope, const ZString& caption,
                                 int32_t size, const ZEnvelopePresetBar& bar)
    : ZControl(parent, id) {
  controlType = 5;
  if (!caption.IsEmpty()) SetCaption(caption, 2);
  editor = new ZGraphEditor(this, ZString("EnvelopeEditorGraph"));
  editor->controlType = 1;
  if (size > 0) editor->minClientSize = ZPoint(size, size);
  editor->XScale = &xScale;
  editor->YScale = &yScale;
  SetClientControl(editor);
  // The state without an envelope is set up by hand, because SetEnvelope(nullptr) returns at once
  // while envelope_ is still null.
  graph.SetEnvelope(nullptr, false);
  SetEnabled(false);
  UpdateScales();
  SetEnvelope(envelope);
  editor->AddGraph(graph, true);
  presets_ = ZEnvelopePresetHost::AttachTo(*this, graph, bar, {});
}

ZEnvelopeEditor::~ZEnvelopeEditor() {
  // Released first, while the control and the graph it was attached to still exist.
  presets_.reset();
  // The envelope may outlive this control and must not call it afterwards.
  if (envelope_) envelope_->PointsChanged.RemoveSubscriber(this);
  // A parent's DestroyChildren deletes the graph editor first (it lets go of the item).
  if (ZGraphEditor* shown = graph.GetGraph()) shown->RemoveGraph(graph);
}

void ZEnvelopeEditor::SetEnvelope(ZPointArray* envelope) {
  if (envelope == envelope_) return;
  // Must run before envelope_ is overwritten, or the old envelope would keep notifying this
  // control.
  if (envelope_) envelope_->PointsChanged.RemoveSubscriber(this);
  envelope_ = envelope;
  graph.SetEnvelope(envelope, false);
  SetEnabled(envelope != nullptr);
  if (envelope) envelope->PointsChanged.Subscribe(this, &ZEnvelopeEditor::OnPointsChanged);
  UpdateScales();
  if (editor) {
    graph.UpdateTransform(*editor);
    editor->Invalidate();
  }
}

void ZEnvelopeEditor::UpdateScales() {
  if (envelope_) {
    SetPercentScale(xScale, envelope_->MinX, envelope_->MaxX);
    SetPercentScale(yScale, envelope_->MinY, envelope_->MaxY);
  } else {
    SetPercentScale(xScale, 0.0, 1.0);
    SetPercentScale(yScale, 0.0, 1.0);
  }
}

void ZEnvelopeEditor::OnPointsChanged(const ZPointsChangedInfo&) {
  if (editor) editor->Invalidate();
  ExecuteOnChange();
}
