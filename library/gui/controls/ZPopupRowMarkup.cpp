/*
 * Builds a one-line row's mark-up by escaping the text, optionally putting a bold tag before it
 * and setting it beside an icon cell. The escaping comes first, since encoding after the tag was
 * added would show "<b>" as text.
 */
#include "library/gui/controls/ZPopupRowMarkup.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/io/xml/ZXMLEntityTable.h"

ZString FormatPopupRowMarkup(const ZString& text, int32_t icon, bool bold) {
  ZString shown = EncodeXMLEntities(text);
  if (bold) {
    ZString b("<b>");
    b.Append(shown);
    shown = b;
  }
  ZString image;
  if (icon >= 0 && icon < ZStandardIcons::kCount)
    image = Format(ZString("<img icon={0} align=center valign=center>")).Arg(ZString(ZStandardIcons::Names()[icon])).GetResult();
  return Format(ZString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                        "padding=3><center>{0}</center></td><td valign=center><left>{1}</td></tr>"))
      .Arg(image)
      .Arg(shown)
      .GetResult();
}
