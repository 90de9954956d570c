// Pictures, alpha masks and text of the OpenGL drawer: each is one textured primitive of
// a cached texture (ZOpenGLTexture) under the current clip and blending.
#include "library/core/string/ZGuardReport.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZLayoutGlyph.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"
#include "library/gui/opengl/ZOpenGLTexture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The values are texture coordinates of the rectangle's outer edges, not of its texel centres.
// They pass 1 where a picture is to repeat.
struct TexCoords {
  double left, top, right, bottom;
};

TexCoords CoordsOf(const ZRect& s, const ZOpenGLTexture& t) {
  // A source rectangle includes its last column and row, so the far edges take one more. With an
  // image 40 wide and a scaleX of 1, columns 10 to 19 give 0.25 to 0.5. The scale is the
  // coordinate at which the image itself ends inside the texture. The image sizes are divisors and
  // must not be zero.
  const double w = t.imageWidth, h = t.imageHeight;
  return {s.left * t.scaleX / w, s.top * t.scaleY / h, (s.right + 1.0) * t.scaleX / w, (s.bottom + 1.0) * t.scaleY / h};
}

// White leaves the picture's own colours as they are when OpenGL multiplies them by the vertex
// colour, so only the alpha has an effect. The colour is current state, so it has to be set before
// the vertices are issued.
void Opacity(uint8_t alpha) { glColor4ub(255, 255, 255, alpha); }

// Used for masks instead of Opacity: the colour and its alpha come from the caller, the shape from
// the texture.
void Colour(ZColor c) { glColor4ub(c.red, c.green, c.blue, c.alpha); }

// A point of the square around the centre in the direction of an angle (0 down, pi/2
// left, clockwise on the screen), as fractions u across and v down.
void SquarePoint(double angle, double& u, double& v) {
  // Sine and cosine give a point on a circle. Dividing both by the larger magnitude pushes it out
  // to the square, where one of the two becomes exactly 1 or -1.
  double s = std::sin(angle), c = std::cos(angle);
  // Close to a diagonal both are set to a full 1 or -1, so the point is exactly a corner and
  // rounding cannot leave it just beside one. An angle of pi/4 gives u = 0 and v = 1, the lower
  // left corner.
  if (std::fabs(std::fabs(s) - std::fabs(c)) < 1e-8) {
    s = s < 0 ? -1.0 : 1.0;
    c = c < 0 ? -1.0 : 1.0;
  } else if (std::fabs(s) < std::fabs(c)) {
    // The ray meets the bottom or top side here. An angle of 0.4 gives s = 0.423 and c = 1, so u =
    // 0.289 and v = 1.
    s /= std::max(std::fabs(c), 1e-10);
    c = c < 0 ? -1.0 : 1.0;
  } else {
    c /= std::max(std::fabs(s), 1e-10);
    s = s < 0 ? -1.0 : 1.0;
  }
  // The sine is subtracted because angles grow towards the left, while v grows downwards with the
  // cosine. Angle 0 gives (0.5, 1), the middle of the bottom side, and pi/2 gives (0, 0.5), the
  // middle of the left.
  u = 0.5 - 0.5 * s;
  v = 0.5 + 0.5 * c;
}

// A rectangle in order whose sides stay below 2^28 pixels; anything larger is nonsense
// whose coordinate arithmetic would overflow.
bool Usable(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The edges are inclusive, so right equal to left is one pixel wide and accepted. The
  // differences are taken in 64 bits because two int32 edges can be further apart than an int32
  // holds.
  return right >= left && bottom >= top && int64_t(right) - left < (int64_t(1) << 28) &&
         int64_t(bottom) - top < (int64_t(1) << 28);
}

// Moves a destination edge by a negative source origin; false when it leaves int32.
bool ShiftForOrigin(int32_t& edge, int32_t& origin) {
  // An edge of 10 with an origin of -4 becomes 14 with an origin of 0. The opposite edge is left
  // to the caller, so the rectangle shrinks instead of sliding. On failure neither value has been
  // changed.
  if (origin >= 0) return true;
  const int64_t moved = int64_t(edge) - origin;
  if (moved > INT32_MAX) return false;
  edge = int32_t(moved);
  origin = 0;
  return true;
}

// Eighths of a turn counted from straight down, for angles from 0 to 2 pi: 0.84 falls in octant 1,
// 4.1 in octant 5. The clamp puts a full turn, which would be 8, into octant 7, and rounding just
// below zero into octant 0.
int32_t Octant(double angle) {
  const double o = std::floor(angle * 4.0 / M_PI);
  return o < 0 ? 0 : o > 7 ? 7 : int32_t(o);
}

