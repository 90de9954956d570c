// ZEqualizerBandList.h
//
// The bands of one equaliser, owned, with the ranges their graph gives them: X is log10
// of the frequency (20 Hz .. 20 kHz), Y the gain in dB (-24 .. +24).
//
//   list.Append(std::make_unique<ZEqualizerBand>());
//   ZEqualizerBand& first = list[0];
//
// Set-up and GUI threads under the engine's lock; the audio thread only reads.
#pragma once

#include "plugin/equalizer/ZEqualizerBand.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

struct ZXMLStoreContext;

class ZEqualizerBandList {
public:
  static constexpr double kMinX = 1.3010299956639813;  // log10(20)
  static constexpr double kMaxX = 4.301029995663981;   // log10(20000)

  int32_t Count() const { return int32_t(bands_.size()); }
  ZEqualizerBand& operator[](int32_t i) { return *bands_[size_t(i)]; }
  const ZEqualizerBand& operator[](int32_t i) const { return *bands_[size_t(i)]; }
  void Append(std::unique_ptr<ZEqualizerBand> band) { bands_.push_back(std::move(band)); }
  // Keeps the first n bands (deleting the others), or appends default bands up to n.
  void Resize(int32_t n) {
    if (n < 0) n = 0;
    while (Count() > n) bands_.pop_back();
    while (Count() < n) bands_.push_back(std::make_unique<ZEqualizerBand>());
  }
  void Clear() { bands_.clear(); }
  // Every band's X and Y limited to the ranges.
  void ClampPositions() {
    for (const std::unique_ptr<ZEqualizerBand>& band : bands_) {
      band->Frequency = std::max(MinX, std::min(MaxX, band->Frequency));
      band->Gain = std::max(MinY, std::min(MaxY, band->Gain));
    }
  }
  // Saving appends a "point" child per band (children already there stay); loading
  // replaces the list by a band per "point" child, in order, and then limits every X and
  // Y to the ranges. A band that fails to load is left out, those before it stay.
  void Store(const ZXMLStoreContext& context, bool dynamics = false);

  double MinX = kMinX;
  double MaxX = kMaxX;
  double MinY = -24.0;
  double MaxY = 24.0;

private:
  std::vector<std::unique_ptr<ZEqualizerBand>> bands_;
};
