// Random and truncated analyzer elements loaded through ZSpectrumAnalyzer::Store: whole
// documents in any stored form (first byte odd), or elements built from the analyzer's
// keys with values of every type and comparison values of every length (first byte
// even), into the 1024-point analyzer, or the 4096-point one when the first byte's bit 1 is
// set. No crash, failures only as ZException, stored
// enumerations inside their lists, and a loaded analyzer saves again.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/variant/testing/ZFuzzValue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kKeys[] = {"Enabled", "Source", "Slope", "Gain", "Deharmonize", "Decay", "AnalyzerChannelMode",
                             "Normalize", "NormalizeAbove0", "Freeze", "SuperResolution", "ViewType", "Alpha",
                             "AverageLength", "Smoothness", "MinSmoothness", "TimeResolution", "PeakDetection",
                             "PeakDetectionThreshold", "MaximizedSmoothing", "LogAveraging", "EnableWhenHidden",
                             "UsePeakMax", "RainbowEnabled", "RainbowAlpha", "ResolutiondB", "FFTSizePow", "FFTSize",
                             "OverlapPow", "Overlap", "WindowType", "AxisColor", "GridColor", "ComparisonEnable",
                             "ShowComparison", "Depth", "Fill", "Line", "LineWidth", "Peaks", "Color0", "Color1",
                             "Color4", "MinX", "MaxX", "MinY", "LX", "X", "Y"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
const char* const kChildren[] = {"SmoothnessEnv", "Zoom", "Prefiltering", "AP0", "AP3", "Comparison", "Sonogram",
                                 "Colors"};
constexpr size_t kChildCount = sizeof(kChildren) / sizeof(kChildren[0]);

void Check(bool ok) {
  if (!ok) std::abort();
}

void Build(ZXMLNode& root, const uint8_t* data, size_t size) {
  ZXMLNode* node = &root;
  size_t i = 0;
  while (i + 2 <= size) {
    const uint8_t pick = data[i], kind = data[i + 1];
    i += 2;
    if ((kind & 7) == 7) {
      node = pick % (kChildCount + 1) == kChildCount ? &root
                                                     : root.GetOrAddSubItem(ZString(kChildren[pick % (kChildCount + 1)]));
      continue;
    }
    if ((kind & 7) == 6) {
      // The element's value: a comparison curve of any length, plain or compressed.
      const size_t length = std::min<size_t>(size_t(pick) * 32 + (kind >> 3), size - i);
      node->SetValueBuffer(data + i, int32_t(length), (kind & 0x80) != 0);
      i += length;
      continue;
    }
    const ZVariant value = ZFuzzReadValue(data, size, i, kind, 3);
    node->SetAttribute(ZHashedString(kKeys[pick % kKeyCount]), value);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZXMLNode root(ZString("Analyzer"));
  if (data[0] & 1) {
    ZMemoryStream stream;
    stream.Attach(data + 1, int32_t(size - 1));
    try {
      root.Load(stream);
    } catch (const ZException&) {
      return 0;
    }
  } else {
    Build(root, data + 1, size - 1);
  }
  ZSpectrumAnalyzer analyzer((data[0] & 2) ? ZSpectrumAnalyzer::kLargePointCount : ZSpectrumAnalyzer::kPointCount);
  analyzer.Flags |= ZSpectrumAnalyzer::kSourceInput;
  try {
    analyzer.Store({0, &root});
  } catch (const ZException&) {
    return 0;
  }
  Check(analyzer.WindowType >= 0 && analyzer.WindowType <= 8);
  Check(analyzer.AnalyzerChannelMode >= 0 && analyzer.AnalyzerChannelMode <= 3);
  Check(analyzer.Zoom.MinX <= analyzer.Zoom.MaxX && analyzer.Zoom.MaxX <= 1.0);
  Check(analyzer.Comparison.Count() == analyzer.PointCount);
  Check(analyzer.KindsShown[0] || analyzer.KindsShown[1] || analyzer.KindsShown[2] || analyzer.KindsShown[3]);
  // Whatever loaded, the analyzer sets up (frames of up to 64k samples, to stay quick) and
  // saves again.
  if (analyzer.SuperResolution || analyzer.FFTSizePow <= 16) analyzer.Setup(48000.0, true);
  ZXMLNode saved(ZString("Analyzer"));
  analyzer.Store({ZXMLStoreContext::kSave, &saved});
  return 0;
}
