// ZValueEditor.h
//
// The type-in window of value controls: a small popup window named "ValueByText" (or
// "EditDialog" for a range's maximum) holding a prompt and the value's text, whose result
// event carries the confirmed text. It is answered through the dialog handler (the GUI's
// edit dialog, or a scripted handler in tests); a refusal (Cancel) applies nothing.
//
//   auto* editor = new ZValueEditor(control, "ValueByText", "Gain : Enter new value", "0.50");
//   editor->resultEvent.Subscribe(&receiver, &Receiver::OnTyped);
//   editor->Show();
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/gui/controls/ZEditorWindow.h"

class ZValueEditor;

// The payload of the result event: the editor, whose text holds the confirmed input.
struct ZValueEditorResult {
  ZEventQueue* queue;
  ZValueEditor* editor;
  intptr_t unused;
};

class ZValueEditor : public ZEditorWindow {
public:
  ZValueEditor(ZControl* owner, const ZString& id, const ZString& prompt, const ZString& text);
  ~ZValueEditor() override;

  // Asks for the text; a confirmation (result 1) fires the result event at once with it.
  void Show();

  ZString prompt;
  ZString text;
  ZEventT<ZValueEditorResult> resultEvent;
};
