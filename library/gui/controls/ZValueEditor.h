// ZValueEditor.h
//
// The type-in window of value controls: a text edit dialog named "ValueByText" (or
// "EditDialog" for a range's maximum) captioned with the prompt and holding the value's
// text, with the value's own panel below the edit (ZValueBase::AddEditorPanel: a piano for
// frequencies, tempo sync for times). It runs through the dialog handler (the standard
// dialogs' modal loop, or a scripted handler in tests); Ok fires the result event with the
// edit's text, a refusal (Cancel) applies nothing.
//
//   auto* editor = new ZValueEditor(control, "ValueByText", "Gain : Enter new value", "0.50", &gain);
//   editor->resultEvent.Subscribe(&receiver, &Receiver::OnTyped);
//   editor->Show();
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/gui/editors/ZEditDialog.h"

class ZValueBase;
class ZValueEditor;

// The payload of the result event: the editor, whose text holds the confirmed input.
struct ZValueEditorResult {
  ZEventQueue* queue;
  ZValueEditor* editor;
  intptr_t unused;
};

class ZValueEditor : public ZEditDialog {
public:
  // `value` (may be null) adds its panel below the edit.
  ZValueEditor(ZControl* owner, const ZString& id, const ZString& prompt, const ZString& text,
               ZValueBase* value = nullptr);
  ~ZValueEditor() override;

  // Asks for the text; a confirmation (result 1) takes the edit's text into `text` and
  // fires the result event at once with it.
  void Show();

  ZString prompt;
  // The initial text, then the confirmed one.
  ZString text;
  ZEventT<ZValueEditorResult> resultEvent;
};
