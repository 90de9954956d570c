#include "library/platform/testing/ZTestDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

bool ZRequireTestDisplay() {
  const char* name = std::getenv("DISPLAY");
  std::string problem;
  if (!name || !*name) {
    problem = "no X display: DISPLAY is not set";
  } else if (Display* display = XOpenDisplay(name)) {
    XCloseDisplay(display);
    return true;
  } else {
    problem = std::string("the X display \"") + name + "\" does not open";
  }
  const char* ci = std::getenv("SORVELIN_CI");
  if (ci && std::string(ci) == "1") {
    ADD_FAILURE() << "This test needs an X server and CI must provide one: " << problem << ".";
  } else {
    // GTEST_SKIP returns from the function it is written in: here a lambda, so that the
    // skip and its reason are recorded on the running test and the caller returns.
    [&] { GTEST_SKIP() << "Needs an X server (./test.sh starts one): " << problem << "."; }();
  }
  return false;
}
