/*
 * Builds and refreshes the row of widgets on a control's caption and turns clicks on them into
 * actions on that control. Attach makes the record and panel when needed, then Update copies the
 * style's measures, drops the old row layout and refills a new one: check box, text area,
 * sub-control buttons, standard buttons. The buttons outlive the layouts, so MakeButton, shared by
 * both button passes, reuses what its slot holds and adds it to the new row. Clicks return through
 * changeEvent to OnButtonChanged, which picks the action. Detach cuts the sub-controls' links
 * before it deletes the panel.
 */
#include "library/gui/styles/ZCaptionBar.h"

#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/styles/ZAttachmentHolder.h"
#include "library/gui/styles/ZCaptionButton.h"
#include "library/gui/styles/ZCaptionPanel.h"
#include "library/gui/styles/ZCaptionTextArea.h"
#include "library/gui/styles/ZStyleCaption.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/ui/ZContent.h"

#include <algorithm>
#include <vector>

namespace {

// Null while there is no ZWindows, so callers test the result before they use it.
ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

bool IsMaximized(ZControl* c) {
  ZWindowSystem* s = Service();
  return s && s->IsMaximized(c);
}

// Not collapsed and resizable both ways.
bool CanMaximizeNow(ZControl* c) { return !c->IsCollapsed() && c->IsResizable(true); }

bool AnyLinkedWindowMinimized(ZControl* c) {
  ZWindowSystem* s = Service();
  if (!s) return false;
  // The walk starts with the control itself, so one minimized window anywhere up the owner chain
  // is enough.
  for (ZControl* w = c; w; w = w->owner)
    if (s->IsMinimized(w)) return true;
  return false;
}


// Two contents that show the same: one content, or the same icon, or the same text.
bool SameContent(const ZContentRef& a, const ZContentRef& b) {
  const ZContent* x = a.Get();
  const ZContent* y = b.Get();
  // Also covers two null contents; past the next line both exist and have equal flags, so testing
  // one for an image is enough.
  if (x == y) return true;
  if (!x || !y || x->Flags != y->Flags) return false;
  if (x->Flags & ZContent::kHasImage)
    if (x->ImageKind != y->ImageKind || x->ImageIndex != y->ImageIndex) return false;
  // The text must match even when both show the same icon, so a new text beside an old icon still
  // counts as a change.
  return a.GetText() == b.GetText();
}


} // namespace

ZCaptionBar::ZCaptionBar(ZControl* control) : control(control) {}

ZCaptionBar::~ZCaptionBar() {
  // The panel and the standard buttons are not deleted here; they only lose their pointer to a bar
  // that is going.
  if (captionPanel) captionPanel->bar = nullptr;
  for (ZCaptionButton* b : standard)
    if (b) b->bar = nullptr;
}

ZCaptionBar* ZCaptionBar::Find(const ZControl* control) {
  return dynamic_cast<ZCaptionBar*>(ZCaptionPanelRecord::Find(control));
}

void ZCaptionBar::Attach(ZTexturedStyle& style, ZControl* control) {
  if (!control) return;
  // 1, 2.
  const ZStyleCaption* caption = style.GetCaptionRecord(control->controlType, control->captionType);
  // A record of another class also blocks a new bar; Find then gives null and Attach stops. With
  // no caption in the style, a bar made earlier still goes on to Update, which hides it.
  if (caption && !ZCaptionPanelRecord::Find(control))
    control->attachedData.Insert(kTag, ZTaggedDataTable<16>::kOwned, static_cast<ZTaggedObject*>(new ZCaptionBar(control)));
  ZCaptionBar* bar = Find(control);
  if (!bar) return;
  // A bar whose panel went with the control's children gets a new one.
  if (caption && !bar->captionPanel) {
    bar->captionPanel = new ZCaptionPanel(control, caption);
    bar->captionPanel->bar = bar;
    bar->panel = bar->captionPanel;
    bar->captionPanel->mouseEvents[ZControl::kLeftDoubleClick].SubscribeOnce(bar, &ZCaptionBar::OnDoubleClick);
  }
  // 3.
  bar->Update(style);
}

void ZCaptionBar::Detach(ZControl* control) {
  if (!control || !ZCaptionPanelRecord::Find(control)) return;
  for (int32_t i = control->subControls.Count() - 1; i >= 0; --i) {
    if (ZSubControl* f = control->subControls[i]) {
      f->attachedData.Remove(kSubControlTag);
      f->shownBy = nullptr;
    }
  }
  // The panel must go while the record is still in the table, because removing the tag drops the
  // bar and with it the pointer to the panel.
  if (ZCaptionBar* bar = Find(control))
    if (ZCaptionPanel* p = bar->captionPanel) delete p;
  control->attachedData.Remove(kTag);
}

