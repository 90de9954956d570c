/*
 * Moves a plug-in's settings between the plug-in, a tree, a text and a file. Text and file saves
 * share MakeText, so both hold the same characters. The loading routes parse into a fresh tree
 * first and finish in Load, so a parse error arises before the plug-in is touched. Load checks the
 * element's name, keeps a snapshot and goes back to it when the plug-in throws.
 */
#include "plugin/editor/ZEditorSettingsText.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"

namespace {

const char* const kElement = "settings";
const char* const kFilter = "Settings files|*.settings";

// The lengths are compared first because the text comparison covers only the length of "settings":
// "settings2" would otherwise match. Case is ignored, so "SETTINGS" passes.
bool IsSettingsElement(const ZXMLNode& node) {
  const ZString name(kElement);
  return node.GetName().Length() == name.Length() && CompareTextNoCase(node.GetName(), 0, name, 0, name.Length()) == 0;
}

} // namespace

void ZEditorSettingsText::Save(ZAudioPlugin& plugin, ZXMLNode& settings) {
  settings.SetName(ZString(kElement));
  plugin.SavePresetToNode(settings, ZString());
}

void ZEditorSettingsText::Load(ZAudioPlugin& plugin, ZXMLNode& settings) {
  if (!IsSettingsElement(settings)) throw ZException(ZString("The data holds no plug-in settings."));
  // Taken before the first change, as the rollback below has nothing else to restore from.
  ZXMLNode previous;
  Save(plugin, previous);
  try {
    plugin.LoadPresetFromNode(settings, ZString());
  } catch (...) {
    // A load that stopped part-way leaves nothing of itself behind.
    try {
      plugin.LoadPresetFromNode(previous, ZString());
    } catch (...) {
    }
    // The caller gets the error of the failed load; one thrown by the rollback is swallowed above
    // so that it cannot take its place.
    throw;
  }
}

ZString ZEditorSettingsText::MakeText(ZAudioPlugin& plugin) {
  ZXMLNode settings;
  Save(plugin, settings);
  ZString text;
  settings.ToBase64Text(text);
  return text;
}

void ZEditorSettingsText::LoadText(ZAudioPlugin& plugin, const ZString& text) {
  const ZString missing("No data present in clipboard. ");
  if (text.IsEmpty()) throw ZException(ZString(), missing, 0);
  ZMemoryStream memory;
  memory.WriteText(text);
  // Back to the start, so that the tree is read from the text's first byte.
  memory.Seek(0, ZStream::kBegin);
  ZXMLNode settings;
  settings.Load(memory);
  // Text that is some other tree would load as empty settings: every value to its default.
  if (!IsSettingsElement(settings)) throw ZException(ZString(), missing, 0);
  Load(plugin, settings);
}

void ZEditorSettingsText::LoadStream(ZAudioPlugin& plugin, ZStream& stream) {
  ZXMLNode settings;
  settings.Load(stream);
  Load(plugin, settings);
}

void ZEditorSettingsText::SaveFile(ZAudioPlugin& plugin, const ZString& path) {
  // The text first: a failing store never truncates the file.
  const ZString text = MakeText(plugin);
  ZFileStream file(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  file.WriteLine(text);
  file.Close();
}

void ZEditorSettingsText::LoadFile(ZAudioPlugin& plugin, const ZString& path) {
  ZXMLNode settings;
  settings.LoadFromFile(path);
  Load(plugin, settings);
}

ZString ZEditorSettingsText::WithDefaultExtension(const ZString& path, const ZString& extension) {
  // The extension is passed without its dot: "mine" with "settings" gives "mine.settings", while
  // "a.txt" stays as it is.
  if (!ZFile::GetFileExtension(path).IsEmpty()) return path;
  ZString out = path;
  out.Append(ZString("."));
  out.Append(extension);
  return out;
}

void ZEditorSettingsText::SaveSettingsFile(ZControl* owner, ZAudioPlugin& plugin) {
  const ZString path = ShowFileDialog(owner, true, ZString("Save settings"), ZString(kFilter));
  // A cancelled dialog gives an empty path, which must not reach WithDefaultExtension: it would
  // become a file named ".settings".
  if (path.IsEmpty()) return;
  SaveFile(plugin, WithDefaultExtension(path, ZString("settings")));
}

void ZEditorSettingsText::LoadSettingsFile(ZControl* owner, ZAudioPlugin& plugin) {
  const ZString path = ShowFileDialog(owner, false, ZString("Load settings"), ZString(kFilter));
  if (path.IsEmpty()) return;
  LoadFile(plugin, path);
}
