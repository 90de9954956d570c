// ZX11Clipboard.h
//
// The system clipboard on X11: the CLIPBOARD selection, owned and served by a thread of
// this object on a connection of its own, so other programs can paste while the GUI
// thread is busy. Data is kept by the desktop's clipboard format numbers: 13 (UTF-16
// text with its terminating zero unit) is offered as UTF8_STRING and as STRING
// (Latin-1, "?" for other characters); 1 (8-bit text) as STRING; any other format
// under a target of its own. Reading asks the owner for the format's target (our own
// offer is read without a round trip) and answers the block as the desktop would: 13 as
// UTF-16 with a zero unit (invalid UTF-8 becomes U+FFFD), 1 as the bytes and a zero.
// Transfers above the chunk size go in INCR steps; a read waits at most the timeout for
// each step and takes at most kMaxBytes.
//
//   std::string why;
//   if (ZX11Clipboard::Instance().Offer(13, block, why) != ZX11Clipboard::kOk) Fail(why);
//   std::vector<uint8_t> text;
//   ZX11Clipboard::Instance().Read(13, text, why);
//
// Any thread; one read at a time (others wait for it).
#pragma once


#include "library/platform/ZMutex.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;
union _XEvent;

class ZX11Clipboard {
public:
  enum Result { kOk = 0, kCannotOpen, kNoData, kAccessFailed };
  static constexpr int64_t kMaxBytes = int64_t(64) << 20;
  static constexpr int32_t kUnicodeText = 13;
  static constexpr int32_t kText = 1;

  // The process's clipboard.
  static ZX11Clipboard& Instance();
  // Another clipboard client (tests play other programs with it).
  ZX11Clipboard();
  ~ZX11Clipboard();
  ZX11Clipboard(const ZX11Clipboard&) = delete;
  ZX11Clipboard& operator=(const ZX11Clipboard&) = delete;

  // Takes the CLIPBOARD selection with a copy of the data in that format.
  Result Offer(uint32_t format, const std::vector<uint8_t>& data, std::string& error);
  // The clipboard's block in that format.
  Result Read(uint32_t format, std::vector<uint8_t>& out, std::string& error);
  // Whether this client owns the selection now.
  bool OwnsSelection();

  // The longest wait for one step of a read (2000 ms at start) and the largest piece of
  // one transfer step (256 KiB at start).
  void SetTimeout(int32_t milliseconds) { timeoutMs_ = milliseconds; }
  void SetChunkSize(int32_t bytes) { chunkBytes_ = bytes > 0 ? bytes : 1; }

private:
  struct Transfer {
    unsigned long requestor, property, type;
    std::vector<uint8_t> bytes;
    size_t offset;
    bool finished;
  };
  struct Pending {
    bool active = false, done = false, incremental = false;
    unsigned long target = 0;
    Result result = kOk;
    std::string error;
    std::vector<uint8_t> bytes;
  };

  bool Start(std::string& error);
  void Serve();
  void Wake();
  void Handle(_XEvent& event);
  void Answer(_XEvent& event);
  void ReadProperty(bool first);
  void Finish(Result result, const std::string& error);
  void Continue(Transfer& transfer);
  // What the target of the offered data gives; false when it does not offer it.
  bool Produce(unsigned long target, std::vector<uint8_t>& out);
  unsigned long TargetOf(uint32_t format);
  std::vector<unsigned long> Targets();
  void Convert(uint32_t format, const std::vector<uint8_t>& received, std::vector<uint8_t>& out) const;

  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  unsigned long clipboard_ = 0, targets_ = 0, utf8_ = 0, incr_ = 0, property_ = 0, multiple_ = 0;
  int wake_ = -1;
  bool started_ = false, stopping_ = false;
  std::thread thread_;
  ZMutex mutex_;  // Xlib use of this connection and every field below
  std::condition_variable_any changed_;
  ZMutex reading_;  // one read at a time
  bool owned_ = false;
  uint32_t format_ = 0;
  unsigned long formatTarget_ = 0;
  std::vector<uint8_t> data_;
  std::vector<Transfer> transfers_;
  Pending pending_;
  int32_t timeoutMs_ = 2000;
  int32_t chunkBytes_ = 256 * 1024;
};
