// ZGraphValueMonitor.h
//
// A display object of the modulator panels that watches a source (a level or a
// modulation value) and shows it as a graph: its display switch and visibility, the
// appearance of its graph (fill, line and dot) and its colour and alpha, the last three
// stored with the panel's settings when they differ from their defaults.
//
//   monitor.alpha = 0.8f;
//   monitor.Store({ZXMLStoreContext::kSave, &node});     // "Alpha" = 0.8
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <cstdint>

struct ZXMLStoreContext;

// What a monitor watches: it advances by a step and hands its history over (into the
// monitor's buffer, answering the index of the oldest entry); its processing may be off.
class ZValueMonitorSource {
public:
  virtual ~ZValueMonitorSource() = default;
  virtual void Advance(int32_t step) = 0;
  virtual int32_t HandOver(ZAlignedArray<float>& history) = 0;
  virtual bool IsProcessing() const { return true; }
};

class ZGraphValueMonitor {
public:
  explicit ZGraphValueMonitor(const ZString& title) : name(title) {}
  virtual ~ZGraphValueMonitor() = default;

  // "Visible" (only when it differs from its default), "Alpha" (when 1e-10 or more off
  // its default) and "Color" (when stored at all and off its default); a load without one
  // takes its default.
  virtual void Store(const ZXMLStoreContext& context);
  virtual void Update(int32_t step) {
    if (source) source->Advance(step);
  }

  ZString name;
  ZString texts[2];
  ZValueMonitorSource* source = nullptr;
  uint8_t displaySwitch = 1;
  uint8_t visible = 1;
  uint8_t defaultVisible = 1;
  float fillAlpha = 0.5f;
  float lineAlpha = 1.0f;
  int32_t lineWidth = 1;
  int32_t dotSize = 0;
  ZColor color{0, 0, 0, 0};
  ZColor defaultColor{0, 0, 0, 0};
  uint8_t storesColor = 1;
  float alpha = 0.5f;
  float defaultAlpha = 0.5f;
};
