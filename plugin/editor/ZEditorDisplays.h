// ZEditorDisplays.h
//
// The analyzer and tuner elements of the product editor: the analysis object registered
// in the definition's slot of its source (1 to 16) and the display control that shows it.
//
//   ZControl* view = ZEditorDisplays::BuildAnalyzer(editor, definition, element, 1);
//
// GUI thread; the slots change under the definition's lock.
#pragma once

#include <cstdint>
#include <vector>

class ZControl;
class ZCustomEditorWindow;
class ZPluginDefinition;
class ZXMLNode;

class ZEditorDisplays {
public:
  // A spectrum analyzer with "Source" 2 and "Alpha" 0.75, its settings loaded from the
  // element's "$" text when it has one, stored in slot source - 1 (deleting what the slot
  // held) and shown by a display under `editor`. A text that cannot be read throws.
  static ZControl* BuildAnalyzer(ZCustomEditorWindow& editor, ZPluginDefinition& definition, ZXMLNode& element,
                                 int32_t source);
  // A tuner display under `editor` (polyphonic unless "polytuner" is 0; "notes" sets up to
  // six strings) whose tuners sit in the definition's second display slot of the source
  // (deleting what the slot held).
  static ZControl* BuildTuner(ZCustomEditorWindow& editor, ZPluginDefinition& definition, ZXMLNode& element,
                              int32_t source);
  // The tuner slots whose display is one of `displays` deleted (the displays are about
  // to go), under the definition's lock.
  static void DropTuners(ZPluginDefinition& definition, const std::vector<ZControl*>& displays);
  // Every registered analyzer and tuner set up for the sample rate (nothing below 1 Hz).
  static void SetupDisplays(ZPluginDefinition& definition, double sampleRate);

  // The strings a "tuner" element's "notes" can set.
  static constexpr int32_t kTunerStrings = 6;
};
