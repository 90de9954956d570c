// ZBitmap.h
//
// A 32-bit memory bitmap of the GUI: Width x Height pixels, row after row from the top,
// each the bytes blue, green, red, alpha (0xAARRGGBB read as a little-endian word, the
// layout of a ZColor). The pixel (x, y) is Pixels[x + y * Width]. The indexed form holds a
// 256-colour palette and one index byte per pixel instead (Indexed set); the picture
// loaders make it, ConvertToTrueColor turns it into the 32-bit form.
//
// The bitmap is the target of the software drawer: the drawing kernels are member
// templates over the blend operator (one instance per blend operation, compiled in the
// drawer's kernel files) and only ever write inside ClipRect. A system bitmap (an image
// the window system can show) may own the pixel memory (SetSizeSystem).
//
//   ZBitmap back(640, 480);                  // opaque white
//   back.FillRect(ZRect(0, 0, 9, 9), ZColor(255, 0, 0));
//   uint32_t argb = back.Pixels[5 + 5 * back.Width];   // 0xFFFF0000
//
// Not synchronised. SetSize and the copies allocate; a bitmap above kMaxBytes of pixels
// is refused with a ZException.
#pragma once

#include "library/core/math/ZPointF.h"
#include "library/core/string/ZColor.h"
#include "library/gui/graphics/ZImage.h"
#include "library/gui/graphics/ZPointList.h"
#include "library/gui/graphics/ZPolygonEdge.h"

#include <cstdint>

class ZAlphaMask;
class ZColorAdjustSettings;
class ZFont;
class ZResourceEntry;
class ZStream;
class ZString;
class ZSystemBitmap;
class ZTextLayout;

class ZBitmap : public ZImage {
public:
  // Largest pixel memory a bitmap may hold (Width x Height x 4 bytes).
  static constexpr int64_t kMaxBytes = int64_t(256) << 20;
  // The indexed form's block: 256 palette colours, the pointer to the index bytes, then
  // the index bytes (Width x Height).
  static constexpr int64_t kPaletteBytes = 1024;
  static constexpr int64_t kIndexedHeaderBytes = kPaletteBytes + int64_t(sizeof(uint8_t*));

  ZBitmap();
  ZBitmap(int32_t width, int32_t height);
  // A copy of the pixels (never of the attachments); Changed and ScaleWithStyle set.
  ZBitmap(const ZBitmap& other);
  ZBitmap& operator=(const ZBitmap& other) { return Assign(other); }
  ~ZBitmap() override;

  // (Re)allocates: the same size keeps the pixels and sets Changed; a size with a
  // dimension of 0 or less leaves an empty bitmap without Changed; any other size gives
  // opaque white pixels and sets Changed. Throws ZException "Bitmap is too large." (the
  // bitmap unchanged) when the pixels would exceed kMaxBytes.
  void SetSize(ZPoint size);
  void SetSize(int32_t width, int32_t height) { SetSize(ZPoint(width, height)); }
  // Releases the pixels and the attachments; size 0 x 0.
  void Free();
  // Free, then CopyFrom(src).
  ZBitmap& Assign(const ZBitmap& src);
  // Expects a freed bitmap: copies size, form and pixels (an indexed copy points at its
  // own index bytes); ClipRect = whole bitmap; sets Changed.
  virtual void CopyFrom(const ZBitmap& src);

