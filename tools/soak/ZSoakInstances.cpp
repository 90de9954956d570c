// soakinstances: creates and destroys the plug-in of a VST 3 library many times in one
// process, as a host session does when the plug-in is added and removed again and again,
// and reports whether anything stays behind.
//
//   soakinstances [--instances 1000] [--editor-every 10] [--rss-limit-mib 4] [--seconds S] LIBRARY.so
//
// --seconds stops creating instances once S seconds have passed; the figures are then
// those of the instances made (at least 10 are made whatever the limit).
// The library is loaded and entered once. Each instance is initialised, set up for 48 kHz
// stereo, processes eight blocks of noise (its output must stay finite), is deactivated,
// terminated and released; every tenth also opens its editor in a window of this process
// (the X display of DISPLAY) and closes it again. After the tenth instance and after the
// last, with freed heap memory returned to the system (every thread allocates from one
// heap), it measures the resident memory, the process's threads, the windows on the
// display and the X resources every client holds (the X resource extension). It prints
// one "name value" line per figure and exits 1 when the memory grew by more than the
// limit, a thread, window or X resource stayed behind, an editor did not open or an output
// sample was not finite; 2 on a usage error or a library that cannot be loaded.
#include "library/platform/vst3/VST3Component.h"
#include "library/platform/vst3/VST3Controller.h"
#include "library/platform/vst3/VST3Entry.h"
#include "library/platform/vst3/VST3Processor.h"
#include "library/platform/vst3/VST3View.h"
#include "library/platform/vst3/host/HostApplication.h"
#include "tools/devhost/ZDevHostLibrary.h"
#include "tools/devhost/ZDevHostPlugin.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

constexpr int32 kBlock = 512;
constexpr int kBlocks = 8;

struct Options {
  int instances = 1000;
  int editorEvery = 10;
  double rssLimitMiB = 4.0;
  double seconds = 0.0;  // no limit
  std::string library;
};

// What is measured at a point of the run.
struct Figures {
  long rssKiB = 0;
  int threads = 0;
  int windows = 0;
  long xResources = -1;  // -1: the display has no X resource extension
  int xClients = -1;
};

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int ThreadCount() {
  int count = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++count;
    closedir(d);
  }
  return count;
}

int WindowsBelow(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  int total = int(count);
  for (unsigned int i = 0; i < count; ++i) total += WindowsBelow(display, children[i]);
  if (children) XFree(children);
  return total;
}

Figures Measure(Display* display) {
  // The freed heap goes back to the system first: what stays resident is what lives.
  malloc_trim(0);
  Figures f;
  f.rssKiB = ResidentKiB();
  f.threads = ThreadCount();
  XSync(display, False);
  f.windows = WindowsBelow(display, DefaultRootWindow(display));
  int event = 0, error = 0;
  if (XResQueryExtension(display, &event, &error)) {
    int clients = 0;
    XResClient* list = nullptr;
    if (XResQueryClients(display, &clients, &list)) {
      f.xClients = clients;
      f.xResources = 0;
      for (int i = 0; i < clients; ++i) {
        int types = 0;
        XResType* counts = nullptr;
        if (!XResQueryClientResources(display, list[i].resource_base, &types, &counts)) continue;
        for (int t = 0; t < types; ++t) f.xResources += counts[t].count;
        XFree(counts);
      }
      XFree(list);
    }
  }
  return f;
}

