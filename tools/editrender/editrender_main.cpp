// editrender: renders the product through its VST 3 entry with editor edits at fixed
// sample times, for the render set (tools/bench/renderset.sh). An edit is what a knob or
// switch of the editor does: the control's parameter stepped on the GUI thread between two
// blocks, while the blocks count as running, so that it reaches the sound through the
// parked path at the controller delay of the next block. The GUI side runs only between
// blocks, at the edits and every 100 ms of audio (the tool holds the window lock, so the
// plug-in's message thread waits), and the clock follows the rendered audio: the result
// depends on the inputs alone, the same file every run.
//
//   editrender --out FILE.wav --block 512 [--set "NAME=VALUE"]... [--impulse | --noise
//              [--seed 7] [--amp 0.3]] [--length 2] [--tail 1] [--rate 48000]
//              [--edit "NAME=VALUE@SAMPLE"]...
//
// NAME is a host parameter's title ("Feedback (Delay 1)"); --set values apply before
// processing starts, an --edit before the first block that starts at or after SAMPLE.
// Writes 32-bit float stereo WAV. Exits 0 on success, 2 on a usage error (an unknown
// parameter included), 1 when the product could not be made or set up.
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/vst3/VST3Component.h"
#include "library/platform/vst3/VST3Controller.h"
#include "library/platform/vst3/VST3Processor.h"
#include "library/platform/vst3/host/HostApplication.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3Entry.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

int Usage() {
  std::fputs("usage: editrender --out FILE.wav --block N [--set NAME=VALUE]... [--impulse | --noise [--seed N] "
             "[--amp A]] [--length S] [--tail S] [--rate R] [--edit NAME=VALUE@SAMPLE]...\n",
             stderr);
  return 2;
}

// Milliseconds of rendered audio: blocks count as running for an edit made between two of
// them however long the machine took, and nothing else the clock drives depends on when
// the render ran.
class AudioClock : public ZClock {
public:
  int64_t Milliseconds() override { return now_.load(std::memory_order_relaxed); }
  void Set(int64_t ms) { now_.store(ms, std::memory_order_relaxed); }

private:
  std::atomic<int64_t> now_{1000000};
};

struct Setting {
  std::string name;
  double value = 0.0;
  int64_t at = 0;
  int32_t index = -1;
};

// NAME=VALUE, or NAME=VALUE@SAMPLE when `timed`; the name may hold '='.
bool ParseSetting(const std::string& text, bool timed, Setting& s) {
  const size_t at = timed ? text.rfind('@') : std::string::npos;
  const std::string head = timed ? (at == std::string::npos ? std::string() : text.substr(0, at)) : text;
  const size_t equals = head.rfind('=');
  if (equals == std::string::npos || equals == 0) return false;
  char* end = nullptr;
  s.name = head.substr(0, equals);
  s.value = std::strtod(head.c_str() + equals + 1, &end);
  if (*end != '\0' || !(s.value >= 0.0 && s.value <= 1.0)) return false;
  if (!timed) return true;
  s.at = std::strtoll(text.c_str() + at + 1, &end, 10);
  return *end == '\0' && s.at >= 0;
}

// A job run on the GUI thread under the window lock (the GUI queue's pump), awaited.
class GUIStep : public ZEventReceiver {
public:
  explicit GUIStep(ZAudioPlugin& plugin) : plugin_(plugin) { event_.Subscribe(this, &GUIStep::Run); }
  // Steps `index`'s parameter to `value` as the control bound to it does, through the GUI
  // queue, pumped here (the caller holds the window lock).
  bool Step(int32_t index, double value) {
    index_ = index;
    value_ = value;
    done_ = false;
    event_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 0});
    ZGUIEventPump::Tick();
    return done_ && stepped_;
  }

private:
  struct Job {
    ZEventQueue* queue;
    int32_t unused;
  };
  void Run(const Job&) {
    ZParameterBase* parameter = plugin_.ParameterTable().ParameterAt(index_);
    stepped_ = parameter != nullptr;
    if (parameter) {
      parameter->SetNormalizedQuiet(value_);
      parameter->Changed(true, false, true);
    }
    done_ = true;
  }
  ZAudioPlugin& plugin_;
  ZEventT<Job> event_;
  int32_t index_ = -1;
  double value_ = 0.0;
  bool stepped_ = false;
  bool done_ = false;
};

