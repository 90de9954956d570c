// ZAudioPluginVSTAdapterParameters.cpp
//
// The effect's parameters by position, its one program, the state chunk, its names and
// capabilities, and the plug-in's automation sent to the host. The state calls hold the
// window lock, so they never run beside a round of the plug-in's message thread; value
// and text reads take it only when the table is busy, and never inside a process call.
// A value read never waits for a busy table: it answers the value the host knows.
#include "library/vst2/ZAudioPluginVSTAdapter.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "library/platform/ZThisThread.h"
#include "library/vst2/ZVST2Text.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAutomationEventList.h"
#include "plugin/parameters/ZParameterBase.h"

#include <cstring>

using namespace vst2;

namespace {

constexpr const char* kVendor = "VeltraneDigital";

enum class Read { kName, kDisplay, kLabel };

// `read` under the table lock, which a host read inside a process call never waits for:
// there it is only tried (`busy` when taken). Elsewhere a busy table is tried again under
// the window lock: the message thread's deferred work, its usual holder, has ended then.
template <class R, class F>
R UnderTable(ZAudioPlugin* plugin, bool inProcessCall, R busy, F read) {
  {
    ZTryLock hold(plugin->TableLock());
    if (hold) return read();
  }
  if (inProcessCall) return busy;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZTryLock hold(plugin->TableLock());
  return hold ? read() : busy;
}

// A host read of parameter `index`: empty when the table stays busy or the index is
// outside the host-exposed parameters.
ZString ReadText(ZAudioPlugin* plugin, bool inProcessCall, int32 index, Read what) {
  if (!plugin || index < 0) return ZString();
  return UnderTable(plugin, inProcessCall, ZString(), [&] {
    if (index >= plugin->GetHostParameterCount()) return ZString();
    ZParameterBase* parameter = plugin->ParameterTable().ParameterAt(index);
    if (!parameter) return ZString();
    switch (what) {
    case Read::kName: return plugin->GetParameterDisplayName(index, false);
    case Read::kDisplay: return parameter->GetText();
    case Read::kLabel: break;
    }
    // Parameters carry no separate unit text: their display text holds it.
    return ZString();
  });
}

// The current name of the main preset section; none without a preset system.
ZString CurrentPresetName(ZAudioPlugin* plugin) {
  if (!plugin || !plugin->GetPluginDefinition()) return ZString();
  try {
    return ZString(plugin->GetCurrentPresetName(ZString()));
  } catch (const ZException&) {
    return ZString();
  }
}

} // namespace

void ZAudioPluginVSTAdapter::setParameter(int32 index, float value) {
#ifdef SORVELIN_RT_GUARD
  // Hosts send automation from their audio thread between blocks too.
  ZRealTimeGuard::AudioCall call("VST 2.4 setParameter",
                                 audioThread_.load(std::memory_order_relaxed) == ZThisThread::Id());
#endif
  ZGuardReportVoid("ZAudioPluginVSTAdapter::setParameter", [&] {
    // Ignored while the plug-in's automation is suspended: the host echoing a sent value.
    HostParameterChanged(ZAutomationEvent::kEndOfBlock, index, double(value));
  });
}

float ZAudioPluginVSTAdapter::getParameter(int32 index) {
  return ZGuardReport("ZAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin || index < 0) return 0.0f;
    // A write the blocks have not applied yet reads back as written; a busy table as the
    // value the host last wrote, was sent or read.
    if (double parked; plugin->ParkedHostValue(index, parked)) return float(parked);
    return UnderTable(plugin, InProcessCall(), float(plugin->KnownHostValue(index)), [&] {
      if (index >= plugin->GetHostParameterCount()) return 0.0f;
      ZParameterBase* parameter = plugin->ParameterTable().ParameterAt(index);
      if (!parameter) return 0.0f;
      const double value = parameter->GetAutomationValue();
      plugin->NoteHostValue(index, value);
      return float(value);
    });
  });
}

void ZAudioPluginVSTAdapter::getParameterName(int32 index, char* text) {
  if (!text) return;
  ZGuardReportVoid("ZAudioPluginVSTAdapter::getParameterName", [&] {
    ZString shortened;
    ReadText(GetAudioPlugin(), InProcessCall(), index, Read::kName).Abbreviate(shortened, kParameterTextLength);
    CopyHostText(shortened, text, kParameterTextLength);
  });
}

void ZAudioPluginVSTAdapter::getParameterDisplay(int32 index, char* text) {
  if (!text) return;
  ZGuardReportVoid("ZAudioPluginVSTAdapter::getParameterDisplay", [&] {
    CopyHostText(ReadText(GetAudioPlugin(), InProcessCall(), index, Read::kDisplay), text, kParameterTextLength);
  });
}

void ZAudioPluginVSTAdapter::getParameterLabel(int32 index, char* text) {
  if (!text) return;
  ZGuardReportVoid("ZAudioPluginVSTAdapter::getParameterLabel", [&] {
    CopyHostText(ReadText(GetAudioPlugin(), InProcessCall(), index, Read::kLabel), text, kParameterTextLength);
  });
}

int32 ZAudioPluginVSTAdapter::getAutomationState() {
  return ZGuardReport("ZAudioPluginVSTAdapter::getAutomationState", int32(kVstAutomationUnsupported), [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return int32(kVstAutomationUnsupported);
    ZScopedLock hold(plugin->TableLock());
    return int32(plugin->GetHostParameterCount() > 0 ? kVstAutomationReadWrite : kVstAutomationUnsupported);
  });
}

