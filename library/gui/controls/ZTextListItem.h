// ZTextListItem.h
//
// A list row of its own content (text, icon and the other content attributes of an
// "item" element), with a check state, enabled, marked and check-box flags. Its id is its
// text, so saved list states name rows by what they show.
//
//   auto* row = new ZTextListItem;
//   row->LoadAttributes(item);          // "text", "check", "hascheckbox", "enabled", "selected"
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZListItem.h"
#include "library/io/ui/ZContentRef.h"

class ZXMLNode;

class ZTextListItem : public ZListItem {
public:
  ZTextListItem();
  explicit ZTextListItem(const ZString& text);

  // The content from the element, then "check", "hascheckbox", "enabled" and "selected"
  // where present.
  void LoadAttributes(ZXMLNode& node);

  uint8_t GetState() override;
  bool IsCheckable() override { return checkable; }
  void SetCheckable(bool on) override { checkable = on; }
  int32_t GetCheck() override { return check; }
  void SetCheck(int32_t state) override { check = uint8_t(state & kCheckMask); }
  bool IsEnabled() override { return enabled; }
  void SetEnabled(bool on) override { enabled = on; }
  bool IsMarked() override { return marked; }
  void SetMarked(bool on) override { marked = on; }
  int32_t Measure(ZControl* list, int32_t width, bool isCurrent) override;
  ZContentRef GetContent(ZControl* /*list*/, uint8_t /*state*/) override { return content; }
  bool HasId() override { return true; }
  ZString GetId() override { return content.GetText(); }
  ZString GetText() override { return content.GetText(); }

  uint8_t check = 0;
  bool enabled = true;
  bool marked = false;
  bool checkable = true;
  ZContentRef content;
};
