// ZMeterPanel.h
//
// What a modulator section pushes into its meter display: a constant level for a number
// of samples, a sample buffer, or channel buffers for a waveform. The panels that draw
// them come with the modulator's editor; until one is attached and shown, every push is
// dropped, so processing may push unconditionally.
//
//   panel.PushConstant(level, frames);      // nothing while no display shows it
//
// Audio thread: pushes never allocate or wait.
#pragma once

#include <cstdint>

class ZMeterPanel {
public:
  virtual ~ZMeterPanel() = default;

  virtual void PushSamples(const float* /*samples*/, int32_t /*count*/) {}
  virtual void PushConstant(double /*level*/, int32_t /*count*/) {}
  virtual void PushLevels(const float* const* /*channels*/, int32_t /*frames*/, int32_t /*channelLimit*/) {}

  bool Enabled = false;
};
