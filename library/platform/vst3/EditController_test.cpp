#include "library/platform/vst3/EditControllerEx1.h"

#include "library/platform/vst3/host/HostApplication.h"
#include "library/platform/vst3/host/HostComponentHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vst3;

std::u16string Text(const char16* t) { return t; }

TEST(VST3ComponentBase, SecondInitializeKeepsTheFirstContext) {
  IPtr<HostApplication> first(new HostApplication(u"A"), false), second(new HostApplication(u"B"), false);
  IPtr<EditController> c(new EditController, false);
  EXPECT_EQ(c->initialize(first->unknownCast()), kResultOk);
  EXPECT_EQ(first->getRefCount(), 2);
  EXPECT_EQ(c->initialize(second->unknownCast()), kResultFalse);
  EXPECT_EQ(c->getHostContext(), first->unknownCast());
  EXPECT_EQ(second->getRefCount(), 1);
  EXPECT_EQ(c->terminate(), kResultOk);
  EXPECT_EQ(first->getRefCount(), 1);
  EXPECT_EQ(c->initialize(second->unknownCast()), kResultOk);
}

TEST(VST3ComponentBase, OnePeerAtATime) {
  IPtr<EditController> a(new EditController, false), b(new EditController, false), x(new EditController, false);
  EXPECT_EQ(a->connect(nullptr), kInvalidArgument);
  EXPECT_EQ(a->connect(b.get()), kResultOk);
  EXPECT_EQ(a->connect(x.get()), kResultFalse);
  EXPECT_EQ(a->disconnect(x.get()), kResultFalse);
  EXPECT_EQ(a->disconnect(b.get()), kResultOk);
  EXPECT_EQ(b->getRefCount(), 1);
}

TEST(VST3ParameterContainer, KeepsCallOrderWithWritableTitleAndSteps) {
  ParameterContainer params;
  const ParamID ids[] = {32767, 5, 10000, 0};
  for (ParamID id : ids) ASSERT_NE(params.addParameter(u"P", nullptr, 0, 0.25, ParameterInfo::kCanAutomate, id), nullptr);
  EXPECT_EQ(params.addParameter(u"Again", nullptr, 0, 0.0, 0, 5), nullptr);
  ASSERT_EQ(params.getParameterCount(), 4);
  for (int32 i = 0; i < 4; ++i) EXPECT_EQ(params.getParameterByIndex(i)->getInfo().id, ids[i]);
  EXPECT_EQ(params.getParameterByIndex(4), nullptr);
  EXPECT_EQ(params.getParameterByIndex(-1), nullptr);
  EXPECT_EQ(params.getParameter(10000), params.getParameterByIndex(2));
  EXPECT_EQ(params.getParameter(6), nullptr);

  ParameterInfo& info = params.getParameterByIndex(1)->getInfo();
  info.stepCount = 3;
  info.title[0] = u'Q';
  EXPECT_EQ(params.getParameter(5)->getInfo().stepCount, 3);
  EXPECT_EQ(Text(params.getParameter(5)->getInfo().title), u"Q");
  EXPECT_DOUBLE_EQ(params.getParameter(5)->getNormalized(), 0.25);
}

TEST(VST3Parameter, ClampsAndFormatsInTheCLocale) {
  Parameter p(u"Mix", 1, u"%", 0.5);
  EXPECT_FALSE(p.setNormalized(0.5));
  EXPECT_TRUE(p.setNormalized(3.0));
  EXPECT_EQ(p.getNormalized(), 1.0);
  EXPECT_TRUE(p.setNormalized(-std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(p.getNormalized(), 0.0);
  String128 s;
  p.toString(0.125, s);
  EXPECT_EQ(Text(s), u"0.1250");
  ParamValue v = -1;
  EXPECT_TRUE(p.fromString(u" 0.75", v));
  EXPECT_EQ(v, 0.75);
  EXPECT_FALSE(p.fromString(u"loud", v));
  Parameter onOff(u"Bypass", 2, nullptr, 0.0, 1);
  onOff.toString(1.0, s);
  EXPECT_EQ(Text(s), u"On");
}

TEST(VST3EditController, ReportsItsContainerAndKeepsTheHandler) {
  IPtr<EditControllerEx1> c(new EditControllerEx1, false);
  c->parameters.addParameter(u"Gain", u"dB", 0, 0.5, ParameterInfo::kCanAutomate, 7);
  c->parameters.addParameter(u"Bypass", nullptr, 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 32767);
  EXPECT_EQ(c->getParameterCount(), 2);
  ParameterInfo info{};
  ASSERT_EQ(c->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(info.id, 32767u);
  EXPECT_EQ(info.flags, 65537);
  EXPECT_EQ(c->getParameterInfo(2, info), kResultFalse);

  EXPECT_EQ(c->setParamNormalized(7, 0.8), kResultOk);
  EXPECT_EQ(c->getParamNormalized(7), 0.8);
  EXPECT_EQ(c->setParamNormalized(8, 0.8), kResultFalse);
  EXPECT_EQ(c->getParamNormalized(8), 0.0);

  IPtr<HostComponentHandler> handler(new HostComponentHandler, false);
  EXPECT_EQ(c->performEdit(7, 0.1), kResultFalse);
  EXPECT_EQ(c->setComponentHandler(handler.get()), kResultOk);
  EXPECT_EQ(handler->getRefCount(), 2);
  EXPECT_EQ(c->beginEdit(7), kResultOk);
  EXPECT_EQ(c->performEdit(7, 0.1), kResultOk);
  EXPECT_EQ(c->restartComponent(kLatencyChanged), kResultOk);
  ASSERT_EQ(handler->edits().size(), 2u);
  EXPECT_EQ(handler->edits()[1].value, 0.1);
  EXPECT_EQ(handler->takeRestartFlags(), kLatencyChanged);
  EXPECT_EQ(c->terminate(), kResultOk);
  EXPECT_EQ(handler->getRefCount(), 1);
  EXPECT_EQ(c->getParameterCount(), 0);
}

TEST(VST3EditController, AnswersItsInterfacesThroughOneCount) {
  IPtr<EditControllerEx1> c(new EditControllerEx1, false);
  const FUID* answered[] = {&FUnknown::iid,        &IDependent::iid,       &IPluginBase::iid, &IConnectionPoint::iid,
                            &IEditController::iid, &IEditController2::iid, &IUnitInfo::iid};
  for (const FUID* id : answered) {
    void* obj = nullptr;
    ASSERT_EQ(c->queryInterface(id->Data(), &obj), kResultOk);
    EXPECT_EQ(c->getRefCount(), 2);
    static_cast<FUnknown*>(obj)->release(); // through that interface's own table
    EXPECT_EQ(c->getRefCount(), 1);
  }
  // The IPluginBase of IEditController reaches the same initialize.
  IPtr<HostApplication> host(new HostApplication(u"H"), false);
  FUnknownPtr<IEditController> ec(c->unknownCast());
  ASSERT_TRUE(ec);
  EXPECT_EQ(ec->initialize(host->unknownCast()), kResultOk);
  EXPECT_EQ(c->getHostContext(), host->unknownCast());
  EXPECT_EQ(c->selectUnit(5), kResultOk);
  EXPECT_EQ(c->getSelectedUnit(), 5);
  EXPECT_EQ(ec->createView("editor"), nullptr);
  ec->terminate();
}

} // namespace
