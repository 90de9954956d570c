#include "library/platform/ZGraphicsDevice.h"

#include "library/platform/x11/ZX11GraphicsDevice.h"

namespace {
ZGraphicsDevice* gInstalled = nullptr;
}

ZGraphicsDevice& ZGraphicsDevice::Default() {
  static ZX11GraphicsDevice device;
  return device;
}

ZGraphicsDevice& ZGraphicsDevice::Get() { return gInstalled ? *gInstalled : Default(); }

ZGraphicsDevice* ZGraphicsDevice::Install(ZGraphicsDevice* device) {
  ZGraphicsDevice* previous = gInstalled ? gInstalled : &Default();
  gInstalled = device;
  return previous;
}