// One textured quad over the pixel edges of the destination.
void TexturedQuad(double left, double top, double right, double bottom, const TexCoords& t) {
  // Whole coordinates are pixel centres, so the quad reaches half a pixel further on each side. A
  // destination from 10 to 19 spans 9.5 to 19.5, exactly ten pixels.
  const float l = float(left - 0.5), tp = float(top - 0.5), r = float(right + 0.5), b = float(bottom + 0.5);
  glBegin(GL_QUADS);
  glTexCoord2f(float(t.left), float(t.top));
  glVertex2f(l, tp);
  glTexCoord2f(float(t.right), float(t.top));
  glVertex2f(r, tp);
  glTexCoord2f(float(t.right), float(t.bottom));
  glVertex2f(r, b);
  glTexCoord2f(float(t.left), float(t.bottom));
  glVertex2f(l, b);
  glEnd();
}

} // namespace

// Sets the filter of the texture that is bound at the moment, so it must follow glBindTexture.
// OpenGL keeps the filter with the texture, and one cached texture may be drawn at several sizes,
// so it is set again for each drawing.
void ZDrawerOpenGL::SetFilter(const ZOpenGLTexture& texture, double sourceWidth, double sourceHeight,
                              double destinationWidth, double destinationHeight) {
  // Both directions must grow. A picture with the flag that is stretched only across, say from 40
  // x 30 to 80 x 30, still gets the linear filter.
  const bool sharp = (texture.flags & ZOpenGLTexture::kSharpEnlargement) != 0 && sourceWidth < destinationWidth &&
                     sourceHeight < destinationHeight;
  const GLint filter = sharp ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// The caller sets the vertex colour first, through Opacity or Colour. A null texture returns
// before any OpenGL state is touched.
void ZDrawerOpenGL::PaintGLTexture(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZRect& source,
                                   ZOpenGLTexture* texture, int32_t blendOp) {
  if (!texture) return;
  ApplyClip();
  ApplyBlendOperation(blendOp);
  glBindTexture(GL_TEXTURE_2D, texture->name);
  // The edges are subtracted as doubles, which cannot overflow, and the added 1 counts the
  // inclusive last pixel.
  SetFilter(*texture, double(source.Width()), double(source.Height()), double(right) - left + 1.0,
            double(bottom) - top + 1.0);
  TexturedQuad(left, top, right, bottom, CoordsOf(source, *texture));
  // Leaves no picture bound for whatever is drawn next.
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Keeps fractional edges, so a picture can lie between pixels. TexturedQuad still widens it by
// half a pixel on each side, as it does for whole edges.
void ZDrawerOpenGL::PaintGLTexture(double left, double top, double right, double bottom, const ZRect& source,
                                   ZOpenGLTexture* texture, int32_t blendOp) {
  if (!texture) return;
  ApplyClip();
  ApplyBlendOperation(blendOp);
  glBindTexture(GL_TEXTURE_2D, texture->name);
  SetFilter(*texture, double(source.Width()), double(source.Height()), right - left, bottom - top);
  TexturedQuad(left, top, right, bottom, CoordsOf(source, *texture));
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ZDrawerOpenGL::PatBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                           int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                           uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::PatBlt", [&] {
    if (!source || !Usable(left, top, right, bottom) || !Usable(sourceLeft, sourceTop, sourceRight, sourceBottom))
      return;
    ZRect pattern(sourceLeft, sourceTop, sourceRight, sourceBottom);
    // The pattern's rectangle is requested as a texture of its own, because texture coordinates
    // can only repeat a whole texture, not a part of one.
    ZOpenGLTexture* texture = ZOpenGLTexture::Get(source, pattern, true);
    if (!texture) return;
    Opacity(opacity);
    // The source rectangle is the destination's size counted from 0, so the pattern starts at the
    // destination's top left corner. A destination 144 wide over a pattern 30 wide runs to 144 /
    // 30 = 4.8 repeats at a scale of 1.
    PaintGLTexture(left, top, right, bottom, ZRect(0, 0, right - left, bottom - top), texture, blendOp);
  });
}

