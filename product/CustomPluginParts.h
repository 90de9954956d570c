// CustomPluginParts.h
//
// The product plug-in's two helpers: its definition object, which finds the stored
// modules in the engine's grid, and the user control the compare slots and presets see
// for each public multiparameter.
#pragma once

#include "plugin/core/ZPluginDefinition.h"
#include "product/CustomPlugin.h"

#include <vector>

class ZMultiParameter;

class CustomPlugin::ProductDefinition : public ZPluginDefinition {
public:
  explicit ProductDefinition(CustomPlugin& plugin);
  // The hosted module of the record with that instance name; throws "Module with id {0}
  // has not been found.".
  ZAudioPlugin* FindModule(const ZString& id) override;
  // The compare slots over the user controls' multiparameters themselves.
  void CaptureValues(double* values, int32_t count) override;
  void RecallValues(const double* values, int32_t count, bool notify) override;

  // The multiparameter of each user control, in the same order.
  std::vector<ZMultiParameter*> controlled;

private:
  CustomPlugin& plugin_;
};

class CustomPlugin::Control : public ZPresetControl {
public:
  explicit Control(ZMultiParameter& multi);
  bool InPresets() const override;
  bool InCompare() const override;
  bool IsLocked() const override;
  double GetPresetPosition() const override;
  void SetPresetPosition(double position) override;
  void SetToDefault() override;
  double GetValueNumber() const override;
  // Limited to the Value's range, then the targets follow (notifying the host with
  // `notify`).
  void RecallValue(double value, bool notify) override;
  void Randomize(bool subtle) override;

private:
  ZMultiParameter& multi_;
};
