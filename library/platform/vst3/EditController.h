// EditController.h
//
// The edit-controller base of our VST 3 layer: `IEditController` and `IEditController2`
// over a `ParameterContainer`, with the host's component handler kept with a reference.
// Parameter calls answer from the container; state calls answer kNotImplemented until a
// derived class takes them; `createView` answers null.
//
//   class MyController : public vst3::EditController { ... };
//   parameters.addParameter(u"Gain", nullptr, 0, 0.5, ParameterInfo::kCanAutomate, 0);
//   performEdit(0, 0.7);                       // to the host, when it gave a handler
//
// Host calls arrive on the host's GUI thread; nothing here is locked.
#pragma once

#include "library/platform/vst3/ComponentBase.h"
#include "library/platform/vst3/Parameter.h"

namespace vst3 {

class EditController : public ComponentBase, public IEditController, public IEditController2 {
public:
  EditController();
  ~EditController() override;

  // IPluginBase (both tables): the ComponentBase behaviour; terminate also drops the
  // parameters and the component handler.
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;

  tresult setComponentState(IBStream* state) override;
  tresult setState(IBStream* state) override;
  tresult getState(IBStream* state) override;
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  // Sets the parameter's value: kResultOk, or kResultFalse for an unknown id.
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  // Keeps the handler with a reference (null lets the old one go); kResultOk.
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString name) override;

  tresult setKnobMode(KnobMode mode) override;
  tresult openHelp(TBool onlyCheck) override;
  tresult openAboutBox(TBool onlyCheck) override;

  // Host notifications through the handler; kResultFalse without one.
  tresult beginEdit(ParamID id);
  tresult performEdit(ParamID id, ParamValue valueNormalized);
  tresult endEdit(ParamID id);
  tresult restartComponent(int32 flags);

  IComponentHandler* getComponentHandler() const { return componentHandler_.get(); }
  Parameter* getParameterObject(ParamID id) const { return parameters.getParameter(id); }
  KnobMode getKnobMode() const { return knobMode_; }

  VST3_OBJECT_METHODS(EditController, ComponentBase)
  VST3_REFCOUNT_METHODS(ComponentBase)
  tresult queryInterface(const TUID iid, void** obj) override;

  ParameterContainer parameters;

protected:
  IPtr<IComponentHandler> componentHandler_;
  KnobMode knobMode_ = kCircularMode;
};

// Inline: hosts and the layer query often, and the chain of bases should cost no calls.
inline tresult EditController::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IEditController>(this, iid, obj)) return kResultOk;
  if (QueryAs<IEditController2>(this, iid, obj)) return kResultOk;
  return ComponentBase::queryInterface(iid, obj);
}

} // namespace vst3
