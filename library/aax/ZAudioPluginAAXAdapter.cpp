// ZAudioPluginAAXAdapter.cpp
//
// The adapter object: construction and destruction, the host parameter set and every
// parameter operation, and the plug-in's reports to the host (edits, automation,
// bypass). Processing is in ZAudioPluginAAXAdapterProcess.cpp, the state chunks in
// ZAudioPluginAAXAdapterChunks.cpp.
#include "library/aax/ZAudioPluginAAXAdapter.h"

#include "library/aax/ZAAXGUI.h"

#include "library/core/string/ZGuardReport.h"
#include "library/core/variant/ZBuffer.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAutomationEventList.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

// The 8-bit form of a text (characters above 255 become their base letter).
void SetText(AAX_IString* out, const ZString& text) {
  ZBuffer bytes = text.ToAnsiBuffer(true);
  out->Set(reinterpret_cast<const char*>(bytes.GetData()));
}

// The host's step count from the parameter's item count: 0 or 1 items is continuous.
int32_t StepsOf(const ZParameterBase& parameter) {
  const int32_t items = parameter.GetItemCount();
  return items < 2 ? 0 : items - 1;
}

// The decimal text of an index ("0", "17").
void IdOf(int32_t index, char (&id)[16]) {
  std::snprintf(id, sizeof(id), "%d", int(index));
}

constexpr AAX_Result kFailed = AAX_ERROR_NULL_OBJECT;

} // namespace

ZAudioPluginAAXAdapter::ZAudioPluginAAXAdapter(ZAudioPlugin* plugin, const ZString& name, ZModule* module) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  AttachPlugin(plugin, name, module);
  ZGuardReportVoid("ZAudioPluginAAXAdapter::ZAudioPluginAAXAdapter", [&] {
    AAX_CEffectParameters::GetNumberOfChunks(&baseChunkCount_);
    SetHostProductText(ZString("ProTools"));
    SetSampleRate(44100.0);
    ApplyChannelCounts(false);
    ReserveMIDIQueue();
  });
  ready_.store(true, std::memory_order_release);
  ZGuardReportVoid("ZAudioPluginAAXAdapter::ZAudioPluginAAXAdapter", [&] { DetectHost(); });
}

ZAudioPluginAAXAdapter::~ZAudioPluginAAXAdapter() {
  // While this adapter is whole: the plug-in's deferred work may call its overrides.
  DestroyPlugin();
  if (view_) view_ = nullptr;
  FreeMIDIQueue();
  chunkCache_.Clear();
}

// The host's set-up, state, parameter and view calls hold the window lock, as the other
// adapters' do: a round of the message thread (which holds it, and often the table lock)
// never runs beside one, so a read finds the table free instead of answering neutrally.

// ---- Parameter ids ---------------------------------------------------------------------

bool ZAudioPluginAAXAdapter::IsBypass(AAX_CParamID id) { return id && std::strcmp(id, kBypassId) == 0; }

int32_t ZAudioPluginAAXAdapter::IndexOf(AAX_CParamID id) {
  if (!id) return 0;
  const char* p = id;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Past any table: saturated, so it stays out of range.
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return int32_t(negative ? -value : value);
}

bool ZAudioPluginAAXAdapter::IsValidIndex(int32_t index) const {
  ZAudioPlugin* plugin = GetAudioPlugin();
  return plugin && index >= 0 && index < plugin->GetHostParameterCount() && index < plugin->GetParameterCount();
}

double ZAudioPluginAAXAdapter::ReadValue(int32_t index) const {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!plugin) return 0.0;
  ZTryLock hold(plugin->TableLock());
  if (!hold.Held() || !IsValidIndex(index)) return 0.0;
  ZParameterBase* parameter = plugin->ParameterTable().ParameterAt(index);
  return parameter ? parameter->GetAutomationValue() : 0.0;
}

// ---- The host parameter set (built by EffectInit) --------------------------------------

void ZAudioPluginAAXAdapter::AddHostParameter(int32_t index) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  ZString name;
  double value = 0.0;
  int32_t steps = 0;
  {
    ZTryLock hold(plugin->TableLock());
    ZParameterBase* parameter = hold.Held() && IsValidIndex(index) ? plugin->ParameterTable().ParameterAt(index) : nullptr;
    if (parameter) {
      name = plugin->GetParameterDisplayName(index, false);
      value = parameter->GetAutomationValue();
      steps = StepsOf(*parameter);
    }
  }
  if (name.GetLength() > kNameLength) name = name.Mid(0, kNameLength);
  char id[16];
  IdOf(index, id);
  ZBuffer bytes = name.ToAnsiBuffer(true);
  auto* p = new AAX_CParameter<float>(id, AAX_CString(reinterpret_cast<const char*>(bytes.GetData())), float(value),
                                       AAX_CLinearTaperDelegate(0.0, 1.0), AAX_CNumberDisplayDelegate(3), true);
  if (steps > 0) {
    p->SetNumberOfSteps(uint32_t(steps));
    p->SetType(AAX_eParameterType_Discrete);
  }
  ParameterManager().AddParameter(p);
}

