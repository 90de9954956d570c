#include "plugin/editor/ZEditorDisplays.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorPlaceholder.h"

#include <memory>

ZControl* ZEditorDisplays::BuildAnalyzer(ZCustomEditorWindow& editor, ZPluginDefinition& definition, ZXMLNode& element,
                                         int32_t source) {
  auto analyzer = std::make_unique<ZSpectrumAnalyzer>();
  analyzer->Source = 2;
  analyzer->Alpha = analyzer->DefaultAlpha = 0.75f;
  analyzer->Flags = uint8_t(analyzer->Flags | ZSpectrumAnalyzer::kSourceInput);
  // The stored settings: "$" + base64 of a (usually compressed) ZBX tree. The reader
  // bounds its depth and the inflated size; a text that does not read throws.
  const ZString text = element.GetValue().ToString();
  if (!text.IsEmpty()) {
    ZMemoryStream bytes;
    bytes.WriteBase64(text, true);
    bytes.Seek(0, 0);
    ZXMLNode settings;
    settings.Load(bytes);
    ZXMLStoreContext load{0, &settings};
    analyzer->Store(load);
  }
  auto* view = new ZEditorAnalyzerView(&editor, ZString("Graph"), &definition, source);
  ZScopedLock hold(definition.lock);
  delete definition.analyzers[source - 1];
  definition.analyzers[source - 1] = analyzer.release();
  return view;
}

ZControl* ZEditorDisplays::BuildTuner(ZCustomEditorWindow& editor, ZPluginDefinition&, ZXMLNode&, int32_t) {
  return new ZEditorPlaceholder(&editor, ZString());
}

void ZEditorDisplays::SetupDisplays(ZPluginDefinition& definition, double sampleRate) {
  if (!(sampleRate >= 1.0)) return;
  ZScopedLock hold(definition.lock);
  for (ZSpectrumAnalyzer* analyzer : definition.analyzers)
    if (analyzer) analyzer->Setup(sampleRate, true);
}

