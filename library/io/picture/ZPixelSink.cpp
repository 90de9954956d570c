/*
 * Gives pixel sinks an empty Finish and tells decoders how many bytes remain, 0 when the position
 * is past the end.
 */
#include "library/io/picture/ZPixelSink.h"

#include "library/core/string/ZException.h"
#include "library/io/stream/ZStream.h"

ZPixelSink::~ZPixelSink() = default;

void ZPixelSink::Finish() {}

int64_t ZPixelSink::BytesLeft(ZStream& stream) {
  try {
    const int64_t left = stream.GetSize() - stream.GetPosition();
    return left < 0 ? 0 : left;
  } catch (const ZException&) {
    return -1;
  }
}
