#include "library/io/module/ZSharedResources.h"

#include "library/core/codecs/ZCodecTable.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZEventLock.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"

#include <atomic>

namespace {

// Set by static initialisers of the product, possibly before this file's own statics.
struct EmbeddedBlock {
  const void* data;
  int32_t size;
};
constinit std::atomic<const EmbeddedBlock*> g_block{nullptr};
constinit std::atomic<const ZSharedResources::TextEntry*> g_texts{nullptr};

// The second pool's workers run at the highest normal priority once the framework runs.
constexpr int32_t kSecondPoolPriority = 5;

} // namespace

ZRegisteredObject::~ZRegisteredObject() = default;

ZSharedResources& ZSharedResources::Instance() {
  // Destroyed at the end of the process (the library's unload): the pools' workers must
  // be stopped before the code they run goes away.
  static ZSharedResources registry;
  return registry;
}

void ZSharedResources::RegisterEmbeddedResources(const void* data, int32_t size) {
  // A registration is made once per process, so the record may stay for good.
  const EmbeddedBlock* block = data && size > 0 ? new EmbeddedBlock{data, size} : nullptr;
  delete g_block.exchange(block);
}

void ZSharedResources::RegisterTextTable(const TextEntry* table) { g_texts.store(table); }

ZSharedResources::ZSharedResources() { ZGUIEventPump::SetWindowLock(&windowLock_); }

ZSharedResources::~ZSharedResources() {
  Shutdown();
  ZGUIEventPump::SetWindowLock(nullptr);
  for (int32_t i = 0; i < pictures_.BucketCount(); ++i) pictures_.ClearBucket(i, false, true);
  pictures_.Clear();
}

ZCriticalSection& ZSharedResources::EventLock() { return ZEventLock::Section(); }

bool ZSharedResources::IsRunning() const { return ZEventLock::IsFrameworkRunning(); }

void ZSharedResources::Startup() {
  if (IsRunning()) return;
  if (const EmbeddedBlock* block = g_block.load()) {
    ZMemoryStream stream;
    stream.Attach(block->data, block->size);
    resourceLibrary_.LoadFromMemoryStream(stream);
  }
  if (const TextEntry* table = g_texts.load()) {
    // The texts are the product's constants: held, not copied.
    for (int32_t i = 0; i < INT32_MAX && table[i].id; ++i) {
      textDictionary_.Set(ZString(table[i].id), ZString(table[i].text));
    }
  }
  secondTaskPool_.SetWorkerPriority(kSecondPoolPriority);
  ZEventLock::SetFrameworkRunning(true);
}

void ZSharedResources::Shutdown() {
  ZEventLock::SetFrameworkRunning(false);
  ZGuardVoid("ZSharedResources::Shutdown", [this] {
    taskPool_.Stop();
    secondTaskPool_.Stop();
    guiElementRegistry_.reset();
    {
      ZScopedLock hold(fontLock_);
      fonts_.Clear();
    }
    {
      ZScopedLock hold(openGLLock_);
      pendingTextureNames_.Free();
      textures_.Free();
    }
    resourceLibrary_.Clear();
    ZCodecTable::Clear();
    textDictionary_.Clear();
  });
}

// One expansion: the ids being expanded, outermost first, and the references it may still
// expand.
struct ZSharedResources::TextExpansion {
  const ZString* chain[kMaxTextDepth];
  int32_t budget = kMaxTextReferences;
};

ZString ZSharedResources::GetText(const ZString& id) {
  TextExpansion expansion;
  return ExpandText(id, expansion, 0);
}

ZString ZSharedResources::ExpandText(const ZString& id, TextExpansion& expansion, int32_t depth) {
  const ZString* found = textDictionary_.Find(id);
  if (!found) return ZString();
  ZString result(*found);
  expansion.chain[depth] = &id;
  // Each round removes one reference and rescans from where it stood, so a reference
  // that the inserted text completes is expanded too. Every round removes at least six
  // characters, and once the budget is spent nothing is inserted any more.
  int32_t position = 0;
  for (;;) {
    const int32_t start = result.FindExact("{{{", position);
    if (start < 0) break;
    const int32_t end = result.FindExact("}}}", start + 3);
    if (end < 0) break;
    const ZString name = result.Mid(start + 3, end - start - 3);
    result.Delete(start, end + 3 - start);
    bool expand = depth + 1 < kMaxTextDepth && --expansion.budget >= 0;
    for (int32_t i = 0; expand && i <= depth; ++i) expand = CompareTextNoCase(*expansion.chain[i], name) != 0;
    if (expand) result.Insert(start, ExpandText(name, expansion, depth + 1));
    position = start;
  }
  return result;
}
