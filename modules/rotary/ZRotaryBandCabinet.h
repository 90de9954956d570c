// ZRotaryBandCabinet.h
//
// The cabinet part of one rotary speaker band: its four convolution engines and the
// names that feed them. A plays the material's facing response ("<material>A"), B its
// away response ("<material>B", darkened by the band's absorption), C the reflection
// response; D is never named and passes its input through.
//
//   ZRotaryBandCabinet cabinet;
//   cabinet.SetCabinetIR("RotaryIRWood1", false, 1.0, 0.2);
//   cabinet.SetReflectionIR("RotaryIRWood1", false, 1.0);
//   cabinet.Setup(2, 48000.0);                        // the band's preparation
//   cabinet.engines[ZRotaryBandCabinet::kFacing].Process(inputs, outputs, n);
//
// The setters compare names without regard to case and accents and values within
// 1e-10; only a change is stored, passed to the engines (ApplyIRNames) and, with
// regenerate, turned into new responses at the engines' next block. Threads: the setters
// and Setup on the set-up side (the plug-in's locks held), engines' Process on the audio
// thread.
#pragma once

#include "library/core/string/ZString.h"
#include "modules/rotary/ZRotarySpeaker.h"

#include <cstdint>

class ZTaskPool;

class ZRotaryBandCabinet {
public:
  enum : int32_t { kFacing = 0, kAway = 1, kReflection = 2, kUnused = 3, kEngineCount = 4 };

  explicit ZRotaryBandCabinet(ZTaskPool* pool = nullptr);

  // The material (engines A and B) with its air value and the band's absorption.
  void SetCabinetIR(const ZString& name, bool regenerate, double air, double absorption);
  // The reflection (engine C) with its air value.
  void SetReflectionIR(const ZString& name, bool regenerate, double air);
  // Names and length factors of the four engines from the stored values; an empty name
  // leaves its engines without a response.
  void ApplyIRNames();
  // The band's preparation of its engines: each withdraws a pending preparation and
  // builds its response now, for `channels` channels at `rate`.
  void Setup(int32_t channels, double rate);

  // Destroyed D first.
  ZRotarySpeaker engines[kEngineCount];
  ZString materialName;
  double materialAir = 0.0;
  double absorption = 0.0;
  ZString reflectionName;
  double reflectionAir = 0.0;
  // Engine D's name and value, which nothing assigns.
  ZString thirdName;
  double thirdValue = 0.0;
};
