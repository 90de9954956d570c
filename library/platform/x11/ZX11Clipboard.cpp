/*
 * Offers and reads the CLIPBOARD selection over an X connection of its own. Offer stores the block
 * and claims the selection; the Serve thread then answers requests through Answer, Produce and,
 * for large data, Continue. Read sends a conversion request and sleeps on changed_ while the same
 * thread collects the reply into pending_ through Handle, ReadProperty and Finish. mutex_ covers
 * both the connection and this state, and Start, run by Offer and Read, must succeed before they
 * touch the display.
 */
#include "library/platform/x11/ZX11Clipboard.h"

#include "library/platform/ZPlatformText.h"
#include "library/platform/x11/ZX11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// A lost connection must not end the process (Xlib's default); the reads then time out.
void KeepRunning(Display*, void*) {}

// Units of a UTF-16 block up to its first zero unit.
std::u16string UnitsOf(const std::vector<uint8_t>& block) {
  std::u16string units;
  // Bytes pair up low first, so 41 00 gives U+0041; an odd last byte is ignored, and a block
  // without a zero unit ends at its size.
  for (size_t i = 0; i + 1 < block.size(); i += 2) {
    char16_t u = char16_t(block[i] | block[i + 1] << 8);
    if (u == 0) break;
    units += u;
  }
  return units;
}

} // namespace

ZX11Clipboard& ZX11Clipboard::Instance() {
  // Never destroyed: other programs may still ask for our data while the process ends.
  static ZX11Clipboard* clipboard = new ZX11Clipboard;
  return *clipboard;
}

ZX11Clipboard::ZX11Clipboard() = default;

ZX11Clipboard::~ZX11Clipboard() {
  {
    std::lock_guard<ZMutex> hold(mutex_);
    stopping_ = true;
  }
  // Ends the thread's poll at once. The join has to come before the display is closed, because
  // Serve uses the connection until it sees stopping_.
  Wake();
  if (thread_.joinable()) thread_.join();
  if (display_) {
    if (window_) XDestroyWindow(display_, Window(window_));
    XCloseDisplay(display_);
  }
  if (wake_ >= 0) close(wake_);
}

// Runs with mutex_ held by Offer or Read, so two first callers cannot both build the connection.
bool ZX11Clipboard::Start(std::string& error) {
  if (started_) return true;
  // The process's connection first: it switches Xlib to thread-safe use and installs the
  // error handlers that record a vanished requestor's errors instead of ending the process.
  if (!ZX11Display::Get()) {
    error = "No X display is available.";
    return false;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    error = "The X display could not be opened.";
    return false;
  }
  XSetIOErrorExitHandler(d, KeepRunning, nullptr);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    XCloseDisplay(d);
    error = "The clipboard thread could not be woken.";
    return false;
  }
  display_ = d;
  XSetWindowAttributes attributes{};
  // Incremental reads depend on this mask: each new piece is announced by a PropertyNotify on this
  // window.
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                          CWEventMask, &attributes);
  clipboard_ = XInternAtom(d, "CLIPBOARD", False);
  targets_ = XInternAtom(d, "TARGETS", False);
  utf8_ = XInternAtom(d, "UTF8_STRING", False);
  incr_ = XInternAtom(d, "INCR", False);
  multiple_ = XInternAtom(d, "MULTIPLE", False);
  property_ = XInternAtom(d, "SORVELIN_CLIPBOARD", False);
  XFlush(d);
  try {
    // The new thread blocks on mutex_ until the caller of Start releases it or waits on changed_.
    thread_ = std::thread([this] { Serve(); });
  } catch (...) {
    error = "The clipboard thread could not be started.";
    return false;
  }
  started_ = true;
  return true;
}

void ZX11Clipboard::Wake() {
  if (wake_ < 0) return;
  uint64_t one = 1;
  // The eventfd adds the writes up, so several wake-ups before the next poll are cleared by a
  // single read.
  ssize_t written = write(wake_, &one, sizeof one);
  (void)written;
}

