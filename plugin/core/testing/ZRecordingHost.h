// ZRecordingHost.h
//
// Test stand-ins for the automation and block tests: a host adapter that records what
// the plug-in asks of it (and can echo sent values back the way hosts do), and a plug-in
// with a row of gain parameters (-24..24 dB, 0 dB = 0.5), all host-exposed.
//
//   ZTestGains plugin(3);
//   ZRecordingHost host;
//   host.LinkPlugin(&plugin);
//   plugin.PrepareParameters();
//   plugin.gains[0].SetValueNormalized(0.75);
//   host.calls;                                  // what reached the "host"
#pragma once

#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZRecordingHost : public ZAudioPluginInterface {
public:
  ZRecordingHost() = default;
  // An attached plug-in goes while this is still whole, as the entries' adapters do: a
  // round of the message thread may report to the host until the window lock is ours.
  ~ZRecordingHost() override { DestroyPlugin(); }

  // Makes the plug-in (`make()`, a new instance) and attaches it under the window lock, as
  // the entries do, so that no round of the message thread meets it half made. The module
  // reference, if any, was taken before (its last release joins the message thread).
  template <class Make>
  auto MakeAndAttach(Make make, const ZString& name, ZModule* module = nullptr) {
    ZScopedLock gui(ZGUIEventPump::WindowLock());
    auto* plugin = make();
    AttachPlugin(plugin, name, module);
    return plugin;
  }

  struct Call {
    // "begin", "automate", "direct", "end", "midi", "latency", "bypass" (value 0 or 1),
    // "preset", "resize" (index = width, value = height)
    std::string what;
    int32_t index;
    double value;
    bool operator==(const Call&) const = default;
  };

  void BeginEdit(int32_t index) override { Record({"begin", index, 0.0}); }
  void SetParameterAutomated(int32_t index, double value) override {
    Record({"automate", index, value});
    // Hosts answer an automated value by setting it back.
    if (echo) HostParameterChanged(ZAutomationEvent::kEndOfBlock, index, value);
  }
  void SetParameterAutomatedDirect(int32_t index, double value) override { Record({"direct", index, value}); }
  void EndEdit(int32_t index) override { Record({"end", index, 0.0}); }
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) override { Record({"midi", offset, double(bytes[0])}); }
  void UpdateParameterNames() override {}
  void ReportLatency(int32_t samples) override {
    ZAudioPluginInterface::ReportLatency(samples);
    Record({"latency", samples, 0.0});
  }
  void SendBypassAutomation(bool on) override { Record({"bypass", 0, on ? 1.0 : 0.0}); }
  void NotifyPresetChanged() override { Record({"preset", 0, 0.0}); }
  bool ChangeEditorSize(int32_t width, int32_t height) override {
    Record({"resize", width, double(height)});
    return resizes;
  }

  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> hold(mutex_);
    return calls_;
  }
  int Count(const std::string& what) {
    std::lock_guard<std::mutex> hold(mutex_);
    int n = 0;
    for (const Call& call : calls_) n += call.what == what;
    return n;
  }
  void Forget() {
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.clear();
    threads_.clear();
  }
  // The thread each call came on, in the order of Calls().
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> hold(mutex_);
    return threads_;
  }

  bool echo = false;
  // What ChangeEditorSize answers: the host's frame followed.
  bool resizes = true;

private:
  void Record(const Call& call) {
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.push_back(call);
    threads_.push_back(std::this_thread::get_id());
  }

  std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<std::thread::id> threads_;
};

class ZTestGains : public ZAudioPluginBase {
public:
  explicit ZTestGains(int count) : ZAudioPluginBase("Gains"), gains(size_t(count)) {
    for (int i = 0; i < count; ++i) {
      ZString name("Gain ");
      name.Append(ZString::Int(i));
      gains[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  // Blocks have run: host changes inside a block are scheduled, not applied at once.
  void StartBlocks() { SetNotYetProcessed(false); }

  std::vector<ZParameterNumber> gains;
};
