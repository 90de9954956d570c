// Scaled, one-axis stretched, rotated and sector-masked picture blits of the bitmap
// drawer: the source corners become single-precision positions and the blit alpha rides
// in the operator colour's alpha byte.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/graphics/ZBitmap.h"

namespace {

// The cast to uint32_t comes before the shift, because an opacity of 128 or more shifted by 24 as
// a plain int would reach the sign bit. The low three bytes stay white, so only the opacity
// varies: 128 gives 0x80FFFFFF and 255 gives 0xFFFFFFFF.
ZColor BlitColor(uint8_t opacity) { return ZColor::FromValue(uint32_t(opacity) << 24 | 0x00FFFFFFu); }

// Must be asked before source is dereferenced: the null test comes first and the others rely on
// it. Bitmaps without pixel storage, indexed ones and those with a side below 1 are refused, and
// each blit here then draws nothing.
bool HasPixels(const ZBitmap* source) {
  return source && source->Pixels && !source->Indexed && source->Width >= 1 && source->Height >= 1;
}

} // namespace

// Works in two steps that the other blits here repeat: a record of the operation goes to
// ZObservedDrawing, then a guarded body checks its inputs and picks the kernel for blendOp. The
// record is set up before those checks, so Target and source can still be null or unusable at that
// point.
void ZDrawerToZBitmap::StretchBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                  int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                  uint8_t opacity, int32_t blendOp) {
  // This local lives until the method returns, so its destructor runs after the guarded drawing
  // below. The lambda captures by reference, which holds because the parameters outlive the local.
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kStretch;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.destination = o.bounds;
    o.source = ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom);
    o.picture = source;
    o.opacity = opacity;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::StretchBlt", [&] {
    // The return leaves only the lambda, not the method. The check has to precede the kernel call,
    // which goes through Target and binds *source to a reference.
    if (!HasDrawableTarget() || !HasPixels(source)) return;
    // Turns the run-time operation number into a type: the generic lambda is compiled once per
    // operation type, and the tag's value is not used, only its Type.
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      // Only the source corners become float; the destination stays in whole pixels. Whole numbers
      // up to 16777216 convert exactly, larger ones may be rounded.
      Target->StretchBltT<Op>(left, top, right, bottom, *source, float(sourceLeft), float(sourceTop), float(sourceRight),
                              float(sourceBottom), Op(BlitColor(opacity)), 1);
    });
  });
}

// Here the source columns are float and the source rows stay integers, so fractional positions can
// arise only across. The record is the same kStretch that StretchBlt makes, so its kind does not
// tell the two apart.
void ZDrawerToZBitmap::StretchBltH(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                   int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                   uint8_t opacity, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kStretch;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.destination = o.bounds;
    o.source = ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom);
    o.picture = source;
    o.opacity = opacity;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::StretchBltH", [&] {
    if (!HasDrawableTarget() || !HasPixels(source)) return;
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      // The float and integer arguments alternate. A missing or misplaced cast could still compile
      // through implicit conversion, so keep the order left, top, right, bottom with the casts on
      // left and right.
      Target->StretchBltHT<Op>(left, top, right, bottom, *source, float(sourceLeft), sourceTop, float(sourceRight),
                               sourceBottom, Op(BlitColor(opacity)));
    });
  });
}

// The mirror of StretchBltH: the source rows become float and the columns stay integers. A change
// to the checks or the record of one usually has to be made in the other and in StretchBlt too.
void ZDrawerToZBitmap::StretchBltV(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                   int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                   uint8_t opacity, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kStretch;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.destination = o.bounds;
    o.source = ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom);
    o.picture = source;
    o.opacity = opacity;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::StretchBltV", [&] {
    if (!HasDrawableTarget() || !HasPixels(source)) return;
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->StretchBltVT<Op>(left, top, right, bottom, *source, sourceLeft, float(sourceTop), sourceRight,
                               float(sourceBottom), Op(BlitColor(opacity)));
    });
  });
}

// The record keeps two boxes here: destination is the upright box as given, bounds the larger one
// that allows for the turn. The angle goes to the kernel only and is not part of the record.
void ZDrawerToZBitmap::RotatedBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                  int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                  float angle, uint8_t opacity, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kRotated;
    // Set before bounds, unlike in the other blits, because both side and bounds are computed from
    // it.
    o.destination = ZDrawerOperation::Box(left, top, right, bottom);
    // The turned square's corners reach beyond it by up to (sqrt 2 - 1) / 2 of its side.
    const int64_t side = std::max(o.destination.Width(), o.destination.Height());
    // A quarter is a little more than the 0.207 of the side a square needs, and the 2 makes up for
    // the truncated division. A square of side 100 needs about 20.7 and gets 27; one of side 3
    // needs 0.6 and gets 2.
    o.bounds = ZDrawerOperation::Box(o.destination.left, o.destination.top, o.destination.right,
                                     o.destination.bottom, side / 4 + 2);
    o.source = ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom);
    o.picture = source;
    o.opacity = opacity;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::RotatedBlt", [&] {
    if (!HasDrawableTarget() || !HasPixels(source)) return;
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->RotatedBltT<Op>(left, top, right, bottom, *source, float(sourceLeft), float(sourceTop), float(sourceRight),
                              float(sourceBottom), angle, Op(BlitColor(opacity)));
    });
  });
}

// Both angles reach the kernel unchanged as doubles and are not recorded. The recorded bounds are
// the whole destination box, however narrow the sector is.
void ZDrawerToZBitmap::StretchBltArc(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                     int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                     double angle1, double angle2, uint8_t opacity, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kArc;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.destination = o.bounds;
    o.source = ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom);
    o.picture = source;
    o.opacity = opacity;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::StretchBltArc", [&] {
    if (!HasDrawableTarget() || !HasPixels(source)) return;
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->StretchBltArcT<Op>(left, top, right, bottom, *source, float(sourceLeft), float(sourceTop),
                                 float(sourceRight), float(sourceBottom), angle1, angle2, Op(BlitColor(opacity)));
    });
  });
}