void ZDrawerOpenGL::BitBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sx,
                           int32_t sy, uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::BitBlt", [&] {
    if (!source || source->Width <= 0 || source->Height <= 0 || !Usable(left, top, right, bottom)) return;
    // A source origin before the bitmap moves the destination instead.
    if (!ShiftForOrigin(left, sx) || !ShiftForOrigin(top, sy)) return;
    // Cuts the destination to what the bitmap still holds to the right of sx. With left 50, a
    // width of 30 and sx 10, the last column is 69. An origin beyond the bitmap puts right before
    // left, and the test below then draws nothing.
    right = int32_t(std::min<int64_t>(right, int64_t(left) + source->Width - sx - 1));
    bottom = int32_t(std::min<int64_t>(bottom, int64_t(top) + source->Height - sy - 1));
    if (right < left || bottom < top) return;
    // The source has the destination's size, so each pixel takes one texel and nothing is scaled.
    ZRect src(sx, sy, sx + (right - left), sy + (bottom - top));
    ZOpenGLTexture* texture = ZOpenGLTexture::Get(source, src, false);
    if (!texture) return;
    Opacity(opacity);
    PaintGLTexture(left, top, right, bottom, src, texture, blendOp);
  });
}

void ZDrawerOpenGL::AlphaMask(int32_t left, int32_t top, int32_t right, int32_t bottom, ZAlphaMask* mask, int32_t mx,
                              int32_t my, ZColor color, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::AlphaMask", [&] {
    if (!mask || mask->Width <= 0 || mask->Height <= 0) return;
    // Tested before the texture is fetched, so a mask wholly outside the clip costs no texture
    // work. DrawAlignedText comes here for each glyph and relies on this for text that is out of
    // view.
    if (std::min(right, clip_.right) < std::max(left, clip_.left) ||
        std::min(bottom, clip_.bottom) < std::max(top, clip_.top))
      return;
    // Usable has to come first, on the rectangle as given. The shifts then move left and top only,
    // and the trimming below can turn the rectangle empty.
    if (!Usable(left, top, right, bottom) || !ShiftForOrigin(left, mx) || !ShiftForOrigin(top, my)) return;
    right = int32_t(std::min<int64_t>(right, int64_t(left) + mask->Width - mx - 1));
    bottom = int32_t(std::min<int64_t>(bottom, int64_t(top) + mask->Height - my - 1));
    if (right < left || bottom < top) return;
    // The texture holds the whole mask, and the part to draw is chosen by the coordinates, so one
    // cached texture serves different origins.
    ZOpenGLTexture* texture = ZOpenGLTexture::Get(mask);
    if (!texture) return;
    Colour(color);
    PaintGLTexture(left, top, right, bottom, ZRect(mx, my, mx + (right - left), my + (bottom - top)), texture,
                   blendOp);
  });
}

void ZDrawerOpenGL::StretchBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                               int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                               uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::StretchBlt", [&] {
    if (!source || !Usable(left, top, right, bottom) || !Usable(sourceLeft, sourceTop, sourceRight, sourceBottom))
      return;
    ZRect src(sourceLeft, sourceTop, sourceRight, sourceBottom);
    ZOpenGLTexture* texture = ZOpenGLTexture::Get(source, src, false);
    if (!texture) return;
    Opacity(opacity);
    // Unlike BitBlt, the destination is not trimmed to the bitmap: the source rectangle is spread
    // over all of it, whatever the two sizes are.
    PaintGLTexture(left, top, right, bottom, src, texture, blendOp);
  });
}

void ZDrawerOpenGL::StretchBlt(double left, double top, double right, double bottom, ZBitmap* source,
                               int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                               uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::StretchBlt", [&] {
    // The comparisons are negated so that a NaN edge, for which every comparison is false, is
    // refused as well.
    if (!source || !(right >= left) || !(bottom >= top) || !Usable(sourceLeft, sourceTop, sourceRight, sourceBottom))
      return;
    ZRect src(sourceLeft, sourceTop, sourceRight, sourceBottom);
    ZOpenGLTexture* texture = ZOpenGLTexture::Get(source, src, false);
    if (!texture) return;
    Opacity(opacity);
    PaintGLTexture(left, top, right, bottom, src, texture, blendOp);
  });
}

// Goes through the overload above, so the same clip test, origin shift and trimming apply.
void ZDrawerOpenGL::AlphaMask(ZRect rect, ZAlphaMask* mask, ZPoint origin, ZColor color, int32_t blendOp) {
  AlphaMask(rect.left, rect.top, rect.right, rect.bottom, mask, origin.x, origin.y, color, blendOp);
}

void ZDrawerOpenGL::BitBlt(ZRect rect, ZBitmap* source, ZPoint origin, uint8_t opacity, int32_t blendOp) {
  BitBlt(rect.left, rect.top, rect.right, rect.bottom, source, origin.x, origin.y, opacity, blendOp);
}

