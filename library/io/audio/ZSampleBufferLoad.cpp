// Loading audio files by extension, and the per-format file wrappers.
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/audio/ZWAVChunkList.h"
#include "library/io/file/ZFile.h"
#include "library/io/stream/ZFileStream.h"

namespace {

// Equal apart from case; the name is given without a dot.
bool ExtensionIs(const ZString& extension, const char* name) { return CompareTextNoCase(extension, ZString(name)) == 0; }

} // namespace

void ZSampleBuffer::LoadWAVFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  ReadWAV(file);
  // The extra chunks travel with the samples; a damaged chunk list never costs the samples.
  ZGuardVoid("Load custom chunks", [&] {
    // ReadWAV has moved the position, and the chunk list makes its own pass from the start of the
    // file.
    file.Seek(0, ZStream::kBegin);
    delete chunks_;
    // Cleared before the allocation, so a throw there cannot leave a pointer to the deleted list.
    chunks_ = nullptr;
    chunks_ = new ZWAVChunkList;
    // The list is already in place, so a failure while reading leaves a list, possibly empty, and
    // not null.
    chunks_->Read(file);
  });
}

void ZSampleBuffer::LoadAIFFFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  ReadAIFF(file);
}

void ZSampleBuffer::LoadZAFFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  ReadZAF(file);
}

void ZSampleBuffer::LoadFLACFile(const ZString& path, int32_t maximumFrames) {
  ZFileStream file(path, ZFileStream::kRead);
  ReadFLAC(file, maximumFrames);
}

void ZSampleBuffer::LoadMPEGFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  ReadMPEG(file);
}

// A known extension commits to one reader, whose exception reaches the caller. The name is set
// last, so a failed load does not change it.
void ZSampleBuffer::LoadFromFile(const ZString& path) {
  const ZString extension = ZFile::GetFileExtension(path);
  if (ExtensionIs(extension, "wav")) {
    LoadWAVFile(path);
  } else if (CompareTextNoCase(extension, 0, ZString("aif"), 0, 3) == 0) {
    // Only the first three characters are compared, which takes in aif, aiff and aifc.
    LoadAIFFFile(path);
  } else if (ExtensionIs(extension, "zaf")) {
    LoadZAFFile(path);
  } else if (ExtensionIs(extension, "flac")) {
    LoadFLACFile(path, INT32_MAX);
  } else if (ExtensionIs(extension, "mp3")) {
    LoadMPEGFile(path);
  } else {
    // Unknown names try the readers in turn; only the framework's own failures move on.
    auto attempt = [](auto&& load) {
      try {
        load();
        return true;
      } catch (const ZException&) {
        return false;
      }
    };
    // Stops at the first success. Each loader opens the file anew, so a failed attempt does not
    // disturb the position for the next. A file that cannot be opened fails them all.
    bool loaded = attempt([&] { LoadWAVFile(path); }) || attempt([&] { LoadAIFFFile(path); }) ||
                  attempt([&] { LoadZAFFile(path); }) || attempt([&] { LoadFLACFile(path, INT32_MAX); });
    // ReadMPEG returns an empty buffer for undecodable data without throwing, so it would count as
    // a success for any file; hence the limit to MPEG names.
    if (!loaded && (ExtensionIs(extension, "mpg") || ExtensionIs(extension, "mpeg"))) {
      loaded = attempt([&] { LoadMPEGFile(path); });
    }
    if (!loaded) throw ZException(Format("Unknown audio format {0}.").Arg(path));
    // Applies to this branch alone: a file with a known extension may load with no frames.
    if (length_ <= 0) throw ZException("Empty audio file.");
  }
  name_ = path;
}