ZControl* ZCaptionBar::FindButton(ZSubControl* item) {
  if (!item) return nullptr;
  auto* holder = static_cast<ZAttachmentHolder*>(item->attachedData.Find(kSubControlTag));
  // Null before the first Update that covers the sub-control, and again after Detach.
  return holder ? holder->object : nullptr;
}

void ZCaptionBar::Update(ZTexturedStyle& style) {
  ZCaptionPanel* p = captionPanel;
  if (!p) return;
  // 1.
  const ZStyleCaption* caption = style.GetCaptionRecord(control->controlType, control->captionType);
  if (control->captionType == 0 || !caption) {
    // Hidden but kept, so a control that gets its caption type back shows the same panel and
    // buttons again.
    p->SetVisible(false);
    return;
  }
  // 2.
  p->caption = caption;
  p->pos = ZPoint(caption->contentLeftBorder, caption->contentTopBorder);
  // A control 300 wide with side borders 6 and 4 gives 290; an image height of 24 with borders 2
  // and 2 gives 20. The clamp keeps a control narrower than its borders at 0.
  p->size = ZPoint(std::max(0, control->GetWidth() - caption->contentLeftBorder - caption->contentRightBorder),
                   std::max(0, caption->imageHeight - caption->contentTopBorder - caption->contentBottomBorder));
  p->colorize = control->colorize;
  // 3.
  p->DeleteLayouts();
  // Has to exist before the button passes, since MakeButton takes the panel's first layout as the
  // row to fill.
  auto* row = new ZLinearLayout(p, ZLinearLayout::kRow);
  UpdateCheckBox(row);
  row->Add(p->textArea);
  buttonCount = 0;
  // 4, 5.
  UpdateSubControlButtons(style);
  UpdateStandardButtons(style);
  // 6.
  p->SetVisible(true);
}

void ZCaptionBar::UpdateCheckBox(ZLinearLayout* row) {
  auto* owner = dynamic_cast<ZCheckBox*>(control);
  if (!owner) return;
  if (!checkBox) {
    checkBox = new ZCheckBox(captionPanel, ZString("CaptionCheckBox"), ZContentRef(), ZCheckBox::Binding::None());
    checkBox->SetFlag(kFlagTabStop, false);
    checkBox->layoutRatio = ZPoint(0, 0);
    checkBox->changeEvent.Subscribe(this, &ZCaptionBar::OnCheckBoxChanged);
    // The check box is new each time, but the owner stays when the panel is replaced, so its
    // subscription must not pile up.
    owner->changeEvent.SubscribeOnce(this, &ZCaptionBar::OnControlChanged);
    control->attachedData.Remove(ZCheckBox::kCaptionCheckBoxTag);
    control->attachedData.Insert(ZCheckBox::kCaptionCheckBoxTag, ZTaggedDataTable<16>::kPlain, checkBox);
    // Comes after the insert, because the sync has an effect only while the box is under the tag.
    owner->SyncCaptionCheckBox();
  }
  checkBox->ComputeMinimalSize();
  row->Add(checkBox);
}

void ZCaptionBar::DropCheckBox() {
  if (!checkBox) return;
  control->attachedData.Remove(ZCheckBox::kCaptionCheckBoxTag);
  checkBox = nullptr;
}

void ZCaptionBar::OnCheckBoxChanged(const ZControlEventInfo&) {
  auto* owner = dynamic_cast<ZCheckBox*>(control);
  if (!owner || !checkBox) return;
  const uint8_t on = checkBox->GetState() != 0 ? 1 : 0;
  // States compare as 0 or 1, which also ends the echo: the box goes to 1, the owner is set to 1
  // and reports its change, and OnControlChanged finds both equal and stops.
  if ((owner->GetState() != 0 ? 1 : 0) == on) return;
  owner->SetState(ZCheckBox::Binding::Value(on));
  owner->ExecuteOnChange();
}

void ZCaptionBar::OnControlChanged(const ZControlEventInfo&) {
  auto* owner = dynamic_cast<ZCheckBox*>(control);
  if (!owner || !checkBox) return;
  // An owner in state 2 counts as checked, so it already agrees with a caption box at 1.
  if ((owner->GetState() != 0 ? 1 : 0) == (checkBox->GetState() != 0 ? 1 : 0)) return;
  owner->SyncCaptionCheckBox();
}

