/*
 * Builds the single state on the first Get call and deletes all queued texture names in one batch.
 */
#include "library/gui/opengl/ZOpenGLState.h"

#include "library/core/sync/ZScopedLock.h"

#include <GL/glew.h>

ZOpenGLState& ZOpenGLState::Get() {
  static ZOpenGLState state;
  return state;
}

void ZOpenGLState::DeletePendingTextures() {
  ZScopedLock hold(textureLock);
  if (nameQueue.empty()) return;
  glDeleteTextures(GLsizei(nameQueue.size()), nameQueue.data());
  nameQueue.clear();
}
