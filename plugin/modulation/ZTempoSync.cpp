/*
 * Turns a note length, a note type, a count and a Modify number into one factor, and derives cycle
 * lengths, phases and increments from it. Setup registers the parameters that Flags selects,
 * Update folds their current numbers into RateFactor, and the queries read that result instead of
 * the parameters. Update therefore has to follow Setup and later parameter changes, or the queries
 * go on with the old factor. Store loads values, brings the processing numbers in line and ends
 * with Update.
 */
#include "plugin/modulation/ZTempoSync.h"

#include "library/core/string/ZKey.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZPlaybackInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Serves twice: as the tolerance for leaving a number out of the store, and as the bound a Modify
// divisor must exceed.
constexpr double kEqual = 1e-10;
// Stored "Length" is the index minus this; a missing key loads it.
constexpr int32_t kStoredLengthOrigin = 7;
// These stand for a missing key, so changing one would change the meaning of settings already
// saved without it.
constexpr double kStoredPhase = 0.25;
constexpr double kStoredModify = 1.0;
constexpr int32_t kCountMax = 64;

ZString WithSuffix(const char* text, const ZString& suffix) {
  ZString s(text);
  s.Append(suffix);
  return s;
}

// Takes 64 bits so that a stored int32 plus the length origin can be limited before it is
// narrowed.
int32_t Limit(int64_t x, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(x, lo, hi)); }

} // namespace

// Both lists label the same indices, B one step shorter: index 9 reads "1 / 4" in A and "1 / 8" in
// B. The factor depends on the index alone.
const char* const ZTempoSync::kLengthListA[kLengthCount] = {
    "128", "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const ZTempoSync::kLengthListB[kLengthCount] = {
    "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128", "1 / 256"};
// The order must match the cases of TypeFactor, which sees just the index.
const char* const ZTempoSync::kTypeNames[kTypeCount] = {"Straight", "Triplets", "Dotted", "Tuplets"};

double ZTempoSync::LengthFactor(int32_t index) {
  // The powers of two as a table: Update runs for every modulator and block.
  static constexpr auto kFactors = [] {
    // At most one inner loop runs per entry: index 5 halves twice to 0.25, index 7 stays 1, index
    // 9 doubles twice to 4.
    std::array<double, kLengthCount> factors{};
    for (int32_t i = 0; i < kLengthCount; ++i) {
      double f = 1.0;
      for (int32_t k = i; k < kStoredLengthOrigin; ++k) f *= 0.5;
      for (int32_t k = kStoredLengthOrigin; k < i; ++k) f *= 2.0;
      factors[size_t(i)] = f;
    }
    return factors;
  }();
  // An index outside the table takes the nearest end instead of reading past it.
  return kFactors[size_t(std::clamp(index, 0, kLengthCount - 1))];
}

// Multiplies the rate, so a larger number shortens the cycle: Triplets turn 24000 samples into
// 16000. An unknown index counts as straight.
double ZTempoSync::TypeFactor(int32_t index) {
  switch (index) {
    case 1: return 1.5;
    case 2: return 1.3333333333333333;
    case 3: return 1.25;
    default: return 1.0;
  }
}

ZTempoSync::ZTempoSync() : Phase(0.0, 1.0), Modify(0.5, 1.5) {
  Length.Value().SetOptions(kLengthListA, kLengthCount);
  Type.Value().SetOptions(kTypeNames, kTypeCount);
  Count.Value().SetRange(1, kCountMax);
  Count.Value().SetDefault(1);
  Count.Value().Set(1);
  // Owners without the Modify parameter (the delay taps) still divide by it: it starts at 1.
  Modify.Value().SetDefault(1.0);
  Modify.Value().Set(1.0);
  // Update divides by the processing number, not the value, so that one has to become 1 as well.
  Modify.SyncProcessing();
}

ZTempoSync::~ZTempoSync() = default;

void ZTempoSync::SetupPanel(ZParameterGroup* owner) {
  ZString name("Synchronization");
  // The space belongs to the display name alone; the id takes the suffix directly, as in "sync2".
  if (!Suffix.IsEmpty()) {
    name.Append(ZString(" "));
    name.Append(Suffix);
  }
  Panel.InitWithSwitch(owner, name, WithSuffix("sync", Suffix),
                       ZString("<name>Synchronization panel</name> contains parameters for the to-host synchronization."),
                       false, false);
  Panel.SetShortName(ZString("Sync"));
  Panel.SetColour(kPanelColour);
}

