// ZTestStyle.h
//
// A style for tests of the module styles and layouts: its settings live in a node ("Resize"
// is its scale), it counts how many of it live, records the size factors it was given,
// answers chosen spacing metrics and can fail to load. It needs no resources.
//
//   ZStyle::Factory previous = ZStyle::SetFactory(&ZTestStyle::Make);
//   ...
//   ZStyle::SetFactory(previous);
#pragma once

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>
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

  ZStyle* Clone() override { return new ZTestStyle; }
  void ApplySettings(ZXMLNode& node) override {
    const double resize = node.HasAttribute("Resize") ? node.GetCachedAttribute().GetDouble() : 1.0;
    Loaded().push_back(resize);
    settings.Assign(node);
    settings.SetName("StyleConfiguration");
    // A size factor from a hand-edited file stays usable.
    Scale = std::isfinite(resize) ? std::clamp(resize, 0.1, 10.0) : 1.0;
  }
  void StoreSettings(ZXMLNode& node) override { node.Merge(settings); }
  // The same "Style" (letter case ignored) and every other setting the same, as text.
  bool HasSameSettings(ZXMLNode& node) override {
    ZString mine, theirs;
    settings.GetAttributeString(mine, "Style", ZString());
    node.GetAttributeString(theirs, "Style", ZString());
    if (CompareTextNoCase(mine, theirs) != 0) return false;
    auto covers = [](ZXMLNode& a, ZXMLNode& b) {
      for (ZXMLAttribute* at = a.GetAttributes().First(); at; at = at->next) {
        if (CompareTextNoCase(at->name.key, ZString("Style")) == 0) continue;
        if (!b.HasAttribute(at->name)) return false;
        ZString x, y;
        x.AssignFromVariant(at->value);
        y.AssignFromVariant(b.GetCachedAttribute());
        if (!(x == y)) return false;
      }
      return true;
    };
    return covers(settings, node) && covers(node, settings);
  }
  void LoadStyle(ZModule*) override {
    if (failLoad) throw ZException("Broken style definition.");
    ++loads;
  }
  int32_t GetMetric(int32_t index) const override { return index == 4 ? spacing : index == 5 ? columnSpacing : 0; }
  // Keeps the collapsed size the control has.
  ZPoint& GetCaptionSize(ZPoint& out, ZControl* control) override { return out = control->collapsedSize; }

  bool failLoad = false;
  int loads = 0;
  int32_t spacing = 0;
  int32_t columnSpacing = 0;
  ZXMLNode settings{ZString("StyleConfiguration")};
};
