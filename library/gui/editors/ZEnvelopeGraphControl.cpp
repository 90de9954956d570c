/*
 * Shows an envelope owned by the caller in a larger graph and edits it in place. The constructor
 * copies the points and ranges under the shared lock before the graph can change them, then
 * subscribes to changes, builds the editor and attaches the presets. Each posted change repaints
 * the editor and is passed on to the window's subscribers. Cancel writes the copy back, while the
 * destructor undoes the links before the members they point to are gone.
 */
#include "library/gui/editors/ZEnvelopeGraphControl.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/editors/ZEnvelopeEditor.h"

ZEnvelopeGraphControl::ZEnvelopeGraphControl(ZControl* parent, const ZString& id, const ZString& caption,
                                             ZPointArray& envelope)
    : ZEnvelopeToolWindow(parent, id, caption), envelope_(envelope) {
  SetFlag(kFlagSaveSubControlState, false);
  SetPercentScale(xScale, envelope.MinX, envelope.MaxX);
  SetPercentScale(yScale, envelope.MinY, envelope.MaxY);
  graph.SetEnvelope(&envelope, false);
  {
    ZScopedLock hold(envelope.Lock, true, false);
    backup.Assign(envelope);
  }
  envelope.PointsChanged.Subscribe(this, &ZEnvelopeGraphControl::OnPointsChanged);

  editor = new ZGraphEditor(this, ZString("EnvelopeEditorGraph"));
  editor->SetHelp(ZString("<name>Graph editor</name> lets you edit the envelope graph."));
  editor->AddGraph(graph, true);
  editor->AddGraph(marker);
  editor->minClientSize = ZPoint(400, 400);
  editor->XScale = &xScale;
  editor->YScale = &yScale;
  SetClientControl(editor);

  cancelButton = AddOkCancelButtons(0, &okButton, nullptr, nullptr);
  if (cancelButton) cancelButton->clickEvent.Subscribe(this, &ZEnvelopeGraphControl::OnCancel);

  ZEnvelopePresetBar bar;
  presets_ = ZEnvelopePresetHost::AttachTo(*this, graph, bar, {});
}

ZEnvelopeGraphControl::~ZEnvelopeGraphControl() {
  presets_.reset();
  envelope_.PointsChanged.RemoveSubscriber(this);
  // A parent's DestroyChildren deletes the graph editor first (it lets go of its items).
  if (ZGraphEditor* shown = graph.GetGraph()) shown->RemoveGraph(graph);
  if (ZGraphEditor* shown = marker.GetGraph()) shown->RemoveGraph(marker);
  // The editor points at the graph, marker and scales, which are members and end before the base
  // class destructor runs, so the children have to go here.
  DestroyChildren(0);
}

void ZEnvelopeGraphControl::Cancel() {
  {
    ZScopedLock hold(envelope_.Lock, true, true);
    envelope_.Assign(backup);
    envelope_.Refresh();
  }
  // Steps the stamp without posting: a post would return through OnPointsChanged and tell the
  // subscribers a second time.
  envelope_.StepStamp();
  if (editor) {
    // The restored ranges may differ from the edited ones, so the mapping is recomputed before
    // painting.
    graph.UpdateTransform(*editor);
    editor->Invalidate();
  }
  ExecuteOnChange();
}

void ZEnvelopeGraphControl::OnPointsChanged(const ZPointsChangedInfo&) {
  if (editor) editor->Invalidate();
  ExecuteOnChange();
}
