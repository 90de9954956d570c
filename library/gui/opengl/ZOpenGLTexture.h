// ZOpenGLTexture.h
//
// The GPU copy of an image: a whole ZBitmap, a sub-rectangle of one, or a ZAlphaMask. An
// image holds at most one record (its Texture slot); a whole-bitmap record holds further
// records for sub-rectangles (repeated parts, or parts of a bitmap larger than the
// largest texture). An image's change flag makes its next Get upload again and drops the
// sub-textures. Textures live in the shared context's object space: one upload serves
// every window.
//
//   ZRect source(0, 0, 15, 15);
//   if (ZOpenGLTexture* t = ZOpenGLTexture::Get(&bitmap, source, false)) glBindTexture(GL_TEXTURE_2D, t->name);
//
// Get and the uploads run on the GUI thread with a context current. The destructor makes
// no GL call and may run on any thread: the name waits in the process's queue
// (ZOpenGLState) until the next frame begins.
#pragma once

#include "library/gui/graphics/ZImage.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>
#include <vector>

class ZAlphaMask;
class ZBitmap;

class ZOpenGLTexture : public ZImageAttachment {
public:
  static constexpr uint8_t kUploaded = 0x01;
  static constexpr uint8_t kSharpEnlargement = 0x02;

  ZOpenGLTexture();
  ~ZOpenGLTexture() override;
  ZOpenGLTexture(const ZOpenGLTexture&) = delete;
  ZOpenGLTexture& operator=(const ZOpenGLTexture&) = delete;

  // The record of an image, made when missing; true when it must be uploaded (the image
  // changed or is new: its sub-textures are gone). An empty image: false and null.
  static bool CreateDescriptor(ZImage* image, ZOpenGLTexture*& record);
  // The whole bitmap's texture (null for an empty bitmap).
  static ZOpenGLTexture* Get(ZBitmap* bitmap, bool repeat);
  // The texture for a source rectangle of the bitmap: the whole bitmap's texture where it
  // serves, else a sub-texture holding just the rectangle, which is then rewritten to the
  // sub-texture's own coordinates when not repeated.
  static ZOpenGLTexture* Get(ZBitmap* bitmap, ZRect& source, bool repeat);
  static ZOpenGLTexture* Get(ZAlphaMask* mask);

  // Index of the sub-texture of exactly this rectangle, or -1.
  int32_t FindSubTexture(const ZRect& r) const;

  ZBitmap* ownerBitmap = nullptr;
  ZAlphaMask* ownerMask = nullptr;
  uint32_t name = 0;
  uint8_t flags = 0;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  ZRect subRect = ZRect(0, 0, -1, -1);
  std::vector<ZOpenGLTexture*> subTextures;

private:
  void Upload(const ZBitmap& bitmap, bool repeat);
  void UploadAlphaMask(const ZAlphaMask& mask);
  void FinishUpload(bool repeat);
  void InsertSubTexture(ZOpenGLTexture* texture);
  void DropSubTextures();
};
