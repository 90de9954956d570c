/*
 * Swaps the clock, the report sink or an environment variable for a test's own and puts the old
 * one back on destruction. Each object remembers only what it replaced, so nested ones must end in
 * reverse order of construction.
 */
#include "library/platform/testing/ZTestEnvironment.h"

#include "library/platform/ZDataRoots.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ZFakeClock::ZFakeClock(int64_t start) : now_(start), previous_(ZClock::Install(this)) {}
ZFakeClock::~ZFakeClock() { ZClock::Install(previous_); }
int64_t ZFakeClock::Milliseconds() { return now_; }
void ZFakeClock::Advance(int64_t ms) { now_ += ms; }
void ZFakeClock::Set(int64_t ms) { now_ = ms; }

ZScopedEnvironment::ZScopedEnvironment(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    // Tells a variable set to an empty string from one not set; the value is copied because setenv
    // may invalidate getenv's pointer.
    had_ = true;
    old_ = old;
  }
  if (value) setenv(name, value, 1);
  else unsetenv(name);
  ZDataRoots::NoteChange();
}

ZScopedEnvironment::~ZScopedEnvironment() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
  ZDataRoots::NoteChange();
}

ZReportRecorder::ZReportRecorder() : previous_(ZReportSink::Install(this)) {}
ZReportRecorder::~ZReportRecorder() { ZReportSink::Install(previous_); }

void ZReportRecorder::Report(std::u16string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_.emplace_back(text);
}

std::vector<std::u16string> ZReportRecorder::Reports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reports_;
}

size_t ZReportRecorder::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reports_.size();
}

ZTempFolder::ZTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sorvelin-XXXXXX").string();
  // Writes the folder's real name over the X's in pattern.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ZTempFolder::~ZTempFolder() {
  // With an error code, a failed removal is dropped rather than thrown out of the destructor,
  // which would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
