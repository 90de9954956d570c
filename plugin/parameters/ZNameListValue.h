// ZNameListValue.h
//
// The enumeration values of GUI descriptions: an index into one of the fixed name lists
// (standard resources, object layouts, languages, countries, thread priorities, control
// and caption types, modal values, check-box states), looked up through the list's shared
// name table. An empty or unknown name selects the list's default index; a new value
// holds index 0 with that default.
//
//   ZNameListValue language(ZGUINameLists::kLanguage);   // index 0, default 31
//   language.FromText("german");                          // 42
//
// Not synchronised (see ZValueBase).
#pragma once

#include "library/gui/controls/ZGUINameLists.h"
#include "plugin/parameters/ZEnumValue.h"

class ZNameListValue : public ZEnumValue {
public:
  explicit ZNameListValue(ZGUINameLists::Kind kind);

  // "id", then "default" (default and index) and "value" (index; the default too when
  // "default" is absent), names of the list; then clamped.
  void LoadAttributes(ZXMLNode& node) override;
  ZString ToText() const override { return list_.Name(Get()); }
  // The index of the name (the default for an empty or unknown one), not clamped.
  bool FromText(const ZString& text) override;
  ZString NormalizedToText(double n) const override { return list_.Name(IndexFromNormalized(n)); }
  // The index itself (not a position).
  double TextToNormalized(const ZString& text) const override { return double(IndexOf(text)); }
  ZContentRef GetItemContent(int32_t i) const override;
  // Index i as it is; the next clamping operation limits it.
  bool SetItem(int32_t i) override;

  const ZNameList& GetList() const { return list_; }
  int32_t IndexOf(const ZString& text) const;

private:
  const ZNameList& list_;
};
