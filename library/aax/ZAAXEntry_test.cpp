/*
 * Runs the AAX entry points against recording fakes of the host and checks what they declare,
 * create and release. Descriptions are tested through GetEffectDescriptions, which reads a
 * temporary plug-in, and through DescribeEffect with hand-written records, which reach channel
 * ranges and buses the product does not have. Instances come from the creation export or from the
 * callbacks stored in the effect descriptor, and are then initialised with a fake controller.
 * Lifetime is judged by the module's reference count while a HeldModule keeps the module loaded,
 * and threading by the event pump's count of missing window locks.
 */
#include "library/aax/ZAAXEntry.h"

#include "library/aax/ZAAXGUI.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/io/module/ZModule.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZAudioPlugin.h"
#include "product/ZProductDefinition.h"
#include "product/ZProductDocuments.h"
#include "product/CustomPlugin.h"
#include "product/testing/ZLifecycleRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Field = ZFakeAAXComponentDescriptor::Field;

// Reads one property from the map given with the process procedure. The checks are EXPECTs because
// gtest's ASSERT macros need a function returning void; without a map the result is -1, which then
// fails the caller's comparison as well.
int32_t Property(const ZFakeAAXComponentDescriptor& c, int32_t id) {
  int32_t value = -1;
  EXPECT_NE(c.processProperties, nullptr);
  if (c.processProperties) {
    EXPECT_TRUE(c.processProperties->GetProperty(id, &value)) << id;
  }
  return value;
}

// The configuration indexes of the components, from their native ids.
std::vector<int32_t> Indexes(const ZFakeAAXEffectDescriptor& d) {
  // DescribeComponent adds the row's index to the manufacturer id, so subtracting it gives the
  // index back: 0x5665448D - 0x56654469 = 0x24, row index 36.
  std::vector<int32_t> out;
  for (const auto* c : d.components)
    out.push_back(Property(*c, AAX_eProperty_PlugInID_Native) - int32_t(AAX_FourCC('V', 'e', 'D', 'i')));
  return out;
}

// Holds the product module for a test, so its reference count can be watched.
struct HeldModule {
  // The count must be read after this acquire. The extra reference also means that no release made
  // by the code under test is the last one, so the module pointer stays usable for the comparison.
  HeldModule() : module(ZModuleAcquire(ZString("Sorvelin"))) {}
  ~HeldModule() { ZModuleDecRef(module); }
  ZModule* module;
};