class Session {
public:
  Session(const Options& options, Display* display) : options_(options), display_(display) {
    library_ = std::make_unique<ZDevHostLibrary>(options.library);
    auto getFactory = reinterpret_cast<GetFactoryProc>(library_->Symbol(kGetFactoryProcName));
    if (!getFactory) throw ZDevHostError(options.library + " has no VST 3 entry point");
    auto entry = reinterpret_cast<ModuleEntryFunc>(library_->Symbol(kModuleEntryName));
    exit_ = reinterpret_cast<ModuleExitFunc>(library_->Symbol(kModuleExitName));
    if (entry && !entry(library_->Handle())) throw ZDevHostError(options.library + ": ModuleEntry refused to start");
    factory_.adopt(getFactory());
    if (!factory_ || factory_->countClasses() < 1) throw ZDevHostError(options.library + ": no factory class");
    PClassInfo info{};
    if (factory_->getClassInfo(0, &info) != kResultOk) throw ZDevHostError(options.library + ": no class information");
    std::memcpy(cid_, info.cid, sizeof(cid_));
    host_.adopt(new HostApplication(u"Sorvelin Soak"));
    parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1200, 800, 0, 0, 0);
    XMapWindow(display_, parent_);
    XSync(display_, False);
  }
  ~Session() {
    factory_.reset();
    if (exit_) exit_();
    XDestroyWindow(display_, parent_);
    XSync(display_, False);
  }

  // One instance's life; false with `why` set when it misbehaved.
  bool RunInstance(bool withEditor, std::string& why) {
    void* object = nullptr;
    if (factory_->createInstance(cid_, IComponent::iid.Data(), &object) != kResultOk || !object) {
      why = "the factory created no instance";
      return false;
    }
    IPtr<IComponent> component;
    component.adopt(static_cast<IComponent*>(object));
    if (component->initialize(host_->unknownCast()) != kResultOk) {
      why = "the instance refused to initialise";
      return false;
    }
    bool ok = Process(component.get(), why);
    if (withEditor && ok) ok = OpenAndCloseEditor(component.get(), why);
    component->terminate();
    return ok;
  }

private:
  bool Process(IComponent* component, std::string& why) {
    FUnknownPtr<IAudioProcessor> processor(component);
    if (!processor) {
      why = "no audio processor";
      return false;
    }
    SpeakerArrangement stereo[1] = {SpeakerArr::kStereo};
    SpeakerArrangement stereoOut[1] = {SpeakerArr::kStereo};
    processor->setBusArrangements(stereo, 1, stereoOut, 1);
    component->activateBus(kAudio, kInput, 0, true);
    component->activateBus(kAudio, kOutput, 0, true);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    if (processor->setupProcessing(setup) != kResultOk) {
      why = "32-bit processing at 48 kHz refused";
      return false;
    }
    component->setActive(true);
    processor->setProcessing(true);
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c) {
      in[c].resize(kBlock);
      out[c].resize(kBlock);
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
    AudioBusBuffers inBus{2, 0, {inputs}}, outBus{2, 0, {outputs}};
    std::uniform_real_distribution<float> level(-0.5f, 0.5f);
    bool finite = true;
    for (int b = 0; b < kBlocks && finite; ++b) {
      for (int c = 0; c < 2; ++c)
        for (float& x : in[c]) x = level(noise_);
      ProcessData data{};
      data.processMode = kRealtime;
      data.symbolicSampleSize = kSample32;
      data.numSamples = kBlock;
      data.numInputs = 1;
      data.numOutputs = 1;
      data.inputs = &inBus;
      data.outputs = &outBus;
      processor->process(data);
      for (int c = 0; c < 2; ++c)
        for (float x : out[c]) finite = finite && std::isfinite(x);
    }
    processor->setProcessing(false);
    component->setActive(false);
    if (!finite) why = "a non-finite output sample from finite input";
    return finite;
  }

  bool OpenAndCloseEditor(IComponent* component, std::string& why) {
    FUnknownPtr<IEditController> controller(component);
    if (!controller) {
      why = "no edit controller";
      return false;
    }
    IPtr<IPlugView> view;
    view.adopt(controller->createView(kEditorViewName));
    if (!view || view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
      why = "no X11 editor view";
      return false;
    }
    const int before = WindowsBelow(display_, parent_);
    if (view->attached(reinterpret_cast<void*>(uintptr_t(parent_)), kPlatformTypeX11EmbedWindowID) != kResultOk) {
      why = "the editor refused to attach";
      return false;
    }
    // The plug-in's message thread draws it; a few of its rounds pass while it is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XSync(display_, False);
    const bool shown = WindowsBelow(display_, parent_) > before;
    view->removed();
    view.reset();
    if (!shown) why = "the editor put no window into the host's";
    return shown;
  }

  Options options_;
  Display* display_;
  std::unique_ptr<ZDevHostLibrary> library_;
  ModuleExitFunc exit_ = nullptr;
  IPtr<IPluginFactory> factory_;
  IPtr<HostApplication> host_;
  TUID cid_{};
  Window parent_ = 0;
  std::mt19937 noise_{1};
};

