// ZGUINameLists.h
//
// The fixed name lists of GUI descriptions: a name's position in its list is the number
// it stands for. Every reader of a list shares its one name table (ZStringSwitch): the
// control attributes ("controltype", "font", "layoutplacement", "captiontype"), the
// enumeration values of typed value elements, content descriptions and rich text.
//
//   const ZNameList& types = ZGUINameLists::Get(ZGUINameLists::kControlType);
//   int32_t panel = types.Find(ZString("PANEL"));      // 3
//   ZString name = types.Name(14);                     // "knob"
//
// Any thread; each table is built by its first lookup. Lookups never allocate.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

// One list: N positions (a list may name fewer, the rest have empty names), the
// default position of its enumeration values, and the lookup.
struct ZNameList {
  const char* const* names;
  int32_t count;
  int32_t named;
  int32_t defaultIndex;
  int32_t (*find)(const ZString& text);
  int32_t (*prefixLength)();
  // Links from the name's home slot to the slot that holds it.
  int32_t (*linksPastHome)(int32_t index);

  // The position of the name equal to `text`, ASCII case ignored, or -1 (also for "").
  int32_t Find(const ZString& text) const { return find(text); }
  // Name i; empty outside the list and for unnamed positions.
  ZString Name(int32_t i) const;
};

class ZGUINameLists {
public:
  enum Kind : int32_t {
    kStandardIcon,
    kStandardBitmap,
    kStandardCursor,
    kStandardFont,
    kStandardColor,
    kHorizontalObjectLayout,
    kVerticalObjectLayout,
    kLanguage,
    kCountry,
    kThreadPriority,
    kControlType,
    kCaptionType,
    kModalValue,
    kCheckBoxState,
    kLayoutPlacement,
    kKindCount
  };

  static const ZNameList& Get(Kind kind);
};