TEST(ZAAXEntry, DescribesTheProductToTheCollection) {
  ZFakeAAXCollection collection;
  ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
  EXPECT_EQ(collection.manufacturer, "VeltraneDigital");
  EXPECT_EQ(collection.packageNames, std::vector<std::string>{"Sorvelin"});
  EXPECT_EQ(collection.packageVersion, 0x00010300u);
  ASSERT_EQ(collection.effects.size(), 1u);
  EXPECT_EQ(collection.effects[0].first, "Sorvelin");
  const ZFakeAAXEffectDescriptor& effect = *collection.effects[0].second;
  EXPECT_EQ(effect.names, std::vector<std::string>{"Sorvelin"});
  EXPECT_NE(effect.procs.count(AAX_eProcPtrID_Create_EffectParameters), 0u);
  EXPECT_NE(effect.procs.count(AAX_eProcPtrID_Create_EffectGUI), 0u);

  // The product: one bus each way, 1 to 2 channels, MIDI input.
  ASSERT_EQ(effect.components.size(), 3u);
  // With a range of 1 to 2 channels FirstRow gives row 0, and the loop stops at row 3, whose 3
  // outputs exceed 2. That leaves 1 in 1 out, 1 in 2 out and 2 in 2 out, in table order.
  const struct {
    int32_t index;
    int32_t in, out;
  } rows[] = {{0, 0x00000001, 0x00000001}, {1, 0x00000001, 0x00010002}, {2, 0x00010002, 0x00010002}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ZFakeAAXComponentDescriptor& c = *effect.components[i];
    EXPECT_EQ(c.processProc, &ZAAXProcessCallback);
    EXPECT_EQ(Property(c, AAX_eProperty_ManufacturerID), int32_t(AAX_FourCC('V', 'e', 'D', 'i')));
    EXPECT_EQ(Property(c, AAX_eProperty_ProductID), int32_t(AAX_FourCC('S', 'o', 'r', 'v')));
    for (int32_t one : {60, 304, 308}) EXPECT_EQ(Property(c, one), 1) << one;
    EXPECT_EQ(Property(c, AAX_eProperty_InputStemFormat), rows[i].in);
    EXPECT_EQ(Property(c, AAX_eProperty_OutputStemFormat), rows[i].out);
    EXPECT_EQ(Property(c, AAX_eProperty_PlugInID_Native), 0x56654469 + rows[i].index);
    EXPECT_EQ(Property(c, AAX_eProperty_PlugInID_AudioSuite), 0x2B173C11 + rows[i].index);

    // Fields are looked up by the index the adapter gives them. Field 1, the side chain, needs a
    // second input bus and field 6 needs MIDI output, so neither may be declared for this product.
    for (AAX_CFieldIndex f : {0, 2, 3}) EXPECT_NE(c.FindField(f), nullptr) << f;
    EXPECT_EQ(c.FindField(1), nullptr);
    EXPECT_EQ(c.FindField(6), nullptr);
    ASSERT_NE(c.FindField(4), nullptr);
    EXPECT_EQ(c.FindField(4)->kind, Field::kDataInPort);
    EXPECT_EQ(c.FindField(4)->value, 4);
    ASSERT_NE(c.FindField(7), nullptr);
    EXPECT_EQ(c.FindField(7)->kind, Field::kPrivateData);
    // The private data block holds the adapter's address, so it has to be exactly one pointer
    // wide.
    EXPECT_EQ(c.FindField(7)->value, int32_t(sizeof(void*)));
    ASSERT_NE(c.FindField(5), nullptr);
    EXPECT_EQ(c.FindField(5)->kind, Field::kMIDINode);
    EXPECT_EQ(c.FindField(5)->value, AAX_eMIDINodeType_LocalInput);
    EXPECT_EQ(c.FindField(5)->name, "Sorvelin");
  }
}

// A failure counts differently at each level: without a collection or an effect descriptor the
// whole call fails, while a component descriptor that cannot be had only drops its own row.
TEST(ZAAXEntry, MissingDescriptorsAreReportedOrSkipped) {
  ZFakeAAXCollection collection;
  collection.failDescriptors = true;
  EXPECT_EQ(GetEffectDescriptions(&collection), AAX_ERROR_NULL_OBJECT);
  EXPECT_TRUE(collection.effects.empty());
  EXPECT_EQ(GetEffectDescriptions(nullptr), AAX_ERROR_NULL_OBJECT);

  ZFakeAAXEffectDescriptor effect;
  effect.failComponentDescriptors = true;
  // The range 1 to 2 tries three rows and each returns at once, yet the name stays because it is
  // added before the rows.
  ZAAXEntry::DescribeEffect(effect, ZAAXPluginInformation{1, 1, 1, 2, 1, 0});
  EXPECT_TRUE(effect.components.empty());
  EXPECT_EQ(effect.names.size(), 1u);
}

// The description reads a temporary plug-in: when none can be made (here a damaged
// product definition), the host hears of the failure and no effect is described.
TEST(ZAAXEntry, APluginThatCannotBeMadeFailsTheDescription) {
  // Only the first half of the definition's bytes is supplied, which is enough to make the
  // construction of the plug-in fail.
  const std::vector<uint8_t> bytes(ZProductDefinition::kData, ZProductDefinition::kData + ZProductDefinition::kSize / 2);
  ZProductDocuments::Replace replaced(ZProductDocuments::kDefinition, bytes.data(), int32_t(bytes.size()));
  ZReportRecorder reports;
  ZFakeAAXCollection collection;
  EXPECT_EQ(GetEffectDescriptions(&collection), AAX_ERROR_NULL_OBJECT);
  // The effect descriptor has already been taken by then, but AddEffect and AddPackageName come
  // after the information read and are never reached.
  EXPECT_TRUE(collection.effects.empty());
  EXPECT_TRUE(collection.packageNames.empty());
  ZAAXPluginInformation info;
  // A non-zero fill shows that the zeros below were written by the failing call and were not there
  // before.
  std::memset(&info, 0x55, sizeof(info));
  ZAAXDispatchGetPluginInformation(ZAAXEntry::kProductId, "", &info);
  EXPECT_EQ(info.maximumChannels, 0);
  EXPECT_EQ(info.outputBuses, 0);
  EXPECT_GE(reports.Count(), 1u);
}

