// ZParameterFloat.h
//
// A parameter over a float setting: the ZValueParameter layer in single precision, with
// the value number in a ZFloatValue and the processing number a float that may live in
// the engine (the signal generator's harmonic levels). Texts are percentages.
//
//   ZParameterFloat level;
//   level.Init(&plugin, "Level 1", "~", "");
//   level.Bind(&generator.Settings.HarmonicLevels[0]);
//   level.SetNormalized(0.5);                 // processing number 0.5f
//
// SetNormalized, GetNormalized and SyncProcessing run on the audio thread and never
// allocate; set-up, texts and Store allocate.
#pragma once

#include "plugin/modulation/ZFloatValue.h"
#include "plugin/parameters/ZModulatableParameter.h"

class ZParameterFloat : public ZModulatableParameter {
public:
  ZParameterFloat(float min = 0.0f, float max = 1.0f);

  // Registers the parameter (ZParameter::Register) and starts the processing and the
  // previous number at the value's default. Allocates.
  void Init(ZParameterGroup* owner, const ZString& name, const ZString& id, const ZString& help);
  // Makes `setting` the value's number (and, unless `target` is given, the processing
  // number too); null pointers keep the parameter's own numbers.
  void Bind(float* setting, float* target = nullptr);

  int32_t GetType() const override { return 1; }
  ZValueBase* GetValue() override { return &value_; }
  // Processing number := float((max - min) * curve(n)) + min; then NotifyChanged.
  void SetNormalized(double n) override;
  // Value number := its number at n (limited), then PostChange; true when it changed.
  bool SetValueNormalized(double n) override;
  double GetNormalized() const override;
  // 0 for an empty range.
  double GetAutomationValue() const override;
  void SyncProcessing() override;
  void ResetPrevious() override { previous_ = value_.Get(); }
  double GetDefaultNormalized() const override;
  void Clamp() override { value_.Clamp(); }
  // Percent texts.
  ZString GetText() const override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  // As the double kinds: saving writes the number as a double under GetStoreName(true,
  // full) unless full is false and it is at its default; loading reads it (the default
  // when missing or unreadable), limits it and makes it the value and processing number.
  void Store(const ZXMLStoreContext& context, bool full) override;

  ZFloatValue& Value() { return value_; }
  const ZFloatValue& Value() const { return value_; }
  float GetProcessing() const { return processing_.Get(); }
  ZFloatValueStorage& GetProcessingStorage() { return processing_; }
  float GetPrevious() const { return previous_; }

private:
  double Position(double x) const;

  ZFloatValue value_;
  float previous_ = 0.0f;
  ZFloatValueStorage processing_{0.0f, false};
};
