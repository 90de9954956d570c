// ZEqualizerParameters.h
//
// The equaliser's automation parameters: one row per band, created once by the
// equaliser's set-up, bound to the bands by every band layout, and entered into a
// plug-in's table under "EQ 1", "EQ 2", ... (after a name prefix, joined with a dash).
// A module that publishes its bands lists the set among its parameter providers, so its
// table build registers them.
//
//   eq.Setup(4, false);                        // four rows, bound
//   eq.BandParameters.RegisterParameters(plugin);   // 28 table entries
//   module.ParameterProviders(0).Append(&eq.BandParameters);   // or at every table build
//
// Set-up and table-building threads; allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEventReceiver.h"
#include "plugin/core/ZParameterProvider.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPluginBase;
class ZEqualizer;
struct ZEqualizerBandParameters;

class ZEqualizerParameters : public ZEventReceiver, public ZParameterProvider {
public:
  ZEqualizerParameters();
  ~ZEqualizerParameters() override;

  // Appends a configured row per band of the equaliser; a non-empty prefix replaces the
  // name prefix.
  void CreateBandParameters(ZEqualizer* eq, const ZString& prefix);
  // Each band's members into the plug-in's table under its group name.
  void RegisterParameters(ZAudioPluginBase& plugin);
  void AddParameters(ZAudioPluginBase& plugin) override { RegisterParameters(plugin); }

  int32_t RowCount() const { return int32_t(rows_.size()); }
  ZEqualizerBandParameters& Row(int32_t i) { return *rows_[size_t(i)]; }

  int32_t OrderNumber = 0;
  ZString NamePrefix;

private:
  ZEqualizer* equalizer_ = nullptr;
  std::vector<std::unique_ptr<ZEqualizerBandParameters>> rows_;
};
