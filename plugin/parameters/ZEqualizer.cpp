/*
 * Manages an equaliser's filter parameters, its band points and its stored settings. The two
 * Create...PassParameters methods each build a frequency and a type parameter whose deferred
 * change events raise Changed. SetSampleRate and UpdateFilters copy each band's Points into
 * Working. Store keeps the recognised parts of a loaded node in kept_ and merges them into the
 * node on saving, so those settings survive a load and save.
 */
#include "plugin/parameters/ZEqualizer.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZLockable.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <cstring>

#include <limits>

// The position in the table is the option index, so reordering entries changes what an index
// selects. The length must match the 12 passed to SetOptions.
const char* const ZEqualizer::kHighPassTypes[12] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                                    "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const ZEqualizer::kLowPassTypes[12] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                                   "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

namespace {

// The flag changes the equaliser's filter parameters get beside their registration.
void AdjustFlags(ZParameterBase& p, bool frequency) {
  p.SetFlag(ZParameterBase::kNotifyOwner, false);
  p.SetFlag(0x80, false);
  // Or-ing the bit in preserves the second flags already set.
  p.SetSecondFlags(uint8_t(p.GetSecondFlags() | 0x1));
  if (frequency) p.SetFlag(0x1, true);
}

// The suffix goes on the identifier only, not on the visible name, so parameters made with
// different suffixes get different identifiers.
ZString WithSuffix(const char* id, const ZString& suffix) {
  ZString text(id);
  text.Append(suffix);
  return text;
}

} // namespace

ZEqualizer::ZEqualizer() = default;
ZEqualizer::~ZEqualizer() = default;

namespace {

const char* const kStoredKeys[] = {"Graph", "Areas", "AutoListenEnabled", "HighPassF", "HighPassType", "LowPassF",
                                   "LowPassType"};

// Serves attributes and child elements alike. The listed keys must match exactly, while the band
// prefix ignores case and needs something after it: "band1" passes, "Band" alone does not.
bool IsEqualizerKey(const ZString& name) {
  for (const char* key : kStoredKeys)
    if (name == ZString(key)) return true;
  // The bands' elements.
  return name.Length() > 4 && CompareTextNoCase(name.Mid(0, 4), ZString("Band")) == 0;
}

} // namespace

void ZEqualizer::SetSampleRate(double sampleRate, int32_t channels) {
  SampleRate = sampleRate;
  // A negative channel count is stored as 0.
  ChannelCount = channels < 0 ? 0 : channels;
  CopyBandPointsToWorking();
}

void ZEqualizer::UpdateFilters() {
  // The copy comes before the count, so once UpdateCounter has moved, Working holds the current
  // Points.
  CopyBandPointsToWorking();
  ++UpdateCounter;
}

void ZEqualizer::Process(int32_t, void*, const float* input, float* output, int32_t count) {
  // In-place calls already have their samples where they belong. A negative count must stop here,
  // as the cast to size_t would make it enormous.
  if (count <= 0 || input == output) return;
  // memmove, unlike memcpy, allows the two buffers to overlap partly.
  std::memmove(output, input, sizeof(float) * size_t(count));
}

void ZEqualizer::Store(const ZXMLStoreContext& context) {
  ZXMLNode* node = context.node;
  if (!node) return;
  if (context.IsSaving()) {
    // With nothing kept from a load, saving leaves the node untouched.
    if (kept_) node->Merge(*kept_);
    return;
  }
  // The new set is built separately and replaces kept_ at the end, so keys from an earlier load do
  // not linger when the new node lacks them.
  auto kept = std::make_unique<ZXMLNode>(ZString("Equalizer"));
  for (ZXMLAttribute* a = node->GetAttributes().First(); a; a = a->next)
    if (IsEqualizerKey(ZString(a->name.GetKey()))) kept->SetAttribute(a->name, a->value);
  for (ZXMLNode* child = node->GetFirstChild(); child; child = child->GetNext()) {
    if (!IsEqualizerKey(child->GetName())) continue;
    // The child still belongs to the tree being read, so a copy is appended instead.
    auto* copy = new ZXMLNode(child->GetName());
    copy->Assign(*child);
    kept->AppendChild(copy);
  }
  // An empty result becomes null, so loading a node without equaliser keys also drops what was
  // kept before.
  if (kept->GetAttributeCount() == 0 && kept->GetChildCount() == 0) kept.reset();
  kept_ = std::move(kept);
}

