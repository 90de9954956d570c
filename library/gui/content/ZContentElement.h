// ZContentElement.h
//
// A custom element that paints and measures a whole content (ZContent flag 0x04 without a
// paint callback). The sizes it receives are without the content's borders; the content
// adds the borders to what it returns.
//
//   class Swatch : public ZContentElement { ... };
//   ref.MakePrivate()->SetCustomElement(new Swatch, /*owned*/ true);
//
// GUI thread.
#pragma once

#include <cstdint>

class ZContentRef;
class ZDrawer;
struct ZRect;

class ZContentElement {
public:
  virtual ~ZContentElement() = default;
  // A new equal element (the copy of an owning content gets one).
  virtual ZContentElement* Clone() const = 0;
  virtual void Paint(const ZContentRef& ref, ZDrawer* drawer, const ZRect& box, uint8_t opacity) = 0;
  virtual void GetSize(const ZContentRef& ref, ZDrawer* drawer, int32_t& width, int32_t& height) = 0;
  virtual bool CanWrap(const ZContentRef& ref) = 0;
  virtual int32_t GetWidthForHeight(const ZContentRef& ref, ZDrawer* drawer, int32_t height) = 0;
  virtual int32_t GetHeightForWidth(const ZContentRef& ref, ZDrawer* drawer, int32_t width, int32_t* widthUsed) = 0;
  virtual int32_t GetMinimalWidth(const ZContentRef& ref, ZDrawer* drawer) = 0;
  virtual int32_t GetHeight(const ZContentRef& ref, ZDrawer* drawer) = 0;
};
