// ZPresetClipboard.h
//
// The clipboard texts of preset settings: "$" and the base64 of the deflated binary form,
// or readable text XML (the copy with Alt held); a paste reads either and plain XML. The
// texts go to the system clipboard unless a store is installed (tests keep them in memory).
//
//   ZPresetClipboard::SetText(ZPresetClipboard::MakeText(settings, false));
//   ZXMLNode pasted;
//   ZPresetClipboard::Parse(ZPresetClipboard::GetText(), pasted);   // throws when damaged
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

class ZXMLNode;

class ZPresetClipboard {
public:
  // Where clipboard texts go instead of the system clipboard.
  class Store {
  public:
    virtual ~Store() = default;
    virtual void SetText(const ZString& text) = 0;
    virtual ZString GetText() = 0;
  };
  // Makes `store` the current one (null: the system clipboard); returns the previous one.
  static Store* Install(Store* store);

  static ZString MakeText(const ZXMLNode& settings, bool readable);
  // The settings a clipboard text holds; an empty text gives an empty element. A text
  // that does not load throws ZException and leaves `out` as it was.
  static void Parse(const ZString& text, ZXMLNode& out);

  // The current store's or the system clipboard's text; failures throw ZException.
  static void SetText(const ZString& text);
  static ZString GetText();
};
