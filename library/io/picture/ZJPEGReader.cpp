/*
 * Decodes one JPEG from a stream into a pixel sink. Load sets the error hooks and calls Decode,
 * which puts a libjpeg source over the stream, reads the header, sizes the sink and converts row
 * by row through StoreRow. Failures come back from Decode as a result code, with the text or the
 * caught exception kept in ErrorManager. Load destroys the decompressor first and throws
 * afterwards. Job carries all shared state and lives in Load's frame, so it survives the jumps.
 */
#include "library/io/picture/ZJPEGReader.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/picture/ZPixelSink.h"
#include "library/io/stream/ZStream.h"

#include <csetjmp>
#include <cstdio>
#include <exception>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg is C: an error may not unwind through it. Its error exit and the source's
// failures jump back to the one setjmp below, and the exception is raised from there.
namespace {

constexpr int32_t kBlock = 4096;

// The codes passed to longjmp must not be 0, because 0 is what setjmp returns on the direct call.
enum : int { kOk = 0, kJPEGError = 1, kStreamError = 2, kTooLarge = 3 };

// The pub member must stay first: libjpeg knows only its address, and the callbacks cast that back
// to the whole struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  std::exception_ptr streamError;
};

// As with ErrorManager, pub must stay first. The struct is made in libjpeg's pool without a
// constructor, so Decode has to set each field by hand.
struct Source {
  jpeg_source_mgr pub;
  ZStream* stream;
  JOCTET* buffer;
  bool startOfFile;
};

void ErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, kJPEGError);
}

// Warnings are counted by libjpeg but never printed: a plug-in has no console.
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr info) { reinterpret_cast<Source*>(info->src)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<Source*>(info->src);
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  int32_t got = 0;
  bool failed = false;
  try {
    got = source->stream->Read(source->buffer, kBlock);
  } catch (...) {
    errors->streamError = std::current_exception();
    failed = true;
  }
  // The jump waits until the handler has ended, since a longjmp out of a catch block would skip
  // the release of the caught exception.
  if (failed) std::longjmp(errors->jump, kStreamError);
  if (got <= 0) {
    // ERREXIT doesn't return: it ends in ErrorExit and its jump. Once some bytes have arrived, the
    // end of the stream is only a warning, and each further call supplies another end marker.
    if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    source->buffer[0] = JOCTET(0xFF);
    source->buffer[1] = JOCTET(JPEG_EOI);
    got = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = size_t(got);
  source->startOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<Source*>(info->src);
  if (count <= 0) return;
  // To skip 5000 bytes with 1000 buffered, one refill of 4096 leaves 4000 to skip and then 96 in
  // the buffer. The loop also ends on an exhausted stream, because each refill then brings two
  // marker bytes.
  while (count > long(source->pub.bytes_in_buffer)) {
    count -= long(source->pub.bytes_in_buffer);
    FillInputBuffer(info);
  }
  source->pub.next_input_byte += count;
  source->pub.bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

struct Job {
  jpeg_decompress_struct info;
  ErrorManager errors;
  ZPixelSink* target;
  ZStream* stream;
  ZJPEGReader::Result result;
  // Tells Load whether there is a decompressor to destroy.
  bool created;
};

void StoreRow(const JSAMPLE* row, int components, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x, out += 4) {
    const JSAMPLE* p = row + x * components;
    uint8_t r, g, b;
    // The inverted values multiply directly: 200 with a black of 128 gives 200 x 128 / 255 = 100.
    if (components >= 4) {  // Adobe CMYK as libjpeg delivers it (inverted)
      r = uint8_t(p[0] * p[3] / 255);
      g = uint8_t(p[1] * p[3] / 255);
      b = uint8_t(p[2] * p[3] / 255);
    } else if (components == 3) {
      r = p[0];
      g = p[1];
      b = p[2];
    } else {
      r = g = b = p[0];
    }
    out[0] = b;
    out[1] = g;
    out[2] = r;
    out[3] = 255;
  }
}

// Holds no object with a destructor: the jumps land in it.
int Decode(Job& job) {
  const int jumped = setjmp(job.errors.jump);
  // Uses nothing but the jump value, since locals changed after setjmp are not reliable here.
  if (jumped != 0) return jumped;
  jpeg_create_decompress(&job.info);
  job.created = true;
  auto* source = static_cast<Source*>(
      (*job.info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&job.info), JPOOL_PERMANENT, sizeof(Source)));
  // Struct and buffer belong to the permanent pool, so destroying the decompressor frees both.
  source->buffer = static_cast<JOCTET*>(
      (*job.info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&job.info), JPOOL_PERMANENT, kBlock));
  source->stream = job.stream;
  source->startOfFile = true;
  source->pub.init_source = InitSource;
  source->pub.fill_input_buffer = FillInputBuffer;
  source->pub.skip_input_data = SkipInputData;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermSource;
  // An empty buffer makes libjpeg call FillInputBuffer for its first byte.
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
  job.info.src = &source->pub;

  jpeg_read_header(&job.info, TRUE);
  jpeg_start_decompress(&job.info);
  const int32_t width = int32_t(job.info.output_width);
  const int32_t height = int32_t(job.info.output_height);
  const int components = job.info.output_components;
  // The output size is known only after the start call, and it must be checked before the sink
  // allocates.
  if (!ZPixelSink::Fits(width, height)) return kTooLarge;
  // The sink's failure (memory) may not unwind through libjpeg either.
  try {
    job.result.pixels = job.target->SetSize(width, height);
  } catch (...) {
    job.errors.streamError = std::current_exception();
    return kStreamError;
  }
  job.result.width = width;
  job.result.height = height;
  if (!job.result.pixels) {
    // Finishing is meant for a picture whose rows have all been read, so an empty one is aborted.
    jpeg_abort_decompress(&job.info);
    return kOk;
  }
  JSAMPARRAY row = (*job.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&job.info), JPOOL_IMAGE,
                                                 JDIMENSION(width) * JDIMENSION(components), 1);
  while (job.info.output_scanline < job.info.output_height) {
    // Taken before the read, which moves output_scanline on to the next row.
    const int32_t r = int32_t(job.info.output_scanline);
    if (jpeg_read_scanlines(&job.info, row, 1) != 1) break;
    StoreRow(row[0], components, width, reinterpret_cast<uint8_t*>(job.result.pixels + int64_t(r) * width));
  }
  jpeg_finish_decompress(&job.info);
  return kOk;
}

} // namespace

ZJPEGReader::Result ZJPEGReader::Load(ZPixelSink& target, ZStream& stream) {
  Job job{};
  job.target = &target;
  job.stream = &stream;
  job.info.err = jpeg_std_error(&job.errors.pub);
  job.errors.pub.error_exit = ErrorExit;
  job.errors.pub.output_message = OutputMessage;
  int result;
  try {
    result = Decode(job);
  } catch (...) {
    if (job.created) jpeg_destroy_decompress(&job.info);
    throw;
  }
  // The error text was formatted into Job, so it is still valid once libjpeg's memory is gone.
  if (job.created) jpeg_destroy_decompress(&job.info);
  if (result == kStreamError) std::rethrow_exception(job.errors.streamError);
  if (result == kTooLarge) throw ZException(Format("Error loading JPEG file - {0}").Arg("Image is too large."));
  if (result == kJPEGError) {
    ZString text;
    text.AssignAnsi(job.errors.message);
    throw ZException(Format("Error loading JPEG file - {0}").Arg(text));
  }
  return job.result;
}
