// ZModuleConstructors.h
//
// The process-wide table through which the engine's catalogue factories make their
// modules: one constructor per catalogue id, registered by the module's own code when
// it is linked in (the delay registers "Delay"). A catalogue factory asks the table for
// its id; an id with no constructor makes the factory throw a ZException naming the id.
// Tests put substitutes in place for a scope.
//
//   ZModuleConstructors::Register("Delay", [](const ZCreationContext& c) { return new ZDelay(c); });
//   ZModuleConstructors::Scoped gain("Chorus", MakeGainModule);   // until the scope ends
//   ZModuleConstructors::RegisterGUI("Analyzer", &ZAnalyzerPlugin::BuildGUI);
//
// A module whose panel is more than its parameters registers its own GUI builder beside
// its constructor; the catalogue's GUI slot asks for it by id each time it builds.
//
// Registration and lookup take the table's own lock: any thread, never the audio thread.
// Effect modules live in static libraries, so their registration is an explicit call made
// by the code that links them (the product's start-up), never a static initialiser.
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/engine/ZModuleInfo.h"

class ZModuleConstructors {
public:
  // Sets (or, with an empty constructor, removes) the constructor for `id` (case
  // ignored).
  static void Register(const ZString& id, ZModuleFactory constructor);
  // The constructor for `id`, or an empty one.
  static ZModuleFactory Find(const ZString& id);
  // Sets (or, with an empty builder, removes) the GUI builder for `id` (case ignored).
  static void RegisterGUI(const ZString& id, ZModuleGUIBuilder builder);
  // The GUI builder for `id`, or an empty one.
  static ZModuleGUIBuilder FindGUI(const ZString& id);

  // Puts `constructor` in place for `id` and gives the previous one back at scope exit.
  class Scoped {
  public:
    Scoped(const ZString& id, ZModuleFactory constructor);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    ZString id_;
    ZModuleFactory previous_;
  };
};
