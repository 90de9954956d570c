// ZEnvelopeGraphPresets.h
//
// Envelope presets (preset type "zenvelope", served by ZEnvelopePresetHost): an envelope graph item stores its envelope
// with the four ranges as "minx", "maxx", "miny", "maxy", loads the points back (the
// ranges stay the current ones) and lists each preset with a 48 x 48 picture of its curve.
//
//   ZBitmap picture;
//   ZEnvelopePresetPicture::Render(preset, envelope, picture, 48, 48, frame, curve);
//
// GUI thread; the envelope's lock is taken around storing and loading.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZBitmap;
class ZControl;
class ZDrawer;
class ZEnvelopeGraph;
class ZPointArray;
class ZPresetManager;
class ZXMLNode;

class ZEnvelopePresetPicture {
public:
  // The preset's points (loaded into a copy with the ranges of `ranges`) drawn into a
  // w x h bitmap: transparent in `frame`'s colour, a one-pixel frame of `frame` at alpha
  // (a x 32 + 32) / 256, the curve in `curve` one pixel inside every edge.
  static void Render(ZXMLNode& preset, const ZPointArray& ranges, ZBitmap& bitmap, int32_t w, int32_t h,
                     ZColor frame, ZColor curve);
  // The curve of the envelope sampled at W - 2 points and drawn as a float polyline
  // (W and H above 2).
  static void DrawCurve(ZDrawer& drawer, int32_t width, int32_t height, const ZPointArray& envelope, ZColor color,
                        int32_t blendOp);
};