// The minimum picks the first row and the maximum ends the walk. For 2 to 5 the walk starts at row
// 1 (index 1, mono in and stereo out) and stops before row 6, which has 6 outputs, giving 1, 2, 5,
// 9, 14. For 8 to 16 it takes row 8 (index 35), then the ambisonic rows because 16 is above 8. For
// 9 to 16 FirstRow returns kNormalRows, so no normal row is declared.
TEST(ZAAXEntry, ConfigurationsFollowTheChannelRange) {
  const struct {
    int32_t minimum, maximum;
    std::vector<int32_t> indexes;
  } cases[] = {
      {1, 2, {0, 1, 2}},
      {2, 2, {1, 2}},
      {1, 1, {0}},
      {3, 3, {5}},
      {2, 5, {1, 2, 5, 9, 14}},
      {4, 6, {9, 14, 20}},
      {1, 8, {0, 1, 2, 5, 9, 14, 20, 27, 35}},
      {8, 16, {35, 36, 37, 38}},
      {9, 16, {36, 37, 38}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
    ZFakeAAXEffectDescriptor effect;
    ZAAXEntry::DescribeEffect(effect, ZAAXPluginInformation{1, 1, c.minimum, c.maximum, 0, 0});
    std::vector<int32_t> found = Indexes(effect);
    // Native ids are VeDi + index: the ambisonic rows count on from 36.
    EXPECT_EQ(found, c.indexes);
  }
  // The minimum does not filter the ambisonic rows: a maximum above 8 declares all three, so the
  // 4-channel row appears here although the minimum is 9.
  ZFakeAAXEffectDescriptor ambisonic;
  ZAAXEntry::DescribeEffect(ambisonic, ZAAXPluginInformation{1, 1, 9, 16, 0, 0});
  ASSERT_EQ(ambisonic.components.size(), 3u);
  const int32_t stems[] = {0x000E0004, 0x00120009, 0x00130010};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Property(*ambisonic.components[i], AAX_eProperty_InputStemFormat), stems[i]);
    EXPECT_EQ(Property(*ambisonic.components[i], AAX_eProperty_OutputStemFormat), stems[i]);
  }
}

// Four channels give a different format with and without the ambisonic flag, so both inputs
// matter. In the expected values the low 16 bits repeat the channel count, as in 0x00130010 for 16
// channels. Counts outside the two switches, such as 9 plain, 2 ambisonic or 0, give
// AAX_eStemFormat_None.
TEST(ZAAXEntry, StemFormats) {
  const struct {
    int32_t channels;
    bool ambisonic;
    AAX_EStemFormat format;
  } cases[] = {{1, false, 0x00000001}, {2, false, 0x00010002}, {3, false, 0x00020003}, {4, false, 0x00040004},
               {5, false, 0x00050005}, {6, false, 0x00060006}, {7, false, 0x000B0007}, {8, false, 0x000C0008},
               {9, false, AAX_eStemFormat_None}, {4, true, 0x000E0004}, {9, true, 0x00120009},
               {16, true, 0x00130010}, {2, true, AAX_eStemFormat_None}, {0, false, AAX_eStemFormat_None}};
  for (const auto& c : cases)
    EXPECT_EQ(ZAAXEntry::StemFormat(c.channels, c.ambisonic), c.format) << c.channels << " " << c.ambisonic;
}

