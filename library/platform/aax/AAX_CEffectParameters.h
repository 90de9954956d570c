// AAX_CEffectParameters.h
//
// The effect-parameters base of our AAX layer: one per instance, created by the
// description's creation callback and initialised by the host with its controller. It
// owns the parameter manager and the packet dispatcher, answers every parameter call by
// identifier, and keeps one state chunk of its own, 'elck', with the values of all
// parameters.
//
//   class MyEffect : public AAX_CEffectParameters {
//     AAX_Result EffectInit() override { ParameterManager().AddParameter(...); return AAX_SUCCESS; }
//   };
//   effect->Initialize(&controller);        // the host: controller attached, then EffectInit
//
// 'elck' data: int32 version 1, int32 count, then per parameter: uint8 identifier length,
// the identifier, float64 normalised value (little-endian). A chunk that does not parse
// whole changes nothing (AAX_ERROR_INCORRECT_CHUNK_SIZE); unknown identifiers are skipped.
//
// Host calls arrive on the host's main thread; Process-side fields belong to the
// derived class.
#pragma once

#include "library/platform/aax/AAX_CPacketDispatcher.h"
#include "library/platform/aax/AAX_CParameterManager.h"

#include <vector>

class AAX_CEffectParameters {
public:
  AAX_CEffectParameters();
  virtual ~AAX_CEffectParameters();
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

  // The host attaches its controller (transport and automation delegate come with it),
  // then EffectInit runs; its result is the answer. Null: AAX_ERROR_NULL_OBJECT.
  AAX_Result Initialize(AAX_IController* controller);
  // Drops the parameters and the host's objects.
  AAX_Result Uninitialize();

  AAX_IController* Controller() const { return controller_; }
  AAX_ITransport* Transport() const { return transport_; }
  AAX_CParameterManager& ParameterManager() { return parameters_; }
  AAX_CPacketDispatcher& PacketDispatcher() { return packets_; }

  // Host notification; the base answers AAX_SUCCESS.
  virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size);

  // Parameter calls by identifier: AAX_ERROR_INVALID_PARAMETER_ID for an unknown one,
  // AAX_ERROR_NULL_OBJECT for a null out-pointer.
  virtual AAX_Result GetNumberOfParameters(int32_t* count) const;
  virtual AAX_Result GetParameterIndex(AAX_CParamID id, int32_t* index) const;
  virtual AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* id) const;
  virtual AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name) const;
  virtual AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t length) const;
  virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const;
  virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const;
  virtual AAX_Result GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text,
                                                 int32_t maxLength) const;
  virtual AAX_Result GetParameterValueFromString(AAX_CParamID id, double* value, const AAX_IString& text) const;
  virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const;
  // A change from the plug-in side: posted to the host (see AAX_IParameter).
  virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value);
  virtual AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double delta);
  // The host's update: stored in the parameter and marked for the packet dispatcher.
  virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source);
  virtual AAX_Result TouchParameter(AAX_CParamID id);
  virtual AAX_Result ReleaseParameter(AAX_CParamID id);

  // The host initialises a context field's storage: the base fills it with zeros.
  virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const;
  // Posts the changed packet values (the host calls it before processing).
  virtual AAX_Result GenerateCoefficients();

  // Chunks: the base has one, 'elck' (index 0).
  virtual AAX_Result GetNumberOfChunks(int32_t* count) const;
  // AAX_ERROR_INVALID_CHUNK_INDEX with id 0 for any index but 0.
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const;
  virtual AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const;
  // Writes fSize and the data (and the header's chunk id and version); the host's record
  // holds at least GetChunkSize bytes of data.
  virtual AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const;
  // Reads fSize bytes of data; each value reaches SetParameterNormalizedValue.
  virtual AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk);

protected:
  // After the controller is attached: the derived class makes its parameters.
  virtual AAX_Result EffectInit();

private:
  std::vector<unsigned char> ParameterChunk() const;

  AAX_IController* controller_ = nullptr;
  AAX_ITransport* transport_ = nullptr;
  AAX_CParameterManager parameters_;
  AAX_CPacketDispatcher packets_;
};
