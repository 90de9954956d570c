/*
 * Runs the effect-parameters base, the packet dispatcher and the GUI base against fake host
 * objects. TestEffect supplies a small parameter set and records what reaches its setter, while
 * the fake controller records requests and packets, so the tests can check both ends of a change.
 * Where a test needs set values to be stored, it points the controller's echoTo at the effect
 * before making changes. The last test checks the fake host itself, by writing a description
 * through the interfaces and reading back its records.
 */
#include "library/platform/aax/AAX_CEffectParameters.h"

#include "library/platform/aax/AAX_CEffectGUI.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A bypass and three float parameters, the bypass carried to context field 4.
class TestEffect : public AAX_CEffectParameters {
public:
  AAX_Result EffectInit() override {
    ++inits;
    ParameterManager().AddParameter(new AAX_CParameter<bool>("MasterBypassID", AAX_CString("Master Bypass"), false,
                                                             AAX_CLinearTaperDelegate(),
                                                             AAX_CBinaryDisplayDelegate("bypass", "on"), true));
    for (const char* id : {"0", "1", "2"})
      ParameterManager().AddParameter(new AAX_CParameter<float>(id, AAX_CString("Delay Time Left"), 0.25f,
                                                                AAX_CLinearTaperDelegate(),
                                                                AAX_CNumberDisplayDelegate(3), true));
    // Has to follow AddParameter, since RegisterPacket refuses an identifier the manager does not
    // know.
    PacketDispatcher().RegisterPacket("MasterBypassID", 4);
    return AAX_SUCCESS;
  }
  // Records the call before forwarding it, so applied also lists calls that the base then refuses.
  AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override {
    applied.emplace_back(id, value);
    return AAX_CEffectParameters::SetParameterNormalizedValue(id, value);
  }
  int inits = 0;
  std::vector<std::pair<std::string, double>> applied;
};

// Owns the bytes behind an AAX_SPlugInChunk. The pointer is worked out from the vector on each
// call, so a copied Chunk points at its own bytes. The 8 spare bytes leave room for a test to
// claim more data than was saved.
struct Chunk {
  explicit Chunk(uint32_t dataSize) : bytes(kAAXChunkHeaderSize + dataSize + 8, 0) {}
  AAX_SPlugInChunk* get() { return reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()); }
  std::vector<unsigned char> bytes;
};

// Follows the host's order: ask for the size, provide a record that large, then have it filled.
Chunk Save(TestEffect& effect) {
  uint32_t size = 0;
  EXPECT_EQ(effect.GetChunkSize(kAAXParameterChunkID, &size), AAX_SUCCESS);
  Chunk chunk(size);
  EXPECT_EQ(effect.GetChunk(kAAXParameterChunkID, chunk.get()), AAX_SUCCESS);
  EXPECT_EQ(chunk.get()->fSize, int32_t(size));
  return chunk;
}

