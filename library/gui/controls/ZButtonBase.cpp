/*
 * Fires the reset event after the base reset, so subscribers find the state reset.
 */
#include "library/gui/controls/ZButtonBase.h"

void ZButtonBase::ResetState() {
  ZTextControl::ResetState();
  resetEvent.ExecuteImmediately({nullptr, this, 0});
}

void ZButtonBase::ExtensionHook(intptr_t argument) {
  argumentEvent.ExecuteImmediately({nullptr, this, 0, int32_t(argument)});
}