// Holds mutex_ only while handling events and sleeps without it, which leaves callers free to use
// the connection between rounds.
void ZX11Clipboard::Serve() {
  for (;;) {
    {
      std::lock_guard<ZMutex> hold(mutex_);
      if (stopping_) return;
      // Events a caller's round trip read into Xlib's queue are handled here too.
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event);
      }
      XFlush(display_);
    }
    pollfd watched[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_, POLLIN, 0}};
    // The limit matters: a round trip such as the one in OwnsSelection can move events into Xlib's
    // queue without a Wake, and poll cannot see them on the socket. They then wait 250 ms at most.
    poll(watched, 2, 250);
    if (watched[1].revents & POLLIN) {
      uint64_t count;
      // Reading sets the counter back to zero; otherwise every later poll would return
      // immediately.
      ssize_t got = read(wake_, &count, sizeof count);
      (void)got;
    }
  }
}

void ZX11Clipboard::Handle(XEvent& event) {
  switch (event.type) {
  case SelectionRequest: Answer(event); return;
  case SelectionClear:
    // Another client has taken the selection. Transfers under way go on, since each entry holds
    // its own bytes.
    if (event.xselectionclear.window == window_ && event.xselectionclear.selection == clipboard_) {
      owned_ = false;
      data_.clear();
    }
    return;
  case SelectionNotify: {
    const XSelectionEvent& e = event.xselection;
    // Drops answers nobody waits for, such as one that arrives after Read timed out and cleared
    // active, or one for a different target.
    if (!pending_.active || pending_.done || e.requestor != window_ || e.selection != clipboard_ ||
        e.target != pending_.target)
      return;
    if (e.property == None) {
      Finish(kNoData, "The clipboard holds no data in the requested format.");
      return;
    }
    ReadProperty(true);
    return;
  }
  case PropertyNotify: {
    const XPropertyEvent& e = event.xproperty;
    if (e.window == window_) {
      // Before the INCR answer is seen, new values are left to SelectionNotify. Deletions on this
      // window come from our own reads and need no action.
      if (e.atom == property_ && e.state == PropertyNewValue && pending_.active && !pending_.done &&
          pending_.incremental)
        ReadProperty(false);
      return;
    }
    // A requestor deletes the property once it has taken a piece, which is the signal to send the
    // next.
    if (e.state != PropertyDelete) return;
    for (size_t i = 0; i < transfers_.size(); ++i)
      if (transfers_[i].requestor == e.window && transfers_[i].property == e.atom) {
        Continue(transfers_[i]);
        // The loop must end after the erase, as the later entries have moved.
        if (transfers_[i].finished) transfers_.erase(transfers_.begin() + long(i));
        return;
      }
    return;
  }
  default: return;
  }
}

// Writes the next piece of an INCR transfer. With 256 KiB chunks, 600 KiB goes out as 256, 256 and
// 88 KiB, then as an empty piece that sets finished.
void ZX11Clipboard::Continue(Transfer& t) {
  // The piece after the last one is empty: it ends the transfer.
  const size_t chunk = std::min(t.bytes.size() - t.offset, size_t(chunkBytes_));
  XChangeProperty(display_, Window(t.requestor), Atom(t.property), Atom(t.type), 8, PropModeReplace,
                  t.bytes.data() + t.offset, int(chunk));
  t.offset += chunk;
  t.finished = chunk == 0;
  XFlush(display_);
}

