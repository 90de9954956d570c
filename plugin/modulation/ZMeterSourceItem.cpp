/*
 * Lets a meter display switch between the current and the overall maximum and links its detector
 * to the meter set. Attaching and resetting are passed on to the source, when there is one, while
 * saving, the menu row and the command all work on one flag held here.
 */
#include "plugin/modulation/ZMeterSourceItem.h"

#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/modulation/ZMeterPanel.h"

ZMeterSourceItem::ZMeterSourceItem(ZMeterSource* source, bool displayMaximumByDefault)
    : source_(source), displayMaximum_(displayMaximumByDefault), displayMaximumDefault_(displayMaximumByDefault) {}

ZMeterSourceItem::~ZMeterSourceItem() = default;

void ZMeterSourceItem::Store(const ZXMLStoreContext& context) {
  // Without a node the option keeps its value.
  if (!context.node) return;
  context.Store("DisplayMaximum", displayMaximum_, displayMaximumDefault_);
}

void ZMeterSourceItem::AddMenuItems(std::vector<ZMenuRowDescription>& rows) {
  if (!AllowsMaximumOption()) return;
  rows.push_back({ZString("Maximum value"), ZString("Displays maximum value instead of current temporary maximum"),
                  displayMaximum_ ? 93 : 92, kToggleMaximum});
}

bool ZMeterSourceItem::OnCommand(int32_t command) {
  if (command != kToggleMaximum) return false;
  displayMaximum_ = !displayMaximum_;
  return true;
}

void ZMeterSourceItem::Reset() {
  if (source_) source_->Reset();
}

void ZMeterSourceItem::OnAttached(ZMeters& meters) {
  if (source_) source_->Owner = &meters;
}
