/*
 * Keeps a curve's drawing style in XML, using the same calls to save and to load. SetDefaultColors
 * has to come before Store, which compares the colours with those defaults and falls back on them.
 */
#include "plugin/analysis/ZGraphStyle.h"

#include "library/io/xml/ZXMLStoreContext.h"

void StoreColorText(const ZXMLStoreContext& context, const char* key, ZColor& color, ZColor fallback, bool always) {
  // The key can be left out because a missing one loads as the fallback.
  if (context.IsSaving() && !always && color == fallback) return;
  ZString text = color.ToString();
  const ZString absent = fallback.ToString();
  context.Store(key, text, absent);
  // Saving must not write the parsed text back into the colour.
  if (context.IsLoading()) color = ZColor::FromString(text);
}

void ZGraphStyle::SetDefaultColors(ZColor first, ZColor second) {
  Color0 = Color0Default = first;
  Color1 = Color1Default = second;
}

void ZGraphStyle::Store(const ZXMLStoreContext& context) {
  context.StoreUnlessDefault("Fill", Fill, 1.0f);
  context.StoreUnlessDefault("Line", Line, 1.0f);
  context.StoreUnlessDefault("LineWidth", LineWidth, 1);
  context.Store("Peaks", Peaks);
  context.Store("ShowColorValues", ShowColorValues);
  context.Store("ShowColorValuesFill", ShowColorValuesFill);
  StoreColorText(context, "Color0", Color0, Color0Default, false);
  StoreColorText(context, "Color1", Color1, Color1Default, false);
}
