// The stored form of one equaliser band.
#include "plugin/equalizer/ZEqualizerBand.h"

#include "library/dsp/equalizer/ZEqualizerNames.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Subtracted from 20 this gives the stored Q of a default band, 0.7071.
constexpr double kDefaultR = 19.292893218813454;  // 19.95 x width^(1/4) at Q = 1/sqrt(2)

// Off when the text is empty or begins with "0", else on.
bool FlagOfText(const ZString& text) { return !(text.IsEmpty() || text.At(0) == u'0'); }

// Switches as "Item0" .. "Item15": saving writes those away from the default; loading
// takes a child's required "value" first, then the attribute, then the default.
void StoreFlagArray(const ZXMLStoreContext& context, bool* flags, int32_t count, const char* prefix, int32_t first,
                    bool fallback) {
  ZXMLNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    ZString key(prefix);
    key.Append(ZString::Int(first + i));
    const ZHashedString hashed(key);
    if (context.IsSaving()) {
      // A switch left out here comes back as the fallback on loading, so both directions must use
      // the same one.
      if (flags[i] == fallback) continue;
      ZVariant v;
      v.SetBool(flags[i]);
      node.SetAttribute(hashed, std::move(v));
    } else if (ZXMLNode* child = node.FindSubItem(key)) {
      flags[i] = FlagOfText(child->GetRequiredAttribute(ZHashedString("value")).ToString());
    } else if (node.HasAttribute(hashed)) {
      // GetCachedAttribute relies on the HasAttribute call just before it, so keep the two
      // together.
      flags[i] = FlagOfText(node.GetCachedAttribute().ToString());
    } else {
      flags[i] = fallback;
    }
  }
}

// Null means that the number has no name; the caller then writes no "type", and the band loads as
// type 0.
const char* TypeName(int32_t type, bool dynamics) {
  if (dynamics) return type >= 0 && type < 15 ? kDynamicEqualizerBandTypeNames[type] : nullptr;
  if (type >= 0 && type < 10) return kEqualizerBandTypeNames[type];
  return type == 10 || type == 11 ? "AllPass" : nullptr;  // not offered, loads as Peak
}

} // namespace

// An absent "X" or "Y" loads as 0 and overwrites what the field held before.
void ZEqualizerBand::StorePoint(const ZXMLStoreContext& c) {
  c.StoreUnlessDefault(ZHashedString("X"), Frequency, 0.0);
  c.StoreUnlessDefault(ZHashedString("Y"), Gain, 0.0);
  c.Store(ZHashedString("Enabled"), Enabled, true);
}

// One routine for both directions, so each default serves saving and loading alike. Fields are
// filled in order: if a later part throws while loading, the earlier ones keep their new values.
void ZEqualizerBand::Store(const ZXMLStoreContext& c, bool dynamics) {
  ZXMLNode& node = *c.node;
  StorePoint(c);

  const ZHashedString q("q");
  if (c.IsSaving()) {
    // The stored number is Q = 20 - 19.95 x width^(1/4); width 0.5 gives r = 16.776 and so about
    // 3.224.
    const double r = 19.95 * std::sqrt(std::sqrt(Width));
    if (std::fabs(kDefaultR - r) > 1e-5) {
      ZVariant v;
      v.SetDouble(20.0 - r);
      node.SetAttribute(q, std::move(v));
    }
  } else if (node.HasAttribute(q)) {
    const double value = node.GetCachedAttribute().GetDouble();
    // The inverse, width = ((Q - 20) / 19.95)^4: 0.05 gives 1 and 20 gives 0. Above 20 the even
    // power would climb again, 25 giving about 0.004, so those values are caught first.
    if (value > 20.0) Width = 0.0;
    else if (value == value) Width = std::clamp(std::pow(value * 0.050125313283208024 - 1.0025062656641606, 4.0), 0.0, 1.0);
    else Width = kDefaultWidth;  // not a number
  } else {
    Width = kDefaultWidth;
  }

  const ZHashedString type("type");
  if (c.IsSaving()) {
    if (const char* name = Type != 0 ? TypeName(Type, dynamics) : nullptr)
      node.SetAttribute(type, ZVariant::FromString(ZString(name)));
  } else if (node.HasAttribute(type)) {
    const ZString text = node.GetCachedAttribute().ToString();
    // The variants number their types differently, "notch" being 9 in one and 11 in the other, so
    // the flag must match the one used for saving. Unknown names give type 0.
    const int32_t found = text.IsEmpty() ? -1 : dynamics ? FindDynamicBandTypeName(text) : FindBandTypeName(text);
    Type = found < 0 ? 0 : found;
  } else {
    Type = 0;
  }

  // The default depends on the variant: a point without "Order" loads as 5 with dynamics and as 0
  // without.
  c.StoreUnlessDefault(ZHashedString("Order"), Order, dynamics ? 5 : 0);
  c.StoreUnlessDefault(ZHashedString("Harmonics.Depth"), HarmonicsDepth, 0.0);
  c.StoreUnlessDefault(ZHashedString("Harmonics.MaxCount"), HarmonicsMaxCount, 16);
  c.StoreUnlessDefault(ZHashedString("Harmonics.Semitones"), HarmonicsSemitones, 12.0);
  c.Store(ZHashedString("Harmonics.Linear"), HarmonicsLinear, false);
  c.Store(ZHashedString("L"), ActiveOnChannel[0], true);
  c.Store(ZHashedString("R"), ActiveOnChannel[1], true);
  c.Store(ZHashedString("Mute"), Mute, false);

  // Switches all on leave no "Harmonics" element behind; without one a load keeps them.
  const ZString harmonics("Harmonics");
  if (c.IsSaving() || node.HasSubItem(harmonics)) {
    c.StoreChild(harmonics, [&](ZXMLStoreContext& sub) {
      StoreFlagArray(sub, HarmonicSwitches, kHarmonicSwitches, "Item", 0, true);
    });
  }
  if (dynamics) Dynamics.Store(c, kDefaultWidth);
  // Comes last, so a load that throws further up does not reach the processing copies.
  if (c.IsLoading()) CopyToProcessing();
}
