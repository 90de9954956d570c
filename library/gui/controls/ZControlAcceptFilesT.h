// ZControlAcceptFilesT.h
//
// A control class that takes files dropped on it: the control and its window are marked
// as accepting files, and a drop of at least one file on an enabled control fires the drop
// event at once with the file list.
//
//   auto* load = new ZControlAcceptFilesT<ZButton>(panel, "Load", ZContentRef(ZString("Load"), 24));
//   load->dropEvent.Subscribe(&panel, &Panel::OnFilesDropped);
//
// GUI thread.
#pragma once

#include "library/core/string/ZGuardReport.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZControl.h"

#include <utility>

struct ZDropEventInfo {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
  const ZStringArray* files;
};

template <class Base>
class ZControlAcceptFilesT : public Base {
public:
  template <class... Args>
  explicit ZControlAcceptFilesT(Args&&... args) : Base(std::forward<Args>(args)...) {
    this->SetFlag(kFlagAcceptsFiles, true);
    if (this->window) this->window->PropagateAcceptFiles();
  }

  bool AcceptFiles(const ZStringArray& paths) override {
    return ZGuardReport("ZControlAcceptFilesT::AcceptFiles", false, [&] {
      if (paths.Count() < 1 || !this->IsReallyEnabled()) return false;
      dropEvent.ExecuteImmediately({nullptr, this, 0, &paths});
      return true;
    });
  }

  ZEventT<ZDropEventInfo> dropEvent;
};
