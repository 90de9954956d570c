// AAX_CParameter.h
//
// AAX parameters of our layer: the interface the parameter manager holds
// (`AAX_IParameter`), its implementation over a normalised value with a taper and a
// display delegate, and the bool and float kinds. A float parameter is continuous with
// 128 steps until told otherwise; a bool parameter is discrete with 2 steps. Identifiers
// longer than 31 characters (or empty) make a parameter the manager refuses.
//
//   auto* gain = new AAX_CParameter<float>("0", AAX_CString("Gain"), 0.5f, AAX_CLinearTaperDelegate(),
//                                          AAX_CNumberDisplayDelegate(3), true);
//   manager.AddParameter(gain);
//   gain->SetValueWithFloat(0.7f);          // posted to the host, stored when it answers
//
// Not locked: the effect's owner serialises calls (the host's main thread).
#pragma once

#include "library/platform/aax/AAXHostInterfaces.h"
#include "library/platform/aax/AAX_Delegates.h"

#include <memory>

class AAX_IParameter {
public:
  virtual ~AAX_IParameter() = default;
  virtual AAX_CParamID Identifier() const = 0;
  // A non-empty identifier of at most 31 characters.
  virtual bool IsIdentifierValid() const = 0;
  virtual const AAX_CString& Name() const = 0;
  virtual void SetName(const AAX_CString& name) = 0;
  // The name cut to `length` characters (empty for 0 or less).
  virtual AAX_CString ShortenedName(int32_t length) const = 0;
  virtual bool Automatable() const = 0;
  // A two-state parameter (its packets carry an int32 0 or 1).
  virtual bool IsBoolean() const = 0;
  virtual void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) = 0;

  virtual double GetNormalizedValue() const = 0;
  // A change from the plug-in: posted to the host (which answers with an update) when
  // the parameter is automatable and has a delegate, else stored at once.
  virtual void SetNormalizedValue(double normalized) = 0;
  // The host's update: stored.
  virtual void UpdateNormalizedValue(double normalized) = 0;
  virtual double GetNormalizedDefaultValue() const = 0;
  virtual void SetNormalizedDefaultValue(double normalized) = 0;

  virtual uint32_t GetNumberOfSteps() const = 0;
  virtual void SetNumberOfSteps(uint32_t steps) = 0;
  virtual AAX_EParameterType GetType() const = 0;
  virtual void SetType(AAX_EParameterType type) = 0;

  // Texts through the display delegate, of the current or of a given normalised value.
  virtual bool GetValueString(int32_t maxChars, AAX_IString* text) const = 0;
  virtual bool GetNormalizedValueString(double normalized, int32_t maxChars, AAX_IString* text) const = 0;
  virtual bool GetNormalizedValueFromString(const AAX_IString& text, double* normalized) const = 0;

  // Real values through the taper delegate; Set posts as SetNormalizedValue does.
  virtual bool GetValueAsFloat(float* value) const = 0;
  virtual bool SetValueWithFloat(float value) = 0;
  virtual bool GetValueAsBool(bool* value) const = 0;
  virtual bool SetValueWithBool(bool value) = 0;

  // Gestures to the host through the delegate.
  virtual void Touch() = 0;
  virtual void Release() = 0;
};

class AAX_CParameterBase : public AAX_IParameter {
public:
  AAX_CParameterBase(AAX_CParamID identifier, const AAX_CString& name, double normalizedDefault,
                     const AAX_ITaperDelegate& taper, const AAX_IDisplayDelegate& display, bool automatable);
  ~AAX_CParameterBase() override;

  AAX_CParamID Identifier() const override { return identifier_.Get(); }
  bool IsIdentifierValid() const override;
  const AAX_CString& Name() const override { return name_; }
  void SetName(const AAX_CString& name) override { name_ = name; }
  AAX_CString ShortenedName(int32_t length) const override;
  bool Automatable() const override { return automatable_; }
  bool IsBoolean() const override { return boolean_; }
  void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) override { delegate_ = delegate; }

  double GetNormalizedValue() const override { return normalized_; }
  void SetNormalizedValue(double normalized) override;
  void UpdateNormalizedValue(double normalized) override { normalized_ = normalized; }
  double GetNormalizedDefaultValue() const override { return default_; }
  void SetNormalizedDefaultValue(double normalized) override { default_ = normalized; }

  uint32_t GetNumberOfSteps() const override { return steps_; }
  void SetNumberOfSteps(uint32_t steps) override { steps_ = steps; }
  AAX_EParameterType GetType() const override { return type_; }
  void SetType(AAX_EParameterType type) override { type_ = type; }

  bool GetValueString(int32_t maxChars, AAX_IString* text) const override;
  bool GetNormalizedValueString(double normalized, int32_t maxChars, AAX_IString* text) const override;
  bool GetNormalizedValueFromString(const AAX_IString& text, double* normalized) const override;

  bool GetValueAsFloat(float* value) const override;
  bool SetValueWithFloat(float value) override;
  bool GetValueAsBool(bool* value) const override;
  bool SetValueWithBool(bool value) override;

  void Touch() override;
  void Release() override;

protected:
  void SetBoolean() { boolean_ = true; }

private:
  AAX_CString identifier_;
  AAX_CString name_;
  double normalized_;
  double default_;
  uint32_t steps_ = kAAXDefaultContinuousSteps;
  AAX_EParameterType type_ = AAX_eParameterType_Continuous;
  bool automatable_;
  bool boolean_ = false;
  AAX_IAutomationDelegate* delegate_ = nullptr;
  std::unique_ptr<AAX_ITaperDelegate> taper_;
  std::unique_ptr<AAX_IDisplayDelegate> display_;
};

template <class T>
class AAX_CParameter;

template <>
class AAX_CParameter<float> final : public AAX_CParameterBase {
public:
  AAX_CParameter(AAX_CParamID identifier, const AAX_CString& name, float defaultValue,
                 const AAX_ITaperDelegate& taper, const AAX_IDisplayDelegate& display, bool automatable = false)
      : AAX_CParameterBase(identifier, name, taper.RealToNormalized(defaultValue), taper, display, automatable) {}
};

template <>
class AAX_CParameter<bool> final : public AAX_CParameterBase {
public:
  AAX_CParameter(AAX_CParamID identifier, const AAX_CString& name, bool defaultValue,
                 const AAX_ITaperDelegate& taper, const AAX_IDisplayDelegate& display, bool automatable = false)
      : AAX_CParameterBase(identifier, name, defaultValue ? 1.0 : 0.0, taper, display, automatable) {
    SetBoolean();
    SetNumberOfSteps(2);
    SetType(AAX_eParameterType_Discrete);
  }
};
