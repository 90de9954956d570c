// ZTestEnvironment.h
//
// Test stand-ins for the platform services: a settable clock, a report recorder, a
// temporary folder and a scoped environment variable. Each installs itself on construction and restores the previous
// service on destruction.
#pragma once

#include "library/platform/ZClock.h"
#include "library/platform/ZReportSink.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// The reasons a test gives where it has nothing to check but what the build leaves out:
// the real-time guard's counts, or a sanitizer's findings.
//   if (!ZRealTimeGuard::kEnabled) GTEST_SKIP() << kGuardNotBuilt;
// The only skips a run may accept, and only where that part is indeed not built
// (SORVELIN_NO_SKIPS=unbuilt, ZTestMain).
inline constexpr char kGuardNotBuilt[] = "the guard is not built into this configuration";
inline constexpr char kSanitizerNotBuilt[] = "no sanitizer is built into this configuration";

class ZFakeClock final : public ZClock {
public:
  explicit ZFakeClock(int64_t start = 0);
  ~ZFakeClock() override;
  int64_t Milliseconds() override;
  void Advance(int64_t ms);
  void Set(int64_t ms);

private:
  // Read by other threads (a message thread's timers) while the test steps it.
  std::atomic<int64_t> now_;
  ZClock* previous_;
};

class ZReportRecorder final : public ZReportSink {
public:
  ZReportRecorder();
  ~ZReportRecorder() override;
  void Report(std::u16string_view text) override;
  std::vector<std::u16string> Reports() const;
  size_t Count() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> reports_;
  ZReportSink* previous_;
};

// Sets (or, with null, removes) an environment variable for one scope. Folder tables
// that read the environment once are told to read it again.
class ZScopedEnvironment {
public:
  ZScopedEnvironment(const char* name, const char* value);
  ~ZScopedEnvironment();
  ZScopedEnvironment(const ZScopedEnvironment&) = delete;
  ZScopedEnvironment& operator=(const ZScopedEnvironment&) = delete;

private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class ZTempFolder {
public:
  ZTempFolder();
  ~ZTempFolder();
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};
