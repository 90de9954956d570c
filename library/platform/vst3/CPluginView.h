// CPluginView.h
//
// The editor-view base of our VST 3 layer: `IPlugView` with a view rectangle (empty at
// creation), the parent window while attached and the host's frame. Its defaults: no
// platform type is supported, keys, wheel and focus are not handled, the size the host
// sets is kept, no resizing.
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3View.h"

namespace vst3 {

class CPluginView : public FObject, public IPlugView {
public:
  explicit CPluginView(const ViewRect* rect = nullptr);
  ~CPluginView() override;

  tresult isPlatformTypeSupported(FIDString type) override;
  // Keeps the parent and calls attachedToParent; kResultOk.
  tresult attached(void* parent, FIDString type) override;
  // Forgets the parent and calls removedFromParent; kResultOk.
  tresult removed() override;
  tresult onWheel(float distance) override;
  tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
  tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
  tresult getSize(ViewRect* size) override;
  tresult onSize(ViewRect* newSize) override;
  tresult onFocus(TBool state) override;
  // Keeps the frame without a reference (the host owns it); kResultOk.
  tresult setFrame(IPlugFrame* frame) override;
  tresult canResize() override;
  tresult checkSizeConstraint(ViewRect* rect) override;

  virtual void attachedToParent() {}
  virtual void removedFromParent() {}

  const ViewRect& getRect() const { return rect_; }
  void setRect(const ViewRect& rect) { rect_ = rect; }
  bool isAttached() const { return systemWindow_ != nullptr; }
  void* getSystemWindow() const { return systemWindow_; }
  IPlugFrame* getFrame() const { return plugFrame_; }

  VST3_OBJECT_METHODS(CPluginView, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

protected:
  ViewRect rect_{};
  void* systemWindow_ = nullptr;
  IPlugFrame* plugFrame_ = nullptr;
};

} // namespace vst3