  // Every pixel (indexed: every palette entry) := c; sets Changed.
  void Fill(ZColor c);
  // The alpha byte of every pixel (indexed: of every palette entry) := a; sets Changed.
  void SetAlpha(uint8_t a);
  // r cut to ClipRect, then every pixel of it := c (all four bytes); sets Changed.
  void FillRect(ZRect r, ZColor c);
  // The rectangle clipped as ClipBlit does, then copied from src unblended (all four
  // bytes); sets Changed.
  void CopyRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src, int32_t srcX,
                int32_t srcY);
  // Clipped as ClipBlit; each pixel := the source's blue, green, red with alpha
  // (c.alpha x (source alpha + 1)) >> 8. Changed is not set.
  void CopyWithAlpha(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src, int32_t srcX,
                     int32_t srcY, ZColor c);
  // ClipRect := r clamped into the bitmap; an attached system bitmap records r unclamped.
  void SetClipRect(const ZRect& r);

  // Samplers of the scaled and rotated blits; callers keep x in [0, Width - 1] and y in
  // [0, Height - 1]. Bilinear mixes bytes with 8-bit weights (round(255 f), ties to even);
  // bicubic is Catmull-Rom in single precision with edge pixels repeated.
  ZColor GetPixelBilinear(float x, float y) const;
  ZColor GetPixelBicubic(float x, float y) const;

  // Indexed to 32 bits (each pixel := palette[index]); ClipRect whole, Changed set. A
  // 32-bit bitmap is left alone.
  void ConvertToTrueColor();
  // Swaps row y with row Height - 1 - y; sets Changed.
  void FlipVertical();
  // A quarter turn clockwise: pixel (x', y') := old (y', Height - 1 - x'); the result is
  // Height x Width, 32-bit (an indexed bitmap is converted first); sets Changed.
  void Rotate90();
  // Blue, green and red := 255 - value (indexed: of the palette); sets Changed.
  void Invert();

  // Pictures (bodies: library/gui/pictures/, over the io decoders).
  void LoadFromFile(const ZString& path);
  void LoadPNG(ZStream& stream);
  void LoadPNG(const ZString& path);
  void SavePNG(ZStream& stream) const;
  void SavePNG(const ZString& path) const;
  void LoadJPEG(ZStream& stream);
  void LoadJPEG(const ZString& path);
  void LoadTGA(ZStream& stream, bool convertColorMapped);
  void LoadTGA(const ZString& path, bool convertColorMapped);
  void LoadTGA(const ZResourceEntry& entry, bool convertColorMapped);
  void LoadZIMG(ZStream& stream);
  void LoadZIMG(const ZString& path);
  void ReadZIMGSize(ZStream& stream);
  void ReadZIMGSize(const ZString& path);
  // Resampling and colour work (bodies: library/gui/pictures/).
  void StretchFrom(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src, float srcLeft,
                   float srcTop, float srcRight, float srcBottom, ZColor opacity, int32_t mode);
  void ResampleFrom(const ZBitmap& src, ZPoint size, int32_t mode);
  void HalveFrom(const ZBitmap& src);
  void Resize(ZPoint size, int32_t mode);
  void RotatedCopy(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src, float srcLeft,
                   float srcTop, float srcRight, float srcBottom, float angle, ZColor opacity);
  void SpreadEdgeColours();
  void ApplyColorAdjust(const ZColorAdjustSettings& settings);
  void AdjustContrastBrightness(double contrast, double brightness);
  void AdjustHSV(double hue, double saturation, double value);
  void AdjustSaturation(int32_t offset, float factor);
  void InvertValue();

  // System forms (shown on the screen by the window system; see ZSystemBitmap).
  // 32-bit pixels in a system bitmap's memory: the same size and form keeps everything;
  // otherwise Free, then (when both dimensions are above 0) a system bitmap whose memory
  // becomes Pixels, not initialised; Changed untouched. Without a window system the
  // memory is ordinary. Throws "Could not create system bitmap with direct access.".
  void SetSizeSystem(ZPoint size);
  // The indexed form on the heap (palette and indices not initialised); sets Changed.
  void SetSizeIndexed(ZPoint size);
  // The indexed form with its index bytes in a system bitmap and the palette copied in.
  void SetSizeIndexedSystem(ZPoint size, const ZColor palette[256]);
  // Attaches a system copy of an ordinary or indexed bitmap as SystemBitmap (nothing for
  // a bitmap already in a system form). Reports nothing.
  virtual void CreateSystemBitmap();
  // Attaches a premultiplied copy ((channel x alpha) >> 8, alpha kept) as
  // AlphaSystemBitmap. Throws "Could not create system bitmap with alpha.".
  virtual void CreateAlphaSystemBitmap();
  virtual void FreeAlphaSystemBitmap();

  // Indexed form: the palette and the index bytes (null for a 32-bit bitmap).
  ZColor* GetPalette() const;
  uint8_t* GetIndexBytes() const;

  // The address of pixel (x, y) of the 32-bit form; no bounds test.
  uint32_t* PixelAt(int32_t x, int32_t y) const { return Pixels + (int64_t(y) * Width + x); }

  // Drawing kernels: one instance per blend operator type (library/gui/drawer/), chosen
  // once per call by the drawer. Every kernel writes only inside ClipRect and reads its
  // source only inside its pixels; none allocates, throws or sets Changed.
  // One-pixel outline of an ordered rectangle: top row, bottom row, then the two sides.
  template <class Op>
  void DrawRectangle(const ZRect& r, const Op& op);
  // Fills an ordered rectangle at coverage 255.
  template <class Op>
  void FillRectangle(const ZRect& r, const Op& op);
  // Tiles the source rectangle over (x1, y1)-(x2, y2), the pattern anchored at (ox, oy);
  // op.Color.alpha is the opacity.
  template <class Op>
  void PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, int32_t sx1, int32_t sy1,
              int32_t sx2, int32_t sy2, const Op& op, int32_t ox, int32_t oy);
  // The source 1:1 from origin (sx, sy); op.Color.alpha is the opacity.
  template <class Op>
  void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, int32_t sx, int32_t sy,
              const Op& op);
  // The colour through a coverage mask from origin (mx, my); a span list limits the
  // pixels visited.
  template <class Op>
  void AlphaMaskBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZAlphaMask& mask, int32_t mx, int32_t my,
                    const Op& op);

  // Clipped one-pixel spans: row y from min(x1, x2) to max(x1, x2), and column x from
  // min(y1, y2) to max(y1, y2), at coverage 255.
  template <class Op>
  void BlendHorizontalSpanT(int32_t x1, int32_t y, int32_t x2, const Op& op);
  template <class Op>
  void BlendVerticalSpanT(int32_t x, int32_t y1, int32_t y2, const Op& op);
  // The region bounded by the edges (non-zero winding, no anti-aliasing, both span ends
  // inside) at coverage 255; each pixel blended at most once. Sorts `fill` in place; `all`
  // is not read. Allocates the active edge list when more than 64 edges cross one row.
  template <class Op>
  void FillPolygonT(ZPolygonEdgeList& fill, const ZPolygonEdgeList& all, const Op& op);

  // One-pixel anti-aliased lines at the operator's Apply (library/gui/drawer/ZLineWalk.h
  // gives the pixels). Integer segments include both end pixels; DrawLineTo draws from
  // LinePos (nothing when the point equals it) and makes the point current, also when the
  // segment was clipped away; DrawPolyLine makes the first point plus offset current and
  // draws to each further one (fewer than two points: nothing). The sub-pixel forms do the
  // same with LinePosF, a point within 1e-10 of it on both axes adding nothing.
  template <class Op>
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Op& op);
  template <class Op>
  void DrawLineTo(ZPoint point, const Op& op);
  template <class Op>
  void DrawPolyLine(const ZPointList& points, ZPoint offset, const Op& op);
  template <class Op>
  void DrawLineF(double x1, double y1, double x2, double y2, const Op& op);
  template <class Op>
  void DrawLineToF(ZPointF point, const Op& op);
  template <class Op>
  void DrawPolyLineF(const ZPointListF& points, ZPoint offset, const Op& op);

  // Anti-aliased shapes at the operator's Apply. The rounded-rectangle kernels take ordered
  // corners (left <= right, top <= bottom); the radius is the drawer's, already bounded.
  // One-pixel outline with quarter-circle corners (straight parts at 255, every arc point
  // shared by the two pixels that straddle it).
  template <class Op>
  void RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius, const Op& op);
  // Filled, the corner rows anti-aliased by their distance from the corner centres.
  template <class Op>
  void FillRoundRectangleT(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius, const Op& op);
  // Ring and disc of a whole-pixel centre and radius.
  template <class Op>
  void CircleT(const ZPoint& centre, int32_t radius, const Op& op);
  template <class Op>
  void FillCircleT(const ZPoint& centre, int32_t radius, const Op& op);
  // The triangle through the polygon fill (aliased, each pixel once).
  template <class Op>
  void FillTriangleT(const ZPoint corners[3], const Op& op);

  // Picture blits; op.Color.alpha is the blit alpha. Source corners are inclusive pixel
  // positions in single precision; positions are computed in single precision in the
  // documented order and held inside the source before sampling.
  // Scaled: sampling 0 nearest (ties to even), 1 bilinear, 2 bicubic (a source narrower or
  // lower than 2 pixels is sampled nearest).
  template <class Op>
  void StretchBltT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, float sy1, float sx2,
                   float sy2, const Op& op, int32_t sampling);
  // Stretched across, the source rows sy1..sy2 repeated down from the unclipped top.
  template <class Op>
  void StretchBltHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, int32_t sy1,
                    float sx2, int32_t sy2, const Op& op);
  // Stretched down, the source columns sx1..sx2 repeated across from the unclipped left.
  template <class Op>
  void StretchBltVT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, int32_t sx1, float sy1,
                    int32_t sx2, float sy2, const Op& op);
  // Scaled into the destination and turned by angle (radians) about its centre.
  template <class Op>
  void RotatedBltT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, float sy1, float sx2,
                   float sy2, float angle, const Op& op);
  // Scaled (nearest, truncated) where the direction from the destination's centre lies in
  // [min(a1, a2), max(a1, a2)], measured clockwise from straight down.
  template <class Op>
  void StretchBltArcT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, float sy1,
                      float sx2, float sy2, double a1, double a2, const Op& op);

  // Text kernels (library/gui/fonts/): the text laid out in the rectangle, and the glyphs
  // of a layout painted through AlphaMaskBlt of the same operator.
  template <class Op>
  void AlignedTextOut(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString& text, ZFont& font,
                      uint8_t flags, const Op& op);
  template <class Op>
  void PaintLayoutGlyphs(ZTextLayout layout, const Op& op);

  bool Indexed = false;
  // The 32-bit pixels, or the indexed form's block; null when empty.
  uint32_t* Pixels = nullptr;
  ZSystemBitmap* SystemBitmap = nullptr;
  ZSystemBitmap* AlphaSystemBitmap = nullptr;
  // Current points of LineTo and LineToF sequences.
  ZPoint LinePos;
  ZPointF LinePosF;

private:
  void AllocateIndexedBlock(int64_t indexBytes);
};
