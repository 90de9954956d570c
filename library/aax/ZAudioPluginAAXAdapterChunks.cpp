// ZAudioPluginAAXAdapterChunks.cpp
//
// The adapter's state chunks: the base's parameter chunk 'elck' and the plug-in's
// settings as 'Ostr'. The settings serialised for GetChunkSize are kept until the
// GetChunk that follows, so the host receives exactly the size it was told.
#include "library/aax/ZAudioPluginAAXAdapter.h"

#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"

#include <cstring>

AAX_Result ZAudioPluginAAXAdapter::GetNumberOfChunks(int32_t* count) const {
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = baseChunkCount_ + 1;
  return AAX_SUCCESS;
}

AAX_Result ZAudioPluginAAXAdapter::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  if (index == baseChunkCount_) {
    *id = kStateChunkID;
    return AAX_SUCCESS;
  }
  if (index == 0) {
    *id = kAAXParameterChunkID;
    return AAX_SUCCESS;
  }
  *id = 0;
  return AAX_ERROR_INVALID_CHUNK_INDEX;
}

void ZAudioPluginAAXAdapter::SerialiseState() const {
  chunkCache_.Clear();
  chunkCached_ = false;
  // Saving changes nothing of the adapter: only the plug-in's settings are read.
  const_cast<ZAudioPluginAAXAdapter*>(this)->SaveSettings(chunkCache_);
}

AAX_Result ZAudioPluginAAXAdapter::GetChunkSize(AAX_CTypeID id, uint32_t* size) const {
  if (id != kStateChunkID) return AAX_CEffectParameters::GetChunkSize(id, size);
  if (!size) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::GetChunkSize", AAX_Result(AAX_ERROR_NULL_OBJECT), [&] {
    SerialiseState();
    chunkCached_ = true;
    *size = uint32_t(chunkCache_.GetLength());
    return AAX_Result(AAX_SUCCESS);
  });
}

AAX_Result ZAudioPluginAAXAdapter::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const {
  if (id != kStateChunkID) return AAX_CEffectParameters::GetChunk(id, chunk);
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::GetChunk", AAX_Result(AAX_ERROR_NULL_OBJECT), [&] {
    struct Forget {
      const ZAudioPluginAAXAdapter& self;
      ~Forget() {
        self.chunkCache_.Clear();
        self.chunkCached_ = false;
      }
    } forget{*this};
    const bool announced = chunkCached_;
    if (!announced) SerialiseState();
    const int32_t length = chunkCache_.GetLength();
    // Without a size told beforehand, the record's own size is all the room there is.
    if (!announced && (chunk->fSize < 0 || length > chunk->fSize)) return AAX_Result(AAX_ERROR_INCORRECT_CHUNK_SIZE);
    chunk->fSize = length;
    if (length > 0) std::memcpy(chunk->fData, chunkCache_.GetData(), size_t(length));
    return AAX_Result(AAX_SUCCESS);
  });
}

AAX_Result ZAudioPluginAAXAdapter::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  if (id != kStateChunkID) return AAX_CEffectParameters::SetChunk(id, chunk);
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::SetChunk", AAX_Result(AAX_ERROR_INCORRECT_CHUNK_SIZE), [&] {
    if (chunk->fSize <= 0) return AAX_Result(AAX_ERROR_INCORRECT_CHUNK_SIZE);
    ZMemoryStream data;
    data.Attach(static_cast<const void*>(chunk->fData), chunk->fSize);
    if (!LoadSettings(data)) return AAX_Result(AAX_ERROR_INCORRECT_CHUNK_SIZE);
    CompleteDeferredWork();
    return AAX_Result(AAX_SUCCESS);
  });
}
