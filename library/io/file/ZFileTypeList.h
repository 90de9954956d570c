// ZFileTypeList.h
//
// File types by extension: a type is a description and a sorted list of extensions
// without the dot; a list of types filters file listings and classifies files for their
// icons. Extensions compare without regard to letter case and accents.
//
//   ZFileTypeList fonts;
//   fonts.Add("Font files", "ttf;otf");
//   fonts.Matches("/usr/share/fonts/a.TTF");       // true
//   ZFileTypeList::AudioFiles().Matches("song.WAV"); // true
//
// Matches never allocates or throws; building a list allocates. A list is read by any
// number of threads once built.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/string/ZString.h"
#include "library/core/string/ZStringArray.h"

class ZFileType {
public:
  // `extensions` is split at ";" and sorted.
  ZFileType(const ZString& description, const ZString& extensions);

  ZString description;
  ZStringArray extensions;
};

class ZFileTypeList {
public:
  ZFileTypeList() = default;
  virtual ~ZFileTypeList() = default;
  ZFileTypeList(const ZFileTypeList&) = delete;
  ZFileTypeList& operator=(const ZFileTypeList&) = delete;

  // True when a type accepts the extension of `name` (the text after the last "." of its
  // file name): a type without extensions accepts every name. False for an empty list.
  virtual bool Matches(const ZString& name) const;

  // Appends a type; returns it (owned by the list).
  ZFileType* Add(const ZString& description, const ZString& extensions);
  // Deletes every type; with keepStorage the pointer storage stays allocated.
  void ClearEntries(bool keepStorage = false);
  int32_t Count() const { return types_.Count(); }
  const ZFileType* operator[](int32_t i) const { return types_[i]; }

  // The process-wide lists: "Audio files" (wav, rf64, zaf, aif, aiff, mp3, flac), "Image
  // files" (png, jpg, jpeg, tga, zimg) and "Text files" (txt, rtf, doc, pdf).
  static const ZFileTypeList& AudioFiles();
  static const ZFileTypeList& ImageFiles();
  static const ZFileTypeList& TextFiles();

private:
  ZOwnedArray<ZFileType> types_;
};
