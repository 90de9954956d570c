#include "library/platform/vst3/FObject.h"

#include "library/platform/vst3/EditControllerEx1.h"

#include <gtest/gtest.h>

namespace {

using namespace vst3;

// Counts destructions so a test sees the object go at the right release.
struct Probe : FObject {
  explicit Probe(int* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }
  VST3_OBJECT_METHODS(Probe, FObject)
  int* destroyed_;
};

TEST(VST3FObject, StartsAtOneAndIsDestroyedAtZero) {
  int destroyed = 0;
  Probe* p = new Probe(&destroyed);
  EXPECT_EQ(p->getRefCount(), 1);
  EXPECT_EQ(p->addRef(), 2u);
  EXPECT_EQ(p->release(), 1u);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(p->release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

TEST(VST3FObject, AnswersUnknownAndDependentOnly) {
  int destroyed = 0;
  IPtr<Probe> p(new Probe(&destroyed), false);
  void* obj = nullptr;
  EXPECT_EQ(p->queryInterface(FUnknown::iid.Data(), &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<void*>(p->unknownCast()));
  static_cast<FUnknown*>(obj)->release();
  EXPECT_EQ(p->queryInterface(IDependent::iid.Data(), &obj), kResultOk);
  static_cast<FUnknown*>(obj)->release();
  obj = &destroyed;
  EXPECT_EQ(p->queryInterface(IPluginBase::iid.Data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(p->queryInterface(FUnknown::iid.Data(), nullptr), kInvalidArgument);
  EXPECT_EQ(p->getRefCount(), 1);
}

TEST(VST3FObject, IsTypeOfFollowsTheClassNameChain) {
  IPtr<EditControllerEx1> c(new EditControllerEx1, false);
  EXPECT_STREQ(c->isA(), "EditControllerEx1");
  struct Case {
    const char* name;
    bool withBase, alone;
  } cases[] = {
      {"EditControllerEx1", true, true}, {"EditController", true, false}, {"ComponentBase", true, false},
      {"FObject", true, false},          {"CPluginView", false, false},   {"editcontrollerex1", false, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c->isTypeOf(k.name, true), k.withBase) << k.name;
    EXPECT_EQ(c->isTypeOf(k.name, false), k.alone) << k.name;
    EXPECT_EQ(c->isA(k.name), k.alone) << k.name;
  }
  EXPECT_EQ(FCast<EditController>(c.get()), c.get());
  EXPECT_FALSE(c->isTypeOf(nullptr));
}

TEST(VST3FObject, DependentsHearChangesUntilRemoved) {
  struct Listener : FObject {
    void update(FUnknown* changed, int32 message) override {
      last = changed;
      lastMessage = message;
      ++count;
    }
    FUnknown* last = nullptr;
    int32 lastMessage = -1;
    int count = 0;
  };
  int destroyed = 0;
  IPtr<Probe> p(new Probe(&destroyed), false);
  IPtr<Listener> l(new Listener, false);
  p->addDependent(l.get());
  p->changed(IDependent::kWillDestroy);
  EXPECT_EQ(l->count, 1);
  EXPECT_EQ(l->last, p->unknownCast());
  EXPECT_EQ(l->lastMessage, IDependent::kWillDestroy);
  p->removeDependent(l.get());
  p->deferUpdate();
  EXPECT_EQ(l->count, 1);
}

} // namespace
