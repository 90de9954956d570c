// ZDocumentationContext.h
//
// One run of the documentation export: the editor's windows as HTML sections with PNG
// pictures. The starter of an export (nothing in the program starts one; tests do) makes
// a context, points it at the output stream and the images folder, sets
// DocumentationMode() and documents windows with ZControl::ExportSubWindowDocumentation;
// the export writes sections to Output and pictures into ImagesFolder ("images/<file>" in
// the HTML).
//
//   ZMemoryStream html;
//   ZDocumentationContext context;
//   context.Output = &html;
//   context.ImagesFolder = folder;
//   editor->ExportSubWindowDocumentation(context, ZString(), 0, false);
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <map>
#include <vector>

class ZBitmap;
class ZControl;
class ZStream;

class ZDocumentationContext {
public:
  // True when the name was documented before (case- and accent-insensitive), else it is
  // remembered and false.
  bool MarkWindowExported(const ZString& name);

  struct NoCaseLess {
    bool operator()(const ZString& a, const ZString& b) const;
  };

  std::vector<ZString> ExportedWindows;  // sorted
  ZStream* Output = nullptr;
  ZBitmap* Screenshot = nullptr;
  ZString ImagesFolder;
  // A control type's name to the HTML of its page (the starter writes them).
  std::map<ZString, ZString, NoCaseLess> DocumentedTypes;
  int32_t Depth = 0;
  int32_t WindowDepth = 0;
  int32_t HeadingLevel = 1;
  bool InSubWindow = false;
};

// 0 while no export runs; the starter of an export sets it.
int32_t& DocumentationMode();

// The opening block of a control section: its container div (outside a sub-window), the
// title and the centred main picture; nothing for a control under 8 pixels both ways.
void WriteMainScreenshot(ZControl& control, ZDocumentationContext& context, bool& containerOpened,
                         const ZString& title);
