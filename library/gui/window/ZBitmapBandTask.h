// ZBitmapBandTask.h
//
// One band of a spectrogram along its time axis, run on the task pool: it keeps its own
// FFT, window, frequency map and buffers between runs, so a band of the next Render with
// the same FFT size allocates nothing.
//
//   (made and queued by ZSpectrogramRenderer::Render)
//
// Runs on a pool worker; writes only the pixels of its own band.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZFrequencyBinMap.h"
#include "library/dsp/ZSignalWindow.h"
#include "library/io/thread/ZTask.h"

#include <cstdint>

class ZBitmap;
class ZSampleBuffer;
class ZSpectrogramRenderer;

class ZBitmapBandTask : public ZTask {
public:
  static constexpr int32_t kPoints = 1024;

  explicit ZBitmapBandTask(ZSpectrogramRenderer* renderer) : renderer_(renderer) {}

  // Run, its failure kept as the message of this run only.
  void Execute() override;
  // Renders the band [first, end) of the time axis.
  void Run();
  // The failure of the last run (empty when it succeeded).
  const ZString& GetFailure() const { return failure_; }

  ZSampleBuffer* source = nullptr;
  ZBitmap* target = nullptr;
  int32_t first = 0;
  int32_t end = 0;

private:
  // The normalised levels of the 1024 points around one frame.
  void Analyse(int32_t centre, int32_t size);

  ZSpectrogramRenderer* renderer_;
  ZString failure_;
  ZFFT fft_;
  ZSignalWindow window_;
  ZFrequencyBinMap map_;
  ZAlignedArray<float> work_;
  ZAlignedArray<float> magnitudes_;
  ZAlignedArray<float> levels_;
  double floorAmplitude_ = 0.0, ceilingAmplitude_ = 0.0, floorLevel_ = 0.0, ceilingLevel_ = 0.0;
};
