// ZRotaryIRGenerator.h
//
// Makes the rotary speaker's two impulse-response libraries from simple models, at build
// time (productdata rotaryir). Nothing is measured or copied: the same code gives the
// same bytes on every build.
//
// Angle library (large resource library, flags 7: bzip2 entries and definition, MD5 over
// the unpacked definition; entries "resource" with "id", "type" "Rotary1", "filestart",
// "filesize"): "ir44100", "ir48000", "ir88200", "ir96000" hold 256 responses of 512, 557,
// 1024 and 1114 samples (rate, length, count 256, reserved 0, total, float samples), and
// "irGain" 256 gains (count, floats). Response k is a horn on a circle of 0.18 m turned
// k / 256 of a revolution away from the microphone, heard as three band-limited pulses:
//   direct      delay 0.8 ms - (r / c) cos a, level 0.3 + 0.7 f, low-pass 1.2 kHz x 12^f
//   back wall   delay 2.6 ms + (r / c) cos a, level 0.08 + 0.35 (1 - f), low-pass 3 kHz
//   side wall   delay 4.1 ms - (r / c) sin a, level 0.05 + 0.075 (1 + sin a), low-pass 5 kHz
// with f = (1 + cos a) / 2 the cardioid facing factor and c = 343 m/s. Each pulse is a
// Hann-windowed sinc (half-width 0.6 ms) scaled by 2 fc / 44100, so the stored sets keep
// the energy of 44.1 kHz at every rate (the simulator rescales by 44100 / rate). The gain
// of angle a is 2.295 + 0.835 cos a (1.46 to 3.13).
//
// Cabinet library (resource library, zlib-compressed definition "resources" /
// "resources" / "resourceRotaryIR" with "id", "offset", "size"): for each material of the
// rotary cabinet table the reflection response "RotaryIR<name>", the facing response
// "RotaryIR<name>A" and the away response "RotaryIR<name>B", and the ambience responses
// "RotaryIRAmbWood1" to "RotaryIRAmbWood4": mono 24-bit 44.1 kHz WAV files of 2504 to
// 8672 samples. Each is noise shaped per material: two one-pole low-passes (A at the
// material's brightness, B at 0.3 of it, the reflection at 0.55), up to three decaying
// modes, an exponential decay and a fade over the last tenth; A starts with a direct
// impulse, B with a weaker one, reflections and ambiences fade in after a short gap.
// Peaks are normalised to 0.9.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> MakeRotaryAngleLibrary();
std::vector<uint8_t> MakeRotaryCabinetLibrary();
