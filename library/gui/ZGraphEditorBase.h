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

struct ZDocumentationExportContext;
class ZGraphEditorBase;

struct ZGraphDocumentationInfo {
  ZGraphEditorBase* editor;
  ZDocumentationExportContext* context;
};

class ZGraphEditorBase : public ZControl {
public:
  ZGraphEditorBase(ZControl* parent, const ZString& id) : ZControl(parent, id) {}
  ~ZGraphEditorBase() override;

  // ZControl::ResetState, then the reset event.
  void ResetState() override;
  // Fires the documentation-export event.
  virtual void ExportDocumentation(ZDocumentationExportContext& context);

  ZEventT<ZControlEventInfo> resetEvent;
  ZEventT<ZGraphDocumentationInfo> documentationEvent;
};
