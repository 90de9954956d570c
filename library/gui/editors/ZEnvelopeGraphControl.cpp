#include "library/gui/editors/ZEnvelopeGraphControl.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/editors/ZEnvelopeEditor.h"
#include "library/gui/window/ZWindowsModule.h"

namespace {

ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

} // namespace

ZEnvelopeGraphControl::ZEnvelopeGraphControl(ZControl* parent, const ZString& id, const ZString& caption,
                                             ZPointArray& envelope)
    : ZControl(RootOf(parent), id), envelope_(envelope) {
  ZControl* ownerWindow = parent && !parent->IsRootPlaceholder() ? parent : nullptr;
  CreateAsWindow(ownerWindow, caption, false, ZPoint(0, 0), ZPoint(1, 1), false);
  SetFlag(kFlagSaveSubControlState, false);
  SetCaption(caption, 2);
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
  if (editor) {
    editor->RemoveGraph(graph);
    editor->RemoveGraph(marker);
  }
  DestroyChildren(0);
}

void ZEnvelopeGraphControl::Cancel() {
  {
    ZScopedLock hold(envelope_.Lock, true, true);
    envelope_.Assign(backup);
    envelope_.Refresh();
  }
  envelope_.StepStamp();
  if (editor) {
    graph.UpdateTransform(*editor);
    editor->Invalidate();
  }
  ExecuteOnChange();
}

void ZEnvelopeGraphControl::OnPointsChanged(const ZPointsChangedInfo&) {
  if (editor) editor->Invalidate();
  ExecuteOnChange();
}
