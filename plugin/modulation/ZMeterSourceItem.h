// ZMeterSourceItem.h
//
// A meter display's hold on a level detector: the wrapped source and the display's one
// user option, whether it shows the maximum value instead of the current temporary
// maximum. The meters settings take these items; the option is stored with them and
// offered in the meter's context menu (command 1000). ZMeters::AddSource takes it (and owns
// the item, not the source).
//
//   ZMeterSourceItem item(&source, false);
//   item.AddMenuItems(rows);       // "Maximum value", icon 92 while off
//   item.OnCommand(1000);          // true: now on
//
// GUI thread.
#pragma once

#include "library/modulation/ZMeters.h"
#include "plugin/core/ZMenuRowDescription.h"

#include <cstdint>
#include <vector>

class ZMeterSource;
struct ZXMLStoreContext;

class ZMeterSourceItem : public ZMeterItem {
public:
  static constexpr int32_t kToggleMaximum = 1000;

  ZMeterSourceItem(ZMeterSource* source, bool displayMaximumByDefault);
  ~ZMeterSourceItem() override;

  virtual void SetOption(int32_t option) { option_ = option; }
  // Whether this item's source may offer the option; true here.
  virtual bool AllowsMaximumOption() const { return true; }
  // "DisplayMaximum" saved only when off its default; a load without it restores the
  // default.
  void Store(const ZXMLStoreContext& context) override;
  // The source's levels and peaks start again.
  void Reset() override;
  // The set becomes the source's owner (its block length and history mode).
  void OnAttached(ZMeters& meters) override;
  // Appends the "Maximum value" row (icon 93 ticked, 92 not) to the menu's rows.
  virtual void AddMenuItems(std::vector<ZMenuRowDescription>& rows);
  // Command 1000 toggles the option and answers true; others answer false.
  virtual bool OnCommand(int32_t command);

  ZMeterSource* GetSource() const { return source_; }
  int32_t GetOption() const { return option_; }
  bool DisplaysMaximum() const { return displayMaximum_; }
  void SetDisplayMaximum(bool on) { displayMaximum_ = on; }

private:
  ZMeterSource* source_;
  int32_t option_ = 0;
  bool displayMaximum_;
  bool displayMaximumDefault_;
};
