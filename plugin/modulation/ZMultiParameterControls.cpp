// The multiparameter's side of its editor controls: enabling, showing and moving them
// with its value, the button press of Switch and Trigger controls, the step or bank
// selector, and the order editor filled from "Info".

#include "plugin/modulation/ZMultiParameter.h"

void ZMultiParameter::ClearControls() {
  EditorControls.Clear();
  SelectorControl = nullptr;
  GroupSwitch = nullptr;
  SelectorItems.clear();
  SelectorItems.shrink_to_fit();
}
