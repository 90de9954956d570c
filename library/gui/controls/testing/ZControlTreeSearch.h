// ZControlTreeSearch.h
//
// Test support: a control of a tree found by its id, and a button by the text it shows
// (or its id), depth first from the given control.
//
//   ZButton* close = FindButton(keyboard, "Close");
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControl.h"

inline ZControl* FindControlById(ZControl* c, const char* id) {
  if (c->id == ZString(id)) return c;
  for (int32_t i = 0; i < c->GetChildCount(); ++i)
    if (ZControl* f = FindControlById(c->GetChild(i), id)) return f;
  return nullptr;
}

inline ZButton* FindButton(ZControl* c, const char* text) {
  if (auto* b = dynamic_cast<ZButton*>(c))
    if (Utf8Of(b->GetContent().GetText()) == text || b->id == ZString(text)) return b;
  for (int32_t i = 0; i < c->GetChildCount(); ++i)
    if (ZButton* f = FindButton(c->GetChild(i), text)) return f;
  return nullptr;
}