// ---- Parameter operations --------------------------------------------------------------

AAX_Result ZAudioPluginAAXAdapter::NameOfLength(AAX_CParamID id, AAX_IString* name, int32_t length) const {
  ZAudioPlugin* plugin = GetAudioPlugin();
  ZString full;
  if (plugin) {
    const int32_t index = IndexOf(id);
    ZTryLock hold(plugin->TableLock());
    if (hold.Held() && IsValidIndex(index)) full = plugin->GetParameterDisplayName(index, false);
  }
  ZString shortened;
  full.Abbreviate(shortened, length);
  SetText(name, shortened);
  return AAX_SUCCESS;
}

AAX_Result ZAudioPluginAAXAdapter::GetParameterName(AAX_CParamID id, AAX_IString* name) const {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::GetParameterName", kFailed, [&] {
    if (IsBypass(id)) {
      name->Set("Master Bypass");
      return AAX_Result(AAX_SUCCESS);
    }
    return NameOfLength(id, name, kNameLength);
  });
}

AAX_Result ZAudioPluginAAXAdapter::GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t length) const {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::GetParameterNameOfLength", kFailed, [&] {
    if (IsBypass(id)) {
      name->Set(length > 12 ? "Master Bypass" : length >= 8 ? "Mast Byp" : length >= 6 ? "MstByp" : "MByp");
      return AAX_Result(AAX_SUCCESS);
    }
    return NameOfLength(id, name, length);
  });
}

AAX_Result ZAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const {
  if (!value) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue", kFailed, [&] {
    // The present value, which is also what the host parameter was made with.
    *value = IsBypass(id) ? 0.0 : ReadValue(IndexOf(id));
    return AAX_Result(AAX_SUCCESS);
  });
}

AAX_Result ZAudioPluginAAXAdapter::GetParameterNormalizedValue(AAX_CParamID id, double* value) const {
  if (!value) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::GetParameterNormalizedValue", kFailed, [&] {
    if (IsBypass(id)) return AAX_CEffectParameters::GetParameterNormalizedValue(id, value);
    *value = ReadValue(IndexOf(id));
    return AAX_Result(AAX_SUCCESS);
  });
}

AAX_Result ZAudioPluginAAXAdapter::GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text,
                                                               int32_t maxLength) const {
  if (!text) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::GetParameterStringFromValue", kFailed, [&] {
    if (IsBypass(id)) {
      text->Set(value != 0.0 ? (maxLength >= 8 ? "Bypassed" : "Byp") : "Off");
      return AAX_Result(AAX_SUCCESS);
    }
    ZString shown;
    if (ZAudioPlugin* plugin = GetAudioPlugin()) {
      const int32_t index = IndexOf(id);
      ZTryLock hold(plugin->TableLock());
      ZParameterBase* parameter = hold.Held() && IsValidIndex(index) ? plugin->ParameterTable().ParameterAt(index) : nullptr;
      if (parameter) shown = parameter->NormalizedToText(value);
    }
    if (maxLength >= 0 && shown.GetLength() > maxLength) shown = shown.Mid(0, maxLength);
    SetText(text, shown);
    return AAX_Result(AAX_SUCCESS);
  });
}

AAX_Result ZAudioPluginAAXAdapter::SetParameterNormalizedValue(AAX_CParamID id, double value) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::SetParameterNormalizedValue", kFailed, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (IsBypass(id)) {
      if (plugin) plugin->SetBypass(value >= 0.5);
      return AAX_Result(AAX_SUCCESS);
    }
    if (AAX_IParameter* p = ParameterManager().GetParameterByID(id)) p->SetValueWithFloat(float(value));
    const int32_t index = IndexOf(id);
    if (plugin && IsValidIndex(index) && !std::isnan(value))
      plugin->SetParameterFromHost(ZAutomationEvent::kEndOfBlock, index, std::clamp(value, 0.0, 1.0));
    return AAX_Result(AAX_SUCCESS);
  });
}

AAX_Result ZAudioPluginAAXAdapter::SetParameterNormalizedRelative(AAX_CParamID id, double delta) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZGuardReportVoid("ZAudioPluginAAXAdapter::SetParameterNormalizedRelative", [&] {
    if (IsBypass(id) || std::isnan(delta)) return;
    const int32_t index = IndexOf(id);
    const double value = std::clamp(ReadValue(index) + delta, 0.0, 1.0);
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (plugin && IsValidIndex(index)) plugin->SetParameterFromHost(ZAutomationEvent::kEndOfBlock, index, value);
    if (AAX_IParameter* p = ParameterManager().GetParameterByID(id)) p->SetValueWithFloat(float(value));
  });
  return AAX_SUCCESS;
}

