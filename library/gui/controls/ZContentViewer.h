// ZContentViewer.h
//
// A scroll container showing one text or rich-text content with a 10-pixel border,
// wrapped and scrolled vertically; the plain wheel scrolls it. Fitted, it takes the
// proportions of half its window's work area (a long text becomes a block, not a line)
// and never more than that half; the rest scrolls.
//
//   auto* viewer = new ZContentViewer(window, "viewer", ZContentRef(text, 0), true);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZScrollContainer.h"
#include "library/io/ui/ZContentRef.h"

class ZTextControl;

class ZContentViewer : public ZScrollContainer {
public:
  ZContentViewer(ZControl* parent, const ZString& id, const ZContentRef& content, bool fit);

  ZTextControl* text = nullptr;

private:
  void Fit(const ZContentRef& content);
};
