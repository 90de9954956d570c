// ZClipboard.h
//
// The system clipboard for the toolkit: raw blocks by clipboard format (13 UTF-16 text
// with its zero unit, 1 8-bit text), texts, and whole XML trees carried as clipboard
// text, either as a text XML document or compact as "$" and the base64 of the
// compressed binary form. Failures throw ZException (code 0) with "Error opening system
// clipboard. ", "Error accessing system clipboard. ", "No data present in clipboard. " or
// "System memory error occurred. " and the system's reason.
//
//   ClipboardCopyXML(preset, true);
//   ZXMLNode pasted;
//   ClipboardPasteXML(pasted);          // the same tree; unchanged when the text is damaged
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/variant/ZBuffer.h"

#include <cstdint>

class ZXMLNode;

// A copy of the data becomes the clipboard's content in that format; a buffer of size 0
// or less changes nothing.
void ClipboardSetData(uint32_t format, ZBuffer data);
// The clipboard's block in that format, out resized to it.
void ClipboardGetData(uint32_t format, ZBuffer& out);
// The text as UTF-16 with its zero unit (format 13).
void ClipboardCopyText(const ZString& text);
// The UTF-16 text, else the 8-bit text byte for byte as characters; every carriage
// return becomes a line feed.
ZString ClipboardGetText();
// The node as clipboard text: compact ("$" + base64 of compressed binary XML) or as a text
// XML document.
void ClipboardCopyXML(const ZXMLNode& node, bool compact);
// The clipboard text ClipboardCopyXML puts there.
ZString ClipboardXMLText(const ZXMLNode& node, bool compact);
// The node becomes the tree of the clipboard text (in any form a tree loads from); an
// empty text empties it. A text that does not load throws and leaves the node as it was.
void ClipboardPasteXML(ZXMLNode& node);

// The text rules on their own (what the clipboard functions apply to the blocks they
// read): the UTF-16 text of a format-13 block up to its zero unit, the 8-bit text of a
// format-1 block up to its zero byte (byte b is character b), carriage returns made line
// feeds, and a pasted text read into the node as ClipboardPasteXML does.
ZString ClipboardUnicodeBlockText(const ZBuffer& block);
ZString ClipboardByteBlockText(const ZBuffer& block);
ZString ClipboardLineFeeds(const ZString& text);
void ClipboardLoadXMLText(ZXMLNode& node, const ZString& text);
