/*
 * Holds the one set of switches shared by the process and loads or resets its configuration part.
 * ReadFrom changes only flags whose attribute is present, so earlier values survive unless
 * ResetConfiguration runs first. The stores are relaxed and separate: a concurrent reader may see
 * some flags new and others old.
 */
#include "plugin/core/ZPluginProcessFlags.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>

ZPluginProcessFlags& ZPluginProcessFlags::Get() {
  static ZPluginProcessFlags flags;
  return flags;
}

void ZPluginProcessFlags::ReadFrom(ZXMLNode& root) {
  struct Key {
    const char* name;
    std::atomic<int32_t>* flag;
  };
  const Key keys[] = {{"ACM", &acm},
                      {"Surround", &surround},
                      {"Ambisonics", &ambisonics},
                      {"ConfirmationEnabled", &confirmationEnabled},
                      {"DefaultColorsByType", &defaultColorsByType},
                      {"AllowStyleChangeToFit", &allowStyleChangeToFit}};
  for (const Key& key : keys) {
    if (!root.HasAttribute(ZHashedString(key.name))) continue;
    // A damaged file must not make the conversion undefined.
    const double value = root.GetCachedAttribute().ToString().ToDouble();
    // The limit lies inside the int32_t range, and fractions are cut towards zero: 1.9 stores 1,
    // while 3e9 or a NaN stores 0, even in a flag that defaults to 1.
    key.flag->store(std::isfinite(value) && std::fabs(value) < 2e9 ? int32_t(value) : 0, std::memory_order_relaxed);
  }
}

void ZPluginProcessFlags::ResetConfiguration() {
  acm.store(0, std::memory_order_relaxed);
  surround.store(0, std::memory_order_relaxed);
  ambisonics.store(0, std::memory_order_relaxed);
  confirmationEnabled.store(1, std::memory_order_relaxed);
  defaultColorsByType.store(1, std::memory_order_relaxed);
  allowStyleChangeToFit.store(1, std::memory_order_relaxed);
}