void ZEqualizer::CreateEditor(ZParameterGroup* owner, int32_t kind, int32_t rows) {
  editorOwner_ = owner;
  editorKind_ = kind;
  editorRows_ = rows;
}

// Only raises the flag; Working is not refreshed until UpdateFilters or SetSampleRate runs.
void ZEqualizer::OnFilterParameterChanged(const ZParameterEvent&) { Changed = 1; }

void ZEqualizer::CopyBandPointsToWorking() {
  // Overwrites all of Working, so lasting changes to a band belong in Points.
  for (Band& band : Bands)
    for (int i = 0; i < Band::kPointValues; ++i) band.Working[i] = band.Points[i];
}

void ZEqualizer::CreateHighPassParameters(ZParameterGroup* owner, const ZString& suffix) {
  // Assigning here destroys any earlier pair, so pointers taken from the old parameters must not
  // be used afterwards.
  HighPassParameter = std::make_unique<ZParameterLogFrequencyLowOff>();
  HighPassTypeParameter = std::make_unique<ZParameterSelector>();
  ZParameterLogFrequencyLowOff& f = *HighPassParameter;
  f.InitWideValue(owner, ZString("High-pass"), WithSuffix("High-pass", suffix),
                  ZString("<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz to disable it."));
  AdjustFlags(f, true);
  f.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  ZParameterSelector& type = *HighPassTypeParameter;
  type.Value().SetOptions(kHighPassTypes, 12);
  type.Init(owner, ZString("High-pass type"), WithSuffix("HPType", suffix),
            ZString("<name>High-pass type</name> controls the slope of the high-pass filter."), 2);
  AdjustFlags(type, false);
  type.SetFlag(ZParameterBase::kStored, false);  // the equaliser stores its filters itself
  type.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  // Taken from the parameter just created; it has to be fetched again whenever that parameter is
  // replaced.
  HighPassFrequency = f.Value().GetStorage().Pointer();
  // The values are given by position. Negative infinity lies below every finite level, and the
  // low-pass point differs in its label and in the fourth value, -1 instead of 1.
  HighPassPoint = FilterPoint{-std::numeric_limits<float>::infinity(), ZString("HP"), 0, 1, 1};
}

// Mirrors CreateHighPassParameters with its own table, identifiers and members, so a change to the
// setup of one usually belongs in both.
void ZEqualizer::CreateLowPassParameters(ZParameterGroup* owner, const ZString& suffix) {
  LowPassParameter = std::make_unique<ZParameterLogFrequencyHighOff>();
  LowPassTypeParameter = std::make_unique<ZParameterSelector>();
  ZParameterLogFrequencyHighOff& f = *LowPassParameter;
  f.InitWideValue(owner, ZString("Low-pass"), WithSuffix("Low-pass", suffix),
                  ZString("<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz to disable it."));
  AdjustFlags(f, true);
  f.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  ZParameterSelector& type = *LowPassTypeParameter;
  type.Value().SetOptions(kLowPassTypes, 12);
  type.Init(owner, ZString("Low-pass type"), WithSuffix("LPType", suffix),
            ZString("<name>Low-pass type</name> controls the slope of the low-pass filter."), 2);
  AdjustFlags(type, false);
  // As with the high-pass type, the parameter does not store itself; "LowPassType" is among the
  // keys that Store keeps.
  type.SetFlag(ZParameterBase::kStored, false);
  type.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  LowPassFrequency = f.Value().GetStorage().Pointer();
  LowPassPoint = FilterPoint{-std::numeric_limits<float>::infinity(), ZString("LP"), 0, -1, 1};
}