void ZDrawerOpenGL::StretchBltH(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::StretchBltH", [&] {
    // Checked here although StretchRepeated checks again, because the differences in the call
    // below are int32 and could overflow first.
    if (!Usable(left, top, right, bottom) || !Usable(sourceLeft, sourceTop, sourceRight, sourceBottom)) return;
    // Across, the coordinates span the source once, so it is stretched. Down, they span the
    // destination's own height, so it repeats unscaled. A source of 40 x 10 in a destination of 80
    // x 90 is doubled in width and repeated nine times.
    StretchRepeated(ZRect(left, top, right, bottom), source, ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom),
                    ZRect(0, 0, sourceRight - sourceLeft, bottom - top), opacity, blendOp);
  });
}

void ZDrawerOpenGL::StretchBltV(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::StretchBltV", [&] {
    if (!Usable(left, top, right, bottom) || !Usable(sourceLeft, sourceTop, sourceRight, sourceBottom)) return;
    // The same with the directions exchanged: a source of 20 x 30 in a destination of 120 x 60 is
    // repeated six times across and doubled in height.
    StretchRepeated(ZRect(left, top, right, bottom), source, ZRect(sourceLeft, sourceTop, sourceRight, sourceBottom),
                    ZRect(0, 0, right - left, sourceBottom - sourceTop), opacity, blendOp);
  });
}

// The coordinates are in source pixels relative to the source rectangle, not to the bitmap,
// because the texture is made from that rectangle alone. The null test for the source is here, as
// the two callers have none.
void ZDrawerOpenGL::StretchRepeated(const ZRect& destination, ZBitmap* source, ZRect sourceRect,
                                    const ZRect& coordinates, uint8_t opacity, int32_t blendOp) {
  if (!source || !Usable(destination.left, destination.top, destination.right, destination.bottom) ||
      !Usable(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom))
    return;
  ZOpenGLTexture* texture = ZOpenGLTexture::Get(source, sourceRect, true);
  if (!texture) return;
  Opacity(opacity);
  PaintGLTexture(destination.left, destination.top, destination.right, destination.bottom, coordinates, texture,
                 blendOp);
}

void ZDrawerOpenGL::RotatedBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                               int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                               float angle, uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::RotatedBlt", [&] {
    if (!source || !Usable(left, top, right, bottom) || !Usable(sourceLeft, sourceTop, sourceRight, sourceBottom))
      return;
    ZRect src(sourceLeft, sourceTop, sourceRight, sourceBottom);
    ZOpenGLTexture* texture = ZOpenGLTexture::Get(source, src, false);
    if (!texture) return;
    Opacity(opacity);
    // Repeats the steps of PaintGLTexture, which can only draw an upright quad.
    ApplyClip();
    ApplyBlendOperation(blendOp);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    SetFilter(*texture, double(src.Width()), double(src.Height()), double(right) - left + 1.0,
              double(bottom) - top + 1.0);
    const TexCoords t = CoordsOf(src, *texture);
    const double c = std::cos(double(angle)), s = std::sin(double(angle));
    // The centre lies between pixels when the size is even: edges 20 and 83 give 51.5, with a half
    // size of 32. Unturned corners then fall on 19.5 and 83.5, the same edges TexturedQuad uses.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double hw = (right - left + 1) / 2.0, hh = (bottom - top + 1) / 2.0;
    // Turns an offset from the centre while its texture coordinate stays the same. With y growing
    // downwards a positive angle turns anticlockwise: at pi/2 the middle of the top side moves to
    // the left. Turned corners can reach outside the destination rectangle, where only the clip
    // limits them.
    auto corner = [&](double dx, double dy, double u, double v) {
      glTexCoord2f(float(u), float(v));
      glVertex2f(float(cx + dx * c + dy * s), float(cy - dx * s + dy * c));
    };
    glBegin(GL_QUADS);
    corner(-hw, -hh, t.left, t.top);
    corner(hw, -hh, t.right, t.top);
    corner(hw, hh, t.right, t.bottom);
    corner(-hw, hh, t.left, t.bottom);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
  });
}

