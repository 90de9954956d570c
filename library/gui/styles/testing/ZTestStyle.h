// ZTestStyle.h
//
// A style for tests of the module styles and layouts: its settings live in a node (the
// base keeps them, "Resize" is the zoom), it counts how many of it live, records the size
// factors it was given, answers chosen spacing metrics and can fail to load.
//
//   ZStyle::Factory previous = ZStyle::SetFactory(&ZTestStyle::Make);
//   ...
//   ZStyle::SetFactory(previous);
#pragma once

#include "library/core/string/ZException.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <string>
#include <vector>

class ZTestStyle : public ZStyle {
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

  ZStyle* CreateSameKind() override { return new ZTestStyle; }
  void LoadSettings(ZXMLNode& node) override {
    Loaded().push_back(node.HasAttribute("Resize") ? node.GetCachedAttribute().GetDouble() : 1.0);
    ZStyle::LoadSettings(node);
  }
  void LoadStyle(ZWindowsModule*) override {
    if (failLoad) throw ZException("Broken style definition.");
    ++loads;
  }
  int32_t GetMetric(int32_t index) const override { return index == 4 ? spacing : index == 5 ? columnSpacing : 0; }

  bool failLoad = false;
  int loads = 0;
  int32_t spacing = 0;
  int32_t columnSpacing = 0;
};
