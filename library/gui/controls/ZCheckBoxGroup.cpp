/*
 * Keeps one member of a radio group checked by writing the members' state bytes directly.
 */
#include "library/gui/controls/ZCheckBoxGroup.h"

#include "library/gui/controls/ZCheckBox.h"

void ZCheckBoxGroup::Add(ZCheckBox* box) {
  if (!box) return;
  items.push_back(box);
  box->group = this;
  if (current) {
    *box->state = 0;
    box->changed = 1;
  } else if (*box->state != 0) {
    current = box;
  }
}

// Writes the bytes itself instead of calling the box's storing method, which would call back into
// this one. Members already at the wanted value are neither marked nor repainted.
void ZCheckBoxGroup::Update(ZCheckBox* box) {
  for (ZCheckBox* member : items) {
    uint8_t wanted = member == box ? 1 : 0;
    if (*member->state == wanted) continue;
    *member->state = wanted;
    member->changed = 1;
    member->Invalidate();
  }
  current = box;
}
