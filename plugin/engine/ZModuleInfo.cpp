/*
 * Fills in a catalogue entry's fields, letting blank names fall back on shorter ones.
 */
#include "plugin/engine/ZModuleInfo.h"

#include <utility>

// The long name reads the member `name`, already resolved because it is declared earlier: only
// "Cross" given makes all three "Cross".
ZModuleInfo::ZModuleInfo(const ZString& shortName_, const ZString& name_, const ZString& longName_,
                         const ZString& category_, ZModuleFactory factory_, int32_t inputCount_,
                         int32_t outputCount_, bool midiInput_)
    : shortName(shortName_),
      name(name_.IsEmpty() ? shortName_ : name_),
      longName(longName_.IsEmpty() ? name : longName_),
      category(category_),
      inputCount(inputCount_),
      outputCount(outputCount_),
      midiInput(midiInput_),
      factory(std::move(factory_)) {}
