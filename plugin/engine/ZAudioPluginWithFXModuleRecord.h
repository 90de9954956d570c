// ZAudioPluginWithFXModuleRecord.h
//
// The base part of a module record: the object that owns one hosted module and the
// cell-level things that belong to it rather than to the module: its names, its
// "Enabled" switch and six meters ("Meters - In", "- In dB", "- Out", "- Out dB", "- Gain
// reduction", "- Level detector"; registered by name only, never stored), and its own
// stored values "Renamed" and "PluginSettings" (the module's complete settings).
//
//   ModuleRecord record(engine, "Delay", "Delay 1", "Delay", info.factory, true);
//   record.GetModule()->GetLatency();
//   record.UpdateInputMeters(inputs, 512, 2);     // audio thread, per block
//
// Construction creates the module (allocates, may throw the factory's ZException, in
// which case nothing is appended); the meters run on the audio thread without
// allocating.
#pragma once

#include "plugin/engine/ZAudioPluginWithFX.h"
#include "plugin/engine/ZModuleInfo.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <cstdint>

struct ZXMLStoreContext;

class ZAudioPluginWithFX::ModuleRecord : public ZEventReceiver {
public:
  enum : int32_t { kIn, kInDB, kOut, kOutDB, kGainReduction, kLevelDetector, kMeterCount };

  // Keeps parent and names, creates the module through `factory` with the parent's
  // creation context, attaches it to the parent (it shares the parent's context), appends
  // the record to the parent's list when `append` is set, and sets up the "Enabled"
  // switch and the meters.
  ModuleRecord(ZAudioPluginWithFX& parent, const ZString& shortName, const ZString& fullName, const ZString& name,
               const ZModuleFactory& factory, bool append);
  // Releases the module (its teardown, then deletion).
  ~ModuleRecord() override;
  ModuleRecord(const ModuleRecord&) = delete;
  ModuleRecord& operator=(const ModuleRecord&) = delete;

  // The parent configures the module (rate, block limits, channels) and sets it up.
  virtual void SetupModule();
  // With the owner's metering: "Meters - In", "- In dB", "- Out", "- Out dB", and the
  // gain-reduction and level-detector meters only when the module declares them, listed
  // in the owner's table under `prefix`.
  virtual void RegisterParameters(ZAudioPluginWithFX& owner, const ZString& prefix);
  // The "Enabled" switch.
  virtual bool IsActive() const { return enabled_.IsOn(); }
  // The record was given a name by the user: the rename flag, and the parent's editor
  // repaints.
  virtual void Rename();

  // With the parent's metering and a first buffer: the peak of |x| over the channels
  // shows as sqrt(peak) on "- In" ("- Out") and as 20 log10(max(peak, 1e-10)) on "- In
  // dB" ("- Out dB"). Audio thread; no allocation.
  void UpdateInputMeters(float* const* buffers, int32_t count, int32_t channels);
  void UpdateOutputMeters(float* const* buffers, int32_t count, int32_t channels);
  // The output (input) meters from a peak a scan of the block found (that of the
  // buffers, NaN passed over); `count` samples.
  void UpdateOutputMetersFromPeak(float peak, int32_t count);
  void UpdateInputMetersFromPeak(float peak, int32_t count);
  // The meters in three sides, each computed or left out as a whole.
  enum : uint8_t { kInputSide = 1, kOutputSide = 2, kDetectorSide = 4, kAllSides = 7 };
  // The sides whose meters one of `targets` is.
  uint8_t FollowedSides(const ZParameterBase* const* targets, int32_t count) const;
  // Whether `side` is among `sides`, the sides computed this block. A side computed
  // again after blocks without it starts from its meters' start values, and equals
  // metering that never stopped once the meters' fall time has passed. Audio thread.
  bool BeginMeters(uint8_t side, uint8_t sides);
  // "Renamed" (written only when set) and the module's complete settings in the child
  // "PluginSettings", which is removed again when it stays empty. Loading a record
  // without "Renamed" clears the flag.
  void StoreBase(const ZXMLStoreContext& context);

  ZAudioPluginWithFX& GetParent() const { return *parent_; }
  ZAudioPlugin* GetModule() const { return module_; }
  const ZString& GetShortName() const { return shortName_; }
  const ZString& GetFullName() const { return fullName_; }
  void SetFullName(const ZString& name) { fullName_ = name; }
  const ZString& GetName() const { return name_; }
  bool IsRenamed() const { return renameFlag_; }
  ZParameterSwitch& Enabled() { return enabled_; }
  ZParameterNumber& Meter(int32_t which) { return meters_[which]; }

protected:
  // The three levels of one side's meters.
  void UpdateLevelMeters(float* const* buffers, int32_t count, int32_t channels, int32_t linear, int32_t decibels);
  void ShowLevels(float peak, int32_t count, int32_t linear, int32_t decibels);

  ZAudioPluginWithFX* parent_;
  ZAudioPlugin* module_ = nullptr;
  ZString shortName_;
  ZString fullName_;
  ZString name_;
  bool renameFlag_ = false;
  // The sides computed in the last block that asked (BeginMeters).
  uint8_t computedSides_ = 0;
  ZParameterSwitch enabled_;
  ZParameterNumber meters_[kMeterCount]{
      ZParameterNumber(ZParameterNumber::PlainValue()), ZParameterNumber(ZParameterNumber::PlainValue()),
      ZParameterNumber(ZParameterNumber::PlainValue()), ZParameterNumber(ZParameterNumber::PlainValue()),
      ZParameterNumber(ZParameterNumber::PlainValue()), ZParameterNumber(ZParameterNumber::PlainValue())};
};
