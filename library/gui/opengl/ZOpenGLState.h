// ZOpenGLState.h
//
// The process-wide OpenGL state of the drawers: whether GLX was found, the hidden window
// and the shared context every window context shares its textures with, the visual all
// windows use, the texture limits, the live texture records and the queue of texture
// names left by images destroyed on any thread (deleted the next time a context is
// current on the GUI thread). One instance, never duplicated per window.
//
//   ZOpenGLState& gl = ZOpenGLState::Get();
//   { ZScopedLock hold(gl.textureLock); gl.nameQueue.push_back(name); }
//
// GUI thread, except the texture lock's members (any thread, under the lock).
#pragma once

#include "library/core/sync/ZCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZOpenGLTexture;

class ZOpenGLState {
public:
  static ZOpenGLState& Get();

  bool libraryOpen = false;
  uint64_t hiddenWindow = 0;
  // The one visual of every context (0 until chosen).
  uint64_t visual = 0;
  void* sharedContext = nullptr;
  int32_t maxTextureSize = 2147483647;
  // Textures of any size may be made; cleared for good by the first failing upload.
  bool nonPowerOfTwo = true;

  // Guards the live list and the name queue.
  ZCriticalSection textureLock;
  std::vector<ZOpenGLTexture*> liveTextures;
  std::vector<uint32_t> nameQueue;

  // Counters for diagnostics and tests: window contexts made, shared contexts made,
  // texture uploads (glTexImage2D of a texture record).
  std::atomic<int64_t> windowContexts{0};
  std::atomic<int64_t> sharedContexts{0};
  std::atomic<int64_t> textureUploads{0};
  // Tests: the next n uploads of a non-power-of-two size fail as a driver without such
  // textures would.
  int32_t failNonPowerOfTwoUploads = 0;

  // Deletes the queued names; a context must be current.
  void DeletePendingTextures();
};
