// ZListItem.h
//
// One row of a list control as the list reads it: its state byte (bits 0-1 check state,
// 4 enabled, 8 marked, 0x10 a further switch, 0x20 checkable), its height and content,
// optional colours and painting of its own, an id for saved state, and hooks for presses.
// The base answers the defaults: state 0x24 (enabled, checkable), height 0 (the list's
// row height), no colours, no own painting, no id, hooks that do nothing; a row class
// gives at least the content.
//
//   class MyRow : public ZListItem {
//     ZContentRef GetContent(ZControl*, uint8_t) override { return content; }
//   };
//
// GUI thread; rows are owned by their item source.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZRect.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZControl;
class ZDrawer;

class ZListItem {
public:
  enum : uint8_t { kCheckMask = 0x03, kEnabled = 0x04, kMarked = 0x08, kSwitchB = 0x10, kCheckable = 0x20 };

  virtual ~ZListItem() = default;

  virtual uint8_t GetState() { return kEnabled | kCheckable; }
  virtual bool IsCheckable() { return true; }
  virtual void SetCheckable(bool) {}
  virtual int32_t GetCheck() { return 0; }
  virtual void SetCheck(int32_t) {}
  virtual bool IsEnabled() { return true; }
  virtual void SetEnabled(bool) {}
  virtual bool IsMarked() { return false; }
  virtual void SetMarked(bool) {}
  // The row's height for a width (0: the list's row height).
  virtual int32_t Measure(ZControl* /*list*/, int32_t /*width*/, bool /*isCurrent*/) { return 0; }
  virtual ZContentRef GetContent(ZControl* list, uint8_t state) = 0;
  // Colours of its own for the row's background (alpha 0: none); true when the row needs
  // no background of the style.
  virtual bool GetColors(ZControl* /*list*/, uint8_t /*state*/, const ZRect& /*rect*/, ZColor& /*fill*/,
                         ZColor& /*frame*/) {
    return false;
  }
  // True when the row painted itself entirely.
  virtual bool Paint(ZControl* /*list*/, ZDrawer& /*drawer*/, const ZRect& /*rect*/, uint8_t /*drawState*/,
                     int32_t /*index*/) {
    return false;
  }
  virtual bool HasId() { return false; }
  virtual ZString GetId() { return ZString(); }
  virtual bool OnPress(ZControl* /*list*/) { return false; }
  virtual bool OnDoubleClick(ZControl* /*list*/) { return false; }
  virtual bool OnRightPress(ZControl* /*list*/) { return false; }
  // The row's text (for sorting and searching): empty in the base.
  virtual ZString GetText() { return ZString(); }
  // Order against another row or a text; equal (0) in the base.
  virtual int32_t Compare(ZListItem* /*other*/) { return 0; }
  virtual int32_t Compare(const ZString& /*text*/) { return 0; }

  // The height of a row's content for the list: measured with the list's drawer (its
  // window style and draw state; the window's paint service lends it when there is one),
  // natural below a width of 1, else with the text wrapped to the width. 0 without a
  // content or a list.
  static int32_t MeasureContent(ZControl* list, const ZContentRef& content, int32_t width);
  // -1, 0 or 1 from a comparison's difference.
  static int32_t Sign(int32_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }
};
