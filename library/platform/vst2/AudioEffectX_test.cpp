/*
 * Exercises the effect base through its AEffect record, the way a host does, with a fake host
 * callback on the other side. Recorder logs or answers the operations the dispatcher reaches, and
 * KeyEditor does the same for the editor opcodes. Calls going out to the host land in hostCalls,
 * and hostAnswer sets what they get back. Both are globals that outlive a test, so a test that
 * counts calls clears the list first, and one that changes the answer puts 0 back.
 */
#include "library/platform/vst2/AudioEffectX.h"

#include "library/platform/vst2/AEffEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vst2;

// What the host callback heard, in order.
struct HostCall {
  int32 opcode, index;
  VstIntPtr value;
  float opt;
};
std::vector<HostCall> hostCalls;
// Given for every opcode alike, so a test sets it just before the call whose answer matters.
VstIntPtr hostAnswer = 0;

VstIntPtr Host(AEffect*, int32 opcode, int32 index, VstIntPtr value, void*, float opt) {
  hostCalls.push_back({opcode, index, value, opt});
  return hostAnswer;
}

// Records the calls the dispatcher makes.
struct Recorder : AudioEffectX {
  // The counter lives outside the object because the test reads it after the effect is gone.
  explicit Recorder(int* destroyed = nullptr) : AudioEffectX(&Host, 1, 3), destroyed_(destroyed) {}
  ~Recorder() override {
    if (destroyed_) ++*destroyed_;
  }
  void processReplacing(float**, float**, int32 frames) override { log += "process " + std::to_string(frames) + ";"; }
  void setParameter(int32 index, float value) override {
    log += "set " + std::to_string(index) + " " + std::to_string(value) + ";";
    // The host hears of an automated value only after the effect took it.
    EXPECT_EQ(hostCalls.size(), hostCallsAtSet);
  }
  void open() override { log += "open;"; }
  void close() override { log += "close;"; }
  void resume() override { log += "resume;"; }
  void suspend() override { log += "suspend;"; }
  // The bound of 8 includes the terminator; index 2 gives "P2".
  void getParameterName(int32 index, char* text) override { std::snprintf(text, 8, "P%d", index); }
  int32 getChunk(void** data, bool isPreset) override {
    // Static, since the caller reads through the returned pointer after this function has ended.
    static char bytes[3] = {1, 2, 3};
    *data = bytes;
    // The two sizes differ so that a test can tell whether the preset flag came through.
    return isPreset ? 2 : 3;
  }
  int32 setChunk(void*, int32 size, bool) override { return size == 3 ? 1 : 0; }
  int32 canDo(char* text) override { return std::strcmp(text, "bypass") == 0 ? -1 : 0; }
  int32 processEvents(VstEvents* events) override { return events->numEvents; }
  bool setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) override {
    return in && out && in->numChannels == 2 && out->numChannels == 2;
  }

  // Goes through the function pointer in the record, not straight to the virtual method, so the
  // static forwarder and its lookup of the effect are tested as well.
  VstIntPtr Dispatch(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    return cEffect.dispatcher(&cEffect, opcode, index, value, ptr, opt);
  }

  int* destroyed_;
  std::string log;
  // How many host calls must already be logged when setParameter runs. The test sets it before
  // each change.
  size_t hostCallsAtSet = 0;
};

// Overrides just the rectangle and key-down; open, close and key-up stay with the base, and the
// editor test relies on their default answers.
struct KeyEditor : AEffEditor {
  explicit KeyEditor(AudioEffect* e) : AEffEditor(e) {}
  bool getRect(ERect** rect) override {
    // Static because the caller keeps the address. The fourth value, 400, is the right edge the
    // test looks for.
    static ERect r{0, 0, 300, 400};
    *rect = &r;
    return true;
  }
  bool onKeyDown(VstKeyCode& key) override {
    last = key;
    return true;
  }
  VstKeyCode last{};
};

TEST(VST2AudioEffect, RecordStartsWithTheDefaults) {
  Recorder effect;
  AEffect* e = effect.getAeffect();
  // Written as a literal, because comparing with the constant the constructor uses would not
  // notice a wrong constant.
  EXPECT_EQ(e->magic, 0x56737450);
  EXPECT_EQ(e->object, &effect);
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 3);
  EXPECT_EQ(e->numInputs, 1);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->flags, effFlagsCanReplacing);
  EXPECT_EQ(e->uniqueID, FourCC('N', 'o', 'E', 'f'));
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->ioRatio, 1.f);
  EXPECT_EQ(effect.getSampleRate(), 44100.f);
  EXPECT_EQ(effect.getBlockSize(), 1024);
  effect.programsAreChunks();
  effect.isSynth();
  // The effect takes ownership and deletes the editor when it leaves scope, so the test must not.
  effect.setEditor(new KeyEditor(&effect));
  // Compares the whole flag word, so a stray extra flag fails the test as much as a missing one.
  EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth | effFlagsHasEditor);
  EXPECT_EQ(effect.Dispatch(effGetPlugCategory), kPlugCategSynth);
}

