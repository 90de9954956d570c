#include "plugin/editor/ZEditorDisplays.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/templates/ZTemplateValues.h"
#include "plugin/analysis/ZTunerDisplay.h"
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorTuner.h"

#include <memory>

ZControl* ZEditorDisplays::BuildAnalyzer(ZCustomEditorWindow& editor, ZPluginDefinition& definition, ZXMLNode& element,
                                         int32_t source) {
  auto analyzer = std::make_unique<ZSpectrumAnalyzer>();
  analyzer->Source = 2;
  analyzer->Alpha = analyzer->DefaultAlpha = 0.75f;
  // The display options: a new analyzer's byte shows frequencies (0x08) with a read-out
  // (0x40) and levels on the first axis (0x10); the editor's clears the side chain (0x02)
  // and the first axis's levels and sets its input (0x04) and levels on the second axis
  // (0x20): 0x6C, and 0x2C once the read-out goes below.
  analyzer->Flags = uint8_t(analyzer->Flags | ZEditorAnalyzerView::kFrequencyAxis | ZEditorAnalyzerView::kCursorReadout);
  analyzer->Flags = uint8_t((analyzer->Flags & ~(ZSpectrumAnalyzer::kSourceSideChain | ZSpectrumAnalyzer::kLevelsOnY)) |
                            ZSpectrumAnalyzer::kSourceInput | ZEditorAnalyzerView::kSecondLevelLabels);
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
  // No read-out in the product's graphs.
  analyzer->Flags = uint8_t(analyzer->Flags & ~ZEditorAnalyzerView::kCursorReadout);
  auto* view = new ZEditorAnalyzerView(&editor, ZString("Graph"), &definition, source);
  ZScopedLock hold(definition.lock);
  if (ZSpectrumAnalyzer* replaced = definition.analyzers[source - 1]) {
    // The graphs bound to it let go first; they follow the slot at their next paint.
    for (int32_t i = 0; i < editor.GetChildCount(); ++i)
      if (auto* other = dynamic_cast<ZEditorAnalyzerView*>(editor.GetChild(i))) other->Forget(*replaced);
    delete replaced;
  }
  definition.analyzers[source - 1] = analyzer.get();
  view->BindGraph(*analyzer.release());
  return view;
}

ZControl* ZEditorDisplays::BuildTuner(ZCustomEditorWindow& editor, ZPluginDefinition& definition, ZXMLNode& element,
                                      int32_t source) {
  using V = ZTemplateValues;
  auto slot = std::make_unique<ZEditorTuner>();
  auto* view = new ZTunerDisplay(&editor, ZString(), &slot->poly, &slot->tuner);
  slot->Attach(view);
  // "notes": the first up to six strings. They are the six middle ones of the eight the
  // settings keep (a guitar by default), so the unused ends stay empty.
  if (V::HasAttribute(element, "notes")) {
    ZStringArray parts;
    V::GetText(element, "notes").Split(u',', parts, ZString());
    for (int32_t i = 0; i < parts.Count() && i < kTunerStrings; ++i)
      view->Settings.Note[i + 1] = V::ParseLeadingInt(parts[i]);
    view->Settings.Limit();
    slot->poly.UpdateStringFrequencies();
  }
  view->Flags = uint8_t(ZTunerDisplay::kOwnFonts | ZTunerDisplay::kAutoSwitch);
  if (V::HasAttribute(element, "polytuner") && V::GetInt(element, "polytuner", 1) == 0)
    view->Flags = uint8_t(view->Flags | ZTunerDisplay::kPolyHidden);
  view->controlType = 1;
  ZScopedLock hold(definition.lock);
  delete definition.spectrumDisplays[source - 1];
  definition.spectrumDisplays[source - 1] = slot.release();
  return view;
}

void ZEditorDisplays::DropTuners(ZPluginDefinition& definition, const std::vector<ZControl*>& displays) {
  ZScopedLock hold(definition.lock);
  for (int32_t i = 0; i < ZOwnedSlots16<ZSpectrumDisplay>::kSlots; ++i) {
    auto* slot = dynamic_cast<ZEditorTuner*>(definition.spectrumDisplays[i]);
    if (!slot) continue;
    for (ZControl* c : displays)
      if (c == slot->GetDisplay()) {
        definition.spectrumDisplays[i] = nullptr;
        slot->Attach(nullptr);
        delete slot;
        break;
      }
  }
}

void ZEditorDisplays::SetupDisplays(ZPluginDefinition& definition, double sampleRate) {
  if (!(sampleRate >= 1.0)) return;
  ZScopedLock hold(definition.lock);
  for (ZSpectrumAnalyzer* analyzer : definition.analyzers)
    if (analyzer) analyzer->Setup(sampleRate, true);
  for (int32_t i = 0; i < ZOwnedSlots16<ZSpectrumDisplay>::kSlots; ++i)
    if (auto* tuner = dynamic_cast<ZEditorTuner*>(definition.spectrumDisplays[i])) tuner->SetSampleRate(sampleRate);
}

