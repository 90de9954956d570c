// ZAAXEntry.cpp
//
// The AAX description entry, the effect's component descriptions, the two creation
// callbacks and the maker's create and information exports.
#include "library/aax/ZAAXEntry.h"

#include "library/aax/ZAAXGUI.h"
#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/io/module/ZModule.h"
#include "plugin/core/ZAudioPlugin.h"
#include "product/ZPluginFactory.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using ZAAXEntry::Configuration;

// Registration order. The three ambisonic rows would share index 36 (and so their ids):
// they take 36, 37 and 38.
constexpr Configuration kConfigurations[] = {
    {1, 1, 0, false},  {1, 2, 1, false},  {2, 2, 2, false},  {3, 3, 5, false},
    {4, 4, 9, false},  {5, 5, 14, false}, {6, 6, 20, false}, {7, 7, 27, false},
    {8, 8, 35, false}, {4, 4, 36, true},  {9, 9, 37, true},  {16, 16, 38, true},
};
constexpr int32_t kNormalRows = 9;

// ZAAXDispatchGetPluginInformation's work: false (the information zero) when no plug-in
// could be made or read.
bool ReadPluginInformation(const char* id, const char* text, ZAAXPluginInformation* info);

// The first normal row for a minimum channel count (kNormalRows: ambisonic rows only).
int32_t FirstRow(int32_t minimum) {
  if (minimum <= 1) return 0;
  if (minimum == 2) return 1;
  if (minimum <= 8) return minimum;
  return kNormalRows;
}

// Releases a module reference unless it was handed on.
struct ModuleReference {
  ZModule* module = nullptr;
  ~ModuleReference() { ZModuleDecRef(module); }
  ZModule* Release() {
    ZModule* m = module;
    module = nullptr;
    return m;
  }
};

ZString TextOf(const char* text) {
  ZString s;
  s.AssignAnsi(text ? text : "");
  return s;
}

void DescribeComponent(AAX_IEffectDescriptor& descriptor, const ZAAXPluginInformation& info,
                       const Configuration& row) {
  AAX_IComponentDescriptor* component = descriptor.NewComponentDescriptor();
  if (!component) return;
  using A = ZAudioPluginAAXAdapter;
  component->AddAudioIn(A::kFieldAudioIn);
  if (info.inputBuses > 1) component->AddSideChainIn(A::kFieldSideChainIn);
  component->AddAudioOut(A::kFieldAudioOut);
  for (int32_t bus = 2; bus <= info.outputBuses; ++bus) {
    char name[32];
    std::snprintf(name, sizeof(name), "Output %d", int(bus));
    component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, name);
  }
  component->AddAudioBufferLength(A::kFieldBufferLength);
  component->AddDataInPort(A::kFieldBypassPort, 4, 1);
  // Room for the adapter's address (ResetFieldData writes it).
  component->AddPrivateData(A::kFieldPrivateData, kAAXPointerFieldSize, 0);
  if (info.midiInput)
    component->AddMIDINode(A::kFieldMIDIIn, AAX_eMIDINodeType_LocalInput, ZAAXEntry::kProductId, 0xFFFF);
  if (info.midiOutput)
    component->AddMIDINode(A::kFieldMIDIOut, AAX_eMIDINodeType_LocalOutput, ZAAXEntry::kMIDIOutputName, 0xFFFF);

  AAX_IPropertyMap* properties = component->NewPropertyMap();
  if (properties) {
    properties->AddProperty(AAX_eProperty_ManufacturerID, int32_t(ZAAXEntry::kManufacturerId));
    properties->AddProperty(AAX_eProperty_ProductID, int32_t(ZAAXEntry::kProductCode));
    properties->AddProperty(AAX_eProperty_60, 1);
    properties->AddProperty(AAX_eProperty_InputStemFormat, ZAAXEntry::StemFormat(row.inputs, row.ambisonic));
    properties->AddProperty(AAX_eProperty_OutputStemFormat, ZAAXEntry::StemFormat(row.outputs, row.ambisonic));
    properties->AddProperty(AAX_eProperty_PlugInID_Native, int32_t(ZAAXEntry::kManufacturerId + uint32_t(row.index)));
    properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite,
                            int32_t(ZAAXEntry::kAudioSuiteIdBase + uint32_t(row.index)));
    properties->AddProperty(AAX_eProperty_304, 1);
    properties->AddProperty(AAX_eProperty_308, 1);
  }
  component->AddProcessProc_Native(&ZAAXProcessCallback, properties, nullptr, nullptr, nullptr);
  descriptor.AddComponent(component);
}

AAX_CEffectParameters* CreateEffectParameters() { return ZAAXDispatchCreateInstance(ZAAXEntry::kProductId, ""); }

AAX_CEffectGUI* CreateEffectGUI() { return ZAAXDispatchCreateGUI(ZAAXEntry::kProductId); }

} // namespace