TEST(ZAAXEntry, BusesAndMIDIDecideTheFields) {
  ZFakeAAXEffectDescriptor effect;
  // Two input buses, three output buses, exactly 2 channels, no MIDI input but MIDI output. A
  // minimum of 2 starts at row 1, so the mono to stereo row counts too and two components result.
  ZAAXEntry::DescribeEffect(effect, ZAAXPluginInformation{2, 3, 2, 2, 0, 1});
  ASSERT_EQ(effect.components.size(), 2u);
  const ZFakeAAXComponentDescriptor& c = *effect.components[0];
  ASSERT_NE(c.FindField(1), nullptr);
  EXPECT_EQ(c.FindField(1)->kind, Field::kSideChainIn);
  EXPECT_EQ(c.FindField(2)->kind, Field::kAudioOut);
  // The first output bus is the main audio output field, so the auxiliary stems start at bus 2:
  // three buses give two stems, named by bus number.
  std::vector<std::string> aux;
  for (const Field& f : c.fields)
    if (f.kind == Field::kAuxOutputStem) {
      aux.push_back(f.name);
      EXPECT_EQ(f.value, AAX_eStemFormat_Stereo);
    }
  EXPECT_EQ(aux, (std::vector<std::string>{"Output 2", "Output 3"}));
  EXPECT_EQ(c.FindField(5), nullptr);
  ASSERT_NE(c.FindField(6), nullptr);
  EXPECT_EQ(c.FindField(6)->value, AAX_eMIDINodeType_LocalOutput);
  EXPECT_EQ(c.FindField(6)->name, "Sorvelin Out");
}

TEST(ZAAXEntry, PluginInformationLeavesNothingBehind) {
  HeldModule held;
  // The read takes a module reference of its own and must give it back after the temporary plug-in
  // is gone, so the count has to end where it starts.
  const int32_t references = held.module->GetReferenceCount();
  ZAAXPluginInformation info;
  std::memset(&info, 0xFF, sizeof(info));
  ZAAXDispatchGetPluginInformation("Sorvelin", "", &info);
  EXPECT_EQ(info.inputBuses, 1);
  EXPECT_EQ(info.outputBuses, 1);
  EXPECT_EQ(info.minimumChannels, 1);
  EXPECT_EQ(info.maximumChannels, 2);
  EXPECT_EQ(info.midiInput, 1);
  EXPECT_EQ(held.module->GetReferenceCount(), references);
  // A null record returns before any plug-in is made; the call only has to come back.
  ZAAXDispatchGetPluginInformation("Sorvelin", "", nullptr);
}

// The held module runs the process-wide message thread, whose rounds run deferred
// rebuilds: none may reach a plug-in the host's thread is still building or already
// taking down.
TEST(ZAAXEntryThreads, PluginInformationBesideTheMessageThread) {
  HeldModule held;
  // Each round builds and destroys a whole plug-in, giving the message thread ten chances to run
  // in between; the ASSERTs stop at the first bad read.
  for (int32_t i = 0; i < 10; ++i) {
    ZAAXPluginInformation info;
    std::memset(&info, 0xFF, sizeof(info));
    ZAAXDispatchGetPluginInformation("Sorvelin", "", &info);
    ASSERT_EQ(info.maximumChannels, 2) << i;
    ASSERT_EQ(info.midiInput, 1) << i;
  }
}

// The effect owns the plug-in, so `plugin` is only a borrowed pointer and must not be used after
// Destroy. The controller is passed to Initialize as a bare pointer and is therefore kept alive
// here.
struct Instance {
  AAX_CEffectParameters* effect = nullptr;
  CustomPlugin* plugin = nullptr;
  std::shared_ptr<ZFakeAAXController> controller;
};

// Made as the host makes one: the creation export, then initialised.
Instance Make() {
  // When the export returns null or another type, the instance comes back with a null plug-in and
  // no controller; callers have to allow for that.
  Instance made;
  made.effect = ZAAXDispatchCreateInstance("Sorvelin", "");
  auto* adapter = dynamic_cast<ZAudioPluginAAXAdapter*>(made.effect);
  if (!adapter) return made;
  made.plugin = dynamic_cast<CustomPlugin*>(adapter->GetAudioPlugin());
  made.controller = std::make_shared<ZFakeAAXController>();
  EXPECT_EQ(adapter->Initialize(made.controller.get()), AAX_SUCCESS);
  return made;
}

void Destroy(Instance& instance) {
  // The effect goes first, while the controller it was initialised with still exists.
  delete instance.effect;
  instance.controller.reset();
}

void ReadInformation() {
  ZAAXPluginInformation info;
  ZAAXDispatchGetPluginInformation("Sorvelin", "", &info);
  EXPECT_EQ(info.maximumChannels, 2);
  EXPECT_EQ(info.midiInput, 1);
}

