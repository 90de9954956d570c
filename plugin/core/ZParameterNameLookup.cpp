#include "plugin/core/ZParameterNameLookup.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZStringSearcher.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPluginBase.h"

#include <utility>
#include <vector>

namespace {

thread_local ZParameterNameWarnings* t_warnings = nullptr;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// `text` stands at `at` in `name`, unit for unit.
bool StandsAt(const ZString& name, int32_t at, const ZString& text) {
  if (at < 0 || name.Length() - at < text.Length()) return false;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (name.At(at + i) != text.At(i)) return false;
  }
  return true;
}

// The whole prefix, not only as much of it as the name is long.
bool StartsWith(const ZString& name, const ZString& prefix) { return StandsAt(name, 0, prefix); }

ZString Joined(const ZString& a, const ZString& b) {
  ZString text = a;
  text.Append(b);
  return text;
}

// Replaces the first `search` by `replacement`; its position, or -1.
int32_t ReplaceFirst(ZString& name, const ZString& search, const ZString& replacement) {
  const int32_t at = name.FindExact(search, 0);
  if (at < 0) return -1;
  name.Delete(at, search.Length());
  name.Insert(at, replacement);
  return at;
}

// A modulator parameter that was stored under a single name ("Value") is now the first of
// several ("Parameter 1 Value").
void NumberModulatorParameter(ZString& rest) {
  if (rest == "Value" || rest == "MaxValue" || rest == "Range") rest.Insert(0, ZString("Parameter 1 "));
}

// Old names put a qualifier in parentheses after a word; current names put it in front:
// "Gain (Left)" is "Left Gain", "Band 1 Gain (Left)" is "Band 1 Left Gain".
void MoveParentheses(ZString& name) {
  for (;;) {
    const int32_t open = name.FindExact(ZString("("), 0);
    if (open < 0) return;
    const int32_t close = name.FindExact(ZString(")"), open + 1);
    if (close < 0) return;
    // In front of the word that the parentheses follow: the last capital after a space.
    int32_t at = 0;
    for (int32_t k = open - 1; k >= 1 && open >= 2; --k) {
      if (name.At(k - 1) <= u' ' && name.At(k) >= u'A' && name.At(k) <= u'Z') {
        at = k;
        break;
      }
    }
    ZString inner = name.Mid(open + 1, close - open - 1);
    inner.Append(ZString(" "));
    // The space before "(" goes with it; a letter there stays ("Gain(Left)").
    const int32_t from = open > 0 && name.At(open - 1) == u' ' ? open - 1 : open;
    name.Delete(from, close + 1 - from);
    name.Insert(at, inner);
  }
}

// "LFO 3 - Rate" and "Modulators - LFO 12 - Range" are now "Modulators - Mod 3 - Rate"
// and "Modulators - Mod 12 - Parameter 1 Range".
void RenameModulator(ZString& name) {
  const ZString shortPrefix("LFO "), longPrefix("Modulators - LFO ");
  int32_t at;
  if (StartsWith(name, shortPrefix)) at = shortPrefix.Length();
  else if (StartsWith(name, longPrefix)) at = longPrefix.Length();
  else return;
  int32_t end = at;
  if (end < name.Length() && name.At(end) == u'-') ++end;
  const int32_t digits = end;
  int64_t number = 0;
  for (; end < name.Length() && IsDigit(name.At(end)); ++end) {
    if (number < 1000000000) number = number * 10 + (name.At(end) - u'0');
  }
  if (end == digits) return;
  if (digits > at) number = -number;
  const ZString dash(" - ");
  if (StandsAt(name, end, dash)) end += dash.Length();
  ZString rest = name.Mid(end, name.Length() - end);
  NumberModulatorParameter(rest);
  name = Joined("Modulators - Mod ", ZString::Int(number));
  name.Append(" - ");
  name.Append(rest);
}

// "MultiParameters - Param 2 - Value" is now "... - Param 2 - Parameter 1 Value".
void RenameMultiParameterValue(ZString& name) {
  const ZString prefix("MultiParameters - Param ");
  const int32_t at = name.FindExact(prefix, 0);
  if (at < 0) return;
  int32_t end = at + prefix.Length();
  while (end < name.Length() && IsDigit(name.At(end))) ++end;
  end += 3;  // " - "
  if (end > name.Length()) return;
  ZString rest = name.Mid(end, name.Length() - end);
  NumberModulatorParameter(rest);
  name = Joined(name.Mid(0, end), rest);
}

// The words compared by the similarity search; parentheses separate words.
void SplitNameWords(ZString name, ZStringArray& into) {
  name.SubstituteChar(u'(', u' ');
  name.SubstituteChar(u')', u' ');
  name.SplitWords(into, true);
}

} // namespace

