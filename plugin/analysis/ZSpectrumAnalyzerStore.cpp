// ZSpectrumAnalyzer's stored settings: one routine for both directions, key by key in a
// fixed order. A value is saved only when it differs from what its missing key loads;
// loading sets every scalar, a missing key to that value. Keys of older versions
// ("FFTSize", "Overlap", "ShowComparison") are read, never written.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZAnalyzerNames.h"
#include "plugin/analysis/ZComparisonCurve.h"

#include <bit>

namespace {

// floor(log2(v)) of a stored size, 0 below 2.
int32_t PowerOfSize(int32_t v) { return v < 2 ? 0 : int32_t(std::bit_width(uint32_t(v))) - 1; }

// The context works on a plain bool, so the atomic goes through a local copy and is written back
// only when loading.
void StoreAtomic(const ZXMLStoreContext& c, const char* key, std::atomic<bool>& field, bool fallback) {
  bool value = field.load();
  c.Store(key, value, fallback);
  if (c.IsLoading()) field = value;
}

// An enumeration stored as its name: saved unless it is `absent` (always with `always`),
// loaded by name, `absent` for a missing or unknown one.
void StoreName(const ZXMLStoreContext& c, const char* key, int32_t& value, int32_t absent, bool always,
               const char* (*name)(int32_t), int32_t (*find)(const ZString&)) {
  if (c.IsSaving()) {
    if (!always && value == absent) return;
    const char* text = name(value);
    // A value with an empty name is saved under the absent value's name. name() must therefore
    // return a string, not null, for whatever number the field holds.
    if (!*text) text = name(absent);
    ZString stored(text);
    c.Store(key, stored, ZString());
    return;
  }
  ZString text;
  c.Store(key, text, ZString());
  const int32_t found = text.IsEmpty() ? -1 : find(text);
  value = found >= 0 ? found : absent;
}

} // namespace

// Rebuilds the records that UpdateGraphItems reads, turning the styles' Fill and Line amounts into
// yes or no at 1e-10. Only the kinds are covered: the comparison style, one past them, has no
// record. A direct change to a kind's style needs this call before it reaches the curve items.
void ZSpectrumAnalyzer::SyncDisplayRecords() {
  for (int32_t k = 0; k < ZSpectrumAccumulator::kKindCount; ++k) {
    const ZGraphStyle& style = Styles[k];
    ZAnalyzerDisplayRecord& record = DisplayRecords[k];
    record.Fill = style.Fill > 1e-10f;
    record.Line = style.Line > 1e-10f;
    record.LineWidth = float(style.LineWidth);
    record.Peaks = style.Peaks;
    record.ShowColorValues = style.ShowColorValues;
    record.ShowColorValuesFill = style.ShowColorValuesFill;
    record.Colors[0] = style.Color0.GetValue();
    record.Colors[1] = style.Color1.GetValue();
  }
}

