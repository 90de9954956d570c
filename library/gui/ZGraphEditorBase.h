// ZGraphEditorBase.h
//
// The control part under every graph editor: the reset event (fired with {0, editor, 0}
// when the editor's state is reset) and the documentation-export event (fired with the
// editor and the export context).
//
//   editor->resetEvent.Subscribe(this, &Owner::OnReset);
//
// GUI thread only.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZDocumentationContext;
class ZGraphEditorBase;

struct ZGraphDocumentationInfo {
  ZGraphEditorBase* editor;
  ZDocumentationContext* context;
};

class ZGraphEditorBase : public ZControl {
public:
  ZGraphEditorBase(ZControl* parent, const ZString& id) : ZControl(parent, id) {}
  ~ZGraphEditorBase() override;

  // ZControl::ResetState, then the reset event.
  void ResetState() override;
  // Fires the documentation-export event.
  void ExportDocumentation(ZDocumentationContext& context) override;

  ZEventT<ZControlEventInfo> resetEvent;
  ZEventT<ZGraphDocumentationInfo> documentationEvent;
};
