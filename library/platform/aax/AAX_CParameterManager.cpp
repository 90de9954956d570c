#include "library/platform/aax/AAX_CParameterManager.h"

#include <string_view>

AAX_CParameterManager::AAX_CParameterManager() = default;

AAX_CParameterManager::~AAX_CParameterManager() = default;

void AAX_CParameterManager::Initialize(AAX_IAutomationDelegate* delegate) {
  delegate_ = delegate;
  for (auto& p : parameters_) p->SetAutomationDelegate(delegate);
}

AAX_Result AAX_CParameterManager::AddParameter(AAX_IParameter* parameter) {
  std::unique_ptr<AAX_IParameter> owned(parameter);
  if (!owned || !owned->IsIdentifierValid() || indexById_.count(std::string_view(owned->Identifier())))
    return AAX_ERROR_INVALID_PARAMETER_ID;
  owned->SetAutomationDelegate(delegate_);
  indexById_.emplace(owned->Identifier(), int32_t(parameters_.size()));
  parameters_.push_back(std::move(owned));
  return AAX_SUCCESS;
}

void AAX_CParameterManager::RemoveAllParameters() {
  parameters_.clear();
  indexById_.clear();
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const {
  int32_t index = GetParameterIndex(identifier);
  return index < 0 ? nullptr : parameters_[size_t(index)].get();
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const {
  if (index < 0 || index >= int32_t(parameters_.size())) return nullptr;
  return parameters_[size_t(index)].get();
}

int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const {
  if (!identifier) return -1;
  auto it = indexById_.find(std::string_view(identifier));
  return it == indexById_.end() ? -1 : it->second;
}