void ZAudioPluginAAXAdapter::ApplyFromHost(AAX_CParamID id, double value) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!plugin || std::isnan(value)) return;
  const double v = std::clamp(value, 0.0, 1.0);
  if (IsBypass(id)) {
    plugin->SetBypass(v >= 0.5);
    return;
  }
  const int32_t index = IndexOf(id);
  // Scheduled like every host change: the value at once, the processing value for the
  // audio thread (never waiting for a lock the block holds).
  if (IsValidIndex(index)) plugin->SetParameterFromHost(ZAutomationEvent::kEndOfBlock, index, v);
}

AAX_Result ZAudioPluginAAXAdapter::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  const AAX_Result result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
  return ZGuardReport("ZAudioPluginAAXAdapter::UpdateParameterNormalizedValue", result, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    // The host's echo of a value the plug-in is sending: not applied back to it.
    if (!plugin || plugin->AutomationSuspendCounter().load() > 0) return AAX_Result(AAX_SUCCESS);
    ApplyFromHost(id, value);
    return result;
  });
}

// ---- The plug-in's reports to the host -------------------------------------------------

void ZAudioPluginAAXAdapter::BeginEdit(int32_t index) {
  ZGuardReportVoid("ZAudioPluginAAXAdapter::BeginEdit", [&] {
    char id[16];
    IdOf(index, id);
    TouchParameter(id);
  });
}

void ZAudioPluginAAXAdapter::SetParameterAutomated(int32_t index, double value) {
  ZGuardReportVoid("ZAudioPluginAAXAdapter::AutomateParameter", [&] {
    char id[16];
    IdOf(index, id);
    AAX_CEffectParameters::SetParameterNormalizedValue(id, value);
  });
}

void ZAudioPluginAAXAdapter::EndEdit(int32_t index) {
  ZGuardReportVoid("ZAudioPluginAAXAdapter::EndEdit", [&] {
    char id[16];
    IdOf(index, id);
    ReleaseParameter(id);
  });
}

void ZAudioPluginAAXAdapter::SendBypassAutomation(bool on) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!plugin) return;
  ZGuardReportVoid("ZAudioPluginAAXAdapter::SendBypassAutomation", [&] {
    // The host answers with an update, which the raised counter keeps from coming back.
    ZAutomationSuspend suspend(plugin->AutomationSuspendCounter());
    AAX_CEffectParameters::SetParameterNormalizedValue(kBypassId, on ? 1.0 : 0.0);
  });
}

void ZAudioPluginAAXAdapter::TouchAutomation(int32_t index, ZParameterTouchEvent& event) {
  // Gestures go to the host through the editor view; without one nothing happens.
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!view_ || !plugin || !plugin->GetEditorWindow()) return;
  ZGuardReportVoid("ZAudioPluginAAXAdapter::TouchAutomation", [&] {
    if (index < 0 || index >= plugin->GetHostParameterCount()) return;
    AAX_IViewContainer* container = view_->GetViewContainer();
    if (event.kind <= 5 && container) {
      uint32_t modifiers = 0;
      container->GetModifiers(&modifiers);
      char id[16];
      std::snprintf(id, sizeof(id), "%d", int(index));
      // Presses and releases of the other buttons carry the secondary-button bit.
      constexpr uint32_t kSecondaryButton = 0x10;
      switch (event.kind) {
      case 0: container->HandleParameterMouseDown(id, modifiers); break;
      case 1:
      case 2: container->HandleParameterMouseDown(id, modifiers | kSecondaryButton); break;
      case 3: container->HandleParameterMouseUp(id, modifiers); break;
      default: container->HandleParameterMouseUp(id, modifiers | kSecondaryButton); break;
      }
    }
    ZAudioPluginInterface::TouchAutomation(index, event);
  });
}

bool ZAudioPluginAAXAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!view_ || !plugin || !plugin->GetEditorWindow()) return false;
  ZGuardReportVoid("ZAudioPluginAAXAdapter::ChangeEditorSize", [&] {
    // A request that re-enters through the host's handling is not sent twice.
    int32_t idle = 0;
    if (!AdapterFlag().compare_exchange_strong(idle, 1)) return;
    struct Unflag {
      std::atomic<int32_t>& flag;
      ~Unflag() { flag.store(0); }
    } unflag{AdapterFlag()};
    if (AAX_IViewContainer* container = view_->GetViewContainer()) {
      AAX_Point size{float(height), float(width)};
      container->SetViewSize(size);
    }
  });
  // The host's container answers later, with a resize of its own.
  return false;
}