void ZCaptionBar::UpdateSubControlButtons(ZStyle& style) {
  std::vector<ZSubControl*> items;
  for (ZSubControl* s : control->subControls) items.push_back(s);
  ZSubControl::SortByOrder(items.data(), int32_t(items.size()));
  // The sorted order is written back, so the control's own list changes too, not just the row.
  for (int32_t i = 0; i < int32_t(items.size()); ++i) control->subControls[i] = items[size_t(i)];
  bool afterGroupEnd = false;
  for (ZSubControl* s : items) {
    ZSubControl* f = s;
    if (!f) continue;
    // The first button never gets a spacer. If A ends a group and B follows, A sees a count of 0,
    // then B sees a count of 1 and the remembered group end, and is parted from A.
    const bool spacer = buttonCount > 0 && (f->separatorBefore || afterGroupEnd);
    afterGroupEnd = f->groupEnd;
    // 4.1.
    auto* holder = static_cast<ZAttachmentHolder*>(f->attachedData.Find(kSubControlTag));
    if (!holder) {
      holder = new ZAttachmentHolder;
      f->attachedData.Insert(kSubControlTag, ZTaggedDataTable<8>::kOwned, holder);
    }
    // 4.2.
    auto* b = static_cast<ZCaptionButton*>(holder->object);
    // Always asked for as visible, so that even a hidden sub-control has a button in the row; the
    // real visibility is set below. The call may replace b, which is why the holder is written
    // afterwards.
    MakeButton(b, true, style, f->caption, f->icon, ZCaptionButton::kForward,
               spacer, s);
    // 4.3.
    holder->object = b;
    b->holder = holder;
    b->item = f;
    f->shownBy = b;
    b->attachedData.Remove(kButtonItemTag);
    b->attachedData.Insert(kButtonItemTag, ZTaggedDataTable<16>::kPlain, s);
    b->helpText = f->help;
    b->SetVisible(f->ButtonVisible());
    b->SetFlag(kFlagEnabled, f->ButtonEnabled());
    // 4.4. A toggle is bound to the sub-control's state byte; flags B bit 4 gives it the
    // second content as its toggled look. The third content is always handed over.
    if (f->flagsA & ZSubControl::kToggle) {
      b->switching = true;
      b->switched = f->statePointer;
      b->switchedContent = (f->flagsB & ZSubControl::kToggledContent) ? f->secondContent : ZContentRef();
    }
    b->alternateContent = f->thirdContent;
    // Points into the sub-control itself, so it holds only as long as the sub-control does.
    b->alternate = &f->secondState;
  }
}

void ZCaptionBar::UpdateStandardButtons(ZStyle& style) {
  const bool top = control->IsWindow();
  const uint8_t flags = control->captionButtons;
  // Bits of the flags: 1 close, 2 maximize, 4 minimize. With 0x1e bit 1 is clear, so close is
  // hidden while the other two may show. Collapse depends on neither the flags nor being a window.
  const bool visible[kSlots] = {
      false,
      control->UsesCollapseButton(),
      (flags & 4) && top && !AnyLinkedWindowMinimized(control),
      top && (flags & 2) && CanMaximizeNow(control),
      (flags & 1) && top,
  };
  static const char* const names[kSlots] = {"Help", "Collapse", "Minimize", "Maximize", "Close"};
  static const int32_t actions[kSlots] = {ZCaptionButton::kNoAction, ZCaptionButton::kCollapse,
                                          ZCaptionButton::kMinimize, ZCaptionButton::kMaximize,
                                          ZCaptionButton::kClose};
  // Slot order is row order, which puts close at the right end. The tables above and kIcons are
  // indexed by slot and must keep the same order.
  for (int32_t i = 0; i < kSlots; ++i) {
    MakeButton(standard[i], visible[i], style, ZString(names[i]), CreateIconContent(kIcons[i], 0), actions[i], false,
               nullptr);
    if (standard[i]) standard[i]->slot = i;
  }
  if (ZCaptionButton* m = standard[kMaximize]) {
    m->ownSwitched = IsMaximized(control) ? 1 : 0;
    if (m->switchedContent.IsNull()) m->switchedContent = CreateIconContent(kRestoreIcon, 0);
  }
}

