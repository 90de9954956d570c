/*
 * Keeps a GL texture in step with a bitmap or alpha mask and uploads pixels only when needed. The
 * Get functions ask CreateDescriptor for the image's record, then Upload or UploadAlphaMask sends
 * the pixels and FinishUpload checks for errors and sets filter and wrap modes. A record can own
 * sub-textures, sorted by rectangle, for parts of a bitmap that must repeat or that exceed the
 * size limit. Creating and uploading need a current context; destruction does not, as it only
 * queues the name in the shared state.
 */
#include "library/gui/opengl/ZOpenGLTexture.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/opengl/ZOpenGLState.h"
#include "library/platform/x11/ZGLXLayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace {

// Bit 2 of the flags: the texture was last set up to repeat.
constexpr uint8_t kRepeating = 0x04;

// Gives the smallest power of two not below v: 100 becomes 128 and 64 stays 64. Values under 3
// come back unchanged, and the loop stops at 1 << 30 so the shift cannot overflow.
int32_t PowerOfTwo(int32_t v) {
  if (v < 3) return v;
  int32_t p = 1;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}

// v & (v - 1) clears the lowest set bit, so only a single-bit value leaves zero: 16 & 15 is 0, but
// 12 & 11 is 8.
bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// A strict order by left, top, right, then bottom. FindSubTexture and InsertSubTexture both depend
// on it and must keep using the same one.
bool Less(const ZRect& a, const ZRect& b) {
  if (a.left != b.left) return a.left < b.left;
  if (a.top != b.top) return a.top < b.top;
  if (a.right != b.right) return a.right < b.right;
  return a.bottom < b.bottom;
}

bool Same(const ZRect& a, const ZRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rows of `width` elements padded to `tw` x `th`: every row ends with copies of its last
// element and the rows below the image repeat its last row, so linear filtering never
// reads undefined texels.
template <class T>
void PadInto(std::vector<T>& out, const T* pixels, int32_t width, int32_t height, int32_t tw, int32_t th) {
  // Width and height must be at least 1, and tw no less than width. For a 3 x 2 image in 4 x 4,
  // column 3 repeats column 2, and rows 2 and 3 repeat row 1.
  out.resize(size_t(tw) * size_t(th));
  for (int32_t y = 0; y < th; ++y) {
    const T* row = pixels + int64_t(std::min(y, height - 1)) * width;
    T* dst = out.data() + int64_t(y) * tw;
    std::memcpy(dst, row, size_t(width) * sizeof(T));
    std::fill(dst + width, dst + tw, row[width - 1]);
  }
}

} // namespace

ZOpenGLTexture::ZOpenGLTexture() {
  // Needs a current context, unlike the destructor.
  glGenTextures(1, &name);
  ZOpenGLState& state = ZOpenGLState::Get();
  ZScopedLock hold(state.textureLock);
  state.liveTextures.push_back(this);
}

ZOpenGLTexture::~ZOpenGLTexture() {
  ZOpenGLState& state = ZOpenGLState::Get();
  {
    // Under the lock: images die on any thread while the GUI thread walks the list.
    ZScopedLock hold(state.textureLock);
    auto it = std::find(state.liveTextures.begin(), state.liveTextures.end(), this);
    if (it != state.liveTextures.end()) state.liveTextures.erase(it);
    // No GL call is made here, because the thread may have no context. Once the shared context is
    // gone its names are gone too, so there is nothing to queue.
    if (state.sharedContext && name != 0) state.nameQueue.push_back(name);
  }
  // Runs after the lock is released, as each sub-texture's destructor takes the same lock for
  // itself.
  DropSubTextures();
}

void ZOpenGLTexture::DropSubTextures() {
  for (auto it = subTextures.rbegin(); it != subTextures.rend(); ++it) delete *it;
  subTextures.clear();
}

// Returns true only when the pixels must be sent again. False has two meanings, told apart by
// record: null for a missing or empty image, set for an unchanged one.
bool ZOpenGLTexture::CreateDescriptor(ZImage* image, ZOpenGLTexture*& record) {
  record = nullptr;
  if (!image || image->Width <= 0 || image->Height <= 0) return false;
  auto* existing = dynamic_cast<ZOpenGLTexture*>(image->Texture);
  if (!image->IsChanged() && existing) {
    record = existing;
    return false;
  }
  image->ClearChanged();
  if (!existing) {
    existing = new ZOpenGLTexture;
    image->SetTexture(existing);
  }
  existing->subRect = ZRect(0, 0, image->Width - 1, image->Height - 1);
  existing->flags = uint8_t(existing->flags & ~kUploaded);
  // The sub-textures are copies of the old pixels, so a changed image makes them all stale.
  existing->DropSubTextures();
  record = existing;
  return true;
}

