// ZPresetObject.h
//
// The root of every class whose state can be kept in a preset: controls, plug-ins,
// parameter and modulator lists, settings blocks. A preset is an XML element whose
// attributes "name" and "info" describe it and whose children hold the object's state.
// The preset machinery names, saves and loads any such object through these virtual
// operations; the base forms name the preset and ask the user for name and information.
//
//   bool MyShape::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent,
//                            const ZString& name) {
//     if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
//     ZXMLStoreContext c{ZXMLStoreContext::kSave, &preset};
//     Store(c);
//     return true;
//   }
//
// Runs on the thread that drives the presets; SavePreset shows a modal dialog unless
// silent, so it belongs to the GUI thread then. Nothing here catches exceptions.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZContentRef;
class ZControl;
class ZXMLNode;

class ZPresetObject {
public:
  virtual ~ZPresetObject() = default;

  // True when GetPresetName needs a preset's decoded settings rather than its element
  // (the preset lists then decode compressed presets first). False here.
  virtual bool NeedsDecodedPreset() const { return false; }

  // The text to list the preset by. False, leaving `name` as it is, when the element has
  // no "name"; otherwise `name` becomes a new single-line content with the name, or with
  // "Unnamed preset" when the name is empty. `parent` is not read here.
  virtual bool GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl* parent);

  // Asks for the name and information of a new preset and writes them into the element
  // as "name" and "info". The proposed name is `name`, or "Preset " and index + 1 when
  // that is empty. False, with the element unchanged, when the user cancels; silent
  // returns true at once without asking or writing. Overrides call this first and store
  // their state into the element when it returns true.
  virtual bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name);

  // Reads the object's state back from the element; false here (nothing is read).
  virtual bool LoadPreset(ZXMLNode& preset, ZControl* parent);

  // Rebuilds what derives from the loaded state; nothing here.
  virtual void PresetLoaded() {}
};
