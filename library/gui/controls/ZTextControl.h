// ZTextControl.h
//
// The base of the controls that show one content (statics, labels, buttons, check boxes,
// value controls): the content is held by shared reference and guarded by the control's
// content lock, so measuring and painting may read it while another holder replaces it.
// The control sizes itself from the content (sizeFromContent), paints it with its own
// alignment at textOpacity, and can show a text rendered as a picture instead (the
// picture text, rendered in the control's font when first needed).
//
//   auto* text = new ZTextControl(panel, "Info", ZContentRef(ZString("Ready"), 24));
//   text->SetContent(ZContentRef(ZString("Done"), 24));     // shown at the next paint
//   text->MakeCentredTitle();
//
// GUI thread; SetContent and ReplaceContent may run on another thread than the paint.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/io/ui/ZContentRef.h"

class ZDrawer;

class ZTextControl : public ZControl {
public:
  ZTextControl(ZControl* parent, const ZString& id, const ZContentRef& content);
  ~ZTextControl() override;

  // Replaces the shown content (made ready by ApplyContent) and invalidates the control.
  void SetContent(const ZContentRef& content);
  // Replaces the shown content without invalidating.
  void ReplaceContent(const ZContentRef& content);
  // A new reference to the shown content, taken under the lock.
  ZContentRef GetContent() const;
  // The content to paint for a drawer and the available size; the base: the content.
  virtual ZContentRef GetContentFor(ZDrawer* drawer, int32_t width, int32_t height);
  // The content member itself (callers change it under the control's lock).
  ZContentRef* GetContentAddress() { return &content_; }
  ZCriticalSection& GetContentLock() const { return contentLock_; }
  // Shows `text` rendered as a picture in the control's font (empty: the content again).
  void SetPictureText(const ZString& text, uint8_t flag);
  // Stretches horizontally, is placed at the layout's start and centres its text (flags 25
  // on a private copy of the content).
  void MakeCentredTitle();

  void LoadAttributes(ZXMLNode& node) override;
  void DetachStyle() override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  int32_t ComputePlasticSize(int32_t axis, int32_t value) override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  void Paint(ZControlDrawer& drawer) override;

  // Bit 0: the minimal width comes from the content, bit 1: the minimal height.
  uint8_t sizeFromContent = 3;
  uint8_t textOpacity = 255;
  uint8_t pictureFlag = 1;
  // Controls of types 0 and 1 fill their area in a readable contrast to the style's colour
  // 1 when set.
  bool fillBackground = false;
  // The width is the content's minimal width and the height its one-line height.
  bool measureSeparately = false;

protected:
  // A class adapts a new content before it is shown (under the content lock).
  virtual void ApplyContent(ZContentRef& /*content*/) {}
  // Renders the picture text when it is set and not rendered yet (under the lock).
  void UpdatePictureText();

private:
  ZContentRef content_;
  mutable ZCriticalSection contentLock_;
  ZString pictureText_;
  ZAlphaMask pictureMask_;
};
