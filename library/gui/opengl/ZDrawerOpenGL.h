// ZDrawerOpenGL.h
//
// The drawer of a native window painted through OpenGL (fixed-function GL 1.x over GLX):
// one context per window sharing its textures with a hidden process-wide context, an
// off-screen frame buffer that keeps the picture between frames (so only invalidated
// parts are repainted), pictures and masks as cached textures (ZOpenGLTexture), and all
// 48 operations of ZDrawer. The window system keeps one in every window record and asks
// it for a context when GPU drawing is on; a false answer (ErrorText says why), there or
// at any later frame, makes it switch the window and the process to the software drawer.
//
//   if (!drawer.CreateContext(window) || !drawer.SetUp(rootControl)) report(drawer.GetErrorText());
//   if (drawer.BeginFrame(width, height, 1.0, 1.0)) { ... drawing ...  drawer.EndFrame(); }
//
// GUI thread; a context is current only between BeginFrame and EndFrame (and inside
// SetUp and GetScreenShot). Coordinates are logical pixels, origin top left; integer
// coordinates lie on pixel centres. Drawing operations catch every exception, report it
// as "SYSTEM EXCEPTION! <operation>" and draw nothing, so a frame never aborts.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZDrawer.h"

#include "library/platform/x11/ZGLXLayer.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZBitmap;
class ZControl;
class ZOpenGLTexture;

class ZDrawerOpenGL : public ZDrawer {
public:
  static constexpr int32_t kMaskCacheSize = 64;

  // Whether windows get OpenGL contexts at all (with GPU drawing on in the settings):
  // where nothing chose (SetAvailable), the first query asks the server and the answer
  // stays: only a hardware-accelerated renderer draws faster than the software drawer.
  static bool IsAvailable();
  // Chooses for the process (tests choose the drawer their windows get).
  static void SetAvailable(bool on);
  // Back to asking the server at the next query (of either).
  static void ResetAvailability();
  // Whether the server's renderer draws in hardware (IsHardwareRenderer of the query's
  // answer), asked once whatever SetAvailable chose.
  static bool DrawsInHardware();
  // The question asked of the server (ZGLXLayer::QueryRenderer unless a test answers it);
  // returns the one it replaces. The next DrawsInHardware asks it.
  using RendererQuery = ZGLXRendererInfo (*)();
  static RendererQuery SetRendererQuery(RendererQuery query);
  // Whether a renderer draws in hardware: GLX_MESA_query_renderer's accelerated flag
  // where the server has it, else its name, which is no software rasterizer (llvmpipe,
  // softpipe, swrast, a "software" renderer); an unknown renderer does not.
  static bool IsHardwareRenderer(const ZGLXRendererInfo& info);

  ZDrawerOpenGL();
  ~ZDrawerOpenGL() override;
  ZDrawerOpenGL(const ZDrawerOpenGL&) = delete;
  ZDrawerOpenGL& operator=(const ZDrawerOpenGL&) = delete;

  // Context of the window (an X window id), made after the process-wide objects; false
  // with the error text set when it cannot be made.
  bool CreateContext(uint64_t window);
  void DestroyContext();
  bool HasContext() const { return context_ != nullptr; }
  const ZString& GetErrorText() const { return error_; }
  // After a successful CreateContext: the window's root control, the texture limits, the
  // GL entry points, the swap interval (0) and the off-screen frame buffer. False (the
  // error text set) when the context cannot be made current.
  bool SetUp(ZControl* windowControl);
  // 0 no frame buffer (or it failed), 1 bound and unchanged, 2 bound and (re)sized.
  int32_t UpdateFrameBuffer();
  // False without a context or when the driver refuses it (the error text set): then
  // nothing is drawn, and no EndFrame follows.
  bool BeginFrame(int32_t width, int32_t height, double scaleX, double scaleY);
  void EndFrame();
  // The last frame in device pixels, top row first, alpha 255; false without a frame or
  // when the context is refused.
  bool GetScreenShot(ZBitmap& bitmap);
  // GUI shutdown: every texture, the shared context and the hidden window.
  static void ReleaseSharedContext();

