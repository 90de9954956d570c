/*
 * Holds a list of parameter and field pairs, each with a changed flag. RegisterPacket and SetDirty
 * raise the flag, and Dispatch reads the current value from the manager, posts it and clears the
 * flag.
 */
#include "library/platform/aax/AAX_CPacketDispatcher.h"

#include "library/platform/aax/AAX_CParameterManager.h"

AAX_CPacketDispatcher::AAX_CPacketDispatcher() = default;

AAX_CPacketDispatcher::~AAX_CPacketDispatcher() = default;

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, AAX_CParameterManager* parameters) {
  controller_ = controller;
  parameters_ = parameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID parameter, AAX_CFieldIndex field) {
  if (!parameters_ || !parameters_->GetParameterByID(parameter)) return AAX_ERROR_INVALID_PARAMETER_ID;
  // There is no check for duplicates, so a parameter registered for two fields is posted to both.
  packets_.push_back({parameter, field, true});
  return AAX_SUCCESS;
}

void AAX_CPacketDispatcher::SetDirty(AAX_CParamID parameter) {
  if (!parameter) return;
  for (Packet& p : packets_)
    if (p.parameter == parameter) p.dirty = true;
}

AAX_Result AAX_CPacketDispatcher::Dispatch() {
  if (!controller_ || !parameters_) return AAX_ERROR_NULL_OBJECT;
  AAX_Result result = AAX_SUCCESS;
  for (Packet& p : packets_) {
    if (!p.dirty) continue;
    AAX_IParameter* parameter = parameters_->GetParameterByID(p.parameter.c_str());
    // The flag stays set for a parameter that is not there, so it posts once the manager has it
    // again.
    if (!parameter) continue;
    p.dirty = false;
    AAX_Result posted;
    if (parameter->IsBoolean()) {
      bool on = false;
      parameter->GetValueAsBool(&on);
      int32_t value = on ? 1 : 0;
      posted = controller_->PostPacket(p.field, &value, sizeof(value));
    } else {
      float value = 0;
      parameter->GetValueAsFloat(&value);
      posted = controller_->PostPacket(p.field, &value, sizeof(value));
    }
    // One failed post does not stop the others; the last failure is returned.
    if (posted != AAX_SUCCESS) result = posted;
  }
  return result;
}