TEST(AAXEffectParameters, InitializeAttachesTheHostThenRunsEffectInit) {
  TestEffect effect;
  // A null controller is refused before EffectInit, so the count of inits stays 0.
  EXPECT_EQ(effect.Initialize(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect.inits, 0);
  ZFakeAAXController host;
  ASSERT_EQ(effect.Initialize(&host), AAX_SUCCESS);
  EXPECT_EQ(effect.inits, 1);
  EXPECT_EQ(effect.Controller(), &host);
  EXPECT_EQ(effect.Transport(), &host.transport);
  int32_t count = 0;
  effect.GetNumberOfParameters(&count);
  // The bypass and the three float parameters.
  EXPECT_EQ(count, 4);
  float rate = 0;
  effect.Controller()->GetSampleRate(&rate);
  EXPECT_EQ(rate, 48000.f);
  effect.Uninitialize();
  effect.GetNumberOfParameters(&count);
  EXPECT_EQ(count, 0);
}

TEST(AAXEffectParameters, ParameterCallsByIdentifier) {
  TestEffect effect;
  ZFakeAAXController host;
  // Lets the fake host answer this effect's requests; without an answer the set values further
  // down would not be stored.
  host.echoTo = &effect;
  effect.Initialize(&host);
  AAX_CString text;
  EXPECT_EQ(effect.GetParameterName("1", &text), AAX_SUCCESS);
  EXPECT_STREQ(text.Get(), "Delay Time Left");
  EXPECT_EQ(effect.GetParameterNameOfLength("1", &text, 5), AAX_SUCCESS);
  EXPECT_STREQ(text.Get(), "Delay");
  // With room for 4 characters, 0.125 comes out as "0.12".
  EXPECT_EQ(effect.GetParameterStringFromValue("1", 0.125, &text, 4), AAX_SUCCESS);
  EXPECT_STREQ(text.Get(), "0.12");
  double value = -1;
  EXPECT_EQ(effect.GetParameterDefaultNormalizedValue("2", &value), AAX_SUCCESS);
  EXPECT_EQ(value, 0.25);
  int32_t steps = 0;
  effect.GetParameterNumberOfSteps("MasterBypassID", &steps);
  // A bool parameter has two steps, off and on.
  EXPECT_EQ(steps, 2);

  // A plug-in-side change reaches the host, whose answer stores it.
  EXPECT_EQ(effect.SetParameterNormalizedValue("0", 0.75), AAX_SUCCESS);
  EXPECT_EQ(host.requests.back().id, "0");
  effect.GetParameterNormalizedValue("0", &value);
  EXPECT_EQ(value, 0.75);
  EXPECT_EQ(effect.SetParameterNormalizedRelative("0", 0.5), AAX_SUCCESS);
  effect.GetParameterNormalizedValue("0", &value);
  // 0.75 plus 0.5 would be 1.25; the relative setter stops at 1.0.
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(effect.TouchParameter("0"), AAX_SUCCESS);
  EXPECT_EQ(host.requests.back().kind, ZFakeAAXController::Request::kTouch);

  // The initialiser makes the calls, one for each kind of bad identifier: unknown, null and empty.
  // The out-pointers are valid here, so the identifier alone causes the error.
  struct Bad {
    AAX_Result result;
  } bad[] = {{effect.GetParameterName("9", &text)},
             {effect.GetParameterNormalizedValue(nullptr, &value)},
             {effect.SetParameterNormalizedValue("9", 0.5)},
             {effect.UpdateParameterNormalizedValue("x", 0.5, 0)},
             {effect.ReleaseParameter("")}};
  for (const Bad& b : bad) EXPECT_EQ(b.result, AAX_ERROR_INVALID_PARAMETER_ID);
  // The reverse case: the identifier is known and the out-pointer is null.
  EXPECT_EQ(effect.GetParameterName("0", nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(AAXEffectParameters, BypassReachesItsPortWhenChanged) {
  TestEffect effect;
  ZFakeAAXController host;
  host.echoTo = &effect;
  effect.Initialize(&host);
  effect.GenerateCoefficients(); // registration posts the first value
  ASSERT_EQ(host.packets.size(), 1u);
  EXPECT_EQ(host.packets[0].field, 4);
  // A bool travels as an int32, so the default of off is four zero bytes.
  EXPECT_EQ(host.packets[0].bytes, std::vector<unsigned char>({0, 0, 0, 0}));
  effect.GenerateCoefficients();
  EXPECT_EQ(host.packets.size(), 1u); // unchanged: nothing
  // Plays the host's part directly: the update stores the value and marks the packet, and the next
  // GenerateCoefficients posts it.
  effect.UpdateParameterNormalizedValue("MasterBypassID", 1.0, 0);
  effect.GenerateCoefficients();
  ASSERT_EQ(host.packets.size(), 2u);
  int32_t posted = 0;
  std::memcpy(&posted, host.packets[1].bytes.data(), 4);
  EXPECT_EQ(posted, 1);
}

TEST(AAXEffectParameters, ParameterChunkRoundTripsTheValues) {
  ZFakeAAXController hostA, hostB;
  TestEffect a, b;
  // Each effect has its own host, so the answers to one cannot change the other.
  hostA.echoTo = &a;
  hostB.echoTo = &b;
  a.Initialize(&hostA);
  b.Initialize(&hostB);
  a.SetParameterNormalizedValue("0", 0.125);
  a.SetParameterNormalizedValue("2", 1.0);
  a.SetParameterNormalizedValue("MasterBypassID", 1.0);
  Chunk chunk = Save(a);
  EXPECT_EQ(chunk.get()->fChunkID, kAAXParameterChunkID);
  ASSERT_EQ(b.SetChunk(kAAXParameterChunkID, chunk.get()), AAX_SUCCESS);
  for (const char* id : {"MasterBypassID", "0", "1", "2"}) {
    // The starting values differ, so two calls that wrote nothing could not pass as equal.
    double va = -1, vb = -2;
    a.GetParameterNormalizedValue(id, &va);
    b.GetParameterNormalizedValue(id, &vb);
    EXPECT_EQ(va, vb) << id;
  }
  // Every value went through the (overridable) plug-in-side setter.
  EXPECT_EQ(b.applied.size(), 4u);

  int32_t chunks = 0;
  AAX_CTypeID id = 1;
  a.GetNumberOfChunks(&chunks);
  EXPECT_EQ(chunks, 1);
  EXPECT_EQ(a.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, AAX_FourCC('e', 'l', 'c', 'k'));
  // One past the only chunk, and a negative index.
  for (int32_t index : {1, -1}) {
    EXPECT_EQ(a.GetChunkIDFromIndex(index, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    // The identifier is cleared on failure too, so the value from the successful call above does
    // not linger.
    EXPECT_EQ(id, 0u);
  }
  uint32_t size = 0;
  EXPECT_EQ(a.GetChunkSize(AAX_FourCC('O', 's', 't', 'r'), &size), AAX_ERROR_INVALID_CHUNK_ID);
}

TEST(AAXEffectParameters, DamagedParameterChunkChangesNothing) {
  ZFakeAAXController host;
  TestEffect source, target;
  source.Initialize(&host);
  Chunk good = Save(source);
  const int32_t size = good.get()->fSize;
  target.Initialize(&host);
  // Works on a copy of the good chunk, so each case has exactly one fault and the cases do not
  // affect each other.
  auto damaged = [&](auto change) {
    Chunk c = good;
    change(c);
    return c;
  };
  // In the data the version starts at offset 0, the count at 4 and the first identifier's length
  // at 8. The good chunk has 61 bytes: 8 for version and count, 23 for MasterBypassID (1 + 14 + 8)
  // and 10 for each of the other three. Cut to 60, the last value is one byte short; a count of
  // 100 runs out of data at the fifth parameter. The length of 32 would still fit in the data, so
  // it is the identifier limit that refuses it.
  struct Case {
    const char* what;
    Chunk chunk;
  } cases[] = {
      {"cut short", damaged([&](Chunk& c) { c.get()->fSize = size - 1; })},
      {"empty", damaged([&](Chunk& c) { c.get()->fSize = 0; })},
      {"negative size", damaged([&](Chunk& c) { c.get()->fSize = -5; })},
      {"trailing bytes", damaged([&](Chunk& c) { c.get()->fSize = size + 4; })},
      {"version", damaged([&](Chunk& c) { c.get()->fData[0] = 2; })},
      {"count beyond the data", damaged([&](Chunk& c) { c.get()->fData[4] = 100; })},
      {"identifier of 0 characters", damaged([&](Chunk& c) { c.get()->fData[8] = 0; })},
      {"identifier over 31 characters", damaged([&](Chunk& c) { c.get()->fData[8] = 32; })},
  };
  for (const Case& c : cases) {
    // The cast is needed because get() is not const; SetChunk itself takes a const chunk.
    EXPECT_EQ(target.SetChunk(kAAXParameterChunkID, const_cast<Chunk&>(c.chunk).get()), AAX_ERROR_INCORRECT_CHUNK_SIZE)
        << c.what;
  }
  // Several cases fail only after some parameters have been read, so an empty list shows that
  // nothing is applied until the whole chunk has parsed.
  EXPECT_TRUE(target.applied.empty());
  EXPECT_EQ(target.SetChunk(kAAXParameterChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(AAXEffectParameters, ResetFieldDataZeroesTheField) {
  TestEffect effect;
  unsigned char field[16];
  std::memset(field, 0xAB, sizeof(field));
  EXPECT_EQ(effect.ResetFieldData(7, field, 8), AAX_SUCCESS);
  // Bytes 7 and 8 lie on either side of the requested size: the last one cleared and the first one
  // left alone.
  EXPECT_EQ(field[7], 0);
  EXPECT_EQ(field[8], 0xAB);
}

struct RecordingGUI : AAX_CEffectGUI {
  void CreateViewContents() override { log += "contents;"; }
  // Logs the type from inside the hook, which shows that the new container is already set when the
  // hook runs.
  void CreateViewContainer() override { log += "container " + std::to_string(GetViewContainerType()) + ";"; }
  void DeleteViewContainer() override { log += "delete;"; }
  std::string log;
};

TEST(AAXEffectGUI, HooksFollowTheHostsCalls) {
  TestEffect effect;
  RecordingGUI gui;
  EXPECT_EQ(gui.GetViewContainerType(), AAX_eViewContainer_Type_NULL);
  EXPECT_EQ(gui.GetViewContainerPtr(), nullptr);
  EXPECT_EQ(gui.Initialize(nullptr), AAX_ERROR_NULL_OBJECT);
  gui.Initialize(&effect);
  EXPECT_EQ(gui.GetEffectParameters(), &effect);
  ZFakeAAXViewContainer first, second;
  int window = 0;
  first.ptr = &window;
  gui.SetViewContainer(&first);
  EXPECT_EQ(gui.GetViewContainerPtr(), &window);
  gui.SetViewContainer(&first); // the same again: nothing
  gui.SetViewContainer(&second);
  gui.Uninitialize();
  // The first container gives "container 3", repeating it adds nothing, the second gives "delete"
  // and "container 3", and Uninitialize gives the final "delete". The refused null Initialize
  // leaves no "contents" entry.
  EXPECT_EQ(gui.log, "contents;container 3;delete;container 3;delete;");
  AAX_Point size{};
  EXPECT_EQ(gui.GetViewSize(&size), AAX_ERROR_UNIMPLEMENTED);
}

} // namespace

namespace {

void ProcessNothing(void* const[], const void*) {}
AAX_CEffectParameters* CreateNothing() { return nullptr; }

// A description written through the interfaces lands in the fake host's records.
TEST(AAXFakeHost, CollectionRecordsADescription) {
  ZFakeAAXCollection collection;
  // The description is written through the interface, as a plug-in would do it, and read back
  // through the fake's own members.
  AAX_ICollection& host = collection;
  AAX_IEffectDescriptor* effect = host.NewDescriptor();
  ASSERT_NE(effect, nullptr);
  effect->AddName("Sorvelin");
  effect->AddProcPtr(reinterpret_cast<AAX_CProcPtr>(&CreateNothing), AAX_eProcPtrID_Create_EffectParameters);
  AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
  component->AddAudioIn(0);
  component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, "Output 2");
  component->AddPrivateData(7, kAAXPointerFieldSize, 0);
  AAX_IPropertyMap* properties = component->NewPropertyMap();
  properties->AddProperty(AAX_eProperty_ManufacturerID, int32_t(AAX_FourCC('V', 'e', 'D', 'i')));
  component->AddProcessProc_Native(&ProcessNothing, properties, nullptr, nullptr, nullptr);
  effect->AddComponent(component);
  host.AddEffect("Sorvelin", effect);
  host.SetPackageVersion(0x00010300);

  ASSERT_EQ(collection.effects.size(), 1u);
  ZFakeAAXEffectDescriptor* recorded = collection.effects[0].second;
  EXPECT_EQ(recorded->names, std::vector<std::string>{"Sorvelin"});
  EXPECT_EQ(recorded->Proc<AAX_CEffectParameters* (*)()>(AAX_eProcPtrID_Create_EffectParameters), &CreateNothing);
  // No GUI callback was added, so the lookup gives null.
  EXPECT_EQ(recorded->Proc<AAX_CEffectParameters* (*)()>(AAX_eProcPtrID_Create_EffectGUI), nullptr);
  ASSERT_EQ(recorded->components.size(), 1u);
  const ZFakeAAXComponentDescriptor& c = *recorded->components[0];
  // For private data the recorded value is the field's size, here that of a pointer field.
  EXPECT_EQ(c.FindField(7)->value, 8);
  EXPECT_EQ(c.FindField(1), nullptr);
  // Fields are kept in the order they were added: the audio input is at 0 and the auxiliary output
  // at 1.
  EXPECT_EQ(c.fields[1].name, "Output 2");
  ASSERT_NE(c.processProperties, nullptr);
  int32_t manufacturer = 0;
  EXPECT_TRUE(c.processProperties->GetProperty(AAX_eProperty_ManufacturerID, &manufacturer));
  EXPECT_EQ(uint32_t(manufacturer), AAX_FourCC('V', 'e', 'D', 'i'));
  EXPECT_EQ(collection.packageVersion, 0x00010300u);

  // The two flags make the fake refuse new descriptors, so code that describes an effect can be
  // tested against a null answer.
  collection.failDescriptors = true;
  EXPECT_EQ(host.NewDescriptor(), nullptr);
  recorded->failComponentDescriptors = true;
  EXPECT_EQ(recorded->NewComponentDescriptor(), nullptr);

  void* fields[8] = {};
  int marker = 0;
  fields[3] = &marker;
  EXPECT_EQ(AAX_ContextField(fields, 3), &marker);
}

} // namespace
