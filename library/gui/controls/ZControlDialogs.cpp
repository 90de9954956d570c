// Building dialogs in code: labels in front of fields, knobs for values and the standard
// button rows.
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZSideLayout.h"

namespace {

// Hands back the layout added last, or makes a two-column grid. The new grid enters the
// container's list by itself, so a second call finds it rather than making another.
ZLayout* LastOrGrid(ZControl* container) {
  if (container->layouts.Count() > 0) return container->layouts[container->layouts.Count() - 1];
  return new ZGridLayout(container, 2);
}

// A caption with an icon or image, or with a text, replaces the button's own.
void ApplyCaption(ZButton* button, const ZContentRef* caption) {
  // A null pointer and a null reference both mean that the button keeps its caption.
  if (!caption || caption->IsNull()) return;
  const ZContent* content = caption->Get();
  bool image = (content->Flags & 0x0e) != 0;
  // Text counts when its bit is set and the string is not empty, so a blank text without an image
  // leaves "Ok" as it is.
  bool text = (content->Flags & 0x01) != 0 && !caption->GetText().IsEmpty();
  if (image || text) button->ReplaceContent(*caption);
}

} // namespace

// Adds the label right before its field, so in a two-column grid the pair fills one row. A field
// with the id "Gain" gets the label id "GainLabel"; without a field the id is "Label" and one cell
// is taken.
ZLabel* ZControl::AddLabel(const ZString& text, ZControl* control) {
  ZLayout* layout = LastOrGrid(this);
  ZString labelId = control ? ZString(control->id) : ZString();
  labelId.Append(ZString("Label"));
  auto* label = new ZLabel(this, labelId, text);
  label->layoutRatio = ZPoint(0, 0);
  layout->Add(label);
  if (control) {
    control->layoutRatio.x = 100;
    control->attachedLabel = label;
    layout->Add(control);
  }
  return label;
}

// Makes the knob but puts it in no layout; placing it is left to the caller.
ZKnob* ZControl::CreateKnob(const ZString& text, const ZString& knobId, ZValueBase* value, uint8_t flag) {
  auto* knob = new ZKnob(this, knobId, value, false);
  knob->flag = flag;
  knob->SetLabel(ZContentRef(text, 24));
  return knob;
}

ZKnob* ZControl::AddKnobToLastLayout(const ZString& text, const ZString& knobId, ZValueBase* value, uint8_t flag) {
  ZKnob* knob = CreateKnob(text, knobId, value, flag);
  // Without a layout the knob is still returned, but unplaced; no grid is made here, unlike in
  // AddKnob.
  if (layouts.Count() > 0) layouts[layouts.Count() - 1]->Add(knob);
  return knob;
}

ZKnob* ZControl::AddKnob(const ZKnobDescription& description) {
  auto* knob = new ZKnob(this, description.id, description.value, false);
  knob->flag = description.flag;
  knob->SetLabel(description.label);
  ZLayout* layout = LastOrGrid(this);
  layout->Add(knob);
  // Two columns by one row, so a knob fills a whole row of the default grid.
  layout->SetSpan(knob, 2, 1);
  return knob;
}

ZButton* ZControl::AddDialogButton(const ZString& text, int32_t commandId, bool isDefault) {
  auto* button = new ZButton(this, text, ZContentRef(text, ZContentRef::kCenter | ZContentRef::kVCenter));
  button->modalValue = commandId;
  button->minClientSize.y = 24;
  if (isDefault) {
    button->optionFlags |= ZButton::kDefaultButton;
    button->fontIndex = 1;
    // CommonTail offers unhandled events to these fields before the window itself gets them.
    if (window) window->dialogFields.Append(button);
  }
  if (layouts.Count() > 0) layouts[layouts.Count() - 1]->Add(button);
  return button;
}

ZButton* ZControl::AddOkCancelButtons(int32_t defaultButton, ZButton** okButton, const ZContentRef* okCaption,
                                      const ZContentRef* cancelCaption) {
  // The row must exist before the buttons, because AddDialogButton puts them in the last layout.
  auto* row = new ZSideLayout(this, ZSideLayout::kBottom);
  ZButton* ok = AddDialogButton(ZString("Ok"), 1, defaultButton == 0);
  if (okButton) *okButton = ok;
  ApplyCaption(ok, okCaption);
  ZButton* cancel = AddDialogButton(ZString("Cancel"), 2, defaultButton == 1);
  ApplyCaption(cancel, cancelCaption);
  // The button row is laid out first; the rest of the dialog fills what remains.
  if (layouts.Count() > 1) {
    // The row is still last here, so [body, row] becomes [row, body].
    layouts.RemoveAt(layouts.Count() - 1);
    layouts.Insert(0, row);
  }
  return cancel;
}

ZButton* ZControl::AddCloseButton(const ZContentRef* closeCaption) {
  auto* row = new ZSideLayout(this, ZSideLayout::kBottom);
  // Shares the command value 1 with Ok and is the default button in all cases.
  ZButton* close = AddDialogButton(ZString("Close"), 1, true);
  ApplyCaption(close, closeCaption);
  if (layouts.Count() > 1) {
    layouts.RemoveAt(layouts.Count() - 1);
    layouts.Insert(0, row);
  }
  return close;
}
