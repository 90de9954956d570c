/*
 * Ties a module's life to the GUI singleton: construction counts the module in, InitGUI brings up
 * the service, the root control and the style, and destruction undoes this in reverse. The order
 * of the teardown matters, since the style goes back through the singleton, which ReleaseForModule
 * may delete. InitGUI keeps a root control and a style that already exist, so calling it again
 * adds no second one.
 */
#include "library/gui/window/ZWindowsModule.h"

#include "library/core/module/ZWarningMessage.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZGuardReport.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

ZWindowsModule::ZWindowsModule() {
  try {
    ZWindows::AcquireForModule(this);
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the cleanup has to happen
    // here.
    delete rootControl;
    rootControl = nullptr;
    throw;
  }
}

ZWindowsModule::~ZWindowsModule() {
  // Joined before anything the thread's handlers may reach goes.
  if (runsMessageThread_) ZWindows::ReleaseMessageThread();
  runsMessageThread_ = false;
  CloseZWindows();
  ZWindows::ReleaseForModule();
  delete rootControl;
  rootControl = nullptr;
}

void ZWindowsModule::InitGUI(ZXMLNode* styleOverrides, ZStyle* givenStyle, ZWindowSystem* service) {
  try {
    ZWindows* gui = ZWindows::Get();
    if (!gui) throw ZException("The GUI singleton is missing.");
    // 1.
    gui->EnsureWindowSystem(service);
    // 2.
    if (!rootControl) {
      rootControl = new ZControl(nullptr, ZString());
      rootControl->module = this;
      rootControl->SetFlag(kFlagRootPlaceholder, true);
    }
    // 3.
    if (style) return;
    // 4.
    if (givenStyle) {
      gui->AddStyle(givenStyle);
      // Set only once AddStyle has returned, so the handler below never gives back a reference the
      // list did not take.
      style = givenStyle;
      style->module = this;
    } else {
      CreateStyle(styleOverrides);
    }
    // 5.
    if (saveStyleSettingsAfterStartup && styleSettingsSource < 0) SaveStyleSettings(-1);
  } catch (const ZException& e) {
    ZString text("Could not initialize the GUI subsystem.\n\nError: ");
    text.Append(e.GetMessage());
    ShowMessage(text);
    delete rootControl;
    rootControl = nullptr;
    if (style) {
      if (ZWindows* gui = ZWindows::Get()) gui->ReleaseStyle(style);
      style = nullptr;
    }
    throw;
  }
}

bool ZWindowsModule::RunMessageThread() {
  // A failed start leaves the flag false: a later call tries again, and the destructor has nothing
  // to release.
  if (!runsMessageThread_) runsMessageThread_ = ZWindows::AcquireMessageThread();
  return runsMessageThread_;
}

void ZWindowsModule::CloseZWindows() {
  ZGuardVoid("ZWindowsModule::CloseZWindows", [&] {
    if (rootControl) {
      ZControl* root = rootControl;
      // Cleared before the delete, so code reached from the root's destructor does not find a
      // half-destroyed root control here.
      rootControl = nullptr;
      delete root;
    }
    if (style) {
      ZStyle* s = style;
      style = nullptr;
      if (ZWindows* gui = ZWindows::Get()) gui->ReleaseStyle(s);
    }
  });
}

