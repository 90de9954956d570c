// ZFontRecord.h
//
// One face of one font file as the installed-font list keeps it: the file, the face name
// and the style. Every loaded face (ZFontFace) starts with one.
//
//   ZFontRecord r;
//   r.SetFromFace(face);          // "Roboto Medium", not italic, not bold
//   r.Store(context);             // one "Font" element of the font cache
//
// Plain data; not synchronised.
#pragma once

#include "library/core/string/ZString.h"

struct FT_FaceRec_;
struct ZXMLStoreContext;

class ZFontRecord {
public:
  ZFontRecord() = default;
  ZFontRecord(const ZFontRecord&) = default;
  ZFontRecord& operator=(const ZFontRecord&) = default;
  virtual ~ZFontRecord();

  // FaceName, Italic and Bold from a FreeType face: the family name, followed by a blank
  // and the style name unless that is empty, "regular", "italic" or "bold" (any case).
  // Italic and Bold are bits 0 and 1 of FreeType's style flags. Throws ZException
  // "Invalid font family name." for a face without a family name.
  void SetFromFace(FT_FaceRec_* face);

  // Loads or saves one element of the font cache: "Path" and "Face" (texts), "I" and "B"
  // (the 8-bit integer 1, written only when true; missing ones load as false).
  void Store(const ZXMLStoreContext& context);

  ZString Path;
  ZString FaceName;
  bool Italic = false;
  bool Bold = false;
};