// The order of the Init calls is the order of the parameters in the owner's group.
void ZTempoSync::Setup(ZParameterGroup* owner) {
  SetupPanel(owner);
  // Both count bits together make one group. Flags 0x05 give two groups and layout 2, 0x04 gives
  // one group and layout 3.
  const int groups = ((Flags & (kCount | kCountAlt)) ? 1 : 0) + ((Flags & kPhase) ? 1 : 0) +
                     ((Flags & kModifyDivisor) ? 1 : 0);
  PanelLayout = (groups == 0 || groups == 2) ? 2 : 3;

  // The constructor installed list A before the owner could set kListB, so the list is chosen
  // again here.
  Length.Value().SetOptions((Flags & kListB) ? kLengthListB : kLengthListA, kLengthCount);
  Length.Init(owner, ZString("Length"), WithSuffix("synclength__", Suffix),
              ZString("<name>Length</name> defines the note length to be used."), kDefaultLength);

  Type.Init(owner, ZString("Type"), WithSuffix("synctype", Suffix),
            ZString("<name>Type</name> defines the note type, such as straight notes or triplets, to be used. Together "
                    "the <reference>Length</reference> and <reference>Type</reference> determine the actual time/delay. "
                    "<p><example>Example: '1/4 Straight' at 120 bpm = a delay of 500 ms, '1/4 Triplet' at 160 bpm = a "
                    "delay of 281.25 ms.</example>"),
            0);

  // This bit registers Modify too, while dividing by it hangs on kModifyDivisor. With flags 0x1E
  // Update divides by an unregistered Modify, which starts at 1.
  if (Flags & kPhase) {
    Phase.Value().SetRange(0.0, 1.0);
    // The constructor leaves Phase at 0; from here its default equals what a missing key loads.
    Phase.Value().SetDefault(kStoredPhase);
    Phase.Value().Set(kStoredPhase);
    Phase.Init(owner, ZString("Phase"), WithSuffix("syncphase", Suffix),
               ZString("<name>Phase</name> defines the phase offset of the to-host synchronization."));
    Modify.Value().SetRange(0.5, 1.5);
    Modify.Value().SetDefault(1.0);
    Modify.Value().Set(1.0);
    Modify.Init(owner, ZString("Modify"), WithSuffix("syncmodify", Suffix),
                ZString("<name>Modify</name> lets you change the sync time, so that it may not be accurate anymore. "
                        "This can be very musical, since a little inaccuracy is generally quite natural."));
    ModifyEditorCode = 110300;
    // Adds bit 0 and keeps the other option bits.
    Modify.SetOptionBits(uint8_t(Modify.GetOptionBits() | 1));
  }
  if (Flags & (kCount | kCountAlt)) {
    Count.Value().SetRange(1, kCountMax);
    Count.Value().SetDefault(1);
    Count.Value().Set(1);
    Count.Init(owner, ZString("Count"), WithSuffix("synccount", Suffix),
               ZString("<name>Count</name> defines the number of the units, hence multiplies of the sync length."));
    CountEditorCode = (Flags & kCount) ? 110300 : 160900;
  }
}

// Length 9, Triplets and Count 2 give 4 * 1.5 / 2 = 3 cycles per whole note.
void ZTempoSync::Update() {
  double factor = LengthFactor(Length.Value().Get()) * TypeFactor(Type.Value().Get());
  if (Flags & (kCount | kCountAlt)) factor /= double(std::max(Count.Value().Get(), 1));
  if (Flags & kModifyDivisor) {
    // A divisor that is not a usable positive number leaves the factor undivided.
    const double modify = Modify.GetProcessing();
    // NaN already fails the comparison; the finite check stops infinity, which would turn the
    // factor into 0.
    if (modify > kEqual && std::isfinite(modify)) factor /= modify;
  }
  RateFactor = factor;
}

double ZTempoSync::GetPhaseOffset() const { return (Flags & kPhase) ? Phase.GetProcessing() : 0.0; }

