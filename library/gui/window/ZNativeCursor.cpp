/*
 * Converts a style's cursor picture into an X11 cursor that lives as long as this object. Indexed
 * pictures and those without pixels are not converted and end in the exception.
 */
#include "library/gui/window/ZNativeCursor.h"

#include "library/core/string/ZGuardReport.h"

#include "library/core/string/ZException.h"
#include "library/gui/styles/ZStyleCursor.h"
#include "library/platform/x11/ZX11Cursor.h"
#include "library/platform/x11/ZX11Display.h"

ZNativeCursor::ZNativeCursor(const ZStyleCursor& c) {
  const ZBitmap& picture = c.picture;
  if (!picture.Indexed && picture.Pixels)
    cursor = ZX11Cursor::CreateFromPicture(ZX11Display::Get(), picture.Pixels, picture.Width, picture.Height, c.hotX,
                                           c.hotY, c.alphaThreshold);
  if (!cursor) throw ZException("Could not create system cursor.");
}

ZNativeCursor::~ZNativeCursor() { ZX11Cursor::Release(ZX11Display::Get(), cursor); }
