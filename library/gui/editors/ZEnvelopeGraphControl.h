// ZEnvelopeGraphControl.h
//
// The envelope editor window: a larger graph ("EnvelopeEditorGraph") of an envelope with
// percent scales, a position marker, presets with clipboard buttons and "Ok"/"Cancel".
// "Cancel" brings back exactly the points and ranges the envelope had when the window
// opened and tells the window's subscribers once.
//
//   ZEnvelopeGraphControl window(owner, "CustomShape", "Custom shape", generator.Envelope);
//   window.ShowModal();
//
// GUI thread; the envelope's lock is taken exclusively while Cancel restores it.
#pragma once

#include "library/gui/editors/ZEnvelopeToolWindow.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/editors/ZEnvelopePresetHost.h"
#include "library/gui/editors/ZGraphPositionMarker.h"
#include "library/modulation/ZPointArray.h"

#include <memory>

class ZButton;
class ZGraphEditor;
struct ZClickEventInfo;
struct ZPointsChangedInfo;

class ZEnvelopeGraphControl : public ZEnvelopeToolWindow {
public:
  ZEnvelopeGraphControl(ZControl* parent, const ZString& id, const ZString& caption, ZPointArray& envelope);
  ~ZEnvelopeGraphControl() override;

  // The envelope as it was when the window opened (refreshed), one change notification.
  void Cancel();
  // The window's presets from the installed host (null without one).
  ZEnvelopePresetAttachment* GetPresetAttachment() const { return presets_.get(); }

  ZPointArray backup;
  ZGraphScale xScale, yScale;
  ZGraphPositionMarker marker;
  ZEnvelopeGraph graph;
  ZGraphEditor* editor = nullptr;
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;

private:
  void OnPointsChanged(const ZPointsChangedInfo&);
  void OnCancel(const ZClickEventInfo&) { Cancel(); }

  ZPointArray& envelope_;
  std::unique_ptr<ZEnvelopePresetAttachment> presets_;
};

// The name the signal-generator windows know the envelope editor window by (the
// constructor's order is this class's: parent, id, caption, envelope).
using ZEnvelopeEditorWindow = ZEnvelopeGraphControl;
