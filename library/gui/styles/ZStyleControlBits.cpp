/*
 * Keeps a control's style bits as a plain number in the pointer slot of its tagged table, so there
 * is no object to free, and stores zero as no entry.
 */
#include "library/gui/styles/ZStyleControlBits.h"

#include "library/gui/controls/ZControl.h"

#include <cstdint>

uint8_t ZStyleControlBits::Get(const ZControl* control) {
  if (!control) return 0;
  return uint8_t(reinterpret_cast<uintptr_t>(control->attachedData.Find(kTag)));
}

void ZStyleControlBits::Put(ZControl* control, uint8_t bits) {
  if (!control) return;
  control->attachedData.Remove(kTag);
  if (bits) control->attachedData.Insert(kTag, ZTaggedDataTable<16>::kPlain, reinterpret_cast<void*>(uintptr_t(bits)));
}

void ZStyleControlBits::Set(ZControl* control, uint8_t bit, bool on) {
  // Other bits survive: 0x05 with bit 0x04 switched off leaves 0x01.
  uint8_t bits = Get(control);
  Put(control, on ? uint8_t(bits | bit) : uint8_t(bits & ~bit));
}
