// ZCustomPresetDisplay.h
//
// The product editor's preset display: the current preset's name of one preset group
// ("presetid", the main group when empty) in the element's font. A click opens (or
// closes) the group's preset browser; an Alt-click on a display of a named group
// randomizes that group's controls, slightly with Ctrl.
//
//   <control target="presets" pos="439,72" size="300,30" font="roboto medium" fontheight="22"/>
//
//   auto* presets = new ZCustomPresetDisplay(editor, "presets", &plugin);
//   presets->LoadTemplate(element, &pictures);
//
// GUI thread.
#pragma once

#include "plugin/editor/ZCustomKnob.h"

class ZAudioPlugin;

class ZCustomPresetDisplay : public ZCustomKnob {
public:
  ZCustomPresetDisplay(ZControl* parent, const ZString& id, ZAudioPlugin* plugin);

  // "presetid", the font template keys and the size: "size", else "height" with the
  // width of the text area 0.
  void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures) override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;

  // What a click with the key state (bit 0x10 Ctrl, 0x20 Alt) does.
  void Activate(uint8_t keyState);
  // The text shown now: the group's current preset name (with its folder in front for
  // the main group when the definition shows folders); empty without a definition.
  ZString GetDisplayText() const;

  const ZString& GetPresetId() const { return presetId_; }

private:
  ZAudioPlugin* plugin_;
  ZString presetId_;
};
