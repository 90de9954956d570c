#include "library/gui/ZMeterDisplay.h"

#include "library/gui/layout/ZLayout.h"

ZMeterDisplay::ZMeterDisplay(ZControl* parent, const ZString& id) : ZControl(parent, id) {}

void ZMeterDisplay::AddMeterView(ZMeterItem& meter) {
  auto* source = dynamic_cast<ZMeterViewSource*>(&meter);
  if (!source) return;
  ZControl* view = source->CreateViewControl(this);
  if (view && !layouts.IsEmpty()) layouts[layouts.Count() - 1]->Add(view);
}