// Replies to every request, even a refused one, so the requestor need not wait for its timeout.
// The reply starts out as a refusal (property None) and names the property only once data has been
// written there.
void ZX11Clipboard::Answer(XEvent& event) {
  const XSelectionRequestEvent& r = event.xselectionrequest;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.property = None;
  reply.xselection.time = r.time;
  // Older clients may leave the property None; by convention the target's atom then serves as the
  // property name.
  const Atom property = r.property != None ? r.property : r.target;
  if (r.owner == window_ && r.selection == clipboard_ && owned_ && r.target != multiple_) {
    if (r.target == targets_) {
      std::vector<unsigned long> list = Targets();
      // Xlib takes format 32 data as an array of long, whatever the size of a long is.
      std::vector<long> longs(list.begin(), list.end());
      XChangeProperty(display_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(longs.data()), int(longs.size()));
      reply.xselection.property = property;
    } else {
      std::vector<uint8_t> bytes;
      if (Produce(r.target, bytes)) {
        if (bytes.size() > size_t(chunkBytes_)) {
          // Selected before the INCR marker is written, because the requestor's deletion of that
          // marker is what triggers the first piece; a deletion that came earlier than the mask
          // would go unseen and stall the transfer.
          XSelectInput(display_, r.requestor, PropertyChangeMask);
          long size = long(bytes.size());
          XChangeProperty(display_, r.requestor, property, Atom(incr_), 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&size), 1);
          // A requestor that vanished mid-transfer leaves its entry; keep only a few.
          if (transfers_.size() >= 8) transfers_.erase(transfers_.begin());
          // Offset 0 means nothing has been sent yet: the marker carries only the size, and
          // Continue sends the data.
          transfers_.push_back({r.requestor, property, r.target, std::move(bytes), 0, false});
        } else {
          XChangeProperty(display_, r.requestor, property, r.target, 8, PropModeReplace, bytes.data(),
                          int(bytes.size()));
        }
        reply.xselection.property = property;
      }
    }
  }
  XSendEvent(display_, r.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

// Adds the property's content to pending_ and deletes it. A plain answer finishes with this one
// read, while an incremental one finishes at the first empty piece.
void ZX11Clipboard::ReadProperty(bool first) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 4-byte units. With nothing received yet it is 67108864 / 4 + 1 = 16777217,
  // one unit past the limit, so data that is too large is noticed instead of being cut off.
  const long room = long((kMaxBytes - int64_t(pending_.bytes.size())) / 4 + 1);
  if (XGetWindowProperty(display_, Window(window_), Atom(property_), 0, room, True, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success) {
    Finish(kAccessFailed, "The clipboard data could not be read.");
    return;
  }
  if (first && type == incr_) {
    // Deleting the property (done by the read) asks the owner for the first piece.
    if (data) XFree(data);
    pending_.incremental = true;
    // Wakes Read, which counts the marker as progress and starts a fresh timeout for the first
    // piece.
    changed_.notify_all();
    return;
  }
  // Xlib counts items, not bytes, so 10 items of format 16 are 20 bytes.
  size_t bytes = format == 16 ? count * 2 : format == 32 ? count * 4 : count;
  if (after > 0 || int64_t(pending_.bytes.size() + bytes) > kMaxBytes) {
    if (data) XFree(data);
    Finish(kAccessFailed, "The clipboard data is larger than 64 MiB.");
    return;
  }
  if (data && count > 0) {
    if (format == 32) {
      // Xlib hands 32-bit items over as longs.
      const long* items = reinterpret_cast<const long*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        uint32_t v = uint32_t(items[i]);
        // Stored low byte first: 0x11223344 becomes 44 33 22 11.
        for (int b = 0; b < 4; ++b) pending_.bytes.push_back(uint8_t(v >> (8 * b)));
      }
    } else {
      pending_.bytes.insert(pending_.bytes.end(), data, data + bytes);
    }
  }
  if (data) XFree(data);
  if (!pending_.incremental || count == 0)
    Finish(kOk, std::string());
  else
    changed_.notify_all();
}

void ZX11Clipboard::Finish(Result result, const std::string& error) {
  pending_.result = result;
  pending_.error = error;
  // Once done is set, Handle ignores further events for this read, so the result stays as it is
  // until Read takes it.
  pending_.done = true;
  changed_.notify_all();
}

// Needs an open display, as other formats are interned by number: 7 gives a name ending in _7. The
// same number yields the same atom in each client using this code, which lets them exchange such
// blocks.
unsigned long ZX11Clipboard::TargetOf(uint32_t format) {
  if (format == kUnicodeText) return utf8_;
  if (format == kText) return XA_STRING;
  std::string name = "SORVELIN_FORMAT_" + std::to_string(format);
  return XInternAtom(display_, name.c_str(), False);
}

std::vector<unsigned long> ZX11Clipboard::Targets() {
  std::vector<unsigned long> list{targets_};
  if (format_ == kUnicodeText) {
    list.push_back(utf8_);
    list.push_back(XA_STRING);
  } else {
    list.push_back(formatTarget_);
  }
  return list;
}

// Converts the stored block to what a requestor expects, leaving out the terminating zero; Convert
// puts it back on the reading side.
bool ZX11Clipboard::Produce(unsigned long target, std::vector<uint8_t>& out) {
  out.clear();
  if (format_ == kUnicodeText) {
    std::u16string units = UnitsOf(data_);
    if (target == utf8_) {
      std::string text = ZPlatformUtf16ToUtf8(units);
      out.assign(text.begin(), text.end());
      return true;
    }
    if (target == XA_STRING) {
      // Units below 0x100 equal their Latin-1 bytes: U+00E9 becomes E9, while U+20AC becomes a
      // question mark.
      for (char16_t u : units) out.push_back(u < 0x100 ? uint8_t(u) : uint8_t('?'));
      return true;
    }
    return false;
  }
  // 8-bit text is offered as STRING alone, so reading format 13 back from our own offer of format
  // 1 gives kNoData.
  if (target != formatTarget_) return false;
  if (format_ == kText) {
    auto end = std::find(data_.begin(), data_.end(), uint8_t(0));
    out.assign(data_.begin(), end);
  } else {
    out = data_;
  }
  return true;
}