  ZDrawer* AsDrawer() { return this; }
  bool HasFrameBuffer() const { return frameBuffer_ != 0; }
  int32_t FrameBufferTextureWidth() const { return frameTextureWidth_; }
  int32_t FrameBufferTextureHeight() const { return frameTextureHeight_; }
  bool IsClipChanged() const { return clipChanged_; }
  // The texture coordinates of the last frame's final quad (u, v).
  double FinalQuadU() const { return finalU_; }
  double FinalQuadV() const { return finalV_; }
  // The rounded-corner and disc masks of radius 1 to 64 (index radius - 1).
  const ZAlphaMask& RoundCornerMask(int32_t radius) const { return cornerMasks_[radius - 1]; }
  const ZAlphaMask& DiscMask(int32_t radius) const { return discMasks_[radius - 1]; }
  // Frames ended (EndFrame reached after a BeginFrame that succeeded).
  int64_t FramesDrawn() const { return framesDrawn_; }
  // How often a work array had to grow (steady painting leaves it unchanged).
  int64_t WorkArrayGrowths() const { return growths_; }

  // GL blending of a blend operation.
  static void ApplyBlendOperation(int32_t blendOp);
  // The scissor box from the clip rectangle when it changed.
  void ApplyClip();

  // ZDrawer.
  int32_t GetWidth() override { return deviceWidth_; }
  int32_t GetHeight() override { return deviceHeight_; }
  ZAlphaMask* GetStdIcon(int32_t index) override;
  ZBitmap* GetStdBitmap(int32_t index) override;
  ZFont* GetStdFont(int32_t index) override;
  ZColor GetStdColor(int32_t index) override;
  ZColor AdjustColor(ZColor color) override;
  int32_t GetStdMetric(int32_t index) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  uint8_t GetState() override;
  void SetState(uint8_t state) override;
  ZRect GetClipRect() override { return clip_; }
  void SetClipRect(const ZRect& rect) override;

  void PatBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
              int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity, int32_t blendOp) override;
  void BitBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sx, int32_t sy,
              uint8_t opacity, int32_t blendOp) override;
  void AlphaMask(int32_t left, int32_t top, int32_t right, int32_t bottom, ZAlphaMask* mask, int32_t mx, int32_t my,
                 ZColor color, int32_t blendOp) override;
  void StretchBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                  int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                  int32_t blendOp) override;
  void StretchBlt(double left, double top, double right, double bottom, ZBitmap* source, int32_t sourceLeft,
                  int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                  int32_t blendOp) override;
  void AlphaMask(ZRect rect, ZAlphaMask* mask, ZPoint origin, ZColor color, int32_t blendOp) override;
  void BitBlt(ZRect rect, ZBitmap* source, ZPoint origin, uint8_t opacity, int32_t blendOp) override;
  void StretchBltH(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                   int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                   int32_t blendOp) override;
  void StretchBltV(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                   int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                   int32_t blendOp) override;
  void RotatedBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                  int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, float angle, uint8_t opacity,
                  int32_t blendOp) override;
  void StretchBltArc(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                     int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, double angle1, double angle2,
                     uint8_t opacity, int32_t blendOp) override;
  void DrawAlignedText(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString* text,
                       uint8_t flags, ZColor color, int32_t blendOp) override;
  void LineTo(ZPoint point, const ZPen& pen) override;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override;
  void LineToF(ZPointF point, const ZPen& pen) override;
  void Line(ZPointF from, ZPointF to, const ZPen& pen) override;
  void EndLine() override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color, int32_t blendOp) override;
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color,
                     int32_t blendOp) override;
  void FillRectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor from, ZColor to,
                             int32_t direction, int32_t blendOp) override;
  void RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize, ZColor color,
                      int32_t blendOp) override;
  void FillRoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize, ZColor color,
                          int32_t blendOp) override;
  void Circle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) override;
  void FillCircle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) override;
  void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, ZColor color,
                    int32_t blendOp) override;
  void PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) override;
  void PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) override;
  void FillPolygon(const ZPointList& points, ZColor color, int32_t blendOp, ZPoint offset) override;
  void FillPolygon(const ZPointListF& points, ZColor color, int32_t blendOp, ZPoint offset) override;
  void PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) override;
  void PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors, int32_t blendOp,
                            ZPoint offset) override;
  void PaintHorizontalIntervalGraph(ZPointListF& upper, const ZPointListF& lower, ZColor color, int32_t blendOp,
                                    ZPoint offset) override;
  void SetPixel(ZPoint point, ZColor color) override;

