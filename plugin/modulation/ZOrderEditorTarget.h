// ZOrderEditorTarget.h
//
// What a multiparameter needs of an order (permutation) editor to fill it from its
// "Info" text: the item count of its model, the items with their names and colours, the
// link list (a multiparameter's "Value" per item, or none) with the editor repainting
// when a linked value changes, its help text and the update from its value. The editor's
// order editor implements it.
//
//   multiparameter.FillOrderEditor(orderEditor);   // "Dry#Delay*2;Wet#FF0000;Mix"
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZParameterBase;

class ZOrderEditorTarget {
public:
  virtual ~ZOrderEditorTarget() = default;
  // The model's item count; the permutation starts again from the first one.
  virtual void SetItemCount(int32_t count) = 0;
  virtual void AddItem(const ZString& name, const ZColor& colour) = 0;
  // A linked value (null: an empty entry); the editor repaints on its deferred changes.
  virtual void AddLink(ZParameterBase* value) = 0;
  virtual void SetHelp(const ZString& help) = 0;
  virtual void UpdateFromValue() = 0;
};