void Print(const char* stage, const Figures& f) {
  std::printf("%s_rss_kib %ld\n%s_threads %d\n%s_windows %d\n", stage, f.rssKiB, stage, f.threads, stage, f.windows);
  if (f.xResources >= 0) std::printf("%s_x_clients %d\n%s_x_resources %ld\n", stage, f.xClients, stage, f.xResources);
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "soakinstances: %s\nusage: soakinstances [--instances N] [--editor-every N] [--rss-limit-mib M] "
               "[--seconds S] LIBRARY.so\n",
               why);
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--instances" && hasValue)
      options.instances = std::atoi(argv[++i]);
    else if (arg == "--editor-every" && hasValue)
      options.editorEvery = std::atoi(argv[++i]);
    else if (arg == "--rss-limit-mib" && hasValue)
      options.rssLimitMiB = std::atof(argv[++i]);
    else if (arg == "--seconds" && hasValue)
      options.seconds = std::atof(argv[++i]);
    else if (!arg.empty() && arg[0] != '-' && options.library.empty())
      options.library = arg;
    else
      return Usage(("unexpected argument " + arg).c_str());
  }
  if (options.library.empty() || options.instances < 10 || options.editorEvery < 1)
    return Usage("a library and at least 10 instances are needed");
  // One heap for every thread. Each instance's message thread and editor allocate on a new
  // thread, which glibc gives a heap of its own from a pool of up to eight a processor;
  // what those heaps keep after their frees grows the resident memory until the pool is
  // used up (about 19 MiB over the first hundred instances here), whatever lives.
  mallopt(M_ARENA_MAX, 1);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return Usage("no X display (DISPLAY)");

  int failures = 0;
  try {
    Session session(options, display);
    const Figures start = Measure(display);
    Figures tenth = start;
    const auto began = std::chrono::steady_clock::now();
    int made = 0, editors = 0;
    for (int i = 1; i <= options.instances; ++i) {
      if (i > 10 && options.seconds > 0.0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >= options.seconds)
        break;
      std::string why;
      const bool editor = i % options.editorEvery == 0;
      const bool ok = session.RunInstance(editor, why);
      ++made;
      if (editor) ++editors;
      if (!ok) {
        std::printf("failure instance %d: %s\n", i, why.c_str());
        // The first few name what went wrong; the count says how often.
        if (++failures >= 5) break;
      }
      if (i == 10) tenth = Measure(display);
      // The course of the memory, to tell a steady growth from a cache that fills once.
      if (i % 100 == 0) {
        malloc_trim(0);
        std::printf("rss_at_%d_kib %ld\n", i, ResidentKiB());
        std::fflush(stdout);
      }
    }
    const Figures last = Measure(display);
    // What ran, not what was asked for: a time limit or failures may stop the run early.
    std::printf("instances %d\neditors %d\nasked %d\n", made, editors, options.instances);
    Print("start", start);
    Print("after_10", tenth);
    Print("after_last", last);
    const double growth = double(last.rssKiB - tenth.rssKiB) / 1024.0;
    std::printf("rss_growth_mib %.2f\n", growth);
    if (growth > options.rssLimitMiB) {
      std::printf("failure resident memory grew by %.2f MiB from the 10th to the last instance\n", growth);
      ++failures;
    }
    if (last.threads > tenth.threads) {
      std::printf("failure %d threads left behind\n", last.threads - tenth.threads);
      ++failures;
    }
    if (last.windows > tenth.windows) {
      std::printf("failure %d windows left behind\n", last.windows - tenth.windows);
      ++failures;
    }
    if (last.xResources > tenth.xResources || last.xClients > tenth.xClients) {
      std::printf("failure %ld X resources and %d clients left behind\n", last.xResources - tenth.xResources,
                  last.xClients - tenth.xClients);
      ++failures;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soakinstances: %s\n", e.what());
    XCloseDisplay(display);
    return 2;
  }
  XCloseDisplay(display);
  std::printf("result %s\n", failures ? "fail" : "ok");
  return failures ? 1 : 0;
}
