/*
 * Writes an envelope and its ranges into a preset node, reads the points back, and draws a preset
 * as a small bitmap that is attached to its name. Saving and drawing hold the envelope's lock
 * shared, loading holds it exclusively. For a picture, the preset is loaded into a temporary
 * envelope, so the live one is not touched, and its curve is then sampled column by column.
 * Without an envelope, the steps that need one are skipped and the result is still true.
 */
#include "library/gui/editors/ZEnvelopeGraphPresets.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cmath>

void ZEnvelopePresetPicture::DrawCurve(ZDrawer& drawer, int32_t width, int32_t height, const ZPointArray& envelope,
                                       ZColor color, int32_t blendOp) {
  if (width <= 2 || height <= 2) return;
  const int32_t n = width - 2;
  ZPointArrayEvaluator evaluator;
  evaluator.Build(envelope, true, true);
  // Spreads n samples from MinX, so the last lies one step before MaxX. A width of 48 gives 46
  // samples, the last at 45/46 of the range.
  const double step = (envelope.MaxX - envelope.MinX) / n;
  const double spanY = envelope.MaxY - envelope.MinY;
  const ZPen pen(color, 1, blendOp);
  for (int32_t i = 0; i < n; ++i) {
    const double v = evaluator.GetValue(envelope.MinX + i * step);
    double y = (height - 2) * (1.0 - (v - envelope.MinY) / spanY);
    // Equal Y limits make spanY 0 and the division not finite; such samples are drawn on the
    // bottom row.
    if (!std::isfinite(y)) y = height - 2;
    drawer.LineToF(ZPointF{double(i + 1), y}, pen);
  }
  drawer.EndLine();
}

void ZEnvelopePresetPicture::Render(ZXMLNode& preset, const ZPointArray& ranges, ZBitmap& bitmap, int32_t w, int32_t h,
                                    ZColor frame, ZColor curve) {
  ZPointArray copy;
  // The ranges come from the live envelope, because loading a preset keeps the current ranges and
  // the picture should show that result.
  copy.MinX = ranges.MinX;
  copy.MaxX = ranges.MaxX;
  copy.MinY = ranges.MinY;
  copy.MaxY = ranges.MaxY;
  copy.Store(ZXMLStoreContext{0, &preset}, true);
  bitmap.SetSize(w, h);
  bitmap.Fill(ZColor(frame.red, frame.green, frame.blue, 0));
  ZDrawerToZBitmap drawer(&bitmap);
  // A full alpha of 255 becomes (255 x 32 + 32) / 256 = 32.
  drawer.Rectangle(0, 0, w - 1, h - 1, ZColor(frame.red, frame.green, frame.blue, uint8_t((frame.alpha * 32 + 32) / 256)),
                   12);
  DrawCurve(drawer, w, h, copy, curve, 13);
}

bool ZEnvelopeGraph::GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl* parent) {
  ZPresetObject::GetPresetName(preset, name, parent);
  ZPointArray* envelope = GetEnvelope();
  if (!envelope) return true;
  ZStyle* style = parent ? parent->GetStyle() : nullptr;
  const int32_t w = style ? style->ScaleX(48) : 48, h = style ? style->ScaleY(48) : 48;
  ZColor frame(0, 0, 0), curve(255, 255, 255);
  if (parent) {
    parent->GetColor(frame, 4);
    parent->GetColor(curve, 1);
  }
  auto* bitmap = new ZBitmap;
  // The bitmap is still owned here while Render runs, so it is deleted before the exception goes
  // on. SetOwnedBitmap hands it over afterwards.
  try {
    ZScopedLock hold(envelope->Lock, true, false);
    ZEnvelopePresetPicture::Render(preset, *envelope, *bitmap, w, h, frame, curve);
  } catch (...) {
    delete bitmap;
    throw;
  }
  name.MakePrivate()->SetOwnedBitmap(bitmap);
  return true;
}

bool ZEnvelopeGraph::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) {
  // When the base class fails to save, nothing of the envelope is written.
  if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
  ZPointArray* envelope = GetEnvelope();
  if (!envelope) return true;
  ZScopedLock hold(envelope->Lock, true, false);
  envelope->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset}, false);
  const std::pair<const char*, double> ranges[] = {
      {"minx", envelope->MinX}, {"maxx", envelope->MaxX}, {"miny", envelope->MinY}, {"maxy", envelope->MaxY}};
  for (const auto& [key, value] : ranges) {
    ZVariant v;
    v.SetDouble(value);
    preset.SetAttribute(ZHashedString(key), v);
  }
  return true;
}

bool ZEnvelopeGraph::LoadPreset(ZXMLNode& preset, ZControl*) {
  ZPointArray* envelope = GetEnvelope();
  if (!envelope) return true;
  {
    ZScopedLock hold(envelope->Lock, true, true);
    envelope->Store(ZXMLStoreContext{0, &preset}, true);
  }
  // Called after the lock's block has ended, so receivers do not run under the exclusive lock.
  NotifyChanged();
  return true;
}
