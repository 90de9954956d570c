/*
 * Splits a spectrogram into bands along the time axis, queues one reusable task per band and waits
 * for them all. Tasks are made on the first Render with something to draw and kept, so a later
 * change of hardwareThreads does not alter their number.
 */
#include "library/gui/window/ZSpectrogramRenderer.h"

#include "library/core/module/ZSystemServices.h"
#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/ZBitmapBandTask.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/thread/ZTaskPool.h"

#include <algorithm>
#include <cmath>

ZSpectrogramRenderer::ZSpectrogramRenderer()
    : palette{0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu} {}

ZSpectrogramRenderer::~ZSpectrogramRenderer() {
  // A task is never left queued (Render waits), but a failed queueing must not leave one
  // running while it is deleted.
  for (int32_t i = 0; i < tasks_.Count(); ++i) tasks_[i]->Wait();
}

int32_t ZSpectrogramRenderer::FFTSizeFor(double sampleRate) {
  double s = std::round(sampleRate * 0.085333333333333333);
  // Written as a negated comparison so that a NaN rate also ends here.
  if (!(s > 2.0)) return 2;
  if (s >= double(ZFFT::kMaxSize)) return ZFFT::kMaxSize;
  int32_t size = int32_t(s);
  int32_t p = 1;
  while (p < size) p <<= 1;
  // For 8000 Hz the size is 683 and p is 1024: 341 above against 171 below, so 512 is chosen.
  return (p - size) < (size - p / 2) ? p : p / 2;
}

int32_t ZSpectrogramRenderer::TaskCountFor(int32_t hardwareThreads) {
  return hardwareThreads < 3 ? 1 : hardwareThreads - 1;
}

void ZSpectrogramRenderer::Render(ZSampleBuffer& source, ZBitmap& bitmap) {
  if (bitmap.Width <= 0 || bitmap.Height <= 0 || !bitmap.Pixels) throw ZException("Bitmap is not initialized.");
  const double rate = source.GetSampleRate();
  if (source.GetLength() <= 0 || source.GetChannelCount() <= 0 || !std::isfinite(rate) || rate <= 0.0) {
    bitmap.Fill(ZColor(0, 0, 0, 0));
    lastTaskCount_ = 0;
    return;
  }
  const int32_t extent = vertical ? bitmap.Height : bitmap.Width;
  ZTaskPool& workers = pool ? *pool : ZSharedResources::Instance().TaskPool();
  if (tasks_.Count() == 0) {
    if (!pool) workers.SetThreadCount(-1);
    int32_t n = TaskCountFor(hardwareThreads > 0 ? hardwareThreads : GetHardwareThreadCount());
    for (int32_t i = 0; i < n; ++i) tasks_.Add(new ZBitmapBandTask(this));
  }
  // No more bands than pixels along the axis, so none is empty.
  const int32_t k = std::min(tasks_.Count(), extent);
  for (int32_t i = 0; i < k; ++i) {
    ZBitmapBandTask* task = tasks_[i];
    task->source = &source;
    task->target = &bitmap;
    // The product is 64-bit to avoid overflow. A band starts where the previous one ends: 37
    // columns in 7 bands start at 0, 5, 10, 15, 21, 26 and 31.
    task->first = int32_t(int64_t(i) * extent / k);
    task->end = int32_t(int64_t(i + 1) * extent / k);
    workers.Queue(task, 0, true);
  }
  ZString failure;
  for (int32_t i = 0; i < k; ++i) {
    // Every task is waited for even after a failure, since the others still use source and bitmap.
    // The first failure in band order is thrown afterwards.
    tasks_[i]->Wait();
    if (failure.IsEmpty()) failure = tasks_[i]->GetFailure();
  }
  lastTaskCount_ = k;
  if (!failure.IsEmpty()) throw ZException(failure);
}
