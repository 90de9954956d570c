#include "library/platform/vst3/Parameter.h"

#include "library/platform/vst3/UString128.h"

#include <charconv>
#include <cmath>

namespace vst3 {

Parameter::Parameter() { std::memset(&info_, 0, sizeof(info_)); }

Parameter::Parameter(const ParameterInfo& info) : info_(info), valueNormalized_(info.defaultNormalizedValue) {}

Parameter::Parameter(const TChar* title, ParamID tag, const TChar* units, ParamValue defaultValueNormalized,
                     int32 stepCount, int32 flags, UnitID unitID, const TChar* shortTitle) {
  std::memset(&info_, 0, sizeof(info_));
  info_.id = tag;
  CopyText16(info_.title, 128, title);
  CopyText16(info_.units, 128, units);
  CopyText16(info_.shortTitle, 128, shortTitle);
  info_.stepCount = stepCount;
  info_.defaultNormalizedValue = defaultValueNormalized;
  info_.flags = flags;
  info_.unitId = unitID;
  valueNormalized_ = defaultValueNormalized;
}

Parameter::~Parameter() = default;

bool Parameter::setNormalized(ParamValue value) {
  if (!(value > 0.)) value = 0.; // NaN becomes 0 too
  if (value > 1.) value = 1.;
  if (value == valueNormalized_) return false;
  valueNormalized_ = value;
  return true;
}

void Parameter::toString(ParamValue valueNormalized, String128 string) const {
  if (info_.stepCount == 1) {
    CopyText16(string, 128, valueNormalized > 0.5 ? u"On" : u"Off");
    return;
  }
  char text[64];
  auto result = std::to_chars(text, text + sizeof(text), toPlain(valueNormalized), std::chars_format::fixed,
                              precision_ < 0 ? 0 : precision_ > 16 ? 16 : precision_);
  if (result.ec != std::errc()) {
    string[0] = 0;
    return;
  }
  CopyText8To16(string, 128, text, int32(result.ptr - text));
}

bool Parameter::fromString(const TChar* string, ParamValue& valueNormalized) const {
  if (!string) return false;
  if (info_.stepCount == 1) {
    if (std::u16string_view(string) == u"On") return valueNormalized = 1., true;
    if (std::u16string_view(string) == u"Off") return valueNormalized = 0., true;
  }
  char text[128];
  int32 n = 0;
  while (string[n] && n < 127) {
    if (string[n] > 127) return false;
    text[n] = char(string[n]);
    ++n;
  }
  int32 begin = 0;
  while (begin < n && text[begin] == ' ') ++begin;
  if (begin < n && text[begin] == '+') ++begin;
  double plain = 0.;
  auto result = std::from_chars(text + begin, text + n, plain);
  if (result.ec != std::errc() || !std::isfinite(plain)) return false;
  valueNormalized = toNormalized(plain);
  return true;
}

ParamValue Parameter::toPlain(ParamValue valueNormalized) const { return valueNormalized; }

ParamValue Parameter::toNormalized(ParamValue plainValue) const { return plainValue; }

ParameterContainer::ParameterContainer() = default;

ParameterContainer::~ParameterContainer() = default;

Parameter* ParameterContainer::addParameter(const TChar* title, const TChar* units, int32 stepCount,
                                            ParamValue defaultValueNormalized, int32 flags, ParamID tag, UnitID unitID,
                                            const TChar* shortTitle) {
  return addParameter(new Parameter(title, tag, units, defaultValueNormalized, stepCount, flags, unitID, shortTitle));
}

Parameter* ParameterContainer::addParameter(const ParameterInfo& info) { return addParameter(new Parameter(info)); }

Parameter* ParameterContainer::addParameter(Parameter* parameter) {
  std::unique_ptr<Parameter> owned(parameter);
  if (!owned) return nullptr;
  ParamID id = owned->getInfo().id;
  if (indexById_.count(id)) return nullptr;
  indexById_.emplace(id, int32(parameters_.size()));
  parameters_.push_back(std::move(owned));
  return parameter;
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const {
  if (index < 0 || index >= int32(parameters_.size())) return nullptr;
  return parameters_[size_t(index)].get();
}

Parameter* ParameterContainer::getParameter(ParamID tag) const {
  auto it = indexById_.find(tag);
  return it == indexById_.end() ? nullptr : parameters_[size_t(it->second)].get();
}

void ParameterContainer::removeAll() {
  parameters_.clear();
  indexById_.clear();
}

void ParameterContainer::reserve(int32 count) {
  if (count <= 0) return;
  parameters_.reserve(size_t(count));
  indexById_.reserve(size_t(count));
}

} // namespace vst3
