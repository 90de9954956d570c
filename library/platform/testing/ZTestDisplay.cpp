#include "library/platform/testing/ZTestDisplay.h"

#include "library/platform/x11/ZX11Display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

bool ZRequireTestDisplay() {
  if (ZX11Display::IsAvailable()) return true;
  const char* name = std::getenv("DISPLAY");
  const std::string problem = !name || !*name ? std::string("DISPLAY is not set")
                                              : std::string("the X display \"") + name + "\" does not open";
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
