// ZHeldMessageBox.h
//
// A warning of another instance whose box the user leaves open: ShowWarningMessage runs on
// a thread of its own and the report hook keeps it there until Close, so the process's
// message-box flag stays set meanwhile. Other reports are recorded, not held.
//
//   ZHeldMessageBox box;                    // returns once the box is open
//   ...                                     // ZGUIEventPump::IsMessageBoxOpen() is true
//   box.Close();
//
// Test threads only.
#pragma once

#include "library/core/module/ZWarningMessage.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/platform/ZReportSink.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZHeldMessageBox final : public ZReportSink {
public:
  ZHeldMessageBox() : previous_(ZReportSink::Install(this)) {
    thread_ = std::thread([] {
      OnBoxThread() = true;
      ShowWarningMessage(ZString("A warning the user has not closed yet."));
    });
    while (!open_.load()) std::this_thread::yield();
  }
  ~ZHeldMessageBox() override { Close(); }
  ZHeldMessageBox(const ZHeldMessageBox&) = delete;
  ZHeldMessageBox& operator=(const ZHeldMessageBox&) = delete;

  void Close() {
    release_.store(true);
    if (thread_.joinable()) thread_.join();
    if (installed_) ZReportSink::Install(previous_);
    installed_ = false;
  }

  void Report(std::u16string_view text) override {
    if (OnBoxThread() && !open_.load()) {
      open_.store(true);
      while (!release_.load()) std::this_thread::yield();
      return;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    others_.emplace_back(text);
  }
  // The reports of other threads while the box was open.
  std::vector<std::u16string> Others() {
    std::lock_guard<std::mutex> hold(mutex_);
    return others_;
  }

private:
  static bool& OnBoxThread() {
    static thread_local bool box = false;
    return box;
  }

  ZReportSink* previous_;
  bool installed_ = true;
  std::thread thread_;
  std::atomic<bool> open_{false};
  std::atomic<bool> release_{false};
  std::mutex mutex_;
  std::vector<std::u16string> others_;
};