ZOpenGLTexture* ZOpenGLTexture::Get(ZBitmap* bitmap, bool repeat) {
  return ZGuardReport("ZOpenGLTexture::Get (create texture)", static_cast<ZOpenGLTexture*>(nullptr), [&] {
    if (!bitmap || bitmap->Indexed || !bitmap->Pixels) return static_cast<ZOpenGLTexture*>(nullptr);
    ZOpenGLTexture* record = nullptr;
    const bool upload = CreateDescriptor(bitmap, record);
    if (!record) return record;
    // The change mark alone is not enough: a request for a part of the bitmap clears it without
    // uploading the whole picture, and the uploaded flag then still shows that this texture has no
    // pixels.
    if (!upload && (record->flags & kUploaded)) {
      const bool repeating = (record->flags & kRepeating) != 0;
      if (repeating == repeat) return record;
      // The same pixels wrap differently: a texture of the image's own size only needs its
      // wrap mode; a padded or resampled one is made again for the other use.
      if (record->textureWidth == record->imageWidth && record->textureHeight == record->imageHeight) {
        glBindTexture(GL_TEXTURE_2D, record->name);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glBindTexture(GL_TEXTURE_2D, 0);
        record->flags = uint8_t(repeat ? record->flags | kRepeating : record->flags & ~kRepeating);
        return record;
      }
    }
    record->ownerBitmap = bitmap;
    record->Upload(*bitmap, repeat);
    return record;
  });
}

// Chooses between the whole texture and a copy of one part. When a copy is used without repeating,
// source is rewritten to the copy's own coordinates: a 40 x 30 part at 100, 50 becomes 0, 0, 39,
// 29. Otherwise source stays as it was.
ZOpenGLTexture* ZOpenGLTexture::Get(ZBitmap* bitmap, ZRect& source, bool repeat) {
  if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0) return nullptr;
  const int32_t maxSize = ZOpenGLState::Get().maxTextureSize;
  if (Same(source, ZRect(0, 0, bitmap->Width - 1, bitmap->Height - 1))) return Get(bitmap, repeat);
  // GL_REPEAT wraps a texture as a whole, so a repeating part needs its own texture, while a plain
  // part can be drawn from the full one if that fits the limit.
  if (!repeat && bitmap->Width <= maxSize && bitmap->Height <= maxSize) return Get(bitmap, false);
  return ZGuardReport("ZOpenGLTexture::Get (create texture)", static_cast<ZOpenGLTexture*>(nullptr), [&] {
    if (bitmap->Indexed || !bitmap->Pixels) return static_cast<ZOpenGLTexture*>(nullptr);
    // Only the part inside the bitmap can be copied.
    ZRect part = source.Ordered().Intersected(ZRect(0, 0, bitmap->Width - 1, bitmap->Height - 1));
    if (part.IsEmpty()) return static_cast<ZOpenGLTexture*>(nullptr);
    ZOpenGLTexture* record = nullptr;
    // The result is ignored since the whole picture is not uploaded here. The call still matters:
    // it drops outdated sub-textures, so one found below matches the current pixels.
    CreateDescriptor(bitmap, record);
    if (!record) return record;
    record->ownerBitmap = bitmap;
    ZOpenGLTexture* sub = nullptr;
    const int32_t index = record->FindSubTexture(part);
    if (index >= 0) {
      sub = record->subTextures[size_t(index)];
    } else {
      sub = new ZOpenGLTexture;
      sub->ownerBitmap = bitmap;
      // Must be set before the insert, which sorts by it.
      sub->subRect = part;
      record->InsertSubTexture(sub);
      ZBitmap copy(int32_t(part.Width()), int32_t(part.Height()));
      copy.CopyRect(0, 0, copy.Width - 1, copy.Height - 1, *bitmap, part.left, part.top);
      // The sharp-enlargement request belongs to the picture, not to the copy.
      copy.Flags = uint8_t((copy.Flags & ~ZImage::kReserved) | (bitmap->Flags & ZImage::kReserved));
      sub->Upload(copy, repeat);
    }
    if (!repeat) source = ZRect(0, 0, sub->imageWidth - 1, sub->imageHeight - 1);
    return sub;
  });
}

ZOpenGLTexture* ZOpenGLTexture::Get(ZAlphaMask* mask) {
  return ZGuardReport("ZOpenGLTexture::Get (create texture alphamask)", static_cast<ZOpenGLTexture*>(nullptr), [&] {
    if (!mask || !mask->Mask) return static_cast<ZOpenGLTexture*>(nullptr);
    ZOpenGLTexture* record = nullptr;
    // Masks have no repeat mode, so an unchanged record can be returned at once; an empty mask
    // returns null the same way.
    if (!CreateDescriptor(mask, record)) return record;
    record->ownerMask = mask;
    record->UploadAlphaMask(*mask);
    return record;
  });
}

