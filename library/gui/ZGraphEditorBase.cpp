/*
 * Fires the reset and documentation events within the call itself, and cancels those still pending
 * on destruction.
 */
#include "library/gui/ZGraphEditorBase.h"

ZGraphEditorBase::~ZGraphEditorBase() {
  documentationEvent.CancelPending();
  resetEvent.CancelPending();
}

void ZGraphEditorBase::ResetState() {
  ZControl::ResetState();
  resetEvent.ExecuteImmediately({nullptr, this, 0});
}

void ZGraphEditorBase::ExportDocumentation(ZDocumentationContext& context) {
  documentationEvent.ExecuteImmediately({this, &context});
}
