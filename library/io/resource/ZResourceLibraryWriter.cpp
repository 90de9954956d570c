/*
 * Writes a large resource library: entry bytes first, then the definition and its trailer.
 * WriteResourceLibrary walks the tree, asks the opener for each node's source, and either stores
 * it at once or wraps it in a task. Both ways record the entry's place on its node, so the
 * definition can be serialised only after the last task has finished. Tasks compress into memory
 * of their own and share just the output and its lock, which they hold while appending.
 */
#include "library/io/resource/ZResourceLibraryWriter.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/file/ZFile.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZHashStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/thread/ZTask.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/io/xml/ZXMLNode.h"

#include <exception>
#include <memory>
#include <vector>

namespace {

// Tasks are queued and waited for in groups of this many, bounding the compressed bytes
// held in memory at once.
constexpr size_t kBatchSize = 65;

// Copies the source's bytes to the target, through a compressor when asked (bzip2 with
// kBZip2, else zlib, scrambled with kScrambled); the count of source bytes.
int64_t StoreBytes(ZStream& source, ZStream& target, bool compress, int32_t flags) {
  if (!compress) return CopyStreamFully(source, target, INT64_MAX);
  if (flags & ZLargeResourceLibrary::kBZip2) {
    ZBZIP2Stream compressor;
    compressor.Open(&target, true, 100);
    const int64_t count = CopyStreamFully(source, compressor, INT64_MAX);
    // Finishing before Close puts the end of the compressed stream into the target, so the
    // target's position is final when this function returns.
    compressor.FinishCompress();
    compressor.Close();
    return count;
  }
  ZZlibStream compressor;
  compressor.Open(&target, true, 100);
  // Set before the first byte is written, so the whole stream is treated alike. With kBZip2 this
  // point is never reached and kScrambled has no effect on the bytes.
  compressor.SetScramble((flags & ZLargeResourceLibrary::kScrambled) != 0);
  const int64_t count = CopyStreamFully(source, compressor, INT64_MAX);
  compressor.FinishDeflate();
  compressor.Close();
  return count;
}

void SetEntryPlace(ZXMLNode& node, int64_t start, int64_t size) {
  ZVariant value;
  value.SetInt64(start);
  node.SetAttribute("filestart", value);
  value.SetInt64(size);
  node.SetAttribute("filesize", value);
}

// Depth first, the root included; null after the last node below the root.
ZXMLNode* NextInWalk(ZXMLNode* node, const ZXMLNode* root) {
  // For a root with children a and b, where a has a child d, the order is root, a, d, b: from d
  // the loop climbs to a and takes its sibling b. Stopping at the root keeps the walk away from
  // the root's own siblings.
  if (node->GetFirstChild()) return node->GetFirstChild();
  for (; node != root; node = node->GetParent()) {
    if (node->GetNext()) return node->GetNext();
  }
  return nullptr;
}

// Compresses one entry on a worker, then appends it to the output under the output lock.
class ZResourceTask : public ZTask {
public:
  ZResourceTask(ZXMLNode& node, ZStream* source, int32_t flags, ZStream& output, ZCriticalSection& lock, int64_t base)
      : node_(node), source_(source), flags_(flags), output_(output), lock_(lock), base_(base) {}

  void Execute() override {
    try {
      const int64_t size = StoreBytes(*source_, stored_, true, flags_);
      // Closes the source before waiting for the lock, so a task queueing for the output does not
      // keep its file open.
      source_.reset();
      ZScopedLock hold(lock_);
      // Position and write belong under one lock; otherwise another task could append in between
      // and this start would point at its bytes. If the library begins at 6 and the output stands
      // at 20, start is 14.
      const int64_t start = output_.GetPosition() - base_;
      output_.Write(stored_.GetData(), stored_.GetLength());
      SetEntryPlace(node_, start, size);
    } catch (...) {
      // Kept for RunBatch, which rethrows it on the calling thread.
      error_ = std::current_exception();
    }
    stored_.Clear();
  }

  const std::exception_ptr& GetError() const { return error_; }

private:
  ZXMLNode& node_;
  std::unique_ptr<ZStream> source_;
  int32_t flags_;
  ZStream& output_;
  ZCriticalSection& lock_;
  int64_t base_;
  ZMemoryStream stored_;
  std::exception_ptr error_;
};

// Queues the tasks, waits for all of them and passes the first failure on.
void RunBatch(ZTaskPool& pool, std::vector<std::unique_ptr<ZResourceTask>>& tasks) {
  size_t queued = 0;
  try {
    for (; queued < tasks.size(); ++queued) pool.Queue(tasks[queued].get(), 2);
  } catch (...) {
    // The tasks already queued still use the caller's output and lock, so they must end before the
    // vector destroys them. The one whose Queue threw is not waited for.
    for (size_t i = 0; i < queued; ++i) tasks[i]->Wait();
    tasks.clear();
    throw;
  }
  for (auto& task : tasks) task->Wait();
  std::exception_ptr error;
  for (auto& task : tasks) {
    // The first failure in walk order, not the first in time.
    if (!error) error = task->GetError();
  }
  // Emptied before the rethrow as well; the caller fills the same vector again for its next group.
  tasks.clear();
  if (error) std::rethrow_exception(error);
}

} // namespace

