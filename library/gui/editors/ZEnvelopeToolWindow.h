// ZEnvelopeToolWindow.h
//
// The base of the envelope tools' own windows (the expression window, the audio level
// window, the envelope editor window): a top-level window under the module's root, owned
// by the window of the control that opens it, captioned.
//
//   class ZMyTool : public ZEnvelopeToolWindow { ... };
//   ZMyTool tool(menu, "MyTool", "My tool");     // then ShowModal
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZEnvelopeToolWindow : public ZControl {
public:
  ZEnvelopeToolWindow(ZControl* owner, const ZString& id, const ZString& caption);
};
