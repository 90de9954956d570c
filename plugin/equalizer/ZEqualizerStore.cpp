// The stored settings of ZEqualizer and the default band layout.
#include "plugin/equalizer/ZEqualizer.h"

#include "library/dsp/equalizer/ZEqualizerNames.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Both constants are positions on the log10 frequency axis, like the bands' own frequencies, and
// serve as the defaults handed to StoreValue for the two cuts.
constexpr double kHighPassDefault = 1.3010299956639813;  // log10 20
constexpr double kLowPassDefault = 4.301029995663981;    // log10 20000

// A pass type by name: a missing attribute keeps the type; an empty text or one that
// names no type gives index 2 ("HP 12", "LP 12").
void StorePassType(const ZXMLStoreContext& c, const char* key, ZParameterSelector& type, bool highPass) {
  ZXMLNode& node = *c.node;
  const ZHashedString hashed(key);
  if (c.IsSaving()) {
    // The clamp keeps the index into the name table within 0 .. 11, whatever number the parameter
    // holds.
    const int32_t k = std::clamp(type.Value().Get(), 0, 11);
    const char* const* names = highPass ? kEqualizerHighPassTypeNames : kEqualizerLowPassTypeNames;
    node.SetAttribute(hashed, ZVariant::FromString(ZString(names[k])));
    return;
  }
  // GetCachedAttribute takes no key: it relies on this HasAttribute call having just found the
  // attribute, so no other lookup may come between the two.
  if (!node.HasAttribute(hashed)) return;
  const ZString text = node.GetCachedAttribute().ToString();
  const int32_t index = text.IsEmpty() ? -1 : highPass ? FindHighPassTypeName(text) : FindLowPassTypeName(text);
  if (type.Value().Set(index < 0 ? 2 : index)) type.NotifyChanged();
}

// The test is written as v >= lo because a comparison with NaN is false and so falls to lo, while
// std::clamp would hand the NaN on. With the limits -24 and 24, a gain of 40 becomes 24.
double Limit(double v, double lo, double hi) { return v >= lo ? std::min(v, hi) : lo; }  // NaN: lo

} // namespace

// Points and bands are paired by order alone: the first child called name goes to band 0, the next
// to band 1, and so on. When loading, points beyond the last band are ignored. Returns the number
// of bands written or loaded.
int32_t ZEqualizer::StoreBandPoints(const ZXMLStoreContext& c, const char* name) {
  ZEqualizerBandList& bands = Bands();
  ZXMLNode& node = *c.node;
  const ZString point(name);
  if (c.IsSaving()) {
    // Without this, a second save into the same node would append another set of points behind the
    // first.
    node.DeleteChildren();
    for (int32_t i = 0; i < bands.Count(); ++i) {
      ZXMLNode* child = ZXMLNode::NewPooled(point);
      node.AppendChild(child);
      bands[i].Store(c.ForChild(child), bandDynamics_);
    }
    return bands.Count();
  }
  int32_t loaded = 0;
  for (ZXMLNode* child = node.GetFirstChild(); child && loaded < bands.Count(); child = child->GetNext()) {
    // A child of another name is passed over without using up a band.
    if (!ZXMLNode::SameName(child->GetName(), point)) continue;
    bands[loaded].Store(c.ForChild(child), bandDynamics_);
    ++loaded;
  }
  // Bands that got no point are switched off but keep their other settings.
  for (int32_t i = loaded; i < bands.Count(); ++i) bands[i].Enabled = false;
  // The limits come after the load because a point may carry any number: an X of 5.0 ends at the
  // upper edge, about 4.301.
  for (int32_t i = 0; i < bands.Count(); ++i) {
    bands[i].Frequency = Limit(bands[i].Frequency, bands.MinX, bands.MaxX);
    bands[i].Gain = Limit(bands[i].Gain, bands.MinY, bands.MaxY);
  }
  return loaded;
}

