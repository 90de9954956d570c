/*
 * Measures a row's content outside painting, with a drawer borrowed for the length of the call.
 */
#include "library/gui/controls/ZListItem.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/io/ui/ZContent.h"

int32_t ZListItem::MeasureContent(ZControl* list, const ZContentRef& content, int32_t width) {
  if (content.IsNull() || !list) return 0;
  ZMeasuringDrawer drawer(list);
  if (width < 1) {
    int32_t w = 0, h = 0;
    // GetSize yields both extents; the width is dropped because a row needs the height alone.
    content->GetSize(content, drawer.Get(), w, h);
    return h;
  }
  return content->GetHeightForWidth(content, drawer.Get(), width, nullptr);
}
