// editorinput: a user's pointer and keys on the plug-in's editor inside a host, for the
// bundle's editor checks: input injected into the X server (XTEST), so it reaches the
// editor through the host's windows as a real user's does, and what the screen shows.
//
//   editorinput COMMAND ARGS [COMMAND ARGS ...]
//     editor SECONDS          waits for the editor: the largest shown toolkit window
//                             ("ZWindow" class) that is no popup; prints
//                             {"event": "editor", "x": .., "y": .., "width": .., "height": ..}
//     popup SECONDS           waits for a shown popup of the toolkit (a menu); prints it
//     nopopup SECONDS         waits until no popup is shown
//     click BUTTON X Y        press and release (1 left, 3 right) at an editor pixel
//     drag X0 Y0 X1 Y1 STEPS  the left button from one editor pixel to another in steps
//     key NAME                a key by its X name (Escape, Return)
//     pixel X Y               {"event": "pixel", "x": .., "y": .., "rgb": "RRGGBB"}
//     shot FILE               the screen as a PNG picture
//     sleep MILLISECONDS
// The editor's place is looked up again before each command (it may have moved or grown).
// Exit status 0 when every command ran, 1 when a wait ran out, 2 for a usage error or no
// display with XTEST.
#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/x11/testing/ZX11PointerInput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Place {
  uint64_t window = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
};

bool IsToolkitWindow(ZX11PointerInput& input, uint64_t w) {
  return input.WindowClass(w).rfind("ZWindow", 0) == 0 && input.IsShown(w);
}

// The largest shown toolkit window that is (not) a popup.
Place Find(ZX11PointerInput& input, bool popup) {
  Place best;
  for (uint64_t w : input.Windows()) {
    if (!IsToolkitWindow(input, w) || input.IsOverrideRedirect(w) != popup) continue;
    Place p;
    p.window = w;
    if (!input.RootGeometry(w, p.x, p.y, p.width, p.height)) continue;
    if (int64_t(p.width) * p.height > int64_t(best.width) * best.height) best = p;
  }
  return best;
}

void Sleep(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits up to `seconds` for `done`.
template <class Done>
bool WaitFor(double seconds, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(50);
  }
}

void Print(const char* event, const Place& p) {
  std::printf("{\"event\": \"%s\", \"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d}\n", event, p.x, p.y, p.width,
              p.height);
  std::fflush(stdout);
}

int Run(int argc, char** argv) {
  ZX11PointerInput input;
  if (!input.Open()) {
    std::fprintf(stderr, "editorinput: no X display with the XTEST extension\n");
    return 2;
  }
  int i = 1;
  const auto need = [&](int n) {
    if (i + n >= argc) throw std::runtime_error(std::string("too few arguments for ") + argv[i]);
  };
  const auto number = [&](int k) { return std::atoi(argv[i + k]); };
  const auto editor = [&] {
    const Place p = Find(input, false);
    if (!p.window) throw std::runtime_error("no editor window");
    return p;
  };
  while (i < argc) {
    const std::string command = argv[i];
    if (command == "editor" || command == "popup" || command == "nopopup") {
      need(1);
      const double seconds = std::atof(argv[i + 1]);
      Place found;
      const bool popup = command != "editor";
      const bool ok = WaitFor(seconds, [&] {
        found = Find(input, popup);
        return command == "nopopup" ? found.window == 0 : found.window != 0;
      });
      if (!ok) {
        std::fprintf(stderr, "editorinput: %s: nothing after %s s\n", command.c_str(), argv[i + 1]);
        return 1;
      }
      if (command != "nopopup") Print(command.c_str(), found);
      i += 2;
    } else if (command == "click") {
      need(3);
      const Place p = editor();
      input.MoveTo(p.x + number(2), p.y + number(3));
      Sleep(30);
      input.Button(uint32_t(number(1)), true);
      Sleep(60);
      input.Button(uint32_t(number(1)), false);
      Sleep(60);
      i += 4;
    } else if (command == "drag") {
      need(5);
      const Place p = editor();
      const int32_t x0 = number(1), y0 = number(2), x1 = number(3), y1 = number(4), steps = std::max(1, number(5));
      input.MoveTo(p.x + x0, p.y + y0);
      Sleep(50);
      input.Button(1, true);
      Sleep(80);
      for (int32_t s = 1; s <= steps; ++s) {
        input.MoveTo(p.x + x0 + (x1 - x0) * s / steps, p.y + y0 + (y1 - y0) * s / steps);
        Sleep(80);
      }
      input.Button(1, false);
      Sleep(100);
      i += 6;
    } else if (command == "key") {
      need(1);
      if (!input.Key(argv[i + 1], true) || !input.Key(argv[i + 1], false))
        throw std::runtime_error(std::string("no key ") + argv[i + 1]);
      Sleep(60);
      i += 2;
    } else if (command == "pixel") {
      need(2);
      const Place p = editor();
      std::vector<uint32_t> pixels;
      int32_t w = 0, h = 0;
      if (!input.CaptureRoot(pixels, w, h)) throw std::runtime_error("no screen capture");
      const int32_t x = p.x + number(1), y = p.y + number(2);
      if (x < 0 || y < 0 || x >= w || y >= h) throw std::runtime_error("pixel outside the screen");
      std::printf("{\"event\": \"pixel\", \"x\": %d, \"y\": %d, \"rgb\": \"%06X\"}\n", number(1), number(2),
                  unsigned(pixels[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu));
      std::fflush(stdout);
      i += 3;
    } else if (command == "shot") {
      need(1);
      std::vector<uint32_t> pixels;
      int32_t w = 0, h = 0;
      if (!input.CaptureRoot(pixels, w, h)) throw std::runtime_error("no screen capture");
      ZBitmap shot(w, h);
      for (size_t k = 0; k < pixels.size(); ++k) shot.Pixels[k] = pixels[k];
      const std::u16string path = ZPlatformUtf8ToUtf16(argv[i + 1]);
      shot.SavePNG(ZString(path.data(), int32_t(path.size())));
      i += 2;
    } else if (command == "sleep") {
      need(1);
      Sleep(number(1));
      i += 2;
    } else {
      throw std::runtime_error("unknown command " + command);
    }
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const ZException& e) {
    const ZString& message = e.GetMessage();
    std::u16string wide;
    for (int32_t k = 0; k < message.Length(); ++k) wide += message[k];
    std::fprintf(stderr, "editorinput: %s\n", ZPlatformUtf16ToUtf8(wide).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "editorinput: %s\n", e.what());
  }
  return 2;
}
