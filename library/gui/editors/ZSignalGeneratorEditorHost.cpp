/*
 * Holds one program-wide factory pointer and makes hosts through it; until a factory is set, or
 * once null is set, Make returns null.
 */
#include "library/gui/editors/ZSignalGeneratorEditorHost.h"

namespace {

ZSignalGeneratorEditorHost::Factory& CurrentFactory() {
  static ZSignalGeneratorEditorHost::Factory factory = nullptr;
  return factory;
}

} // namespace

ZSignalGeneratorEditorHost::Factory ZSignalGeneratorEditorHost::SetFactory(Factory factory) {
  // Copied before the overwrite, because CurrentFactory returns a reference.
  Factory previous = CurrentFactory();
  CurrentFactory() = factory;
  return previous;
}

std::unique_ptr<ZSignalGeneratorEditorHost> ZSignalGeneratorEditorHost::Make(ZSignalGenerator& generator) {
  Factory factory = CurrentFactory();
  return factory ? factory(generator) : nullptr;
}