void ZAudioPluginVSTAdapter::setProgram(int32) {}

void ZAudioPluginVSTAdapter::getProgramName(char* name) {
  if (!name) return;
  ZGuardReportVoid("ZAudioPluginVSTAdapter::getProgramName", [&] {
    ZString text = CurrentPresetName(GetAudioPlugin());
    // A preset inside folders carries them before a "~".
    int32_t last = -1;
    for (int32_t i = 0; i < text.Length(); ++i)
      if (text.At(i) == u'~') last = i;
    if (last >= 0) text = text.Mid(last + 1, text.Length() - last - 1);
    CopyHostText(text, name, kProgramNameLength);
  });
}

int32 ZAudioPluginVSTAdapter::getChunk(void** data, bool) {
  if (!data) return 0;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginVSTAdapter::getChunk", int32(0), [&] {
    chunk_.Clear();
    // A failure is reported there; the host gets what was written.
    SaveSettings(chunk_);
    *data = const_cast<uint8_t*>(chunk_.GetData());
    return int32(chunk_.GetLength());
  });
}

int32 ZAudioPluginVSTAdapter::setChunk(void* data, int32 byteSize, bool) {
  if (!data || byteSize <= 0) return 0;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginVSTAdapter::setChunk", int32(0), [&] {
    ZMemoryStream stream;
    stream.Attach(static_cast<const void*>(data), byteSize);
    if (!LoadSettings(stream)) return int32(0);
    CompleteDeferredWork();
    return int32(1);
  });
}

bool ZAudioPluginVSTAdapter::getEffectName(char* name) {
  if (!name) return false;
  return ZGuardReport("ZAudioPluginVSTAdapter::getEffectName", false, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    CopyHostText(plugin ? plugin->GetPluginName() : ZString(), name, kEffectNameLength);
    return true;
  });
}

bool ZAudioPluginVSTAdapter::getProductString(char* text) {
  if (!text) return false;
  return ZGuardReport("ZAudioPluginVSTAdapter::getProductString", false, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    CopyHostText(plugin ? plugin->GetPluginName() : ZString(), text, kProductTextLength);
    return true;
  });
}

bool ZAudioPluginVSTAdapter::getVendorString(char* text) {
  if (!text) return false;
  CopyHostText(ZString(kVendor), text, kProductTextLength);
  return true;
}

int32 ZAudioPluginVSTAdapter::getVendorVersion() { return kVendorVersion; }

int32 ZAudioPluginVSTAdapter::canDo(char* text) {
  if (!text) return 0;
  static const char* const kReceive[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                         "receiveVstMidiEvent"};
  static const char* const kSend[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"};
  static const char* const kYes[] = {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend",
                                     "receiveVstTimeInfo"};
  ZAudioPlugin* plugin = GetAudioPlugin();
  for (const char* known : kReceive)
    if (std::strcmp(text, known) == 0) return plugin && plugin->HasMIDIInput() ? 1 : -1;
  for (const char* known : kSend)
    if (std::strcmp(text, known) == 0) return plugin && plugin->HasMIDIOutput() ? 1 : -1;
  for (const char* known : kYes)
    if (std::strcmp(text, known) == 0) return 1;
  if (std::strcmp(text, "bypass") == 0) return -1;
  return 0;
}

bool ZAudioPluginVSTAdapter::getMidiKeyName(int32 channel, MidiKeyName* keyName) {
  if (!keyName) return false;
  return ZGuardReport("ZAudioPluginVSTAdapter::getMidiKeyName", false, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    ZString name;
    if (!plugin || !plugin->GetMIDIKeyName(channel, keyName->thisKeyNumber, name)) return false;
    constexpr int32_t kLength = int32_t(sizeof(keyName->keyName)) - 1;
    ZString shortened;
    name.Abbreviate(shortened, kLength);
    CopyHostText(shortened, keyName->keyName, kLength);
    return true;
  });
}

// ---- The plug-in's reports to the host -----------------------------------------------

void ZAudioPluginVSTAdapter::BeginEdit(int32_t index) {
  ZGuardReportVoid("ZAudioPluginVSTAdapter::BeginEdit", [&] { beginEdit(index); });
}

void ZAudioPluginVSTAdapter::EndEdit(int32_t index) {
  ZGuardReportVoid("ZAudioPluginVSTAdapter::EndEdit", [&] { endEdit(index); });
}

void ZAudioPluginVSTAdapter::SetParameterAutomated(int32_t index, double value) {
  ZGuardReportVoid("ZAudioPluginVSTAdapter::SetParameterAutomated", [&] {
    ZAudioPluginBase* plugin = GetPlugin();
    if (!plugin) return;
    // The host's echo through setParameter finds the counter raised and is ignored.
    ZAutomationSuspend suspend(plugin->AutomationSuspendCounter());
    setParameterAutomated(index, float(value));
  });
}

void ZAudioPluginVSTAdapter::UpdateParameterNames() {
  ZGuardReportVoid("ZAudioPluginVSTAdapter::UpdateParameterNames", [&] { updateDisplay(); });
}

void ZAudioPluginVSTAdapter::NotifyPresetChanged() {
  ZGuardReportVoid("ZAudioPluginVSTAdapter::NotifyPresetChanged", [&] { updateDisplay(); });
}
