/*
 * Picks the factory for a plug-in format and holds what all entries share: edit report counts,
 * split by a per-thread mark, and the bracket around host calls.
 */
#include "tools/hostrun/ZHostRunEntry.h"

#include "tools/hostrun/ZHostRunStacks.h"

std::unique_ptr<ZHostRunEntry> ZHostRunCreateVST3();
std::unique_ptr<ZHostRunEntry> ZHostRunCreateVST2();
std::unique_ptr<ZHostRunEntry> ZHostRunCreateAAX();

namespace {
thread_local bool t_audioThread = false;
}

std::unique_ptr<ZHostRunEntry> ZHostRunEntry::Create(ZHostRunFormat format) {
  switch (format) {
  case ZHostRunFormat::kVST3: return ZHostRunCreateVST3();
  case ZHostRunFormat::kVST2: return ZHostRunCreateVST2();
  case ZHostRunFormat::kAAX: return ZHostRunCreateAAX();
  }
  return nullptr;
}

void ZHostRunEntry::MarkAudioThread() { t_audioThread = true; }
bool ZHostRunEntry::OnAudioThread() { return t_audioThread; }

void ZHostRunEntry::NoteReport() {
  reportedEdits_.fetch_add(1, std::memory_order_relaxed);
  // An audio-thread report counts in both totals: three reports, one from a marked thread, give 3
  // and 1.
  if (t_audioThread) audioReports_.fetch_add(1, std::memory_order_relaxed);
}

ZHostRunEntry::HostCall::HostCall() { ZHostRunStacks::SetInHostCall(true); }
// Runs on scope exit, so the mark also clears when the call throws.
ZHostRunEntry::HostCall::~HostCall() { ZHostRunStacks::SetInHostCall(false); }
