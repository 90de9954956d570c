#include "library/platform/vst3/CPluginView.h"

namespace vst3 {

CPluginView::CPluginView(const ViewRect* rect) {
  if (rect) rect_ = *rect;
}

CPluginView::~CPluginView() = default;

tresult CPluginView::isPlatformTypeSupported(FIDString) { return kNotImplemented; }

tresult CPluginView::attached(void* parent, FIDString) {
  systemWindow_ = parent;
  attachedToParent();
  return kResultOk;
}

tresult CPluginView::removed() {
  systemWindow_ = nullptr;
  removedFromParent();
  return kResultOk;
}

tresult CPluginView::onWheel(float) { return kResultFalse; }

tresult CPluginView::onKeyDown(char16, int16, int16) { return kResultFalse; }

tresult CPluginView::onKeyUp(char16, int16, int16) { return kResultFalse; }

tresult CPluginView::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  *size = rect_;
  return kResultOk;
}

tresult CPluginView::onSize(ViewRect* newSize) {
  if (newSize) rect_ = *newSize;
  return kResultOk;
}

tresult CPluginView::onFocus(TBool) { return kResultFalse; }

tresult CPluginView::setFrame(IPlugFrame* frame) {
  plugFrame_ = frame;
  return kResultOk;
}

tresult CPluginView::canResize() { return kResultFalse; }

tresult CPluginView::checkSizeConstraint(ViewRect*) { return kResultFalse; }

tresult CPluginView::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IPlugView>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
