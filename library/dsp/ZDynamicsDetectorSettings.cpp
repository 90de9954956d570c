/*
 * Moves a settings record to or from the attributes of one XML node, with the same code path
 * serving both directions. Store hands the stored fields to a helper for their kind (amount,
 * switch or named mode), and the helper asks the context whether it is saving. On saving, a value
 * at its save default leaves no attribute; on loading, a missing attribute yields the load
 * default, so old field values do not survive a load. FloorLevel and SampleRate take no part.
 */
#include "library/dsp/ZDynamicsDetectorSettings.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZKey.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>
#include <utility>

// The index is the mode number and the text is what gets stored, so a renamed entry makes nodes
// saved under the old name load as the default.
const char* const ZDynamicsDetectorSettings::kReleaseTimeNames[kReleaseTimeModes] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
const char* const ZDynamicsDetectorSettings::kCurveNames[kCurveModes] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};

namespace {

// A time or level: saved when it differs from the default by 1e-10 or more; loaded
// values that are negative become 0, those that are not finite the default.
void StoreAmount(const ZXMLStoreContext& context, const ZHashedString& key, double& field, double fallback) {
  ZXMLNode* node = context.node;
  if (context.IsSaving()) {
    // A NaN fails this comparison and is therefore written; loading then turns it into the
    // default.
    if (std::fabs(field - fallback) < 1e-10) return;
    ZVariant value;
    value.SetDouble(field);
    node->SetAttribute(key, std::move(value));
    return;
  }
  if (!node->HasAttribute(key)) {
    field = fallback;
    return;
  }
  // GetCachedAttribute takes no key: it relies on the HasAttribute call just before it.
  const double loaded = node->GetCachedAttribute().GetDouble();
  // Finiteness is tested first, so negative infinity gives the default and not 0.
  field = !std::isfinite(loaded) ? fallback : loaded < 0.0 ? 0.0 : loaded;
}

// A switch saved only when it differs from `saveDefault`; absent on load: `loadDefault`.
void StoreSwitch(const ZXMLStoreContext& context, const ZHashedString& key, bool& field, bool saveDefault,
                 bool loadDefault) {
  ZXMLNode* node = context.node;
  if (context.IsSaving()) {
    if (field == saveDefault) return;
    ZVariant value;
    value.SetBool(field);
    node->SetAttribute(key, std::move(value));
    return;
  }
  field = node->HasAttribute(key) ? node->GetCachedAttribute().GetBool() : loadDefault;
}

// A mode saved by its name unless it is the default; loaded by name, unknown names giving
// the default.
template <int N>
void StoreMode(const ZXMLStoreContext& context, const ZHashedString& key, int32_t& field, int32_t fallback,
               const char* const (&names)[N], ZStringSwitch<N>& table) {
  ZXMLNode* node = context.node;
  if (context.IsSaving()) {
    // The range check also keeps names[field] inside the table.
    if (field == fallback || field < 0 || field >= N) return;
    node->SetAttribute(key, ZVariant::FromString(ZString(names[field])));
    return;
  }
  // -1 covers an absent attribute as well as a name the table does not know.
  int32_t mode = -1;
  if (node->HasAttribute(key)) mode = table.Find(node->GetCachedAttribute().ToString());
  field = mode < 0 ? fallback : mode;
}

} // namespace

void ZDynamicsDetectorSettings::SetDefaults() {
  // The assignment below resets the whole record, so the rate is carried across it.
  const double rate = SampleRate;
  *this = ZDynamicsDetectorSettings();
  SampleRate = rate;
}

void ZDynamicsDetectorSettings::Store(const ZXMLStoreContext& context) {
  // Without a node even a load leaves the fields untouched.
  if (!context.node) return;
  static ZStringSwitch<kReleaseTimeModes> releaseTimes(kReleaseTimeNames);
  static ZStringSwitch<kCurveModes> curves(kCurveNames);
  // Amount defaults come from the member initialisers, while those of switches and modes are
  // literals below and must be kept in step by hand.
  const ZDynamicsDetectorSettings defaults;
  StoreAmount(context, ZKey("Attack"), Attack, defaults.Attack);
  StoreAmount(context, ZKey("Release"), Release, defaults.Release);
  StoreAmount(context, ZKey("ReleaseMin"), ReleaseMin, defaults.ReleaseMin);
  StoreAmount(context, ZKey("AutoReleaseSpeed"), AutoReleaseSpeed, defaults.AutoReleaseSpeed);
  StoreAmount(context, ZKey("Threshold"), Threshold, defaults.Threshold);
  StoreAmount(context, ZKey("RMSLength"), RMSLength, defaults.RMSLength);
  StoreAmount(context, ZKey("PeakHold"), PeakHold, defaults.PeakHold);
  StoreSwitch(context, ZKey("TrueRMS"), TrueRMS, true, true);
  // The member starts as true but both defaults here are false, so true is always written out.
  StoreSwitch(context, ZKey("TrueHold"), TrueHold, false, false);
  StoreSwitch(context, ZKey("LimitLevel"), LimitLevel, false, false);
  StoreMode(context, ZKey("ReleaseTimeMode"), ReleaseTimeMode, 0, kReleaseTimeNames, releaseTimes);
  StoreMode(context, ZKey("AttackMode"), AttackMode, 3, kCurveNames, curves);
  StoreMode(context, ZKey("ReleaseMode"), ReleaseMode, 3, kCurveNames, curves);
}
