#include "library/platform/vst3/EditController.h"

namespace vst3 {

EditController::EditController() = default;

EditController::~EditController() = default;

tresult EditController::initialize(FUnknown* context) { return ComponentBase::initialize(context); }

tresult EditController::terminate() {
  parameters.removeAll();
  componentHandler_.reset();
  return ComponentBase::terminate();
}

tresult EditController::setComponentState(IBStream*) { return kNotImplemented; }

tresult EditController::setState(IBStream*) { return kNotImplemented; }

tresult EditController::getState(IBStream*) { return kNotImplemented; }

int32 EditController::getParameterCount() { return parameters.getParameterCount(); }

tresult EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  Parameter* p = parameters.getParameterByIndex(paramIndex);
  if (!p) return kResultFalse;
  info = p->getInfo();
  return kResultOk;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  Parameter* p = parameters.getParameter(id);
  if (!p || !string) return kResultFalse;
  p->toString(valueNormalized, string);
  return kResultOk;
}

tresult EditController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  Parameter* p = parameters.getParameter(id);
  if (!p) return kResultFalse;
  return p->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  Parameter* p = parameters.getParameter(id);
  return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  Parameter* p = parameters.getParameter(id);
  return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue EditController::getParamNormalized(ParamID id) {
  Parameter* p = parameters.getParameter(id);
  return p ? p->getNormalized() : 0.;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value) {
  Parameter* p = parameters.getParameter(id);
  if (!p) return kResultFalse;
  p->setNormalized(value);
  return kResultOk;
}

tresult EditController::setComponentHandler(IComponentHandler* handler) {
  if (handler != componentHandler_.get()) componentHandler_ = IPtr<IComponentHandler>(handler);
  return kResultOk;
}

IPlugView* EditController::createView(FIDString) { return nullptr; }

tresult EditController::setKnobMode(KnobMode mode) {
  knobMode_ = mode;
  return kResultOk;
}

tresult EditController::openHelp(TBool) { return kResultFalse; }

tresult EditController::openAboutBox(TBool) { return kResultFalse; }

tresult EditController::beginEdit(ParamID id) {
  return componentHandler_ ? componentHandler_->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamID id, ParamValue valueNormalized) {
  return componentHandler_ ? componentHandler_->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID id) { return componentHandler_ ? componentHandler_->endEdit(id) : kResultFalse; }

tresult EditController::restartComponent(int32 flags) {
  return componentHandler_ ? componentHandler_->restartComponent(flags) : kResultFalse;
}

} // namespace vst3
