// ZBufferPool.h
//
// The process-wide pool of buffer descriptors (the data blocks of variants), in 4,096-byte
// chunks. A descriptor's block is freed (ZBuffer destructor) before it goes back.
//
//   ZBuffer* b = new (ZBufferPool::Allocate()) ZBuffer;
//   b->~ZBuffer();
//   ZBufferPool::Release(b);
#pragma once

#include "library/core/variant/ZBuffer.h"
#include "library/core/variant/ZRecordPool.h"

using ZBufferPool = ZSharedRecordPool<ZBuffer, 4096>;
