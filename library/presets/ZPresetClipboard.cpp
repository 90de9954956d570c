/*
 * Sends clipboard texts to one shared store pointer when it is set and to the system clipboard
 * otherwise; making and parsing the texts is left to the clipboard helpers.
 */
#include "library/presets/ZPresetClipboard.h"

#include "library/gui/window/ZClipboard.h"
#include "library/io/xml/ZXMLNode.h"

namespace {
ZPresetClipboard::Store* current = nullptr;
} // namespace

// The store is not owned, so it must live until another one, or null, is installed.
ZPresetClipboard::Store* ZPresetClipboard::Install(Store* store) {
  Store* previous = current;
  current = store;
  return previous;
}

ZString ZPresetClipboard::MakeText(const ZXMLNode& settings, bool readable) {
  return ClipboardXMLText(settings, !readable);
}

void ZPresetClipboard::Parse(const ZString& text, ZXMLNode& out) { ClipboardLoadXMLText(out, text); }

void ZPresetClipboard::SetText(const ZString& text) {
  if (current) {
    current->SetText(text);
    return;
  }
  ClipboardCopyText(text);
}

ZString ZPresetClipboard::GetText() { return current ? current->GetText() : ClipboardGetText(); }