// One pass serves saving and loading, so a statement without a loading test also runs on save.
// Flags must be set beforehand, as they decide whether Source is kept or forced to 0. Update is
// not called here; loaded values reach the traces and curve items through it.
void ZSpectrumAnalyzer::Store(const ZXMLStoreContext& c) {
  const bool loading = c.IsLoading();
  c.Store("Enabled", Enabled, true);
  c.StoreUnlessDefault("Source", Source, 3);
  if (!(Flags & (kSourceInput | kSourceSideChain))) Source = 0;
  c.StoreUnlessDefault("Slope", Slope, 3.0);
  c.StoreUnlessDefault("Gain", Gain, 0.0);
  c.StoreUnlessDefault("Deharmonize", Deharmonization, 0.0);
  c.StoreUnlessDefault("Decay", Decay, 0.0);
  StoreName(c, "AnalyzerChannelMode", AnalyzerChannelMode, kMonoMix, false, GetChannelModeName,
            FindChannelModeName);
  c.Store("Normalize", Normalize, true);
  c.Store("NormalizeAbove0", NormalizeAbove0, true);
  StoreAtomic(c, "Freeze", Freeze, false);
  c.Store("SuperResolution", SuperResolution, false);
  c.StoreUnlessDefault("ViewType", ViewType, 0);
  c.StoreUnlessDefault("Alpha", Alpha, DefaultAlpha);
  c.StoreUnlessDefault("AverageLength", AverageLength, 0.3);
  c.StoreUnlessDefault("Smoothness", Smoothness, 0.01);
  c.StoreUnlessDefault("MinSmoothness", MinSmoothness, 1.0);
  c.StoreUnlessDefault("TimeResolution", TimeResolution, 0.0);
  c.StoreUnlessDefault("PeakDetection", PeakDetection, 0.0);
  c.StoreUnlessDefault("PeakDetectionThreshold", PeakDetectionThreshold, -40.0);
  c.Store("MaximizedSmoothing", MaximizedSmoothing, false);
  c.Store("LogAveraging", LogAveraging, true);
  StoreAtomic(c, "EnableWhenHidden", EnableWhenHidden, false);
  c.Store("UsePeakMax", UsePeakMax, true);
  c.Store("RainbowEnabled", RainbowEnabled, false);
  c.StoreUnlessDefault("RainbowAlpha", RainbowAlpha, 0.6f);

  c.StoreChild("SmoothnessEnv", [this](const ZXMLStoreContext& sub) {
    Smoother.SmoothnessEnv.Store(sub, true);
    if (Smoother.SmoothnessEnv.Count() == 0) Smoother.SmoothnessEnv.SetLine(1.0, 0.0);
  });
  // Placed after the smoothing scalars and the envelope so that it works on loaded values.
  if (loading) SetupSmoothing();
  StoreGraphRanges(Zoom, c, "Zoom");

  c.StoreUnlessDefault("ResolutiondB", ResolutiondB, -60);
  c.StoreUnlessDefault("FFTSizePow", FFTSizePow, 12);
  // The older key holds the size itself and wins over FFTSizePow: 4096 becomes 12, and 3000 is
  // rounded down to 11. GetCachedAttribute takes no key, so it must directly follow the
  // HasAttribute that found the entry.
  if (loading && c.node->HasAttribute("FFTSize")) FFTSizePow = PowerOfSize(c.node->GetCachedAttribute().GetInt32());
  c.StoreUnlessDefault("OverlapPow", OverlapPow, 2);
  // A stored 4 becomes power 2, which Update turns into an overlap of 1 - 1/4.
  if (loading && c.node->HasAttribute("Overlap")) OverlapPow = PowerOfSize(c.node->GetCachedAttribute().GetInt32());
  // Written even at the default, unlike the channel mode; a missing or unknown name loads as 2.
  StoreName(c, "WindowType", WindowType, 2, true, GetWindowTypeName, FindWindowTypeName);
  StoreColorText(c, "AxisColor", AxisColor, ZColor(), true);
  StoreColorText(c, "GridColor", GridColor, ZColor(), true);

  c.StoreChild("Prefiltering", [this](const ZXMLStoreContext& sub) {
    Prefiltering.Store(sub, true);
    if (Prefiltering.Count() == 0) Prefiltering.SetLine(0.0, 0.0);
    sub.StoreUnlessDefault("Depth", Depth, 1.0);
  });

  static const char* const kCurveNames[ZSpectrumAccumulator::kKindCount] = {"AP0", "AP1", "AP2", "AP3"};
  bool anyCurve = false;
  for (int32_t k = 0; k < ZSpectrumAccumulator::kKindCount; ++k) {
    c.StoreChild(kCurveNames[k], [this, k](const ZXMLStoreContext& sub) {
      sub.Store("Enabled", KindsShown[k], false);
      Styles[k].Store(sub);
    });
    anyCurve = anyCurve || KindsShown[k];
  }
  // Loading with no kind enabled turns the average on, so a loaded analyzer shows at least one
  // kind.
  if (loading && !anyCurve) KindsShown[ZSpectrumAccumulator::kAverage] = true;

  c.Store("ComparisonEnable", ComparisonEnable, false);
  if (loading && c.node->HasAttribute("ShowComparison")) ComparisonEnable = c.node->GetCachedAttribute().GetBool();
  // Tested after both keys have been read. With the comparison off, neither its values nor its
  // style are stored, and loading leaves those in memory unchanged.
  if (ComparisonEnable) {
    // Sized first, because the call below gets a bare pointer and PointCount.
    if (Comparison.Count() != PointCount) Comparison.SetCount(PointCount);
    c.StoreChild("Comparison", [this](const ZXMLStoreContext& sub) {
      ZComparisonCurve::Store(Comparison.Items(), PointCount, sub);
      Styles[ZSpectrumAccumulator::kKindCount].Store(sub);
    });
  }

  c.StoreChild("Sonogram", [this](const ZXMLStoreContext& sub) {
    sub.Store("Enabled", SonogramEnabled, false);
    sub.StoreUnlessDefault("Alpha", SonogramAlpha, 1.0f);
  });

  const ZString colorsName("Colors");
  if (!loading) {
    if (!SonogramColors.IsDefault())
      c.StoreChild(colorsName, [this](const ZXMLStoreContext& sub) { SonogramColors.Store(sub); });
  } else if (c.node->HasSubItem(colorsName)) {
    SonogramColors.Store(c.ForChild(c.node->FindSubItem(colorsName)));
  } else {
    // A missing element resets the colours, so a loaded analyzer does not keep those it had
    // before. It also matches saving, which leaves the element out for default colours.
    SonogramColors.SetDefault();
  }
  // Comes last because it copies from the styles that the AP children have just loaded.
  if (loading) SyncDisplayRecords();
}
