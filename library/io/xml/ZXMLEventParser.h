// ZXMLEventParser.h
//
// The XML reader in event mode, for mark-up texts such as the GUI's rich text: the same
// reader as ZXMLParser (its syntax, entities, comments, CDATA and errors), but it reports
// every tag and text to a ZXMLEventHandler as it comes, keeps blanks and line feeds,
// accepts unbalanced tags and any nesting, and reads to the end of the text unless the
// handler stops it.
//
//   ZXMLEventParser::Parse(ZString("Hold <b>Ctrl</b> for more"), handler);
//
// A syntax error throws ZException "Invalid file contents. " plus the detail (code 256),
// after the events before it were reported. Allocates (texts, attribute records).
#pragma once

#include "library/core/string/ZString.h"

class ZXMLEventHandler;

class ZXMLEventParser {
public:
  // Body in ZXMLParser.cpp: one reader serves both modes.
  static void Parse(const ZString& text, ZXMLEventHandler& handler);
};