// Turns received bytes into a block of the given format. For format 13, the UTF-8 bytes C3 A9
// become E9 00 followed by the zero unit 00 00.
void ZX11Clipboard::Convert(uint32_t format, const std::vector<uint8_t>& received, std::vector<uint8_t>& out) const {
  out.clear();
  if (format == kUnicodeText) {
    std::u16string units =
        ZPlatformUtf8ToUtf16(std::string_view(reinterpret_cast<const char*>(received.data()), received.size()));
    out.reserve(units.size() * 2 + 2);
    for (char16_t u : units) {
      out.push_back(uint8_t(u & 0xFF));
      out.push_back(uint8_t(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  } else if (format == kText) {
    out = received;
    out.push_back(0);
  } else {
    out = received;
  }
}

ZX11Clipboard::Result ZX11Clipboard::Offer(uint32_t format, const std::vector<uint8_t>& data, std::string& error) {
  std::lock_guard<ZMutex> hold(mutex_);
  if (!Start(error)) return kCannotOpen;
  data_ = data;
  format_ = format;
  formatTarget_ = TargetOf(format);
  XSetSelectionOwner(display_, Atom(clipboard_), Window(window_), CurrentTime);
  // XSetSelectionOwner reports no result, so the server is asked who owns the selection now.
  owned_ = XGetSelectionOwner(display_, Atom(clipboard_)) == Window(window_);
  XFlush(display_);
  Wake();
  if (!owned_) {
    data_.clear();
    error = "Another program holds the clipboard.";
    return kAccessFailed;
  }
  return kOk;
}

bool ZX11Clipboard::OwnsSelection() {
  std::lock_guard<ZMutex> hold(mutex_);
  return started_ && owned_ && XGetSelectionOwner(display_, Atom(clipboard_)) == Window(window_);
}

ZX11Clipboard::Result ZX11Clipboard::Read(uint32_t format, std::vector<uint8_t>& out, std::string& error) {
  // Held for the whole read, because waiting on changed_ releases mutex_ and a second reader could
  // then overwrite pending_. It is taken before mutex_.
  std::lock_guard<ZMutex> one(reading_);
  std::unique_lock<ZMutex> hold(mutex_);
  out.clear();
  if (!Start(error)) return kCannotOpen;
  const Window owner = XGetSelectionOwner(display_, Atom(clipboard_));
  if (owner == None) {
    error = "The clipboard is empty.";
    return kNoData;
  }
  const unsigned long target = TargetOf(format);
  if (owner == Window(window_) && owned_) {
    std::vector<uint8_t> produced;
    if (!Produce(target, produced)) {
      error = "The clipboard holds no data in the requested format.";
      return kNoData;
    }
    Convert(format, produced, out);
    return kOk;
  }
  pending_ = Pending();
  pending_.active = true;
  pending_.target = target;
  // Removes what an abandoned read may have left, so that it cannot pass for the new answer.
  XDeleteProperty(display_, Window(window_), Atom(property_));
  XConvertSelection(display_, Atom(clipboard_), Atom(target), Atom(property_), Window(window_), CurrentTime);
  XFlush(display_);
  Wake();
  // Each step (the answer, then every piece of an incremental transfer) gets the whole
  // timeout; an owner that stops answering ends the read.
  for (;;) {
    // The snapshot is taken with mutex_ held, so no piece can slip in between it and the wait. A
    // change in size or in the incremental flag starts another round.
    const size_t before = pending_.bytes.size();
    const bool incremental = pending_.incremental;
    if (changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs_), [&] {
          return pending_.done || pending_.bytes.size() != before || pending_.incremental != incremental;
        })) {
      if (pending_.done) break;
      continue;
    }
    // Makes Handle ignore an answer that still arrives after the timeout.
    pending_.active = false;
    error = "The clipboard owner did not answer.";
    return kNoData;
  }
  pending_.active = false;
  if (pending_.result != kOk) {
    error = pending_.error;
    return pending_.result;
  }
  Convert(format, pending_.bytes, out);
  pending_.bytes.clear();
  return kOk;
}
