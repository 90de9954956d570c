// AAX_CPacketDispatcher.h
//
// Carries parameter values into the audio side of an AAX effect as data packets: each
// registered parameter posts its value (the single-value generator: 4 bytes, a bool as
// int32 0 or 1, anything else as float of its real value) to its context field whenever
// it changed since the last dispatch. Registration marks it changed, so the first
// dispatch posts every registered value.
#pragma once

#include "library/platform/aax/AAXHostInterfaces.h"

#include <string>
#include <vector>

class AAX_CParameterManager;

class AAX_CPacketDispatcher {
public:
  AAX_CPacketDispatcher();
  ~AAX_CPacketDispatcher();

  void Initialize(AAX_IController* controller, AAX_CParameterManager* parameters);
  // AAX_ERROR_INVALID_PARAMETER_ID when the manager has no such parameter.
  AAX_Result RegisterPacket(AAX_CParamID parameter, AAX_CFieldIndex field);
  void SetDirty(AAX_CParamID parameter);
  // Posts the changed registered values to the controller.
  AAX_Result Dispatch();

private:
  struct Packet {
    std::string parameter;
    AAX_CFieldIndex field;
    bool dirty;
  };
  AAX_IController* controller_ = nullptr;
  AAX_CParameterManager* parameters_ = nullptr;
  std::vector<Packet> packets_;
};
