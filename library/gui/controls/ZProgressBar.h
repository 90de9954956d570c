// ZProgressBar.h
//
// How far a time-consuming operation has come: the style fills the bar from GetFraction
// and the bar writes the percentage over it. Built from the description's "progressbar"
// element ("min", "max", "value"); the operation's code finds it and sets its value.
//
//   auto* bar = static_cast<ZProgressBar*>(root->FindChild("Progress"));
//   bar->SetValue(42.0);                       // "42%"
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyleControlFacets.h"

#include <atomic>
#include <cstdint>

class ZProgressBar : public ZControl, public ZStyleProgressFacet {
public:
  ZProgressBar(ZControl* parent, const ZString& id);

  void LoadAttributes(ZXMLNode& node) override;
  // (value - minimum) / (maximum - minimum), 1 for an empty range; not clamped.
  double GetFraction() const;
  // The rounded percentage shown (ties to even; 100 for an empty range).
  int64_t GetPercentage() const;
  void SetValue(double x);
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void Paint(ZControlDrawer& drawer) override;
  void GetHelpText(ZXMLNode& node) override;

  uint32_t startTime;
  uint32_t secondTime = 0;
  std::atomic<int32_t> updateWord{0};
};
