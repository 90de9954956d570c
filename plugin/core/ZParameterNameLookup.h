// ZParameterNameLookup.h
//
// Finds a plug-in's parameter by a name that stored settings wrote (modulation targets,
// MIDI and note controllers, product settings), possibly in an older version whose names
// differ. Three levels: the exact, case-sensitive lookup of the table's name index;
// GetParameterIndex, which adds the plug-in's rename hook, a "Parameter doesn't exist!"
// warning and a "Band 1 " retry; and FindParameterByName, which rewrites old naming
// schemes stage by stage, then searches for a name containing the text (ignoring case)
// and last for the name sharing the most words. Translations made by the later stages are written to the
// translation log of the plug-in's shared context, one line each.
//
//   ZParameterNameWarnings warnings;      // a load: declared before the plug-in's locks
//   ZString matched;
//   int32_t i = ZParameterNameLookup(plugin).FindParameterByName("LFO 3 - Rate", &matched);
//   // matched: "Modulators - Mod 3 - Rate"; the warnings follow when `warnings` ends
//
// Threads: the thread that loads settings (GUI thread or the host's state restore), never
// the audio thread. Each call takes the plug-in's table lock, under which the rename hook
// runs, and allocates; warnings are reported after the lock is released, through the
// report hook (ZReport).
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/ZStringArray.h"

#include <cstdint>

class ZAudioPluginBase;

class ZParameterNameLookup {
public:
  explicit ZParameterNameLookup(ZAudioPluginBase& plugin) : plugin_(plugin) {}

  // The table index of `name`: 0 for an empty name (nothing is built or warned); else
  // the exact lookup, then that of the name rewritten by the plug-in's rename hook. When
  // both fail a warning naming GetModulePath and `name` is given, and the result is the
  // index of "Band 1 " + name, or -1.
  int32_t GetParameterIndex(const ZString& name);

  // The table index of a stored, possibly old, name; -1 for an empty name or when no
  // stage finds an entry. Found by one of the rewriting stages after the lookups of
  // GetParameterIndex, or by the substring or word similarity search, the entry's name
  // goes to `matchedName` (when given) and a line "old   >>>>   new" (with
  // "   (similarity!)" after a similarity match) to the translation log. Up to four
  // missing-name warnings on the way, from GetParameterIndex.
  int32_t FindParameterByName(ZString name, ZString* matchedName);

private:
  // The stages that look names up without warnings; `similar` tells a similarity match.
  int32_t Translate(ZString& name, bool& similar);
  int32_t FindContaining(const ZString& name);
  int32_t FindMostSimilar(const ZString& name);

  ZAudioPluginBase& plugin_;
};

// Holds back the missing-name warnings of the lookups made on this thread while it lives
// and reports them, in order, when it ends. Nested collectors join the outermost one. A
// load that takes the plug-in's locks declares one first, so that no report hook runs
// under them.
class ZParameterNameWarnings {
public:
  ZParameterNameWarnings();
  ~ZParameterNameWarnings();
  ZParameterNameWarnings(const ZParameterNameWarnings&) = delete;
  ZParameterNameWarnings& operator=(const ZParameterNameWarnings&) = delete;

  // Keeps `text` for this thread's collector, or reports it at once when there is none.
  static void Add(const ZString& text);

private:
  bool outermost_;
  ZStringArray texts_;
};