TEST(VST2AudioEffect, DispatcherReachesTheOperations) {
  Recorder effect;
  effect.Dispatch(effOpen);
  // Nonzero resumes and zero suspends, which gives the order checked in the log below.
  effect.Dispatch(effMainsChanged, 0, 1);
  effect.Dispatch(effMainsChanged, 0, 0);
  effect.Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.f);
  effect.Dispatch(effSetBlockSize, 0, 64);
  EXPECT_EQ(effect.log, "open;resume;suspend;");
  EXPECT_EQ(effect.getSampleRate(), 96000.f);
  EXPECT_EQ(effect.getBlockSize(), 64);

  char name[64] = "x";
  // The answer is 0 even on success; the result is the text in the buffer.
  EXPECT_EQ(effect.Dispatch(effGetParamName, 2, 0, name), 0);
  EXPECT_STREQ(name, "P2");
  void* data = nullptr;
  EXPECT_EQ(effect.Dispatch(effGetChunk, 0, 0, &data), 3);
  // Index 1 asks for the preset, so Recorder answers 2 instead of 3.
  EXPECT_EQ(effect.Dispatch(effGetChunk, 1, 0, &data), 2);
  EXPECT_EQ(effect.Dispatch(effSetChunk, 0, 3, data), 1);
  // A negative size is stopped by the dispatcher's range check and does not reach setChunk.
  EXPECT_EQ(effect.Dispatch(effSetChunk, 0, -1, data), 0);
  char bypass[] = "bypass";
  EXPECT_EQ(effect.Dispatch(effCanDo, 0, 0, bypass), -1);
  EXPECT_EQ(effect.Dispatch(effCanBeAutomated, 1), 1);
  EXPECT_EQ(effect.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(effect.Dispatch(effGetProgram), 0);
  VstEvents events{};
  events.numEvents = 2;
  // The base answers 0, so getting 2 back shows that the override received this very event list.
  EXPECT_EQ(effect.Dispatch(effProcessEvents, 0, 0, &events), 2);
  VstSpeakerArrangement in{}, out{};
  in.numChannels = out.numChannels = 2;
  EXPECT_EQ(effect.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);

  float l[4] = {}, *io[1] = {l};
  // One channel pointer is enough, though the record declares two outputs, because Recorder
  // ignores the buffers and logs just the frame count.
  effect.getAeffect()->processReplacing(effect.getAeffect(), io, io, 4);
  EXPECT_NE(effect.log.find("process 4;"), std::string::npos);
}

TEST(VST2AudioEffect, UnknownOpcodesAnswerZero) {
  Recorder effect;
  char buffer[256] = {};
  // Index, value and buffer are all nonzero, so a zero answer cannot be put down to a missing
  // argument. An opcode without a case in either switch ends in the base default.
  for (int32 opcode : {4, 9, 16, 22, 44, 50, 53, 69, 77, 1000, -1})
    EXPECT_EQ(effect.Dispatch(opcode, 1, 1, buffer, 1.f), 0) << opcode;
  // Without an editor the editor opcodes do nothing.
  ERect* rect = nullptr;
  EXPECT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), 0);
  EXPECT_EQ(effect.Dispatch(effEditOpen, 0, 0, buffer), 0);
  EXPECT_EQ(effect.Dispatch(effEditKeyDown, 'a', 0, nullptr, 0), 0);
  EXPECT_EQ(effect.log, "");
}

TEST(VST2AudioEffect, EditorOpcodesReachTheEditor) {
  Recorder effect;
  auto* editor = new KeyEditor(&effect);
  effect.setEditor(editor);
  ERect* rect = nullptr;
  EXPECT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 400);
  // Serves merely as a distinct non-null address for the parent window; nothing reads or writes
  // through it.
  int window = 0;
  EXPECT_EQ(effect.Dispatch(effEditOpen, 0, 0, &window), 0); // the base open answers false
  EXPECT_TRUE(editor->isOpen());
  effect.Dispatch(effEditClose);
  EXPECT_FALSE(editor->isOpen());
  // The three key parts use three different argument slots, and the checks below confirm that none
  // were swapped.
  EXPECT_EQ(effect.Dispatch(effEditKeyDown, 'q', VKEY_RETURN, nullptr, 4.f), 1);
  EXPECT_EQ(editor->last.character, 'q');
  EXPECT_EQ(editor->last.virt, VKEY_RETURN);
  EXPECT_EQ(editor->last.modifier, 4);
  // Key-up falls to the base, which declines. The 0 after the 1 for key-down shows that the two
  // opcodes sharing a case still reach different methods.
  EXPECT_EQ(effect.Dispatch(effEditKeyUp, 'q', 0), 0);
}