class Render {
public:
  Render() {
    factory_.adopt(GetPluginFactory());
    PClassInfo info{};
    if (!factory_ || factory_->getClassInfo(0, &info) != kResultOk) throw std::runtime_error("no factory class");
    host_.adopt(new HostApplication(u"Sorvelin Edit Render"));
    changes_.adopt(new ParameterChanges(64));
    void* object = nullptr;
    if (factory_->createInstance(info.cid, IComponent::iid.Data(), &object) != kResultOk || !object)
      throw std::runtime_error("the factory created no component");
    component_.adopt(static_cast<IComponent*>(object));
    if (component_->initialize(host_->unknownCast()) != kResultOk) throw std::runtime_error("initialize refused");
    processor_ = FUnknownPtr<IAudioProcessor>(component_.get());
    controller_ = FUnknownPtr<IEditController>(component_.get());
    if (!processor_ || !controller_) throw std::runtime_error("no processor or controller");
    for (int32 i = 0; i < controller_->getParameterCount(); ++i) {
      ParameterInfo p{};
      if (controller_->getParameterInfo(i, p) == kResultOk && p.id < ZAudioPluginVST3Adapter::kMIDIControllerBase)
        titles_.push_back({p.id, ZPlatformUtf16ToUtf8(std::u16string_view(p.title))});
    }
  }
  ~Render() {
    if (audio_.joinable()) {
      quit_.store(true);
      go_.release();
      audio_.join();
    }
    if (active_) {
      processor_->setProcessing(false);
      component_->setActive(false);
    }
    component_->terminate();
    controller_.reset();
    processor_.reset();
    component_.reset();
  }

  ZAudioPlugin& Plugin() {
    return *static_cast<ZAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(processor_.get()))->GetAudioPlugin();
  }
  int32_t Find(const std::string& name) const {
    for (const Title& t : titles_)
      if (t.name == name) return int32_t(t.id);
    return -1;
  }

  // The host's settings (UI thread, as a host restores a project's values), then set-up
  // and activation.
  void Prepare(double rate, int32_t block, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) controller_->setParamNormalized(ParamID(s.index), s.value);
    SpeakerArrangement in[1] = {SpeakerArr::kStereo}, out[1] = {SpeakerArr::kStereo};
    processor_->setBusArrangements(in, 1, out, 1);
    component_->activateBus(kAudio, kInput, 0, true);
    component_->activateBus(kAudio, kOutput, 0, true);
    ProcessSetup setup{kRealtime, kSample32, block, rate};
    if (processor_->setupProcessing(setup) != kResultOk) throw std::runtime_error("set-up refused");
    component_->setActive(true);
    processor_->setProcessing(true);
    active_ = true;
    rate_ = rate;
    block_ = block;
    // What the settings left for the GUI side (a graph rebuild of a switched module) runs
    // before the first block, not at some time during the render.
    ZGUIEventPump::Tick();
    audio_ = std::thread([this] { AudioThread(); });
  }

  // One block on the audio thread; returns once it ran.
  void Process(float* const* in, float* const* out, int32_t frames, int64_t position) {
    in_ = in;
    out_ = out;
    frames_ = frames;
    position_ = position;
    go_.release();
    done_.acquire();
  }

private:
  void AudioThread() {
    for (;;) {
      go_.acquire();
      if (quit_.load()) return;
      changes_->clear();
      AudioBusBuffers in{2, 0, {const_cast<float**>(in_)}}, out{2, 0, {const_cast<float**>(out_)}};
      ProcessContext context{};
      context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                      ProcessContext::kProjectTimeMusicValid;
      context.sampleRate = rate_;
      context.projectTimeSamples = position_;
      context.tempo = 120.0;
      context.projectTimeMusic = double(position_) / rate_ * 2.0;
      context.timeSigNumerator = context.timeSigDenominator = 4;
      ProcessData data{};
      data.processMode = kRealtime;
      data.symbolicSampleSize = kSample32;
      data.numSamples = frames_;
      data.numInputs = data.numOutputs = 1;
      data.inputs = &in;
      data.outputs = &out;
      data.inputParameterChanges = changes_.get();
      data.processContext = &context;
      processor_->process(data);
      done_.release();
    }
  }

  struct Title {
    ParamID id;
    std::string name;
  };
  IPtr<IPluginFactory> factory_;
  IPtr<HostApplication> host_;
  IPtr<ParameterChanges> changes_;
  IPtr<IComponent> component_;
  IPtr<IAudioProcessor> processor_;
  IPtr<IEditController> controller_;
  std::vector<Title> titles_;
  bool active_ = false;
  double rate_ = 48000.0;
  int32_t block_ = 512;

  std::thread audio_;
  std::binary_semaphore go_{0}, done_{0};
  std::atomic<bool> quit_{false};
  float* const* in_ = nullptr;
  float* const* out_ = nullptr;
  int32_t frames_ = 0;
  int64_t position_ = 0;
};

