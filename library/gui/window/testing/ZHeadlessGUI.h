// ZHeadlessGUI.h
//
// The GUI of fuzz targets and benchmarks: one module for the run whose window-system service needs no
// display (no native windows) and reports a fixed work area.
//
//   ZWindowsModule& module = ZHeadlessGUI::Module();
//   ZTestWindow window(module.GetRootControl(), 300, 200);
#pragma once

#include "library/core/string/ZException.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstddef>
#include <cstdint>

class ZHeadlessGUI {
public:
  static constexpr ZRect kArea{0, 0, 1279, 999};

  static ZWindowsModule& Module() {
    static ZWindowsModule* module = [] {
      auto* m = new ZWindowsModule;
      m->InitGUI(nullptr, nullptr, new Service);
      return m;
    }();
    return *module;
  }

  // Bytes as a tree in any form; false when they are none.
  static bool LoadTree(const uint8_t* data, size_t size, ZXMLNode& root) {
    ZMemoryStream in;
    in.Attach(data, int32_t(size));
    try {
      root.Load(in);
    } catch (const ZException&) {
      return false;
    }
    return true;
  }

private:
  class Service : public ZWindowSystem {
  public:
    void Initialize(ZWindows*) override {}
    ZRect GetWorkArea(ZControl*) override { return kArea; }
    ZRect GetWorkAreaAt(const ZPoint*) override { return kArea; }
  };
};
