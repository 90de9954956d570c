// AAX_CParameterManager.h
//
// The parameters of one AAX effect, in the order added, found by identifier or index.
// The manager owns them and hands each the host's automation delegate. AddParameter
// refuses (and deletes) a parameter whose identifier is invalid or taken.
#pragma once

#include "library/platform/aax/AAX_CParameter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AAX_CParameterManager {
public:
  AAX_CParameterManager();
  ~AAX_CParameterManager();
  AAX_CParameterManager(const AAX_CParameterManager&) = delete;
  AAX_CParameterManager& operator=(const AAX_CParameterManager&) = delete;

  // The delegate every parameter (present and later) gets; null detaches them.
  void Initialize(AAX_IAutomationDelegate* delegate);
  // Takes ownership: AAX_SUCCESS, or AAX_ERROR_INVALID_PARAMETER_ID (parameter deleted)
  // for a null parameter, an identifier over 31 characters or empty, or one taken.
  AAX_Result AddParameter(AAX_IParameter* parameter);
  void RemoveAllParameters();

  int32_t NumParameters() const { return int32_t(parameters_.size()); }
  // Null for an unknown identifier or an index outside the list.
  AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
  AAX_IParameter* GetParameter(int32_t index) const;
  // -1 for an unknown identifier.
  int32_t GetParameterIndex(AAX_CParamID identifier) const;

private:
  AAX_IAutomationDelegate* delegate_ = nullptr;
  std::vector<std::unique_ptr<AAX_IParameter>> parameters_;
  std::map<std::string, int32_t, std::less<>> indexById_;
};
