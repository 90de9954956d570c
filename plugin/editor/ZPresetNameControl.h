// ZPresetNameControl.h
//
// The preset name display of a definition-driven editor: the current preset of its
// preset id ("presetid", empty for the main id), with the folder in front for the main id
// when the definition shows preset folders ("presetfoldersshow"). A click opens or closes
// the id's preset browser; an Alt-click on a sub-preset display randomizes its controls
// (slightly with Ctrl).
//
//   <control type="presetname" presetid="" uppercase="1"/>   // "PADS / LEAD"
//
// GUI thread.
#pragma once

#include "plugin/editor/ZDefinitionTextButton.h"

class ZAudioPlugin;

class ZPresetNameControl : public ZDefinitionTextButton {
public:
  ZPresetNameControl(ZControl* parent, const ZString& id, ZAudioPlugin* plugin);

  void LoadAttributes(ZXMLNode& node) override;
  void Click(ZPoint position) override;
  void Paint(ZControlDrawer& drawer) override;

  // What the click does with the mouse key state (bit 0x20 Alt, 0x10 Ctrl).
  void Activate(uint8_t keyState);
  // The text the display shows now (upper-cased with the flag); empty draws nothing.
  ZString GetDisplayText() const;

  ZAudioPlugin* GetPlugin() const { return plugin_; }
  const ZString& GetPresetId() const { return presetId_; }
  void SetPresetId(const ZString& id) { presetId_ = id; }

private:
  ZAudioPlugin* plugin_;
  ZString presetId_;
};
