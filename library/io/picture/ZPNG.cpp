/*
 * Reads PNG into a pixel sink and writes a pixel source as PNG. Load and Save create libpng's
 * structures, run Decode or Encode, destroy the structures and only then pass a failure to Throw.
 * Job is libpng's I/O pointer: through it the callbacks reach the stream and leave the caught
 * exception and the failure code. Decode chooses between an indexed and a 32-bit picture from the
 * PNG header, then asks the sink for memory of that form.
 */
#include "library/io/picture/ZPNG.h"

#include "library/core/string/ZException.h"
#include "library/io/picture/ZPixelSink.h"
#include "library/io/stream/ZStream.h"

#include <png.h>

#include <cstring>
#include <exception>

// libpng is C: an error may not unwind through it. Its error function and the stream
// callbacks' failures jump back to the setjmp of the one function that drives libpng,
// which holds no object with a destructor, and the exception is raised after libpng's
// structures are gone.
namespace {

enum : int { kOk = 0, kPNGError = 1, kPaletteError = 2, kStreamError = 3 };

struct Job {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ZStream* stream = nullptr;
  ZPixelSink* target = nullptr;
  const ZPixelSource* source = nullptr;
  std::exception_ptr streamError;
  // Preset to libpng's own failure; the catch blocks change it, so a jump without a kept exception
  // is reported as a PNG error.
  int failure = kPNGError;
  png_color plte[256];
  png_byte trans[256];
};

// Must not return to libpng. The message is dropped, and the jump value doesn't matter because the
// landing returns job.failure.
void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// A plug-in has no console: warnings are dropped.
void Warning(png_structp, png_const_charp) {}

// Valid only once png_set_read_fn or png_set_write_fn has stored the Job.
Job& JobOf(png_structp png) { return *static_cast<Job*>(png_get_io_ptr(png)); }

// Delivers exactly the length libpng asks for; a shorter read ends the decoding as a PNG error and
// not as a stream error.
void ReadData(png_structp png, png_bytep data, size_t length) {
  Job& job = JobOf(png);
  int32_t got = 0;
  bool failed = false;
  try {
    got = ReadFully(*job.stream, data, int32_t(length));
  } catch (...) {
    job.streamError = std::current_exception();
    job.failure = kStreamError;
    failed = true;
  }
  // Called after the handler has ended, because png_error jumps and would otherwise leave the
  // caught exception unreleased.
  if (failed) png_error(png, "stream error");
  if (got != int32_t(length)) png_error(png, "read error");
}

void WriteData(png_structp png, png_bytep data, size_t length) {
  Job& job = JobOf(png);
  bool failed = false;
  try {
    job.stream->Write(data, int32_t(length));
  } catch (...) {
    job.streamError = std::current_exception();
    job.failure = kStreamError;
    failed = true;
  }
  if (failed) png_error(png, "write error");
}

// Called by libpng while writing; a failing Flush ends the encoding in the same way as a failing
// Write.
void FlushData(png_structp png) {
  Job& job = JobOf(png);
  bool failed = false;
  try {
    job.stream->Flush();
  } catch (...) {
    job.streamError = std::current_exception();
    job.failure = kStreamError;
    failed = true;
  }
  if (failed) png_error(png, "flush error");
}

// The sink's failure (memory) is kept like a stream's and ends the decoding.
template <class F>
bool Guarded(Job& job, F&& f) {
  // No jump is needed here: Decode calls this directly and returns job.failure itself when it gets
  // false.
  try {
    f();
    return true;
  } catch (...) {
    job.streamError = std::current_exception();
    job.failure = kStreamError;
    return false;
  }
}

int Decode(Job& job) {
  // The reason is read from Job and not from a local, whose value could be lost in the jump.
  if (setjmp(png_jmpbuf(job.png))) return job.failure;
  png_structp png = job.png;
  png_infop info = job.info;
  png_set_read_fn(png, &job, ReadData);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  if (!ZPixelSink::Fits(width, height)) return kPNGError;
  const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Grey with a tRNS chunk is left out, because its transparent colour has to turn into alpha.
  const bool indexed = colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && !transparent);
  // This and the other png_set calls must come before png_read_update_info, which fixes the row
  // layout.
  if (depth > 8) png_set_scale_16(png);
  uint32_t palette[256];
  for (uint32_t& entry : palette) entry = 0xFFFFFFFFu;
  if (indexed) {
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
      // Spreads packed indexes to one byte per pixel without changing their values.
      if (depth < 8) png_set_packing(png);
      png_colorp entries = nullptr;
      int count = 0;
      if (png_get_PLTE(png, info, &entries, &count) & PNG_INFO_PLTE) {
        if (count > 256) return kPaletteError;
        for (int i = 0; i < count; ++i) {
          palette[i] = 0xFF000000u | uint32_t(entries[i].red) << 16 | uint32_t(entries[i].green) << 8 | entries[i].blue;
        }
      }
      png_bytep alphas = nullptr;
      int alphaCount = 0;
      if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) & PNG_INFO_tRNS) {
        // The chunk may be shorter than the palette: with three alphas only entries 0 to 2 change
        // and the others stay opaque.
        for (int i = 0; i < alphaCount && i < 256; ++i)
          palette[i] = (palette[i] & 0x00FFFFFFu) | uint32_t(alphas[i]) << 24;
      }
    } else {
      // Unlike packing, this scales the values: a 4-bit 15 becomes 255, so the ramp of 256 greys
      // fits each depth.
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | i << 16 | i << 8 | i;
    }
  } else {
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      png_set_gray_to_rgb(png);
    }
    // Either way a fourth byte appears: alpha made from tRNS, or a filler of 255 where the PNG has
    // no alpha of its own.
    if (transparent) png_set_tRNS_to_alpha(png);
    else if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Blue, green, red, alpha in memory, as the pixels are kept.
    png_set_bgr(png);
  }
  // Seven passes for an interlaced picture, otherwise one.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Every row must fill exactly one row of the picture.
  if (png_get_rowbytes(png, info) != size_t(width) * (indexed ? 1 : 4)) return kPNGError;
  // Refused before the pixels are allocated: image data the stream cannot hold.
  const int64_t stored = (int64_t(png_get_rowbytes(png, info)) + 1) * height;
  // Stays -1 when the stream can't tell its size, and the test below is then skipped. A 1000 x
  // 1000 picture in 32 bits has 4001 x 1000 = 4,001,000 bytes with the filter bytes, so fewer than
  // 976 bytes left are refused.
  int64_t left = -1;
  if (!Guarded(job, [&] { left = ZPixelSink::BytesLeft(*job.stream); })) return job.failure;
  if (left >= 0 && left < ZPixelSink::FewestDeflatedBytes(stored)) return kPNGError;
  uint8_t* rows = nullptr;
  size_t stride = 0;
  if (indexed) {
    if (!Guarded(job, [&] { rows = job.target->SetSizeIndexed(int32_t(width), int32_t(height), palette); })) {
      return job.failure;
    }
    stride = width;
  } else {
    if (!Guarded(job,
                 [&] { rows = reinterpret_cast<uint8_t*>(job.target->SetSize(int32_t(width), int32_t(height))); })) {
      return job.failure;
    }
    stride = size_t(width) * 4;
  }
  // A sink returns null for an empty picture, which is not an error.
  if (!rows) return kOk;
  // All passes go over the same rows, since each adds its pixels to those of the earlier passes.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows + y * stride, nullptr);
  }
  return kOk;
}