// Saves or loads by the context's mode; a null node does nothing. On loading the order matters:
// the bands are laid out afresh, the points are laid over them, and the working copy and the
// changed flag come last.
void ZEqualizer::Store(const ZXMLStoreContext& c) {
  if (!c.node) return;
  ZXMLNode& node = *c.node;
  ZEqualizerBandList& bands = Bands();
  if (c.IsLoading()) {
    // Starting from the default layout keeps settings of the previous state from surviving in
    // bands the tree has no point for.
    SetupBands(true);
    for (int32_t i = 0; i < bands.Count(); ++i) bands[i].Enabled = false;
  }
  StoreBandPoints(c.ForChild(node.GetOrAddSubItem(ZString("Graph"))), "point");
  Areas.Store(c.ForChild(node.GetOrAddSubItem(ZString("Areas"))));
  // The band count still matches after a load, so this call keeps the loaded layout and only adds
  // missing curves, refreshes the working copy and binds the parameters.
  SetupBands(false);
  c.Store(ZHashedString("AutoListenEnabled"), AutoListenEnabled, false);
  // A cut's frequency and type go together: unless both parameters have been created, neither
  // attribute is read or written.
  if (HighPassParameter && HighPassTypeParameter) {
    HighPassParameter->StoreValue(c, ZHashedString("HighPassF"), kHighPassDefault);
    StorePassType(c, "HighPassType", *HighPassTypeParameter, true);
  }
  if (LowPassParameter && LowPassTypeParameter) {
    LowPassParameter->StoreValue(c, ZHashedString("LowPassF"), kLowPassDefault);
    StorePassType(c, "LowPassType", *LowPassTypeParameter, false);
  }
  if (c.IsLoading()) {
    CopyBandPointsToWorking();
    Changed = 1;
  }
}

// The layout is rebuilt only on reset or when the count differs, so a repeated call keeps the
// bands' settings. The curves, working copy and parameter binding after it are brought up to date
// on every call.
void ZEqualizer::SetupBands(bool reset) {
  ZEqualizerBandList& bands = Bands();
  const int32_t n = std::clamp(BandCount, 0, kMaxBands);
  if (reset || bands.Count() != n) {
    bands.Resize(n);
    for (int32_t i = 0; i < n; ++i) bands[i].Bitmap = BandBitmaps[i];
    // The two variants number their types differently, so the shelf types must be picked by
    // variant.
    const int32_t lowShelf = bandDynamics_ ? 4 : ZBiquadFilter::kLowShelf;
    const int32_t highShelf = bandDynamics_ ? 5 : ZBiquadFilter::kHighShelf;
    if (n == 3) {
      // The middle frequency is the mean of the outer two on the log axis: (2.301 + 4) / 2 =
      // 3.151, about 1414 Hz between 200 Hz and 10 kHz.
      const double f[3] = {2.3010299956639813, 0.5 * 2.3010299956639813 + 2.0, 4.0};
      const double g[3] = {-3.0, 3.0, -3.0};
      const int32_t t[3] = {lowShelf, ZBiquadFilter::kPeak, highShelf};
      for (int32_t j = 0; j < 3; ++j) {
        ZEqualizerBand& b = bands[j];
        b.Frequency = f[j];
        b.Gain = g[j];
        b.Type = t[j];
        b.Width = 0.9;
        b.Enabled = false;
      }
    } else {
      const double f0 = ZEqualizerBandList::kMinX;
      const double f1 = ZEqualizerBandList::kMaxX;
      for (int32_t j = 0; j < n; ++j) {
        ZEqualizerBand& b = bands[j];
        b.ResetSettings(bandDynamics_);
        // Only the middle band starts enabled: band 2 of 4, or band 0 when there is just one.
        b.Enabled = j == n / 2;
        b.Gain = 0.0;
        // Dividing by n + 1 leaves a gap at both ends, so no band sits on the edge of the range.
        // Four bands over three decades are 0.6 apart: 1.901, 2.501, 3.101 and 3.701.
        b.Frequency = f0 + double(j + 1) * (f1 - f0) / double(n + 1);
      }
      if (n > 0) {
        // With a single band both lines write the same element and the later one wins, which makes
        // it a high shelf.
        bands[0].Type = lowShelf;
        bands[n - 1].Type = highShelf;
      }
    }
  }
  // Curves are only added, never removed here, so after a change from 8 bands to 5 there are still
  // 8. Each keeps the index it was made with.
  for (int32_t i = int32_t(BandCurves.size()); i < n; ++i) {
    auto curve = std::make_unique<EqShapeCurve>();
    curve->Equalizer = this;
    curve->BandIndex = i;
    curve->FillOpacity = 0.3f;
    BandCurves.push_back(std::move(curve));
  }
  CopyBandPointsToWorking();
  BindBandParameters();
}

void ZEqualizer::BindBandParameters() {
  ZEqualizerBandList& bands = Bands();
  // Rows and bands can differ in number; only the pairs that exist on both sides are bound.
  const int32_t n = std::min(bands.Count(), BandParameters.RowCount());
  for (int32_t i = 0; i < n; ++i) BandParameters.Row(i).Bind(bands[i], bandDynamics_);
}

// The parameter rows are created before SetupBands because its last step binds them to the bands.
void ZEqualizer::Setup(int32_t bandCount, bool parallel) {
  BandCount = std::clamp(bandCount, 0, kMaxBands);
  Parallel = parallel;
  BandParameters.CreateBandParameters(this, ZString());
  SetupBands(false);
}