ZResourceSourceOpener::~ZResourceSourceOpener() = default;

ZStream* ZResourceFileOpener::OpenSource(const ZString& context, ZXMLNode& node) {
  return OpenResourceSourceFile(context, node);
}

ZStream* OpenResourceSourceFile(const ZString& folder, ZXMLNode& node) {
  if (!ZXMLNode::SameName(node.GetName(), "file")) return nullptr;
  // A node can thus keep one name in the library under "path" while its bytes come from another
  // file.
  const ZVariant& path = node.HasAttribute("srcpath") ? node.GetCachedAttribute() : node.GetRequiredAttribute("path");
  return new ZFileStream(ZFile::CombinePath(folder, path.ToString()), ZFileStream::kRead);
}

ZXMLNode* AddResourceFileNode(const ZString& path, ZXMLNode& parent) {
  ZXMLNode* node = ZXMLNode::NewPooled(ZFile::DirectoryExists(path) ? "dir" : "file");
  parent.AppendChild(node);
  node->SetAttribute("path", ZVariant::FromString(path));
  return node;
}

void AddResourceFileNodes(const ZStringArray& paths, ZXMLNode& parent) {
  for (int32_t i = 0; i < paths.Count(); ++i) AddResourceFileNode(paths[i], parent);
}

void WriteResourceLibrary(const ZString& context, ZXMLNode& root, ZStream& output, ZResourceSourceOpener& opener,
                          int32_t flags, ZTaskPool* pool) {
  // Starts are relative to this position, so a library may follow other bytes in the same output.
  const int64_t base = output.GetPosition();
  const bool parallel =
      (flags & ZLargeResourceLibrary::kCompressedEntries) && !(flags & ZLargeResourceLibrary::kSequential);
  // Declared before the lock and the batch, and so destroyed after them.
  std::unique_ptr<ZTaskPool> ownPool;
  if (parallel && !pool) {
    ownPool = std::make_unique<ZTaskPool>();
    ownPool->SetThreadCount(-1);
    pool = ownPool.get();
  }
  ZCriticalSection outputLock;
  // Tasks gathered here are not queued before RunBatch, so if the opener throws, the waiting ones
  // can be destroyed without any worker knowing them.
  std::vector<std::unique_ptr<ZResourceTask>> batch;
  for (ZXMLNode* node = &root; node; node = NextInWalk(node, &root)) {
    // The opener runs on the calling thread even in parallel mode; only reading the stream it
    // returns moves to a worker.
    std::unique_ptr<ZStream> source(opener.OpenSource(context, *node));
    if (!source) continue;
    if (parallel) {
      batch.push_back(std::make_unique<ZResourceTask>(*node, source.release(), flags, output, outputLock, base));
      // 150 sources run as groups of 65, 65 and 20, the last one after the loop. Up to 65 sources
      // are open at once.
      if (batch.size() == kBatchSize) RunBatch(*pool, batch);
      continue;
    }
    const int64_t start = output.GetPosition() - base;
    const int64_t size = StoreBytes(*source, output, (flags & ZLargeResourceLibrary::kCompressedEntries) != 0, flags);
    SetEntryPlace(*node, start, size);
  }
  // Must finish before the definition is serialised: the tasks still have to set the starts and
  // sizes it contains.
  if (!batch.empty()) RunBatch(*pool, batch);
  WriteResourceLibraryDefinition(root, output, flags);
}

void WriteResourceLibraryDefinition(const ZXMLNode& root, ZStream& output, int32_t flags) {
  ZMemoryStream serialised;
  root.WriteZBX(serialised, true);
  const int64_t start = output.GetPosition();
  serialised.Seek(0, ZStream::kBegin);
  StoreBytes(serialised, output, (flags & ZLargeResourceLibrary::kCompressedDefinition) != 0, flags);
  // Compression makes the stored size known only now, so a definition refused below has already
  // been written, without a trailer.
  const int64_t stored = output.GetPosition() - start;
  // Readers refuse larger definitions; a library they cannot open is no library.
  if (stored > ZLargeResourceLibrary::kMaxDefinitionSize) throw ZException("Resource library definition is too large.");
  // The digest covers the serialised bytes, not the stored ones, so a reader has to decompress
  // before it can compare.
  ZMD5Stream md5;
  md5.Write(serialised.GetData(), serialised.GetLength());
  md5.Finish();
  md5.WriteDigest(output);
  // With the 16-byte digest this makes 28 bytes. The fixed length lets a reader start at the end
  // of the file and work back to the definition.
  output.Write(&stored, 8);
  output.Write(&flags, 4);
}
