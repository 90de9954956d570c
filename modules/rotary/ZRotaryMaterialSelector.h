// ZRotaryMaterialSelector.h
//
// The rotary speaker's "CabinetMaterial" selector: a selector whose option texts (the
// 21 material names) serve storing and loading by name, and whose shown texts and
// contents come from a list of content items the module owns. Nothing fills that list,
// so every option shows an empty content and an empty text.
//
//   ZRotaryMaterialSelector material;
//   material.Init(&module, ZString("CabinetMaterial"), ZString("Material"), help, 0);
//   material.Value().SetOptions(names, 21);
//   material.contents = &module.materialContents;
//
// Texts and contents on the GUI thread; storing as the selector kind.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/string/ZHashedString.h"
#include "library/io/ui/ZContentRef.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <cstdint>

// One option's content.
struct ZRotaryMaterialContent {
  virtual ~ZRotaryMaterialContent() = default;
  ZContentRef content;
};

class ZRotaryMaterialSelector : public ZParameterSelector {
public:
  // The selector kind's set-up with the store-by-name option and no content list: the
  // selector's registration, the current and default index.
  void Init(ZParameterGroup* owner, const ZString& id, const ZString& name, ZString help, int32_t index);

  // The content of the current option, of option i, and of a normalised position (the
  // option nearest to n x count - 0.5, halves to even, held to the options); an empty
  // text's content where the list has no item.
  ZContentRef GetCurrentContent() const { return GetOptionContent(Value().Get()); }
  ZContentRef GetOptionContent(int32_t i) const;
  ZContentRef GetContentAt(double n) const { return GetOptionContent(Value().IndexFromNormalized(n)); }

  // The contents' texts.
  ZString GetText() const override { return GetCurrentContent().GetText(); }
  ZString NormalizedToText(double n) const override { return GetContentAt(n).GetText(); }

  ZObjectArray<ZRotaryMaterialContent>* contents = nullptr;
};