// Binary search over the sorted list; returns -1 when no sub-texture has exactly this rectangle.
int32_t ZOpenGLTexture::FindSubTexture(const ZRect& r) const {
  int32_t lo = 0, hi = int32_t(subTextures.size()) - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const ZRect& m = subTextures[size_t(mid)]->subRect;
    if (Same(m, r)) return mid;
    if (Less(m, r))
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

void ZOpenGLTexture::InsertSubTexture(ZOpenGLTexture* texture) {
  auto at = std::lower_bound(subTextures.begin(), subTextures.end(), texture,
                             [](const ZOpenGLTexture* a, const ZOpenGLTexture* b) { return Less(a->subRect, b->subRect); });
  subTextures.insert(at, texture);
}

// Tries the image's own size first and falls back to power-of-two sizes if that fails. Throws when
// the image exceeds the size limit or the final upload reports an error.
void ZOpenGLTexture::Upload(const ZBitmap& bitmap, bool repeat) {
  ZOpenGLState& state = ZOpenGLState::Get();
  flags = uint8_t((flags | kUploaded) & ~(kSharpEnlargement | kRepeating));
  if (bitmap.Flags & ZImage::kReserved) flags |= kSharpEnlargement;
  if (repeat) flags |= kRepeating;
  glBindTexture(GL_TEXTURE_2D, name);
  imageWidth = textureWidth = bitmap.Width;
  imageHeight = textureHeight = bitmap.Height;
  scaleX = scaleY = 1.0;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Too large for any texture: that says nothing about sizes that are not powers of two,
  // so it must not switch the process to power-of-two textures.
  if (bitmap.Width > state.maxTextureSize || bitmap.Height > state.maxTextureSize) {
    glBindTexture(GL_TEXTURE_2D, 0);
    ZString message("Error loading OpenGL texture: ");
    message.Append(ZString(ZGLXLayer::ErrorName(GL_INVALID_VALUE)));
    throw ZException(message, 0);
  }
  if (state.nonPowerOfTwo) {
    const bool npot = !IsPowerOfTwo(bitmap.Width) || !IsPowerOfTwo(bitmap.Height);
    if (npot && state.failNonPowerOfTwoUploads > 0) {
      --state.failNonPowerOfTwoUploads;
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.Width, bitmap.Height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bitmap.Pixels);
      state.textureUploads.fetch_add(1, std::memory_order_relaxed);
      // Reading the error also clears it, so the fallback upload below is judged on its own
      // result.
      if (glGetError() == GL_NO_ERROR) {
        FinishUpload(repeat);
        return;
      }
    }
  }
  // No textures of any size here: power-of-two sizes from now on, for every texture.
  state.nonPowerOfTwo = false;
  textureWidth = PowerOfTwo(bitmap.Width);
  textureHeight = PowerOfTwo(bitmap.Height);
  if (repeat) {
    // Stretched to fill the texture, so coordinates from the image size wrap at its edge.
    ZBitmap scaled;
    if (textureWidth == bitmap.Width && textureHeight == bitmap.Height)
      scaled.CopyFrom(bitmap);
    else
      scaled.ResampleFrom(bitmap, ZPoint(textureWidth, textureHeight), 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, scaled.Pixels);
  } else {
    std::vector<uint32_t> padded;
    PadInto(padded, bitmap.Pixels, bitmap.Width, bitmap.Height, textureWidth, textureHeight);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, padded.data());
    // The share of the texture the image fills: 100 texels in 128 give 0.78125. The repeating
    // branch keeps 1.0, because its image is stretched over the whole texture.
    scaleX = double(bitmap.Width) / textureWidth;
    scaleY = double(bitmap.Height) / textureHeight;
  }
  state.textureUploads.fetch_add(1, std::memory_order_relaxed);
  FinishUpload(repeat);
}

void ZOpenGLTexture::UploadAlphaMask(const ZAlphaMask& mask) {
  ZOpenGLState& state = ZOpenGLState::Get();
  flags = uint8_t((flags | kUploaded) & ~(kSharpEnlargement | kRepeating));
  glBindTexture(GL_TEXTURE_2D, name);
  imageWidth = mask.Width;
  imageHeight = mask.Height;
  // Masks are padded to at least 4 texels a side, so a 3 x 3 mask becomes 4 x 4 with a scale of
  // 0.75.
  textureWidth = std::max(4, PowerOfTwo(mask.Width));
  textureHeight = std::max(4, PowerOfTwo(mask.Height));
  scaleX = double(mask.Width) / textureWidth;
  scaleY = double(mask.Height) / textureHeight;
  std::vector<uint8_t> padded;
  PadInto(padded, mask.Mask, mask.Width, mask.Height, textureWidth, textureHeight);
  // Mask rows are single bytes without gaps; the alignment goes back to 4 after the upload for the
  // four-byte pixels of bitmaps.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, textureWidth, textureHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE, padded.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  state.textureUploads.fetch_add(1, std::memory_order_relaxed);
  FinishUpload(false);
}

// Expects the new texture to be bound still, and unbinds it on success and before throwing alike.
void ZOpenGLTexture::FinishUpload(bool repeat) {
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    glBindTexture(GL_TEXTURE_2D, 0);
    ZString message("Error loading OpenGL texture: ");
    message.Append(ZString(ZGLXLayer::ErrorName(error)));
    throw ZException(message, 0);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The GL default for shrinking reads mipmaps, which are not made here, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
}
