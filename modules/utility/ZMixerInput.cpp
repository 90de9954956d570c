#include "modules/utility/ZMixerInput.h"

ZMixerInput::ZMixerInput() {
  // The unregistered member keeps its constructed state: 0 for the block path's, 1 for
  // the modulated one's.
  VolumeModulated.Value().Set(1.0);
  VolumeModulated.Value().SetDefault(1.0);
  Panorama.Value().SetSteps(0.0005, 0.005);
}

ZMixerInput::~ZMixerInput() = default;