int32_t ZTempoSync::GetSamplesPerCycle(const double* tempo, double x) const {
  // The negated comparisons also reject NaN. RateFactor is -1 before the first Update, so the
  // answer until then is 0.
  if (!IsOn() || tempo == nullptr || !(*tempo > 0.0) || !(RateFactor > 0.0)) return 0;
  // A whole note of four beats lasts 240 / tempo seconds: 48000 * 240 / (120 * 4) = 24000 samples.
  const double samples = x * 240.0 / (*tempo * RateFactor);
  if (!(samples > 0.0)) return 0;
  // Converting a double beyond the int32 range is undefined, so it saturates: tempo 0.001 at
  // factor 4 and 48000 would give 2.88e9.
  if (samples >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(samples);
}

void ZTempoSync::GetPhaseAndRate(const ZPlaybackInfo& info, double& phase, double& increment,
                                 double sampleRate) const {
  if (!IsOn() || !(info.tempo >= 0.0)) return;
  // Set even while the transport stands still. At 120 bpm, factor 4 and 48000 this is 1 / 24000
  // per sample; tempo 0 gives 0.
  increment = info.tempo * RateFactor / (sampleRate * 240.0);
  if ((info.flags & ZPlaybackInfo::kPlaying) && info.position >= 0.0)
    phase = info.position * 0.25 * RateFactor + GetPhaseOffset();
}

void ZTempoSync::Store(const ZXMLStoreContext& context) {
  ZXMLNode& node = *context.node;
  const bool saving = context.IsSaving();

  if (saving) {
    if (Panel.IsOn()) {
      ZVariant v;
      v.SetBool(true);
      node.SetAttribute(ZKey("Enabled"), std::move(v));
    }
    const int32_t length = Length.Value().Get() - kStoredLengthOrigin;
    if (length != 0) {
      ZVariant v;
      v.SetInt32(length);
      node.SetAttribute(ZKey("Length"), std::move(v));
    }
    if (Type.Value().Get() != 0) {
      ZVariant v;
      v.SetInt32(Type.Value().Get());
      node.SetAttribute(ZKey("Type"), std::move(v));
    }
  } else {
    // HasAttribute leaves the attribute it found for GetCachedAttribute, so no other lookup may
    // come between the two.
    Panel.SetOn(node.HasAttribute(ZKey("Enabled")) && node.GetCachedAttribute().GetBool());
    int64_t length = kStoredLengthOrigin;
    if (node.HasAttribute(ZKey("Length"))) length += node.GetCachedAttribute().GetInt32();
    Length.Value().Set(Limit(length, 0, kLengthCount - 1));
    Length.PostChange();
    int64_t type = 0;
    if (node.HasAttribute(ZKey("Type"))) type = node.GetCachedAttribute().GetInt32();
    Type.Value().Set(Limit(type, 0, kTypeCount - 1));
  }

  if (Flags & kPhase) {
    if (saving) {
      if (std::fabs(Phase.Value().Get() - kStoredPhase) >= kEqual) {
        ZVariant v;
        v.SetDouble(Phase.Value().Get());
        node.SetAttribute(ZKey("Phase"), std::move(v));
      }
    } else {
      double phase = kStoredPhase;
      if (node.HasAttribute(ZKey("Phase"))) phase = node.GetCachedAttribute().GetDouble();
      // std::clamp passes NaN through, so it has to be replaced first.
      if (std::isnan(phase)) phase = kStoredPhase;
      Phase.Value().Set(std::clamp(phase, Phase.Value().GetMin(), Phase.Value().GetMax()));
    }
    Phase.SyncProcessing();
  }

  if (Flags & (kCount | kCountAlt)) {
    if (saving) {
      if (Count.Value().Get() != 1) {
        ZVariant v;
        v.SetInt32(Count.Value().Get());
        node.SetAttribute(ZKey("Count"), std::move(v));
      }
    } else {
      int64_t count = 1;
      if (node.HasAttribute(ZKey("Count"))) count = node.GetCachedAttribute().GetInt32();
      Count.Value().Set(Limit(count, 1, kCountMax));
    }
  }

  if (Flags & kModifyDivisor) {
    if (saving) {
      if (std::fabs(Modify.Value().Get() - kStoredModify) >= kEqual) {
        ZVariant v;
        v.SetDouble(Modify.Value().Get());
        node.SetAttribute(ZKey("Modify"), std::move(v));
      }
    } else {
      double modify = kStoredModify;
      if (node.HasAttribute(ZKey("Modify"))) modify = node.GetCachedAttribute().GetDouble();
      if (std::isnan(modify)) modify = kStoredModify;
      Modify.Value().Set(std::clamp(modify, Modify.Value().GetMin(), Modify.Value().GetMax()));
    }
    // Must precede the final Update, which reads Modify's processing number.
    Modify.SyncProcessing();
  }

  if (!saving) Update();
}