void ZDrawerOpenGL::StretchBltArc(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                                  int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                  double angle1, double angle2, uint8_t opacity, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::StretchBltArc", [&] {
    if (!source || !Usable(left, top, right, bottom) || !Usable(sourceLeft, sourceTop, sourceRight, sourceBottom))
      return;
    // A NaN would pass the clamp in Octant and reach a conversion to int32 that is undefined.
    if (!std::isfinite(angle1) || !std::isfinite(angle2)) return;
    ZRect src(sourceLeft, sourceTop, sourceRight, sourceBottom);
    ZOpenGLTexture* texture = ZOpenGLTexture::Get(source, src, false);
    if (!texture) return;
    // The order of the angles does not matter. The sector runs from the smaller to the larger and
    // does not wrap through 0, so one across the bottom needs two calls.
    const double lo = std::min(angle1, angle2), hi = std::max(angle1, angle2);
    if (std::fabs(hi - lo) < 1e-10) return;
    Opacity(opacity);
    ApplyClip();
    ApplyBlendOperation(blendOp);
    // The distances between the first and last pixel centres, one less than the sizes in pixels.
    // The code below adds the missing half pixels on each side.
    const double w = right - left, h = bottom - top;
    const TexCoords t = CoordsOf(src, *texture);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    SetFilter(*texture, double(src.Width()), double(src.Height()), w + 1.0, h + 1.0);
    auto vertex = [&](double x, double y, double s, double tc) {
      glTexCoord2f(float(s), float(tc));
      glVertex2f(float(x), float(y));
    };
    // These turn a fraction of the picture into a texture coordinate, so a vertex and its texel
    // are derived from the same fraction.
    auto across = [&](double f) { return t.left + f * (t.right - t.left); };
    auto down = [&](double f) { return t.top + f * (t.bottom - t.top); };
    // The point where the ray of an angle leaves the destination, on its octant's edge:
    // fractions of the pixel edges' square (w + 1 by h + 1 around the centre), as the
    // corners and the texture coordinates are, so the picture is not bent towards it.
    auto edgePoint = [&](double angle) {
      double u = 0.0, v = 0.0;
      SquarePoint(angle, u, v);
      const double x = left - 0.5 + u * (w + 1.0), y = top - 0.5 + v * (h + 1.0);
      // The coordinate across the side is set to the exact edge and only the one along it comes
      // from the ray. Octants 0 and 7 end on the bottom side, 1 and 2 on the left, 3 and 4 on the
      // top, 5 and 6 on the right.
      switch (Octant(angle)) {
      case 0:
      case 7: vertex(x, bottom + 0.5, across(u), t.bottom); break;
      case 1:
      case 2: vertex(left - 0.5, y, t.left, down(v)); break;
      case 3:
      case 4: vertex(x, top - 0.5, across(u), t.top); break;
      default: vertex(right + 0.5, y, t.right, down(v)); break;
      }
    };
    // Row o is the point between octants o and o + 1: its fractions across and down, then the half
    // pixel that moves it from a pixel centre to the outer edge. Row 0 is the lower left corner,
    // row 1 the middle of the left side, and so on clockwise to the lower right corner.
    static const double kBoundary[7][4] = {{0, 1, -0.5, 0.5},   {0, 0.5, -0.5, 0},  {0, 0, -0.5, -0.5},
                                           {0.5, 0, 0, -0.5},   {1, 0, 0.5, -0.5},  {1, 0.5, 0.5, 0},
                                           {1, 1, 0.5, 0.5}};
    glBegin(GL_TRIANGLE_FAN);
    vertex(left + w / 2.0, top + h / 2.0, across(0.5), down(0.5));
    edgePoint(lo);
    // Adds the corners and side middles between the two rays; without the corners the fan would
    // cut straight across them. From 0.84 to 4.1 the octants are 1 and 5, so rows 1 to 4 are used.
    // Within one octant no row is added and the sector is a single triangle. Octant is at most 7,
    // so the index stays within the seven rows.
    for (int32_t o = Octant(lo); o < Octant(hi); ++o) {
      const double* p = kBoundary[o];
      vertex(left + p[0] * w + p[2], top + p[1] * h + p[3], across(p[0]), down(p[1]));
    }
    edgePoint(hi);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
  });
}

void ZDrawerOpenGL::DrawAlignedText(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    const ZString* text, uint8_t flags, ZColor color, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::AlignedTextOut", [&] {
    if (!font || !font->Face || !text) return;
    // The layout works from this copy, which is declared before the source and the layout and
    // therefore outlives both.
    const ZString copy(*text);
    ZPlainTextSource source(copy, font);
    ZTextLayout layout(left, top, right, bottom, &source, flags);
    ZLayoutGlyph glyph;
    while (layout.NextGlyph(&glyph)) {
      // A glyph without a mask has nothing to draw, but the layout has already moved past it.
      if (!glyph.Mask) continue;
      // Glyph masks are the font's; the texture slot is a cache the drawer may fill.
      auto* mask = const_cast<ZAlphaMask*>(glyph.Mask);
      // The mask's own size gives the rectangle, so it is drawn unscaled. Each glyph is blended
      // separately, so a pixel where two masks overlap is blended twice.
      AlphaMask(glyph.MaskX, glyph.MaskY, glyph.MaskX + mask->Width - 1, glyph.MaskY + mask->Height - 1, mask, 0, 0,
                color, blendOp);
    }
  });
}