// The plug-in's construction, preparation, teardown and destruction all run under the
// window lock, for an instance and for the information read alike, so no round of the
// message thread meets a plug-in half made or half gone.
TEST(ZAAXEntry, PluginsAreMadeAndDestroyedUnderTheWindowLock) {
  // Starts the count afresh, so that the zero expected below speaks for this one read and not for
  // earlier tests.
  ZGUIEventPump::ForgetMissingWindowLock();
  ReadInformation();
  EXPECT_EQ(ZGUIEventPump::MissingWindowLockCount(), 0) << ZGUIEventPump::LastMissingWindowLock();
  ZLifecycleRun::ExpectUnderTheWindowLock(Make, Destroy);
}

TEST(ZAAXEntryThreads, DeferredWorkBesideInstancesBeingMadeAttachedAndDestroyed) {
  ZReportRecorder quiet;  // the missing-resources reports
  ZLifecycleRun::ExpectBesideDeferredWork(Make, Destroy, ReadInformation);
}

// The module count is followed step by step: unchanged after the description, one more for the
// adapter, two more with the view, and back to the start once both are gone.
TEST(ZAAXEntry, CreationCallbacksMakeAdaptersAndViewsHoldingOneModuleReference) {
  HeldModule held;
  const int32_t references = held.module->GetReferenceCount();
  ZFakeAAXCollection collection;
  ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
  const ZFakeAAXEffectDescriptor& effect = *collection.effects[0].second;
  // The descriptor stores callbacks as a generic procedure type. They must be cast back to the
  // exact signature they were registered from, since calling through another type is undefined.
  auto createEffect = effect.Proc<AAX_CEffectParameters* (*)()>(AAX_eProcPtrID_Create_EffectParameters);
  auto createGUI = effect.Proc<AAX_CEffectGUI* (*)()>(AAX_eProcPtrID_Create_EffectGUI);
  ASSERT_NE(createEffect, nullptr);
  ASSERT_NE(createGUI, nullptr);

  std::unique_ptr<AAX_CEffectParameters> instance(createEffect());
  auto* adapter = dynamic_cast<ZAudioPluginAAXAdapter*>(instance.get());
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(held.module->GetReferenceCount(), references + 1);
  ZFakeAAXController controller;
  ASSERT_EQ(adapter->Initialize(&controller), AAX_SUCCESS);
  // The product's parameters, each under its index, and the bypass.
  const int32_t count = adapter->GetAudioPlugin()->GetHostParameterCount();
  int32_t published = 0;
  adapter->GetNumberOfParameters(&published);
  // The adapter publishes the bypass in addition to the plug-in's own parameters, hence the one
  // extra.
  EXPECT_EQ(published, count + 1);
  // The product publishes 43 of its 45 multiparameters (the two meters stay inside).
  EXPECT_EQ(count, 43);
  AAX_CString name;
  for (int32_t i = 0; i < count; ++i) {
    // A parameter's host id is its index written in decimal, so "0" names the first one.
    ASSERT_EQ(adapter->GetParameterName(std::to_string(i).c_str(), &name), AAX_SUCCESS);
    EXPECT_FALSE(name.StdString().empty()) << i;
  }
  ASSERT_EQ(adapter->GetParameterName("0", &name), AAX_SUCCESS);
  EXPECT_EQ(name.StdString(), "Dry (Global)");

  std::unique_ptr<AAX_CEffectGUI> gui(createGUI());
  ASSERT_NE(dynamic_cast<ZAAXGUI*>(gui.get()), nullptr);
  EXPECT_EQ(held.module->GetReferenceCount(), references + 2);
  EXPECT_EQ(gui->Initialize(instance.get()), AAX_SUCCESS);
  // The contents build the product's editor where its GUI can start (a display).
  AAX_Point size{0, 0};
  if (ZX11Display::IsAvailable()) {
    ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_GT(size.horz, 0.0f);
    EXPECT_GT(size.vert, 0.0f);
  } else {
    EXPECT_EQ(gui->GetViewSize(&size), AAX_ERROR_NULL_OBJECT);
  }
  // The view goes before the adapter because its destructor still calls the adapter to clear the
  // link and to reach the plug-in.
  gui.reset();
  instance.reset();
  EXPECT_EQ(held.module->GetReferenceCount(), references);
}

} // namespace
