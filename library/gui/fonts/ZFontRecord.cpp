/*
 * Fills a record's name and style from a FreeType face, and hands its four fields to an XML
 * context by name.
 */
#include "library/gui/fonts/ZFontRecord.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H

ZFontRecord::~ZFontRecord() = default;

void ZFontRecord::SetFromFace(FT_FaceRec_* face) {
  // Checked before any field is assigned, so a throw here leaves the record unchanged.
  if (!face || !face->family_name || !face->family_name[0]) throw ZException("Invalid font family name.");
  FaceName.AssignAnsi(face->family_name);
  if (face->style_name && face->style_name[0]) {
    ZString style;
    style.AssignAnsi(face->style_name);
    // Only a whole style name is dropped: "Bold" leaves "Roboto" as it is, but "Bold Italic" gives
    // "Roboto Bold Italic".
    if (CompareTextNoCase(style, ZString("regular")) != 0 && CompareTextNoCase(style, ZString("italic")) != 0 &&
        CompareTextNoCase(style, ZString("bold")) != 0) {
      FaceName.Append(ZString(" "));
      FaceName.Append(style);
    }
  }
  Italic = (face->style_flags & 1) != 0;
  Bold = (face->style_flags & 2) != 0;
}

void ZFontRecord::Store(const ZXMLStoreContext& context) {
  context.Store("Path", Path, ZString());
  context.Store("Face", FaceName, ZString());
  context.Store("I", Italic, false);
  context.Store("B", Bold, false);
}