// Returns the slot's button, which is null when it was never visible. A hidden button keeps its
// slot but is neither added to the new row nor counted.
ZCaptionButton* ZCaptionBar::MakeButton(ZCaptionButton*& slot, bool visible, ZStyle&, const ZString& id,
                                        const ZContentRef& content, int32_t action, bool separatorBefore,
                                        ZSubControl* item) {
  // 1.
  if (!visible) {
    if (slot) slot->SetVisible(false);
    return slot;
  }
  ZCaptionPanel* p = captionPanel;
  // 2.
  if (slot) {
    if (!SameContent(slot->GetContent(), content)) slot->SetContent(content);
    slot->SetVisible(true);
  } else {
    // 3.
    auto* b = new ZCaptionButton(p, id, content);
    if (item) {
      if (item->plainButton) b->controlType = 1;
      if (item->flagsA & ZSubControl::kToggle) b->switching = true;
    }
    b->changeEvent.SubscribeOnce(this, &ZCaptionBar::OnButtonChanged);
    slot = b;
  }
  slot->action = ZCaptionButton::Action(action);
  slot->bar = this;
  slot->rowHeight = p->size.y;
  slot->ComputeMinimalSize();
  // 5. The spacer goes in front of its button, parting it from the one before.
  ZLayout* row = p->layouts.IsEmpty() ? nullptr : p->layouts[0];
  if (separatorBefore) {
    // Made once and kept with its button; later updates only show or hide it, so repeated layouts
    // add no further spacers.
    if (!slot->spacer) {
      auto* spacer = new ZControl(p, ZString("Spacer"));
      spacer->controlType = 0;
      spacer->layoutRatio = ZPoint(0, 0);
      spacer->SetFlag(kFlagFixedSize, true);
      spacer->minSize = spacer->size = ZPoint(kSpacerWidth, 0);
      slot->SetSpacer(spacer);
    }
    slot->spacer->SetVisible(true);
    if (row) row->Add(slot->spacer);
  } else if (slot->spacer) {
    slot->spacer->SetVisible(false);
  }
  // 4.
  if (row) row->Add(slot);
  slot->colorize = p->colorize;
  // Counts the buttons placed in this pass; the sub-control pass reads it to tell whether a button
  // stands in front.
  ++buttonCount;
  return slot;
}

void ZCaptionBar::OnButtonChanged(const ZControlEventInfo& info) {
  auto* b = dynamic_cast<ZCaptionButton*>(info.control);
  if (!b || b->bar != this) return;
  // Ctrl+Shift on a standard button of a window's caption: its picture (with Alt, its
  // structure) instead of the button's action, so the window stays as it is pictured.
  if (b->action != ZCaptionButton::kForward && control->HasNativeWindow()) {
    ZWindowSystem* s = Service();
    const uint8_t keys = s ? s->GetMouseKeyState() : 0;
    // Both bits are needed: 0x50 takes the picture, 0x10 alone runs the button's normal action.
    // Without a window system the keys read as 0.
    if ((keys & 0x10) && (keys & 0x40)) {
      control->CaptionDiagnostics();
      return;
    }
  }
  switch (b->action) {
  case ZCaptionButton::kForward: {
    auto* item = static_cast<ZSubControl*>(b->attachedData.Find(kButtonItemTag));
    if (!item) return;
    // A toggle passes its state byte as it stands when the event runs, other buttons pass 0.
    item->ButtonClicked(b, b->switched ? *b->switched : 0);
    return;
  }
  case ZCaptionButton::kCollapse: control->ToggleCollapsed(); return;
  case ZCaptionButton::kMinimize: control->MinimizeWithOwners(); return;
  case ZCaptionButton::kMaximize: control->ToggleMaximize(); return;
  case ZCaptionButton::kClose: control->CloseFromCaption(); return;
  default: return;
  }
}

void ZCaptionBar::OnDoubleClick(const ZControlMouseInfo&) {
  const bool ctrl = captionPanel && (captionPanel->clickKeyState & KeyStateCtrl);
  CaptionDoubleClick(control, ctrl);
}

void ZCaptionBar::CaptionDoubleClick(ZControl* control, bool ctrl) {
  if (!control) return;
  // 1.
  if (control->HasFlag(kFlagCollapsable)) {
    // Tested first, so a collapsable window collapses or expands and is never maximized from here.
    control->SetCollapsed(control->IsCollapsed() ? 0 : 1, nullptr, true);
    return;
  }
  if (!control->IsWindow()) return;
  ZWindowSystem* s = Service();
  // 2.
  if ((control->captionButtons & 2) && CanMaximizeNow(control) && !ctrl) {
    if (!s) return;
    if (s->IsMaximized(control))
      s->Restore(control);
    else
      s->Maximize(control);
    return;
  }
  // 3.
  if (s && s->IsMaximized(control)) s->Restore(control);
  // Reached with Ctrl, or when the window can't be maximized now. With Ctrl a maximized window is
  // restored, and one that isn't maximized only has its minimal size updated and is refreshed.
  control->UpdateMinimalSize(false);
  control->Refresh();
}