int32_t ZParameterNameLookup::GetParameterIndex(const ZString& name) {
  if (name.IsEmpty()) return 0;
  ZParameterNameWarnings warnings;
  ZScopedLock hold(plugin_.TableLock());
  int32_t index = plugin_.LookupParameterName(name);
  if (index >= 0) return index;
  ZString renamed = name;
  if (plugin_.RenameParameter(renamed)) {
    index = plugin_.LookupParameterName(renamed);
    if (index >= 0) return index;
  }
  ZParameterNameWarnings::Add(Format("Parameter doesn't exist! Module '{0}', parameter '{1}'")
                                  .Arg(plugin_.GetModulePath())
                                  .Arg(name)
                                  .GetResult());
  return plugin_.LookupParameterName(Joined("Band 1 ", name));
}

int32_t ZParameterNameLookup::FindParameterByName(ZString name, ZString* matchedName) {
  // An empty stored name names no parameter; entry 0 would be a guess.
  if (name.IsEmpty()) return -1;
  ZParameterNameWarnings warnings;
  ZScopedLock hold(plugin_.TableLock());
  int32_t index = GetParameterIndex(name);
  if (index >= 0) return index;

  ZString copy = name;
  if (plugin_.RenameParameter(copy)) {
    index = GetParameterIndex(copy);
    if (index >= 0) return index;
  }
  copy = name;
  if (ReplaceFirst(copy, "Region selection - ", "Legato - ") >= 0) {
    index = GetParameterIndex(copy);
    if (index >= 0) return index;
  }

  const ZString original = name;
  name.Replace("Equalizer band", "EQ", true);
  const ZString velocity(" - Velocity max");
  const int32_t tail = name.Length() - velocity.Length();
  if (tail >= 0 && CompareTextNoCase(name, tail, velocity, 0) == 0) {
    name.Delete(tail + 3, velocity.Length() - 3);
    name.Append("Enable");
  }
  MoveParentheses(name);
  const ZString controller("MIDI controllers - Controller ");
  if (StartsWith(name, controller)) {
    name.Delete(0, controller.Length());
    name.Insert(0, "MIDI controllers - ");
  }
  const ZString noteController("MIDI note controllers - Note controller ");
  if (StartsWith(name, noteController)) {
    name.Delete(0, noteController.Length());
    name.Insert(0, "MIDI note controllers - ");
  }
  index = GetParameterIndex(name);
  if (index >= 0) return index;

  bool similar = false;
  index = Translate(name, similar);
  if (index < 0) return -1;
  const ZString matched = plugin_.GetParameterName(index);
  if (matchedName) *matchedName = matched;
  ZString line = original;
  line.Append("   >>>>   ");
  line.Append(matched);
  if (similar) line.Append("   (similarity!)");
  line.Append("\n");
  plugin_.GetSharedContext().parameterTranslationLog.Append(line);
  return index;
}

int32_t ZParameterNameLookup::Translate(ZString& name, bool& similar) {
  const int32_t multi = ReplaceFirst(name, "MultiParameter ", "Param ");
  if (multi == 0 && name.Length() >= 10) name.Insert(0, "MultiParameters - ");
  RenameModulator(name);
  int32_t index = plugin_.LookupParameterName(name);
  if (index >= 0) return index;
  RenameMultiParameterValue(name);
  index = plugin_.LookupParameterName(name);
  if (index >= 0) return index;
  const ZString band("Band 1 - ");
  index = plugin_.LookupParameterName(Joined(band, name));
  if (index >= 0) return index;
  if (StartsWith(name, band)) {
    name.Delete(0, band.Length());
    index = plugin_.LookupParameterName(name);
    if (index >= 0) return index;
  }
  // An empty pattern is contained in every name and shares no word with any.
  if (name.IsEmpty()) return -1;
  index = FindContaining(name);
  if (index >= 0) return index;
  index = FindMostSimilar(name);
  similar = index >= 0;
  return index;
}

int32_t ZParameterNameLookup::FindContaining(const ZString& name) {
  const ZStringSearcher searcher(name, false);
  const int32_t count = plugin_.GetParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    if (searcher.Find(plugin_.GetParameterName(i), 0) >= 0) return i;
  }
  return -1;
}

int32_t ZParameterNameLookup::FindMostSimilar(const ZString& name) {
  ZStringArray words;
  SplitNameWords(name, words);
  std::vector<ZStringArray>& lists = plugin_.ParameterTable().WordLists();
  const int32_t count = plugin_.GetParameterCount();
  if (int32_t(lists.size()) != count) {
    lists.clear();
    lists.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) SplitNameWords(plugin_.GetParameterName(i), lists[size_t(i)]);
  }
  // Nothing sharing a word is no match: a stale name must not bind to an arbitrary entry.
  int32_t best = -1, bestScore = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t score = words.Similarity(lists[size_t(i)]);
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

ZParameterNameWarnings::ZParameterNameWarnings() : outermost_(t_warnings == nullptr) {
  if (outermost_) t_warnings = this;
}

ZParameterNameWarnings::~ZParameterNameWarnings() {
  if (!outermost_) return;
  t_warnings = nullptr;
  for (const ZString& text : texts_) {
    try {
      ZReport(text);
    } catch (...) {
      // A sink that fails loses its warning, not the load that gave it.
    }
  }
}

void ZParameterNameWarnings::Add(const ZString& text) {
  if (t_warnings) t_warnings->texts_.Add(text);
  else ZReport(text);
}
