// Reading and writing picture files into bitmaps: the io layer's decoders writing into
// the bitmap through its pixel sink, the file-name forms, and the reader chosen by the
// file extension with its retry as TGA.
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZBitmapPixelSink.h"
#include "library/io/file/ZFile.h"
#include "library/io/picture/ZIMG.h"
#include "library/io/picture/ZJPEGReader.h"
#include "library/io/picture/ZPNG.h"
#include "library/io/picture/ZTGA.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/ZFileStream.h"

#include <memory>

namespace {

// The stream lives only for the call, so f must not keep it. When f throws, the explicit Close is
// skipped and the stream goes away as the stack unwinds.
template <class F>
void WithFile(const ZString& path, F&& f) {
  ZFileStream file(path, ZFileStream::kRead);
  f(file);
  file.Close();
}

// Case does not matter, so "a.PNG" picks the PNG reader as "a.png" does.
bool IsExtension(const ZString& extension, const char* name) {
  return CompareTextNoCase(extension, ZString(name)) == 0;
}

} // namespace

void ZBitmap::LoadPNG(ZStream& stream) {
  ZBitmapPixelSink sink(*this);
  ZPNG::Load(sink, stream);
}

void ZBitmap::LoadPNG(const ZString& path) {
  WithFile(path, [&](ZStream& s) { LoadPNG(s); });
}

void ZBitmap::SavePNG(ZStream& stream) const {
  ZPixelSource source;
  // A bitmap can have a size and no pixels, as ReadZIMGSize leaves it. It is handed over as 0 x 0,
  // so the writer never walks rows through a null pointer.
  source.width = Pixels ? Width : 0;
  source.height = Pixels ? Height : 0;
  if (Indexed) {
    // The source only points into the bitmap, which must stay unchanged until Save returns. The
    // cast relies on a ZColor being laid out as one 32-bit value.
    source.palette = reinterpret_cast<const uint32_t*>(GetPalette());
    source.indexes = GetIndexBytes();
  } else {
    source.pixels = Pixels;
  }
  ZPNG::Save(stream, source);
}

void ZBitmap::SavePNG(const ZString& path) const {
  ZFileStream file(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  SavePNG(file);
  file.Close();
}

void ZBitmap::LoadJPEG(ZStream& stream) {
  ZBitmapPixelSink sink(*this);
  ZJPEGReader::Load(sink, stream);
  // Reached only when the decoder returned; after an exception the clip rectangle is not reset
  // here.
  sink.Finish();
}

void ZBitmap::LoadJPEG(const ZString& path) {
  WithFile(path, [&](ZStream& s) { LoadJPEG(s); });
}

void ZBitmap::LoadTGA(ZStream& stream, bool convertColorMapped) {
  ZBitmapPixelSink sink(*this);
  ZTGA::Load(sink, stream, convertColorMapped);
}

void ZBitmap::LoadTGA(const ZString& path, bool convertColorMapped) {
  WithFile(path, [&](ZStream& s) { LoadTGA(s, convertColorMapped); });
}

void ZBitmap::LoadTGA(const ZResourceEntry& entry, bool convertColorMapped) {
  // The caller owns the new stream, and the unique_ptr frees it also when decoding throws.
  std::unique_ptr<ZStream> stream(entry.NewStream());
  LoadTGA(*stream, convertColorMapped);
}

void ZBitmap::LoadZIMG(ZStream& stream) {
  ZBitmapPixelSink sink(*this);
  ZIMG::Load(sink, stream);
  sink.Finish();
}

void ZBitmap::LoadZIMG(const ZString& path) {
  WithFile(path, [&](ZStream& s) { LoadZIMG(s); });
}

void ZBitmap::ReadZIMGSize(ZStream& stream) {
  // Only the two size fields change and no pixel memory is made, so call this on a bitmap that
  // holds no picture.
  const ZIMG::Header header = ZIMG::ReadHeader(stream);
  Width = header.width;
  Height = header.height;
}

void ZBitmap::ReadZIMGSize(const ZString& path) {
  WithFile(path, [&](ZStream& s) { ReadZIMGSize(s); });
}

void ZBitmap::LoadFromFile(const ZString& path) {
  const ZString extension = ZFile::GetFileExtension(ZFile::GetFileName(path));
  // The reader of the extension first; any failure tries TGA, which reads anything.
  bool loaded = false;
  // Only a ZException counts as a failed read; other exceptions leave LoadFromFile at once. The
  // flag is set after load returns, so a reader that throws halfway still leads to the next
  // attempt.
  auto attempt = [&](auto&& load) {
    try {
      load();
      loaded = true;
    } catch (const ZException&) {
    }
  };
  if (IsExtension(extension, "png")) attempt([&] { LoadPNG(path); });
  else if (IsExtension(extension, "zimg")) attempt([&] { LoadZIMG(path); });
  else if (IsExtension(extension, "jpg") || IsExtension(extension, "jpeg")) attempt([&] { LoadJPEG(path); });
  // Files with any other extension come straight here. Passing false keeps a colour-mapped picture
  // indexed.
  if (!loaded) attempt([&] { LoadTGA(path, false); });
  // The readers' own messages are dropped, and the caller learns only the path.
  if (!loaded) throw ZException(ZFormatter("Could not load image \"{0}\".").Arg(path));
  SetChanged();
}
