#include "plugin/core/ZAudioPluginInterface.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZClock.h"
#include "plugin/core/ZAudioPluginBase.h"

#include <algorithm>
#include <cmath>

namespace {

// A touch not refreshed for longer than this (ms) has been let go.
constexpr int64_t kTouchTimeout = 1000;

} // namespace

void ZAudioPluginInterface::LinkPlugin(ZAudioPluginBase* plugin) {
  plugin_.store(plugin, std::memory_order_release);
  if (plugin) plugin->SetHostInterface(this);
}

void ZAudioPluginInterface::TouchAutomation(int32_t index, ZParameterTouchEvent& event) {
  // The host knows nothing of the parameters it is not shown.
  ZAudioPluginBase* plugin = GetPlugin();
  if (plugin && (index < 0 || index >= plugin->GetHostParameterCount())) return;
  if (event.kind == ZParameterTouchEvent::kBegin) BeginTouch(index);
  else if (event.kind == ZParameterTouchEvent::kEnd) EndTouch(index);
}

void ZAudioPluginInterface::SendAutomation(int32_t index, double value) {
  ZGuardVoid("ZAudioPluginInterface::SendAutomation", [&] {
    ZAudioPluginBase* plugin = GetPlugin();
    if (!plugin || index < 0 || index >= plugin->GetHostParameterCount()) return;
    ZAutomationSuspend suspend(plugin->AutomationSuspendCounter());
    BeginTouch(index);
    SetParameterAutomated(index, value);
  });
}

void ZAudioPluginInterface::HostParameterChanged(int32_t offset, int32_t index, double value) {
  ZAudioPluginBase* plugin = GetPlugin();
  if (!plugin || std::isnan(value)) return;
  if (plugin->AutomationSuspendCounter().load() > 0) return;
  plugin->SetParameterFromHost(offset, index, std::clamp(value, 0.0, 1.0));
}

void ZAudioPluginInterface::BeginTouch(int32_t index) {
  ZScopedLock hold(touchLock_);
  const int64_t now = ZClock::Now();
  for (Touch& touch : touches_) {
    if (touch.index != index) continue;
    touch.time = now;
    return;
  }
  touches_.Append({index, now});
  BeginEdit(index);
}

void ZAudioPluginInterface::EndTouch(int32_t index) {
  ZScopedLock hold(touchLock_);
  for (int32_t i = 0; i < touches_.Count(); ++i) {
    if (touches_[i].index != index) continue;
    EndEdit(index);
    RemoveTouch(i);
    return;
  }
}

void ZAudioPluginInterface::EndAllTouches() {
  ZScopedLock hold(touchLock_);
  // By position: an EndEdit that calls back may add touches.
  for (int32_t i = 0; i < touches_.Count(); ++i) EndEdit(touches_[i].index);
  touches_.Forget();
  if (touches_.Capacity() > kTouchInline) touches_.SetCapacity(kTouchInline);
}

void ZAudioPluginInterface::EndExpiredTouches() {
  ZScopedLock hold(touchLock_);
  if (touches_.IsEmpty()) return;
  const int64_t now = ZClock::Now();
  for (int32_t i = 0; i < touches_.Count();) {
    if (now - touches_[i].time <= kTouchTimeout) {
      ++i;
      continue;
    }
    EndEdit(touches_[i].index);
    RemoveTouch(i);
  }
}

int32_t ZAudioPluginInterface::GetTouchCount() {
  ZScopedLock hold(touchLock_);
  return touches_.Count();
}

void ZAudioPluginInterface::RemoveTouch(int32_t position) {
  touches_.RemoveAt(position, false);
  // Storage never drops below the inline room.
  if (touches_.Capacity() > kTouchInline) touches_.SetCapacity(std::max(ZArrayStorage::ShrinkTarget(touches_.Count(), touches_.Capacity(), 2), kTouchInline));
}
