// ZModuleInfo.h
//
// One entry of an engine's module catalogue: the module's names (short name, id, long
// name), the category it is listed under, its signal inputs and outputs in the modular
// grid (negative: variable), the starting value of the record's MIDI input switch, and
// the factory that creates it. The factory returns a new module that the caller owns;
// it throws a ZException when the module cannot be made. The GUI slot builds the
// module's panel under a parent control (the catalogue gives every entry one: the
// module's own, else the panel made from its parameters).
//
//   ZModuleInfo info("Cross", "Crossover", "", "Building blocks", factory, 1, -2, false);
//   info.longName;                       // "Crossover": an empty long name takes the id
//   ZAudioPlugin* module = info.factory(context);
//   ZControl* panel = info.gui(*module, parent);   // GUI thread
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/engine/ZCreationContext.h"

#include <cstdint>
#include <functional>

class ZAudioPlugin;
class ZControl;

using ZModuleFactory = std::function<ZAudioPlugin*(const ZCreationContext&)>;
// Builds a module's panel under `parent`, which owns it, and returns it. GUI thread;
// allocates. The module must outlive the panel.
using ZModuleGUIBuilder = std::function<ZControl*(ZAudioPlugin& module, ZControl* parent)>;

class ZModuleInfo {
public:
  // An empty name becomes the short name, then an empty long name the name.
  ZModuleInfo(const ZString& shortName, const ZString& name, const ZString& longName, const ZString& category,
              ZModuleFactory factory, int32_t inputCount, int32_t outputCount, bool midiInput);
  ZModuleInfo(const ZModuleInfo&) = delete;
  ZModuleInfo& operator=(const ZModuleInfo&) = delete;

  ZString shortName;
  ZString name;
  ZString longName;
  ZString category;
  int32_t inputCount;
  int32_t outputCount;
  bool midiInput;
  ZModuleFactory factory;
  // Empty for an entry made outside a catalogue.
  ZModuleGUIBuilder gui;
};
