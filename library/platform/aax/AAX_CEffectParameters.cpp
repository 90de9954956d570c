/*
 * Answers the host's parameter and state calls from one parameter manager and feeds changed values
 * to one packet dispatcher. A plug-in-side change goes out through the parameter to the host; the
 * host's answer comes back through UpdateParameterNormalizedValue, which stores the value and
 * marks its packet, and GenerateCoefficients posts what is marked. Saving writes the normalised
 * values into a byte chunk, and loading sends them back along the plug-in-side path. Initialize
 * has to come first, because it connects both members to the host.
 */
#include "library/platform/aax/AAX_CEffectParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// The dispatcher knows the manager from the start but has no controller yet, so
// GenerateCoefficients answers AAX_ERROR_NULL_OBJECT until Initialize has run.
AAX_CEffectParameters::AAX_CEffectParameters() { packets_.Initialize(nullptr, &parameters_); }

AAX_CEffectParameters::~AAX_CEffectParameters() = default;

// EffectInit comes last because it may add parameters and register packets, which need the manager
// and the dispatcher already connected. A failure in EffectInit is returned with the controller
// still attached.
AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller) {
  if (!controller) return AAX_ERROR_NULL_OBJECT;
  controller_ = controller;
  transport_ = controller->GetTransport();
  parameters_.Initialize(controller->GetAutomationDelegate());
  packets_.Initialize(controller, &parameters_);
  return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize() {
  parameters_.RemoveAllParameters();
  parameters_.Initialize(nullptr);
  // The dispatcher loses the controller but keeps the manager, which is a member here and so
  // remains valid; a later Dispatch answers AAX_ERROR_NULL_OBJECT.
  packets_.Initialize(nullptr, &parameters_);
  controller_ = nullptr;
  transport_ = nullptr;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::EffectInit() { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const {
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = parameters_.NumParameters();
  return AAX_SUCCESS;
}

// The manager's answer is written before it is checked, so an unknown identifier leaves a negative
// number in the caller's index as well as returning the error.
AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID id, int32_t* index) const {
  if (!index) return AAX_ERROR_NULL_OBJECT;
  *index = parameters_.GetParameterIndex(id);
  return *index < 0 ? AAX_ERROR_INVALID_PARAMETER_ID : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* id) const {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  AAX_IParameter* p = parameters_.GetParameter(index);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  id->Set(p->Identifier());
  return AAX_SUCCESS;
}

// The parameter behind `id` for a call with an out-pointer `out`.
#define AAX_FIND_PARAMETER(id, out)                                   \
  if (!(out)) return AAX_ERROR_NULL_OBJECT;                          \
  AAX_IParameter* p = parameters_.GetParameterByID(id);             \
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, AAX_IString* name) const {
  AAX_FIND_PARAMETER(id, name);
  name->Set(p->Name().Get());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name,
                                                           int32_t length) const {
  AAX_FIND_PARAMETER(id, name);
  name->Set(p->ShortenedName(length).Get());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const {
  AAX_FIND_PARAMETER(id, value);
  *value = p->GetNormalizedDefaultValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const {
  AAX_FIND_PARAMETER(id, steps);
  *steps = int32_t(p->GetNumberOfSteps());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text,
                                                              int32_t maxLength) const {
  AAX_FIND_PARAMETER(id, text);
  p->GetNormalizedValueString(value, maxLength, text);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID id, double* value,
                                                              const AAX_IString& text) const {
  AAX_FIND_PARAMETER(id, value);
  // Text the parameter cannot turn into a value gets the same error code as an unknown identifier,
  // so a caller cannot tell the two apart.
  return p->GetNormalizedValueFromString(text, value) ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value) const {
  AAX_FIND_PARAMETER(id, value);
  *value = p->GetNormalizedValue();
  return AAX_SUCCESS;
}

#undef AAX_FIND_PARAMETER

// The packet is not marked here. That happens when the host answers with
// UpdateParameterNormalizedValue.
AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value) {
  AAX_IParameter* p = parameters_.GetParameterByID(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  p->SetNormalizedValue(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID id, double delta) {
  AAX_IParameter* p = parameters_.GetParameterByID(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  // The sum can leave the normalised range, so it is clamped: 0.75 plus 0.5 gives 1.25 and is sent
  // as 1.0. The parameter is called directly, so an override of SetParameterNormalizedValue does
  // not see relative changes.
  p->SetNormalizedValue(std::clamp(p->GetNormalizedValue() + delta, 0.0, 1.0));
  return AAX_SUCCESS;
}

// The source argument is ignored. Dispatch reads the value from the parameter later, so several
// updates between two dispatches post only the last one.
AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t) {
  AAX_IParameter* p = parameters_.GetParameterByID(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  p->UpdateNormalizedValue(value);
  packets_.SetDirty(id);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id) {
  AAX_IParameter* p = parameters_.GetParameterByID(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  p->Touch();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id) {
  AAX_IParameter* p = parameters_.GetParameterByID(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  p->Release();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t size) const {
  // Null data or a size of 0 is accepted and does nothing.
  if (data && size) std::memset(data, 0, size);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients() { return packets_.Dispatch(); }

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const {
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  *id = index == 0 ? kAAXParameterChunkID : 0;
  return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

namespace {

// Appends the value's bytes in the machine's own order, so the chunk is little-endian on a
// little-endian machine.
template <class T>
void Append(std::vector<unsigned char>& out, T value) {
  // Grown, then copied: g++ 12 at -O3 misreads an insert of a byte range here as an overflow.
  const size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &value, sizeof(T));
}

// Reads a T at `at` when the data holds one; advances.
template <class T>
bool Take(const unsigned char* data, size_t size, size_t& at, T& value) {
  // The subtraction is unsigned and must not wrap. It cannot, as long as the position only
  // advances after a check like this one has passed.
  if (size - at < sizeof(T)) return false;
  // Copied rather than read through a cast pointer, because identifiers of varying length leave
  // the numbers after them at unaligned positions.
  std::memcpy(&value, data + at, sizeof(T));
  at += sizeof(T);
  return true;
}

} // namespace

// Builds the data that GetChunkSize measures and GetChunk copies. The identifier has no
// terminator, so a parameter called "0" takes 1 + 1 + 8 = 10 bytes after the 8 bytes of version
// and count.
std::vector<unsigned char> AAX_CEffectParameters::ParameterChunk() const {
  std::vector<unsigned char> out;
  Append<int32_t>(out, 1);
  Append<int32_t>(out, parameters_.NumParameters());
  for (int32_t i = 0; i < parameters_.NumParameters(); ++i) {
    AAX_IParameter* p = parameters_.GetParameter(i);
    size_t length = std::strlen(p->Identifier());
    out.push_back(static_cast<unsigned char>(length));
    out.insert(out.end(), p->Identifier(), p->Identifier() + length);
    Append<double>(out, p->GetNormalizedValue());
  }
  return out;
}

// Builds the whole chunk just to measure it. The size depends on the parameters and their
// identifiers, not on their values, so it still fits if a value changes before GetChunk.
AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID id, uint32_t* size) const {
  if (!size) return AAX_ERROR_NULL_OBJECT;
  if (id != kAAXParameterChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  *size = uint32_t(ParameterChunk().size());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const {
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (id != kAAXParameterChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  std::vector<unsigned char> data = ParameterChunk();
  chunk->fSize = int32_t(data.size());
  chunk->fVersion = 1;
  chunk->fChunkID = id;
  std::memcpy(chunk->fData, data.data(), data.size());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (id != kAAXParameterChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  // Must come before the conversion to size_t, where a negative size would turn into a huge one
  // and defeat the bounds checks below.
  if (chunk->fSize < 0) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  const auto* data = reinterpret_cast<const unsigned char*>(chunk->fData);
  const size_t size = size_t(chunk->fSize);
  size_t at = 0;
  int32_t version = 0, count = 0;
  if (!Take(data, size, at, version) || version != 1 || !Take(data, size, at, count) || count < 0)
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  // Parsed whole before anything is applied: a damaged chunk changes nothing.
  std::vector<std::pair<std::string, double>> values;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t length = 0;
    double value = 0;
    // The length is read first, then checked against 1 to the maximum, then against the bytes
    // left, so the identifier below is copied only from inside the data.
    if (!Take(data, size, at, length) || length == 0 || length > kAAXMaxParameterIdentifierLength ||
        size - at < length)
      return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    std::string identifier(reinterpret_cast<const char*>(data + at), length);
    at += length;
    // NaN and infinity are refused here, so a chunk cannot carry either into a parameter.
    if (!Take(data, size, at, value) || !std::isfinite(value)) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    values.emplace_back(std::move(identifier), value);
  }
  // Bytes left over after the last parameter mean that the count and the data disagree, so the
  // chunk is refused.
  if (at != size) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  // The setter is virtual, so a derived class sees each restored value.
  for (const auto& [identifier, value] : values)
    if (parameters_.GetParameterByID(identifier.c_str())) SetParameterNormalizedValue(identifier.c_str(), value);
  return AAX_SUCCESS;
}
