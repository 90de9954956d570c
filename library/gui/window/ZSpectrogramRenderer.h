// ZSpectrogramRenderer.h
//
// Draws the short-time spectra of channel 0 of a sample buffer into a bitmap: time along
// x (or up the y axis when vertical), frequency on a logarithmic axis from 20 Hz to
// 20 kHz, levels between the floor and the ceiling coloured through a five-colour
// palette. The bitmap is cut into bands along the time axis, one task each on the
// framework's task pool; Render returns when every band is drawn.
//
//   ZSpectrogramRenderer spectrogram;
//   spectrogram.floorLevel = -140.0;
//   spectrogram.ceilingLevel = 0.0;
//   spectrogram.Render(samples, bitmap);
//
// One thread at a time (its tasks are reused); the source and the settings must not
// change during Render.
#pragma once

#include "library/core/containers/ZOwnedArray.h"

#include <cstdint>

class ZBitmap;
class ZBitmapBandTask;
class ZSampleBuffer;
class ZTaskPool;

class ZSpectrogramRenderer {
public:
  ZSpectrogramRenderer();
  ~ZSpectrogramRenderer();
  ZSpectrogramRenderer(const ZSpectrogramRenderer&) = delete;
  ZSpectrogramRenderer& operator=(const ZSpectrogramRenderer&) = delete;

  // Throws "Bitmap is not initialized." for a bitmap without pixels and a task's failure
  // as its message; a source without frames (or without a usable rate) fills the bitmap
  // with 0.
  void Render(ZSampleBuffer& source, ZBitmap& bitmap);

  // The FFT size for a rate: the power of two nearest to 85.333 ms of samples (the lower
  // one on a tie).
  static int32_t FFTSizeFor(double sampleRate);
  // The tasks made on first use: one fewer than the hardware threads, at least 1.
  static int32_t TaskCountFor(int32_t hardwareThreads);
  // The tasks used by the last Render.
  int32_t GetLastTaskCount() const { return lastTaskCount_; }

  bool vertical = false;
  int32_t firstFrame = 0;
  int32_t lastFrame = 2147483647;
  double lowPosition = 0.0;
  double highPosition = 1.0;
  double floorLevel = -140.0;
  double ceilingLevel = 0.0;
  uint32_t palette[5];
  // Where the bands run (null: the framework's task pool, set to its default thread count
  // on first use) and how many hardware threads the task count is made for (0: the
  // machine's).
  ZTaskPool* pool = nullptr;
  int32_t hardwareThreads = 0;

private:
  friend class ZBitmapBandTask;
  ZOwnedArray<ZBitmapBandTask> tasks_;
  int32_t lastTaskCount_ = 0;
};
