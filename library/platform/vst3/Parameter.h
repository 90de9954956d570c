// Parameter.h
//
// One edit-controller parameter (its `ParameterInfo` and normalised value) and the
// ordered container an `EditController` reports to the host. The i-th added parameter is
// at position i; its title and step count stay writable through getInfo().
//
//   vst3::ParameterContainer params;
//   params.addParameter(u"Gain", u"dB", 0, 0.5, ParameterInfo::kCanAutomate, 0);
//   params.getParameter(0)->setNormalized(0.75);
//
// Not locked: the controller's owner serialises changes of the list.
#pragma once

#include "library/platform/vst3/VST3Controller.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace vst3 {

class Parameter {
public:
  Parameter();
  explicit Parameter(const ParameterInfo& info);
  Parameter(const TChar* title, ParamID tag, const TChar* units = nullptr, ParamValue defaultValueNormalized = 0.,
            int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, UnitID unitID = kRootUnitId,
            const TChar* shortTitle = nullptr);
  virtual ~Parameter();

  const ParameterInfo& getInfo() const { return info_; }
  ParameterInfo& getInfo() { return info_; }
  UnitID getUnitID() const { return info_.unitId; }
  void setUnitID(UnitID id) { info_.unitId = id; }

  ParamValue getNormalized() const { return valueNormalized_; }
  // Clamps to 0..1; true when the stored value changed.
  virtual bool setNormalized(ParamValue value);

  // One step (stepCount 1): "On" above 0.5, else "Off"; otherwise the plain value with
  // `precision` decimals ("C" locale).
  virtual void toString(ParamValue valueNormalized, String128 string) const;
  // A decimal number (or "On"/"Off" for one step); false when the text is none.
  virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const;
  virtual ParamValue toPlain(ParamValue valueNormalized) const;
  virtual ParamValue toNormalized(ParamValue plainValue) const;

  int32 getPrecision() const { return precision_; }
  void setPrecision(int32 precision) { precision_ = precision; }

protected:
  ParameterInfo info_;
  ParamValue valueNormalized_ = 0.;
  int32 precision_ = 4;
};

class ParameterContainer {
public:
  ParameterContainer();
  ~ParameterContainer();

  // Appends a parameter made of these fields; null (nothing added) when the id is taken.
  Parameter* addParameter(const TChar* title, const TChar* units, int32 stepCount, ParamValue defaultValueNormalized,
                          int32 flags, ParamID tag, UnitID unitID = kRootUnitId, const TChar* shortTitle = nullptr);
  Parameter* addParameter(const ParameterInfo& info);
  // Takes ownership; deletes it and answers null when its id is taken.
  Parameter* addParameter(Parameter* parameter);

  int32 getParameterCount() const { return int32(parameters_.size()); }
  // Null for an index outside the list.
  Parameter* getParameterByIndex(int32 index) const;
  // Null for an unknown id.
  Parameter* getParameter(ParamID tag) const;
  void removeAll();
  void reserve(int32 count);

private:
  std::vector<std::unique_ptr<Parameter>> parameters_;
  std::unordered_map<ParamID, int32> indexById_;
};

} // namespace vst3
