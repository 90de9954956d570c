/*
 * Routes a report text to the one process-wide sink held in an atomic pointer, or to standard
 * error while that pointer is null.
 */
#include "library/platform/ZReportSink.h"

#include "library/platform/ZPlatformText.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<ZReportSink*> g_sink{nullptr};

} // namespace

void ZReportSink::Send(std::u16string_view text) {
  if (ZReportSink* sink = g_sink.load(std::memory_order_acquire)) {
    sink->Report(text);
    return;
  }
  std::string line = ZPlatformUtf16ToUtf8(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

ZReportSink* ZReportSink::Install(ZReportSink* sink) {
  // Nothing is deleted here, so both sinks stay the callers' to manage.
  return g_sink.exchange(sink, std::memory_order_acq_rel);
}