private:
  struct Vertex {
    float x, y;
  };
  struct Rgba {
    uint8_t r, g, b, a;
  };

  // The textured quad of a source rectangle of a texture over a destination.
  void PaintGLTexture(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZRect& source,
                      ZOpenGLTexture* texture, int32_t blendOp);
  void PaintGLTexture(double left, double top, double right, double bottom, const ZRect& source,
                      ZOpenGLTexture* texture, int32_t blendOp);
  // StretchBltH and StretchBltV: the repeated texture of the source rectangle with the
  // given texture coordinates (in source pixels) over the destination.
  void StretchRepeated(const ZRect& destination, ZBitmap* source, ZRect sourceRect, const ZRect& coordinates,
                       uint8_t opacity, int32_t blendOp);
  // LineTo and LineToF: the strip opened with the pen, or only its colour when open.
  void StripVertexPen(const ZPen& pen);
  void SetFilter(const ZOpenGLTexture& texture, double sourceWidth, double sourceHeight, double destinationWidth,
                 double destinationHeight);
  // Unit normals of a polyline (mitred at inner points) times the factor.
  void ComputeLineNormals(const ZPointListF& points, double factor);
  // Quarter-circle tables of n points.
  void GetQuarterCircle(double radius, int32_t n, bool mirrored);
  void DrawVertices(uint32_t mode, const std::vector<Vertex>& vertices, int32_t count, const Rgba* colors);
  void ScissorFromClip();
  // The style's inactive overlay over a window that takes no input or owns a dialog.
  void DrawVeil();
  // Grows a work array to hold n elements (capacity a power of two, at least 64).
  template <class T>
  void Grow(std::vector<T>& v, size_t n) {
    if (v.size() >= n) return;
    size_t capacity = 64;
    while (capacity < n) capacity <<= 1;
    v.resize(capacity);
    ++growths_;
  }
  void ReleaseFrameBuffer();
  // The window's context current on it; false with the error text set.
  bool MakeCurrent();

  uint64_t window_ = 0;
  void* context_ = nullptr;
  int32_t deviceWidth_ = 0;
  int32_t deviceHeight_ = 0;
  // The device size of the last frame shown (-1 before the first).
  int32_t swappedWidth_ = -1;
  int32_t swappedHeight_ = -1;
  // The renderer learns a new size only at a swap (a software one).
  bool swapAtNewSize_ = false;
  int32_t logicalWidth_ = 0;
  int32_t logicalHeight_ = 0;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  bool scaled_ = false;
  ZControl* windowControl_ = nullptr;
  ZRect clip_ = ZRect(0, 0, -1, -1);
  bool clipChanged_ = false;
  int32_t lineStripCount_ = 0;
  uint32_t frameBuffer_ = 0;
  uint32_t frameTexture_ = 0;
  int32_t frameTextureWidth_ = 0;
  int32_t frameTextureHeight_ = 0;
  double finalU_ = 0.0;
  double finalV_ = 0.0;
  // Work arrays, grown to the largest size needed and reused.
  std::vector<double> circleX_;
  std::vector<double> circleY_;
  std::vector<ZPointF> normals_;
  std::vector<Vertex> vertices_;
  std::vector<Vertex> vertices2_;
  std::vector<Rgba> colors_;
  ZAlphaMask cornerMasks_[kMaskCacheSize];
  ZAlphaMask discMasks_[kMaskCacheSize];
  int64_t growths_ = 0;
  int64_t framesDrawn_ = 0;
  ZString error_;
};
