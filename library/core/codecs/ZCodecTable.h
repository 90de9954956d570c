// ZCodecTable.h
//
// The process-wide lookup of code pages by encoding name: every name of every code page
// (case and accents ignored, as for all names), built at the first lookup. The shared
// registry empties it at shut-down with Clear; the next lookup builds it again. "ascii",
// "utf8", "utf16" and the empty name are not code pages and are not in it.
//
//   const ZCodePage* page = ZCodecTable::Find(ZString("latin2"));   // ISO-8859-2
//
// Any thread: building, lookups and Clear are serialised by one lock. Find allocates only
// while building the table; nothing throws apart from allocation failure.
#pragma once

#include "library/core/codecs/ZCodePage.h"
#include "library/core/string/ZString.h"

class ZCodecTable {
public:
  // The code page with this name, or null.
  static const ZCodePage* Find(const ZString& name);
  // Empties the table and clears its built flag.
  static void Clear();
  static bool IsBuilt();
  // Number of names in the table (0 while it is not built).
  static int32_t Count();
};
