// ZTestStyle.h
//
// A style for tests of the module styles and layouts: the neutral style (settings in a
// node, "Resize" its scale) that counts how many of it live, records the size factors it
// was given, answers chosen spacing metrics, keeps each control's collapsed size and can
// fail to load.
//
//   ZStyle::Factory previous = ZStyle::SetFactory(&ZTestStyle::Make);
//   ...
//   ZStyle::SetFactory(previous);
#pragma once

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZNeutralStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"

#include <vector>

class ZTestStyle : public ZNeutralStyle {
public:
  ZTestStyle() { ++Living(); }
  ~ZTestStyle() override { --Living(); }

  static ZStyle* Make() { return new ZTestStyle; }
  static int& Living() {
    static int living = 0;
    return living;
  }
  // The size factors of every settings load, in order, across all test styles.
  static std::vector<double>& Loaded() {
    static std::vector<double> loaded;
    return loaded;
  }

  ZStyle* Clone() override { return new ZTestStyle; }
  void ApplySettings(ZXMLNode& node) override {
    Loaded().push_back(ZStyleAttributes::Double(node, "Resize", 1.0));
    ZNeutralStyle::ApplySettings(node);
  }
  void LoadStyle(ZWindowsModule*) override {
    if (failLoad) throw ZException("Broken style definition.");
    ++loads;
  }
  int32_t GetMetric(int32_t index) const override { return index == 4 ? spacing : index == 5 ? columnSpacing : 0; }
  ZPoint& GetCaptionSize(ZPoint& out, ZControl* control) override { return out = control->collapsedSize; }

  bool failLoad = false;
  int loads = 0;
  int32_t spacing = 0;
  int32_t columnSpacing = 0;
};