TEST(VST2AudioEffect, CloseDeletesTheEffect) {
  int destroyed = 0;
  // On the heap because effClose deletes it; an effect on the stack would be destroyed twice.
  auto* effect = new Recorder(&destroyed);
  effect->setEditor(new KeyEditor(effect)); // deleted with it (ASan sees a leak otherwise)
  AEffect* e = effect->getAeffect();
  EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0), 1);
  // Both `effect` and `e` dangle by now, so the outside counter is all that may still be read.
  EXPECT_EQ(destroyed, 1);
}

TEST(VST2AudioEffect, SetParameterAutomatedTellsTheHostAfterTheEffect) {
  Recorder effect;
  hostCalls.clear();
  // Zero calls expected at the moment of setting: were the host told first, the check inside
  // setParameter would find one and fail.
  effect.hostCallsAtSet = 0;
  effect.setParameterAutomated(2, 0.25f);
  EXPECT_EQ(effect.log, "set 2 0.250000;");
  ASSERT_EQ(hostCalls.size(), 1u);
  EXPECT_EQ(hostCalls[0].opcode, audioMasterAutomate);
  EXPECT_EQ(hostCalls[0].index, 2);
  EXPECT_EQ(hostCalls[0].opt, 0.25f);
  // Through the record the host calls, setParameter lands in the effect without a host call.
  effect.hostCallsAtSet = 1;
  // The automated change above is still in the list, hence the expected count of 1 during this
  // call and the unchanged count after it.
  effect.getAeffect()->setParameter(effect.getAeffect(), 1, 0.5f);
  EXPECT_EQ(hostCalls.size(), 1u);
}

TEST(VST2AudioEffect, HostCallsUseThePublishedOpcodes) {
  Recorder effect;
  struct Case {
    // Wraps methods of different return types in one signature, with the results converted to
    // VstIntPtr, so a single loop can run them all.
    std::function<VstIntPtr()> call;
    int32 opcode, index;
    VstIntPtr value;
  } cases[] = {
      {[&] { return VstIntPtr(effect.getMasterVersion()); }, audioMasterVersion, 0, 0},
      {[&] { return VstIntPtr(effect.beginEdit(3)); }, audioMasterBeginEdit, 3, 0},
      {[&] { return VstIntPtr(effect.endEdit(3)); }, audioMasterEndEdit, 3, 0},
      {[&] { return VstIntPtr(effect.wantEvents()); }, audioMasterWantMidi, 0, 1},
      {[&] { return VstIntPtr(effect.ioChanged()); }, audioMasterIOChanged, 0, 0},
      {[&] { return VstIntPtr(effect.updateDisplay()); }, audioMasterUpdateDisplay, 0, 0},
      {[&] { return VstIntPtr(effect.sizeWindow(640, 480)); }, audioMasterSizeWindow, 640, 480},
      {[&] { return VstIntPtr(effect.getCurrentProcessLevel()); }, audioMasterGetCurrentProcessLevel, 0, 0},
      {[&] { return reinterpret_cast<VstIntPtr>(effect.getTimeInfo(0x3ec7)); }, audioMasterGetTime, 0, 0x3ec7},
  };
  for (const Case& c : cases) {
    hostCalls.clear();
    c.call();
    // Stops the test unless exactly one call was made, which also keeps the reads of element 0
    // below in range.
    ASSERT_EQ(hostCalls.size(), 1u);
    EXPECT_EQ(hostCalls[0].opcode, c.opcode);
    EXPECT_EQ(hostCalls[0].index, c.index);
    EXPECT_EQ(hostCalls[0].value, c.value);
  }
  hostAnswer = 0;
  EXPECT_EQ(effect.getMasterVersion(), 1); // a host answering 0 counts as version 1
  hostAnswer = 2400;
  EXPECT_EQ(effect.getMasterVersion(), 2400);
  // Restored because the global outlives this test and later ones would otherwise get 2400 from
  // the host.
  hostAnswer = 0;
}

} // namespace
