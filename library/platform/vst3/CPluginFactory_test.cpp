#include "library/platform/vst3/CPluginFactory.h"

#include "library/platform/vst3/EditController.h"

#include <gtest/gtest.h>

namespace {

using namespace vst3;

constexpr FUID kCid = FUID::FromWords(0x56654469, 0x6170726F, 0x536F7276, 0x536F7276);

struct Created {
  int calls = 0;
  FUnknown* last = nullptr;
};

FUnknown* Create(void* context) {
  auto* created = static_cast<Created*>(context);
  ++created->calls;
  created->last = (new EditController)->unknownCast();
  return created->last;
}

FUnknown* CreateNothing(void*) { return nullptr; }

FUnknown* CreateThrowing(void*) { throw 1; }

PClassInfo2 ClassInfo(const FUID& cid, const char* name) {
  PClassInfo2 info{};
  cid.ToTUID(info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  CopyText8(info.category, sizeof(info.category), "Audio Module Class");
  CopyText8(info.name, sizeof(info.name), name);
  CopyText8(info.subCategories, sizeof(info.subCategories), "Fx");
  return info;
}

TEST(VST3Factory, CreatesTheRegisteredClassAndHandsOutTheInterface) {
  PFactoryInfo fi{};
  CopyText8(fi.vendor, sizeof(fi.vendor), "VeltraneDigital");
  fi.flags = PFactoryInfo::kUnicode;
  IPtr<CPluginFactory> factory(new CPluginFactory(fi), false);
  Created created;
  PClassInfo2 info = ClassInfo(kCid, "Sorvelin");
  ASSERT_TRUE(factory->registerClass(&info, &Create, &created));
  EXPECT_FALSE(factory->registerClass(&info, &Create, &created)); // same id twice
  EXPECT_EQ(factory->countClasses(), 1);

  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(kCid.Data(), IEditController::iid.Data(), &obj), kResultOk);
  EXPECT_EQ(created.calls, 1);
  auto* controller = static_cast<IEditController*>(obj);
  EXPECT_EQ(static_cast<EditController*>(controller)->unknownCast(), created.last);
  EXPECT_EQ(controller->getParameterCount(), 0);
  EXPECT_EQ(controller->release(), 0u); // the factory kept no reference

  // An interface the object lacks: null, and the created object is released (ASan sees a leak otherwise).
  obj = &created;
  EXPECT_EQ(factory->createInstance(kCid.Data(), IPluginFactory::iid.Data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(created.calls, 2);
}

TEST(VST3Factory, UnknownClassIdGivesANullObject) {
  IPtr<CPluginFactory> factory(new CPluginFactory(PFactoryInfo{}), false);
  Created created;
  PClassInfo2 info = ClassInfo(kCid, "Sorvelin");
  factory->registerClass(&info, &Create, &created);
  FUID other = FUID::FromWords(0x56654469, 0x6170726F, 0x536F7276, 0x536F7277);
  void* obj = &created;
  EXPECT_EQ(factory->createInstance(other.Data(), FUnknown::iid.Data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(created.calls, 0);

  PClassInfo2 failing = ClassInfo(other, "Failing");
  factory->registerClass(&failing, &CreateNothing);
  EXPECT_EQ(factory->createInstance(other.Data(), FUnknown::iid.Data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  PClassInfo2 throwing = ClassInfo(FUID::FromWords(1, 2, 3, 4), "Throwing");
  factory->registerClass(&throwing, &CreateThrowing);
  EXPECT_EQ(factory->createInstance(throwing.cid, FUnknown::iid.Data(), &obj), kInternalError);
  EXPECT_EQ(obj, nullptr);
}

TEST(VST3Factory, ReportsItsInformationAndInterfaces) {
  PFactoryInfo fi{};
  CopyText8(fi.vendor, sizeof(fi.vendor), std::string(100, 'v').c_str());
  fi.flags = PFactoryInfo::kUnicode;
  auto* factory = new CPluginFactory(fi);
  PClassInfo2 info = ClassInfo(kCid, "Sorvelin");
  CopyText8(info.sdkVersion, sizeof(info.sdkVersion), "VST 3.6.5");
  factory->registerClass(&info, &CreateNothing);

  PFactoryInfo out{};
  ASSERT_EQ(factory->getFactoryInfo(&out), kResultOk);
  EXPECT_EQ(std::string(out.vendor), std::string(63, 'v'));
  EXPECT_EQ(out.flags, 16);
  PClassInfo c1{};
  ASSERT_EQ(factory->getClassInfo(0, &c1), kResultOk);
  EXPECT_STREQ(c1.name, "Sorvelin");
  EXPECT_EQ(c1.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(factory->getClassInfo(1, &c1), kInvalidArgument);

  void* obj = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid.Data(), &obj), kResultOk);
  PClassInfo2 c2{};
  ASSERT_EQ(static_cast<IPluginFactory2*>(obj)->getClassInfo2(0, &c2), kResultOk);
  EXPECT_STREQ(c2.subCategories, "Fx");
  EXPECT_STREQ(c2.sdkVersion, "VST 3.6.5");
  EXPECT_EQ(static_cast<IPluginFactory2*>(obj)->release(), 1u);
  EXPECT_EQ(factory->release(), 0u);
}

} // namespace
