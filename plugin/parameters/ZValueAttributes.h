// ZValueAttributes.h
//
// The settings of a typed value element of a GUI description, read into the fields of a
// double or an integer value: "min", "max", "default" (default and number, changed
// flag), "value" (number; the default too when "default" is absent), "inc", "maxinc"
// and "format". The caller runs its RangeChanged in between (`rangeChanged`); steps the
// element names are kept over the ones derived from the range.
//
//   LoadValueAttributes(node, storage_, min_, max_, default_, step_, maxStep_, format_,
//                       [](const ZVariant& v) { return v.GetDouble(); },
//                       [this] { RangeChanged(); });
#pragma once

#include "library/core/string/ZTinyString.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/parameters/ZValueStorage.h"

#include <algorithm>

template <class T, class Read, class RangeChanged>
void LoadValueAttributes(ZXMLNode& node, ZValueStorageT<T>& storage, T& min, T& max, T& defaultNumber, T& step,
                         T& maxStep, ZTinyString& format, Read read, RangeChanged rangeChanged) {
  auto get = [&](const ZHashedString& key, T& out) {
    if (!node.HasAttribute(key)) return false;
    out = read(node.GetCachedAttribute());
    return true;
  };
  get("min", min);
  get("max", max);
  T x{};
  const bool hasDefault = get("default", x);
  if (hasDefault) {
    defaultNumber = x;
    storage.Write(x);
  }
  if (get("value", x)) {
    storage.Set(x);
    if (!hasDefault) defaultNumber = x;
  }
  T inc = step, maxInc = maxStep;
  const bool hasInc = get("inc", inc);
  const bool hasMaxInc = get("maxinc", maxInc);
  if (node.HasAttribute("format")) format = node.GetCachedAttribute().ToString();
  rangeChanged();
  // RangeChanged derives the steps from the range; steps the element names win.
  if (hasInc) step = inc;
  if (hasMaxInc) maxStep = maxInc;
  else maxStep = std::max(maxStep, step);
}
