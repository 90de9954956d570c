// ZSystemFontList.h
//
// The installed faces: one ZFontRecord (file, face name, italic, bold) per usable font
// file, sorted by face name (case and accents ignored), then italic, then bold, so a
// family reads regular, bold, italic, bold italic. Fonts the product installs in its
// global "Fonts" data folder take precedence: when that folder holds any font file, only
// those are listed; otherwise the system's font folders (/usr/share/fonts,
// /usr/local/share/fonts) and the user's ($XDG_DATA_HOME/fonts, ~/.fonts) are.
//
// Opening every font file is slow, so what a scan learnt is kept in the user data root's
// "SystemFonts11all.cache" (ZBX: root "ZSystemFontCacheAll", one "Font" element per
// record); later scans open only the files the cache does not list. The cache is outside
// input: an entry names a font only when its path is, exactly, one of the files just
// listed, so nothing else is ever opened through it.
//
//   ZFontRecord r;
//   list.Find("Roboto", /*bold*/ true, /*italic*/ false, /*acceptOtherStyle*/ true, r);
//
// The GUI thread builds and reads the list (fonts are set up there); it takes no lock.
// Scanning allocates, reads the folders and the cache and writes the cache.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/string/ZString.h"
#include "library/gui/fonts/ZFontRecord.h"

#include <cstdint>

class ZStringArray;
class ZXMLNode;

class ZSystemFontList {
public:
  static constexpr const char* kCacheFileName = "SystemFonts11all.cache";

  ZSystemFontList() = default;
  ZSystemFontList(const ZSystemFontList&) = delete;
  ZSystemFontList& operator=(const ZSystemFontList&) = delete;

  int32_t Count() const { return records_.Count(); }
  const ZFontRecord& operator[](int32_t i) const { return *records_[i]; }
  bool IsScanned() const { return scanned_; }

  // Scans unless the list is marked scanned; the mark is set first, so a failed scan is
  // not repeated.
  void ScanOnce();
  // Appends what the font folders hold, reading and (when it learnt something) rewriting
  // the cache, then sorts. Never throws: a failure ends the scan with what it found
  // (reported unless a ZException).
  void ReScan();
  // The record answering a request (scanning first when not yet scanned): the first face
  // of the name's family run with the asked style, else with acceptOtherStyle the run's
  // first face. Throws ZException "Font {0} was not found in the system." or, without
  // acceptOtherStyle, "Font {0} was not found in the system with correct styles.".
  void Find(const ZString& faceName, bool bold, bool italic, bool acceptOtherStyle, ZFontRecord& result);
  // Deletes every record and marks the list unscanned.
  void Clear();

  // The folders of the system's and the user's fonts, in scan order.
  static void GetSystemFontFolders(ZStringArray& out);
  static ZString GetCacheFilePath();

private:
  void Scan();
  void ReadCache(ZXMLNode& root, ZStringArray& files);
  void Sort();

  ZOwnedArray<ZFontRecord> records_;
  bool scanned_ = false;
};
