/*
 * Formats the marker's value as text, leaving the wording to the graph's callback.
 */
#include "library/gui/editors/ZHorizontalValueMarker.h"

#include "library/gui/ZGraphEditor.h"

ZString ZHorizontalValueMarker::FormatValue(const ZGraphEditor& graph, double v) const {
  ZString text;
  return FormatValueByCallback(graph, text, v);
}
