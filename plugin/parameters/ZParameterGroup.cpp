/*
 * Stores a group's parameters, all of them or one panel's run, and sets the owner-notify flag
 * across the list.
 */
#include "plugin/parameters/ZParameterGroup.h"

#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterBase.h"
#include "plugin/parameters/ZParameterPanel.h"

void ZParameterGroup::StoreFormatMarker(ZXMLStoreContext& context) { context.StoreKeyScheme(); }

int32_t ZParameterGroup::StoreParameters(const ZXMLStoreContext& in) {
  ZXMLStoreContext context = in;
  // The marker goes first because loading it sets the option that decides how the following keys
  // are formed; the copy keeps that change out of the caller's context.
  StoreFormatMarker(context);
  const int32_t count = parameters_.Count();
  for (int32_t i = 0; i < count; ++i) {
    ZParameterBase* parameter = parameters_[i];
    if (parameter->HasFlag(ZParameterBase::kStored)) parameter->Store(context, false);
  }
  return count;
}

bool ZParameterGroup::StorePanel(ZParameterBase* parameter, const ZXMLStoreContext& in) {
  ZXMLStoreContext context = in;
  StoreFormatMarker(context);
  const int32_t count = parameters_.Count();
  int32_t first = 0;
  while (first < count && parameters_[first] != parameter) ++first;
  if (!parameter || first == count) return false;
  parameter->Store(context, false);
  // Starts after the given parameter, so a top-level panel does not end its own run.
  for (int32_t i = first + 1; i < count; ++i) {
    ZParameterBase* item = parameters_[i];
    // The type is tested before the cast, so IsTopLevel is asked only of type 7.
    if (item->GetType() == 7 && static_cast<const ZParameterPanel*>(item)->IsTopLevel()) break;
    item->Store(context, false);
  }
  return true;
}

void ZParameterGroup::SetChangeMarksOwner(bool on) {
  // Reaches only parameters already in the list; ones added later keep their own flag.
  for (int32_t i = 0; i < parameters_.Count(); ++i) parameters_[i]->SetFlag(ZParameterBase::kNotifyOwner, on);
}
