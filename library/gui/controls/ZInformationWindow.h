// ZInformationWindow.h
//
// A top-level window showing one content in a fitted content viewer ("viewer") above Ok
// and Cancel buttons, or one Close button. Titled "Information" unless given a title.
//
//   ZInformationWindow info(editor, "About", ZContentRef(text, 0), ZString(), false);
//   info.closeButton->clickEvent.Subscribe(&editor, &Editor::OnAboutClosed);
//   info.ShowModal();
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/io/ui/ZContentRef.h"

class ZButton;
class ZContentViewer;

class ZInformationWindow : public ZControl {
public:
  ZInformationWindow(ZControl* owner, const ZString& id, const ZContentRef& content, const ZString& title,
                     bool okCancel);

  ZContentViewer* viewer = nullptr;
  // Ok and Cancel, or Close alone (the others null).
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
  ZButton* closeButton = nullptr;
};
