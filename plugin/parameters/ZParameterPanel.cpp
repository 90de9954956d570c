#include "plugin/parameters/ZParameterPanel.h"

void ZParameterPanel::Store(const ZXMLStoreContext& context, bool full) {
  if (panelOptions_ & kHasState) StoreState(context, full);
}