namespace ZAAXEntry {

AAX_EStemFormat StemFormat(int32_t channels, bool ambisonic) {
  if (ambisonic) {
    switch (channels) {
    case 4: return AAX_eStemFormat_Ambi_1_ACN;
    case 9: return AAX_eStemFormat_Ambi_2_ACN;
    case 16: return AAX_eStemFormat_Ambi_3_ACN;
    default: return AAX_eStemFormat_None;
    }
  }
  switch (channels) {
  case 1: return AAX_eStemFormat_Mono;
  case 2: return AAX_eStemFormat_Stereo;
  case 3: return AAX_eStemFormat_LCR;
  case 4: return AAX_eStemFormat_Quad;
  case 5: return AAX_eStemFormat_5_0;
  case 6: return AAX_eStemFormat_5_1;
  case 7: return AAX_eStemFormat_7_0_DTS;
  case 8: return AAX_eStemFormat_7_1_DTS;
  default: return AAX_eStemFormat_None;
  }
}

void DescribeEffect(AAX_IEffectDescriptor& descriptor, const ZAAXPluginInformation& info) {
  descriptor.AddName(kProductId);
  descriptor.AddProcPtr(reinterpret_cast<AAX_CProcPtr>(&CreateEffectParameters),
                        AAX_eProcPtrID_Create_EffectParameters);
  descriptor.AddProcPtr(reinterpret_cast<AAX_CProcPtr>(&CreateEffectGUI), AAX_eProcPtrID_Create_EffectGUI);
  const int32_t maximum = info.maximumChannels;
  for (int32_t row = FirstRow(info.minimumChannels); row < kNormalRows; ++row) {
    if (kConfigurations[row].outputs > maximum) break;
    DescribeComponent(descriptor, info, kConfigurations[row]);
  }
  if (maximum > 8)
    for (int32_t row = kNormalRows; row < int32_t(std::size(kConfigurations)); ++row)
      DescribeComponent(descriptor, info, kConfigurations[row]);
}

} // namespace ZAAXEntry

AAX_EXPORT AAX_Result GetEffectDescriptions(AAX_ICollection* collection) {
  if (!collection) return AAX_ERROR_NULL_OBJECT;
  return ZGuardReport("AAX Plugin main", AAX_Result(AAX_ERROR_NULL_OBJECT), [&] {
    AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
    if (!descriptor) return AAX_Result(AAX_ERROR_NULL_OBJECT);
    ZAAXPluginInformation info;
    // Without a plug-in there is nothing to describe: the host hears of the failure.
    if (!ReadPluginInformation(ZAAXEntry::kProductId, "", &info)) return AAX_Result(AAX_ERROR_NULL_OBJECT);
    ZAAXEntry::DescribeEffect(*descriptor, info);
    collection->AddEffect(ZAAXEntry::kProductId, descriptor);
    collection->SetManufacturerName(ZAAXEntry::kManufacturerName);
    collection->AddPackageName(ZAAXEntry::kProductId);
    collection->SetPackageVersion(ZAAXEntry::kPackageVersion);
    return AAX_Result(AAX_SUCCESS);
  });
}

AAX_EXPORT void ZAAXDispatchGetPluginInformation(const char* id, const char* text, ZAAXPluginInformation* info) {
  ReadPluginInformation(id, text, info);
}

namespace {

bool ReadPluginInformation(const char* id, const char* text, ZAAXPluginInformation* info) {
  if (!info) return false;
  std::memset(info, 0, sizeof(*info));
  const bool read = ZGuardReport("AAX Plugin main", false, [&] {
    const ZString name = TextOf(id);
    ModuleReference module{ZModuleAcquire(name)};
    // Built, read and taken down whole, beside no round of the message thread; released
    // before the module reference, whose last release joins that thread.
    ZScopedLock gui(ZGUIEventPump::WindowLock());
    std::unique_ptr<ZAudioPlugin> plugin(CreatePluginInstance(ZCreationContext{module.module, name, TextOf(text)}));
    if (!plugin) return false;
    plugin->PrepareParameters();
    struct Shutdown {
      ZAudioPlugin& plugin;
      ~Shutdown() { ZGuardVoid("AAX Plugin main", [&] { plugin.DestroyParameters(); }); }
    } shutdown{*plugin};
    info->inputBuses = plugin->GetInputCount();
    info->outputBuses = plugin->GetOutputCount();
    info->minimumChannels = plugin->GetMinChannelCount();
    info->maximumChannels = plugin->GetMaxChannelsPerBus();
    info->midiInput = plugin->HasMIDIInput() ? 1 : 0;
    info->midiOutput = plugin->HasMIDIOutput() ? 1 : 0;
    return true;
  });
  if (!read) std::memset(info, 0, sizeof(*info));
  return read;
}

} // namespace

AAX_EXPORT AAX_CEffectParameters* ZAAXDispatchCreateInstance(const char* id, const char* text) {
  return ZGuardReport("AAX Plugin main", static_cast<AAX_CEffectParameters*>(nullptr), [&]() -> AAX_CEffectParameters* {
    const ZString name = TextOf(id);
    ModuleReference module{ZModuleAcquire(name)};
    // Made and attached whole before a round of the message thread can run its deferred
    // work (the adapter's constructor takes the lock again for the rest).
    ZScopedLock gui(ZGUIEventPump::WindowLock());
    std::unique_ptr<ZAudioPlugin> plugin(CreatePluginInstance(ZCreationContext{module.module, name, TextOf(text)}));
    if (!plugin) return nullptr;
    // Handed over only once the adapter's memory is there (the arguments are evaluated
    // after the allocation); from its constructor on the adapter owns both.
    return new ZAudioPluginAAXAdapter(plugin.release(), name, module.Release());
  });
}

AAX_EXPORT AAX_CEffectGUI* ZAAXDispatchCreateGUI(const char* id) {
  return ZGuardReport("ZAAXGUI::Create", static_cast<AAX_CEffectGUI*>(nullptr), [&]() -> AAX_CEffectGUI* {
    ModuleReference module{ZModuleAcquire(TextOf(id))};
    return new ZAAXGUI(module.Release());
  });
}
