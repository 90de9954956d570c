/*
 * Deletes the held control with its holder; a null pointer needs nothing.
 */
#include "library/gui/styles/ZAttachmentHolder.h"

#include "library/gui/controls/ZControl.h"

ZAttachmentHolder::~ZAttachmentHolder() {
  if (ZControl* o = object) {
    object = nullptr;
    delete o;
  }
}
