/*
 * Borrows a drawer from the window's paint service or makes a plain one, and hands it back the way
 * it came.
 */
#include "library/gui/controls/ZMeasuringDrawer.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZWindowPaintService.h"

ZMeasuringDrawer::ZMeasuringDrawer(ZControl* control) {
  ZWindowPaintService* service = control && control->window ? control->window->paintDispatcher : nullptr;
  // service_ is set only if the service really gave a drawer, so the destructor can tell
  // DeleteDrawer from delete.
  if (service && (drawer_ = service->CreateDrawer(control))) service_ = service;
  if (!drawer_) drawer_ = new ZControlDrawer(nullptr, control);
}

ZMeasuringDrawer::~ZMeasuringDrawer() {
  if (service_)
    service_->DeleteDrawer(drawer_);
  else
    delete drawer_;
}
