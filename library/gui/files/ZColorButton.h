// ZColorButton.h
//
// A push button showing one colour as a swatch: the client rectangle inset by 4 outlined
// in the style colour 1, inset by 5 filled with the colour's red, green and blue at that
// style colour's alpha (so a transparent colour still shows). The colour is the button's
// own (opaque white unless given) or a variable of its creator.
//
//   auto* swatch = new ZColorButton(editor, ZString("grey3"), {ZColor(95, 95, 95), nullptr, true});
//   swatch->clickEvent.Subscribe(&editor, &Editor::OnSwatch);
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/controls/ZButton.h"

// {initial colour, the variable to edit (null or &initial: the control's own), has-initial}.
struct ZColorBinding {
  ZColor initial;
  ZColor* target = nullptr;
  bool hasInitial = false;
};

class ZColorButton : public ZButton {
public:
  ZColorButton(ZControl* parent, const ZString& id, const ZColorBinding& binding);

  ZColor GetColor() const { return *color; }
  // Stores the colour, marks it set and repaints when it changed.
  void SetColor(ZColor value);

  void LoadAttributes(ZXMLNode& node) override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  bool isSet = false;
  // The colour shown: the button's own or the creator's variable.
  ZColor* color;

private:
  ZColor own_;
};
