// ZEnvelopeEditor.h
//
// A child control that edits an envelope in an embedded graph editor
// ("EnvelopeEditorGraph") with percent axis scales and a "zenvelope" preset bar. It
// follows the envelope it is given for its whole life: without one it is disabled and its
// scales run from 0 to 100; every change of the envelope repaints the graph and fires the
// control's own change event.
//
//   auto* editor = new ZEnvelopeEditor(panel, "Envelope", &generator.Envelope, "Envelope", 0, {});
//   editor->SetEnvelope(&other.Envelope);      // follow another one
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/editors/ZEnvelopePresetHost.h"

#include <memory>

class ZGraphEditor;
class ZPointArray;
struct ZPointsChangedInfo;

class ZEnvelopeEditor : public ZControl {
public:
  ZEnvelopeEditor(ZControl* parent, const ZString& id, ZPointArray* envelope, const ZString& caption, int32_t size,
                  const ZEnvelopePresetBar& bar);
  ~ZEnvelopeEditor() override;

  // Nothing when it is the envelope shown; otherwise the item follows the new one (null:
  // none), the control is enabled exactly with an envelope and the scales follow its ranges.
  void SetEnvelope(ZPointArray* envelope);
  ZPointArray* GetEnvelope() const { return envelope_; }

  ZEnvelopeGraph graph;
  ZGraphEditor* editor = nullptr;
  ZGraphScale xScale, yScale;

private:
  void OnPointsChanged(const ZPointsChangedInfo&);
  void UpdateScales();

  ZPointArray* envelope_ = nullptr;
  std::unique_ptr<ZEnvelopePresetAttachment> presets_;
};

// The percent ticks of a range: [100 x minimum] to [100 x maximum], major step 20.
void SetPercentScale(ZGraphScale& scale, double minimum, double maximum);
