#include "plugin/editor/ZEditorDisplays.h"

#include "library/core/sync/ZScopedLock.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorPlaceholder.h"

#include <memory>

ZControl* ZEditorDisplays::BuildAnalyzer(ZCustomEditorWindow& editor, ZPluginDefinition& definition, ZXMLNode&,
                                         int32_t source) {
  auto analyzer = std::make_unique<ZSpectrumAnalyzer>();
  analyzer->Source = 2;
  analyzer->Alpha = 0.75f;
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
