#include "library/gui/opengl/ZDrawerOpenGL.h"

bool ZDrawerOpenGL::CreateContext(uint64_t) {
  error_ = ZString("No OpenGL drawer exists.");
  return false;
}
