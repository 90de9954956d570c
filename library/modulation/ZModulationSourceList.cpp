/*
 * Gives a source list its default behaviour: constant sources with output 0, and a name lookup in
 * which FindByName tries the full name through FindName first and the shortened one only after
 * that fails.
 */
#include "library/modulation/ZModulationSourceList.h"

#include "library/core/string/ZTextCompare.h"

#include <algorithm>

bool ZModulationSourceList::IsConstantOverBlock(int32_t, ZModulationVoice&, void*, int32_t) const { return true; }

double ZModulationSourceList::GetValue(int32_t, ZModulationVoice&, void*, const ZParameterBase*, int32_t,
                                       int32_t) const {
  return 0.0;
}

void ZModulationSourceList::RenderBlock(int32_t, ZModulationVoice&, void*, const ZParameterBase*, int32_t,
                                        float* out, int32_t length) const {
  if (length > 0) std::fill_n(out, length, 0.0f);
}

// With false, ZModulationVoice::GetSourceBlock renders a source that ran again on every call.
bool ZModulationSourceList::IsOutputCurrent(int32_t, ZModulationVoice&) const { return false; }

int32_t ZModulationSourceList::FindName(const ZString& name) const {
  const int32_t count = GetSourceCount();
  for (int32_t i = 0; i < count; ++i) {
    if (CompareTextNoCase(GetSourceName(i), name) == 0) return i;
  }
  return -1;
}

int32_t ZModulationSourceList::FindByName(const ZString& name) const {
  const int32_t index = FindName(name);
  if (index >= 0 || name.Length() <= 5) return index;
  if (CompareTextNoCase(name, 0, ZString("Note "), 0, 5) != 0) return -1;
  ZString rest = name.Mid(5, name.Length() - 5);
  // The length test above leaves at least one character here. Only a to z are raised; any other
  // first character is looked up as it stands.
  const char16_t first = rest.At(0);
  if (first >= u'a' && first <= u'z') {
    const int32_t length = rest.Length();
    rest.Reserve(length);
    rest.WritableText()[0] = char16_t(first - u'a' + u'A');
    rest.SetLength(length);
  }
  return FindName(rest);
}
