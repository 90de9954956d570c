// ZSharedResources.h
//
// The one process-wide registry of what every part of the library shares: named
// pictures, the module, event, font, window, GUI module and OpenGL locks, the two task
// pools, the font list, the GUI element registry, the OpenGL texture lists, the library's
// own resource library and the text dictionary. It lives from its first use to the end
// of the process (the unload of the library). The first module's construction starts it
// from what the product registered; the release of the last module shuts it down, which
// empties everything but the pictures and the locks. The codec table, the record pools
// and the scratch buffers keep their own process-wide state; shut-down empties the codec
// table.
//
//   ZSharedResources& shared = ZSharedResources::Instance();
//   ZString title = shared.GetText("AboutTitle");
//   shared.TaskPool().Queue(&task, 2);
//
// Startup and Shutdown run under the module lock, from module construction and from the
// last release. The members carry their own locks; the picture table and the text
// dictionary are read without one, as they change only at start-up, at shut-down and
// while modules and editors are created.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/containers/ZOwnedArray.h"
#include "library/core/containers/ZStringHashMap.h"
#include "library/core/containers/ZStringMap.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/thread/ZTaskPool.h"

#include <cstdint>
#include <memory>

class ZOpenGLTexture;

// Base of the objects the registry owns by pointer (named pictures, font objects, the GUI
// element registry): they are deleted through it.
class ZRegisteredObject {
public:
  virtual ~ZRegisteredObject();
};

class ZSharedResources {
public:
  // One entry of a registered text table; the table ends with an entry whose id is null.
  struct TextEntry {
    const char* id;
    const char* text;
  };

  static ZSharedResources& Instance();

  // The product's registrations, made by static initialisers before any module exists
  // (tests make them while no module exists). The block and the table are borrowed and
  // must live as long as the process. A null block or a size of 0 or less registers none.
  static void RegisterEmbeddedResources(const void* data, int32_t size);
  static void RegisterTextTable(const TextEntry* table);

  // Unless running: loads the registered resource block into the resource library and the
  // registered texts into the dictionary, raises the second pool's worker priority and
  // marks the framework as running (the event lock then guards events). A damaged block
  // throws the resource library's errors; the registry then stays stopped.
  void Startup();
  // Marks the framework as stopped, stops both task pools, deletes the GUI element registry
  // and the font objects, frees the texture lists, and empties the resource library, the
  // codec table and the text dictionary. Pictures and locks stay. Never throws.
  void Shutdown();
  bool IsRunning() const;

  // The dictionary's text for `id` with every "{{{name}}}" replaced by the text of name,
  // expanded the same way. An unknown id gives an empty text; an unterminated "{{{" stays.
  // A reference to a text that is being expanded already, one nested deeper than
  // kMaxTextDepth and any beyond the first kMaxTextReferences expand to nothing, so a
  // cyclic or explosive dictionary still gives a result at once.
  ZString GetText(const ZString& id);
  static constexpr int32_t kMaxTextDepth = 32;
  static constexpr int32_t kMaxTextReferences = 10000;

  // Named pictures, kept across shut-down; deleted at the end of the process.
  ZStringHashMap<ZRegisteredObject>& Pictures() { return pictures_; }
  // Guards the module table.
  ZCriticalSection& ModuleLock() { return moduleLock_; }
  // The event system's one lock (ZEventLock), taken only while the framework runs.
  ZCriticalSection& EventLock();
  // The shared worker pool, and a second one on which nothing queues yet.
  ZTaskPool& TaskPool() { return taskPool_; }
  ZTaskPool& SecondTaskPool() { return secondTaskPool_; }
  // The font engine's opened faces, under the font lock.
  ZObjectArray<ZRegisteredObject>& Fonts() { return fonts_; }
  ZCriticalSection& FontLock() { return fontLock_; }
  // Taken by the GUI timer tick (ZGUIEventPump) and the window procedure.
  ZCriticalSection& WindowLock() { return windowLock_; }
  ZCriticalSection& GUIModuleLock() { return guiModuleLock_; }
  // The GUI description's element registry: null until set; replacing deletes the old one.
  ZRegisteredObject* GetGUIElementRegistry() const { return guiElementRegistry_.get(); }
  void SetGUIElementRegistry(ZRegisteredObject* registry) { guiElementRegistry_.reset(registry); }
  // Names of destroyed textures waiting to be deleted while a context is current, and the
  // live texture objects; both under the OpenGL lock.
  ZAlignedArray<uint32_t>& PendingTextureNames() { return pendingTextureNames_; }
  ZRawPtrArray<ZOpenGLTexture>& Textures() { return textures_; }
  ZCriticalSection& OpenGLLock() { return openGLLock_; }
  // The library's own resources: the registered block or the module's resource file.
  ZResourceLibrary& ResourceLibrary() { return resourceLibrary_; }
  ZStringMap& TextDictionary() { return textDictionary_; }

private:
  ZSharedResources();
  ~ZSharedResources();
  ZSharedResources(const ZSharedResources&) = delete;
  ZSharedResources& operator=(const ZSharedResources&) = delete;

  struct TextExpansion;
  ZString ExpandText(const ZString& id, TextExpansion& expansion, int32_t depth);

  ZStringHashMap<ZRegisteredObject> pictures_;
  ZCriticalSection moduleLock_;
  ZTaskPool taskPool_;
  ZTaskPool secondTaskPool_;
  ZObjectArray<ZRegisteredObject> fonts_;
  ZCriticalSection fontLock_;
  ZCriticalSection windowLock_;
  ZCriticalSection guiModuleLock_;
  std::unique_ptr<ZRegisteredObject> guiElementRegistry_;
  ZAlignedArray<uint32_t> pendingTextureNames_;
  ZCriticalSection openGLLock_;
  ZRawPtrArray<ZOpenGLTexture> textures_;
  ZResourceLibrary resourceLibrary_;
  ZStringMap textDictionary_;
};