int Encode(Job& job) {
  if (setjmp(png_jmpbuf(job.png))) return job.failure;
  png_structp png = job.png;
  png_infop info = job.info;
  const ZPixelSource& source = *job.source;
  // The indexed form needs both pointers; if one is missing, pixels must be set.
  const bool indexed = source.indexes && source.palette;
  png_set_write_fn(png, &job, WriteData, FlushData);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, png_uint_32(source.width), png_uint_32(source.height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    bool opaque = true;
    for (int i = 0; i < 256; ++i) {
      // An entry of 0x80FF0000 becomes red 255 with alpha 128. One such entry is enough for a tRNS
      // chunk to be written.
      const uint32_t c = source.palette[i];
      job.plte[i].red = png_byte(c >> 16);
      job.plte[i].green = png_byte(c >> 8);
      job.plte[i].blue = png_byte(c);
      job.trans[i] = png_byte(c >> 24);
      opaque = opaque && job.trans[i] == 255;
    }
    png_set_PLTE(png, info, job.plte, 256);
    if (!opaque) png_set_tRNS(png, info, job.trans, 256, nullptr);
  }
  png_write_info(png, info);
  // The 32-bit rows hold blue first, so libpng has to swap them; index bytes need no change.
  if (!indexed) png_set_bgr(png);
  for (int32_t y = 0; y < source.height; ++y) {
    // Rows follow each other without padding, width elements apart.
    const void* row = indexed ? static_cast<const void*>(source.indexes + int64_t(y) * source.width)
                              : static_cast<const void*>(source.pixels + int64_t(y) * source.width);
    png_write_row(png, static_cast<png_const_bytep>(row));
  }
  png_write_end(png, info);
  return kOk;
}

[[noreturn]] void Throw(Job& job, int result) {
  // An exception from the stream or the sink goes on unchanged and comes before the general texts.
  if (result == kStreamError && job.streamError) std::rethrow_exception(job.streamError);
  if (result == kPaletteError) throw ZException(ZString("Error loading PNG palette."));
  throw ZException(ZString("Error loading a PNG file."));
}

// Finishes the sink on every way out.
struct FinishSink {
  ZPixelSink& sink;
  // Runs in a destructor, also while an exception is passing, so a sink's Finish must not throw.
  ~FinishSink() { sink.Finish(); }
};

} // namespace

void ZPNG::Load(ZPixelSink& target, ZStream& stream) {
  // Drops the old picture first, so a failure before the sink is sized leaves the target empty.
  target.Clear();
  FinishSink finish{target};
  // Lives here and not in Decode because it holds an exception_ptr, whose destructor a jump must
  // not skip.
  Job job;
  job.stream = &stream;
  job.target = &target;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, Error, Warning);
  if (!job.png) throw ZException(ZString("Could not initialize libpng."));
  job.info = png_create_info_struct(job.png);
  if (!job.info) {
    png_destroy_read_struct(&job.png, nullptr, nullptr);
    throw ZException(ZString("Could not initialize libpng info structure."));
  }
  const int result = Decode(job);
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  if (result != kOk) Throw(job, result);
}

void ZPNG::Save(ZStream& stream, const ZPixelSource& source) {
  // Checked before libpng starts, so an empty picture leaves the stream untouched.
  if (source.width <= 0 || source.height <= 0) throw ZException(ZString("Empty image cannot be saved to PNG."));
  Job job;
  job.stream = &stream;
  job.source = &source;
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, Error, Warning);
  if (!job.png) throw ZException(ZString("Could not initialize libpng."));
  job.info = png_create_info_struct(job.png);
  if (!job.info) {
    png_destroy_write_struct(&job.png, nullptr);
    throw ZException(ZString("Could not initialize libpng info structure."));
  }
  // Data goes to the stream as libpng produces it, so after a failure part of the PNG may already
  // be there.
  const int result = Encode(job);
  png_destroy_write_struct(&job.png, &job.info);
  if (result != kOk) Throw(job, result);
}