void Put32(std::FILE* f, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

bool WriteWav(const std::string& path, const std::vector<float> (&channels)[2], uint32_t rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t frames = uint32_t(channels[0].size()), bytes = frames * 2 * 4;
  std::fwrite("RIFF", 1, 4, f);
  Put32(f, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 3);  // IEEE float
  Put16(f, 2);
  Put32(f, rate);
  Put32(f, rate * 2 * 4);
  Put16(f, 2 * 4);
  Put16(f, 32);
  std::fwrite("data", 1, 4, f);
  Put32(f, bytes);
  for (uint32_t i = 0; i < frames; ++i)
    for (const std::vector<float>& c : channels) {
      uint32_t word;
      std::memcpy(&word, &c[i], 4);
      Put32(f, word);
    }
  return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
  std::string out;
  int32_t block = 0;
  double length = 2.0, tail = 1.0, rate = 48000.0, amp = 0.3;
  uint32_t seed = 7;
  bool noise = false;
  std::vector<Setting> settings, edits;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--impulse") {
      noise = false;
    } else if (a == "--noise") {
      noise = true;
    } else if (!value) {
      return Usage();
    } else if (a == "--out") {
      out = argv[++i];
    } else if (a == "--block") {
      block = std::atoi(argv[++i]);
    } else if (a == "--length") {
      length = std::atof(argv[++i]);
    } else if (a == "--tail") {
      tail = std::atof(argv[++i]);
    } else if (a == "--rate") {
      rate = std::atof(argv[++i]);
    } else if (a == "--seed") {
      seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--amp") {
      amp = std::atof(argv[++i]);
    } else if (a == "--set" || a == "--edit") {
      Setting s;
      if (!ParseSetting(argv[++i], a == "--edit", s)) return Usage();
      (a == "--set" ? settings : edits).push_back(s);
    } else {
      return Usage();
    }
  }
  if (out.empty() || block < 1 || block > 8192 || !(length > 0) || tail < 0 || !(rate >= 8000 && rate <= 384000))
    return Usage();
  std::stable_sort(edits.begin(), edits.end(), [](const Setting& a, const Setting& b) { return a.at < b.at; });

  // The product's data roots in a folder of the run: no user's settings or presets.
  char folder[] = "/tmp/editrender-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string roots = folder;
  setenv("SORVELIN_USER_DATA", (roots + "/user").c_str(), 1);
  setenv("SORVELIN_GLOBAL_DATA", (roots + "/global").c_str(), 1);
  struct Remove {
    std::string path;
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } remove{roots};

  AudioClock clock;
  ZClock* previous = ZClock::Install(&clock);
  int status = 0;
  try {
    Render render;
    for (std::vector<Setting>* list : {&settings, &edits})
      for (Setting& s : *list) {
        s.index = render.Find(s.name);
        if (s.index < 0) {
          std::fprintf(stderr, "editrender: no parameter \"%s\"\n", s.name.c_str());
          ZClock::Install(previous);
          return 2;
        }
      }
    render.Prepare(rate, block, settings);
    GUIStep gui(render.Plugin());

    const int64_t total = int64_t(std::llround((length + tail) * rate));
    const int64_t inputEnd = int64_t(std::llround(length * rate));
    std::vector<float> result[2];
    for (std::vector<float>& c : result) c.assign(size_t(total), 0.0f);
    std::vector<float> in[2], outBlock[2];
    for (int c = 0; c < 2; ++c) {
      in[c].assign(size_t(block), 0.0f);
      outBlock[c].assign(size_t(block), 0.0f);
    }
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {outBlock[0].data(), outBlock[1].data()};
    // A 32-bit xorshift: the same noise with every compiler and library.
    uint32_t state = seed ? seed : 1;
    auto next = [&] {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return float(double(state) / 4294967296.0 * 2.0 - 1.0) * float(amp);
    };
    // The GUI side's work (posted changes, set-up queues) runs here only, between blocks.
    ZScopedLock windows(ZGUIEventPump::WindowLock());
    const int64_t tickPeriod = int64_t(rate) / 10;
    int64_t nextTick = tickPeriod;
    size_t edit = 0;
    for (int64_t pos = 0; pos < total; pos += block) {
      const int32_t n = int32_t(std::min<int64_t>(block, total - pos));
      for (; edit < edits.size() && edits[edit].at <= pos; ++edit)
        if (!gui.Step(edits[edit].index, edits[edit].value)) throw std::runtime_error("an edit did not run");
      if (pos >= nextTick) {
        ZGUIEventPump::Tick();
        nextTick += tickPeriod;
      }
      for (int32_t i = 0; i < n; ++i) {
        const int64_t t = pos + i;
        const float x = t >= inputEnd ? 0.0f : noise ? next() : (t == 0 ? 1.0f : 0.0f);
        in[0][size_t(i)] = x;
        in[1][size_t(i)] = noise && t < inputEnd ? next() : x;
      }
      clock.Set(1000000 + pos * 1000 / int64_t(rate));
      render.Process(ins, outs, n, pos);
      for (int c = 0; c < 2; ++c) std::copy(outBlock[c].begin(), outBlock[c].begin() + n, result[c].begin() + pos);
    }
    if (!WriteWav(out, result, uint32_t(rate))) {
      std::fprintf(stderr, "editrender: cannot write %s\n", out.c_str());
      status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "editrender: %s\n", e.what());
    status = 1;
  }
  ZClock::Install(previous);
  return status;
}
