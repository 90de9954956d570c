// ZEditorSettingsText.h
//
// The plug-in's complete settings as one text: a "settings" element (every user control,
// the stored modules and the current presets of the preset groups) written as "$" and
// the base64 of its compressed binary form. The same text goes to the clipboard and, as
// one line ended by CR LF, into ".settings" files; either loads back from any form a
// tree loads from ("$" text, binary, compressed binary, text XML).
//
//   ZString text = ZEditorSettingsText::MakeText(plugin);
//   ZEditorSettingsText::LoadText(plugin, text);        // the same settings again
//
// Loading is all or nothing: texts that hold no "settings" element are refused before
// anything changes, and a load that fails part-way puts the previous settings back and
// throws. GUI thread.
#pragma once

#include "library/core/string/ZString.h"

class ZAudioPlugin;
class ZControl;
class ZStream;
class ZXMLNode;

class ZEditorSettingsText {
public:
  // The settings into `settings` (renamed "settings").
  static void Save(ZAudioPlugin& plugin, ZXMLNode& settings);
  // A "settings" element into the plug-in; any other element throws "The data holds no
  // plug-in settings." with nothing changed.
  static void Load(ZAudioPlugin& plugin, ZXMLNode& settings);

  static ZString MakeText(ZAudioPlugin& plugin);
  // A pasted text; the empty text or one that is no settings element throws "No data
  // present in clipboard. " with nothing changed.
  static void LoadText(ZAudioPlugin& plugin, const ZString& text);
  // A file's bytes in any tree form (the load error for no tree).
  static void LoadStream(ZAudioPlugin& plugin, ZStream& stream);

  // The one-line file, written under a temporary name and renamed over the path.
  static void SaveFile(ZAudioPlugin& plugin, const ZString& path);
  static void LoadFile(ZAudioPlugin& plugin, const ZString& path);

  // The editor's commands: the file chosen through the dialog handler ("Save settings" /
  // "Load settings", type "Settings files" "*.settings"); cancelling does nothing. A
  // name without extension gets ".settings".
  static void SaveSettingsFile(ZControl* owner, ZAudioPlugin& plugin);
  static void LoadSettingsFile(ZControl* owner, ZAudioPlugin& plugin);

  // `path` with "." and `extension` appended when its file name has no extension.
  static ZString WithDefaultExtension(const ZString& path, const ZString& extension);
};
