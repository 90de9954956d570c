#include "tools/hostrun/ZHostRunScript.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "modules/rotary/ZRotaryPlugin.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "product/testing/ZProductEditorTesting.h"
#include "tools/hostrun/ZHostRunStacks.h"


#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using ZHostRunStacks::Chain;

// One cycle of the script, in seconds of audio.
constexpr double kCycle = 14.0;
constexpr double kBypassOn = 8.0, kBypassOff = 8.5;
// The plug-in sleeps after some 3.5 s of silence (2 s, then its delays' tail).
constexpr double kSilenceFrom = 8.6, kSilenceTo = 13.6;
// Only parameters move from here to the bypass: a block passed dry here is a fault.
constexpr double kMovingFrom = 5.7;
// The host renders offline for a moment while only parameters move, then plays in real
// time again: from the first block here that follows no set-up of the host's or the
// plug-in's own (none in flight, none just before), at the latest from kOfflineLatest
// (then unjudged: a set-up's dry blocks would be taken for the flip's). No judged block
// passes dry from the flip until a while after the way back. Late in the stretch above: a
// VST 3 host sets up for each mode, after which the echoes fill again.
constexpr double kOfflineFrom = 7.2, kOfflineLatest = 7.3, kOfflineFor = 0.2, kFlipWatchedFor = 0.45;
// The input's recent past (a power of two), for outputs as late as the reported latency.
constexpr int64_t kPast = int64_t(1) << 17;
// Parameters that leave the effect audible (no bypass, dry/wet, on/off or mode switch).
const char* const kMovingPrefixes[] = {"Feedback (", "Panorama", "Gain", "Colour", "Crossover", "Ducking"};
// The module whose panel switch the user turns off and on, the editor's own on/off switch
// of a delay, and the module the user places from the module menu in an empty cell of the
// main path (the next cycles replace it there).
const char* const kSwitchedModule = "Dynamics 1";
const char* const kDelaySwitch = "Delay 2 (Delay 2)";
const char* const kPlacedModule = "VolPan";
constexpr ZAudioPluginModular::Cell kPlacedCell{0, 0};
// The editor's command words the user clicks.
enum Control { kSlotA, kSlotB, kUndo, kRedo, kPresetNext, kPresetPrev, kControls };
const char* const kControlWords[kControls] = {"a", "b", "undo", "redo", "presetnext", "presetprev"};

enum class Act {
  kLoadA,
  kLoadB,
  kSave,
  kOpenEditor,
  kCloseEditor,
  kClick,
  kDragBegin,
  kDragStep,
  kDragEnd,
  kSwitchClick,
  kEnabledSwitch,
  kCreateModule,
  kHostEdit,
  kAutomate,
  kBypassOn,
  kBypassOff,
};
const char* ActName(Act a) {
  switch (a) {
  case Act::kLoadA: return "state load";
  case Act::kLoadB: return "state load (rotary takes MIDI)";
  case Act::kSave: return "state save";
  case Act::kOpenEditor: return "editor open";
  case Act::kCloseEditor: return "editor close";
  case Act::kClick: return "click";
  case Act::kDragBegin: return "knob press";
  case Act::kDragStep: return "knob drag";
  case Act::kDragEnd: return "knob release";
  case Act::kSwitchClick: return "switch click";
  case Act::kEnabledSwitch: return "module switched";
  case Act::kCreateModule: return "module created";
  case Act::kHostEdit: return "host edit";
  case Act::kAutomate: return "automation";
  case Act::kBypassOn: return "bypass on";
  case Act::kBypassOff: return "bypass off";
  }
  return "?";
}

struct Step {
  double at;
  Act act;
  int32_t arg;
  // A host edit's value (negative: a random one).
  double value = -1.0;
};

// Where the editor's controls are, found on the GUI thread (window coordinates).
struct GUIJob {
  ZEventQueue* queue;
  int32_t kind;
};
class ControlFinder : public ZEventReceiver {
public:
  ControlFinder(ZAudioPlugin& plugin, int32_t knobHostIndex, int32_t switchHostIndex)
      : plugin_(plugin), knobHostIndex_(knobHostIndex), switchHostIndex_(switchHostIndex) {
    event.Subscribe(this, &ControlFinder::Find);
  }
  void Ask() {
    done.store(false);
    event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 0});
  }
  ZEventT<GUIJob> event;
  std::atomic<bool> done{false};
  bool found[kControls] = {};
  int32_t x[kControls] = {}, y[kControls] = {};
  bool knobFound = false;
  int32_t knobX = 0, knobY = 0;
  bool switchFound = false;
  int32_t switchX = 0, switchY = 0;
  uint64_t native = 0;

private:
  void Find(const GUIJob&) {
    auto* editor = dynamic_cast<ZCustomEditorWindow*>(plugin_.GetEditorWindow());
    std::fill(found, found + kControls, false);
    knobFound = switchFound = false;
    if (editor && ZWindows::Get() && ZWindows::Get()->GetWindowSystem()) {
      editor->UpdateWindowLayout();
      native = ZWindows::Get()->GetWindowSystem()->GetNativeHandle(editor);
      for (int32_t i = 0; i < editor->placements.Count(); ++i) {
        const ZControl* c = editor->placements[i].control;
        for (int k = 0; c && k < kControls; ++k)
          if (c->id == ZString(kControlWords[k])) {
            found[k] = true;
            x[k] = c->windowPos.x + c->size.x / 2;
            y[k] = c->windowPos.y + c->size.y / 2;
          }
      }
      if (ZMultiParameter* multi = ZMultiParameterOfHostIndex(plugin_, knobHostIndex_))
        if (ZValueControl* knob = ZLargestValueControl(*multi)) {
          knobFound = true;
          knobX = knob->windowPos.x + knob->size.x / 2;
          knobY = knob->windowPos.y + knob->size.y / 2;
        }
      if (ZMultiParameter* multi = ZMultiParameterOfHostIndex(plugin_, switchHostIndex_))
        if (ZValueControl* button = ZLargestValueControl(*multi)) {
          switchFound = true;
          switchX = button->windowPos.x + button->size.x / 2;
          switchY = button->windowPos.y + button->size.y / 2;
        }
    }
    done.store(true, std::memory_order_release);
  }
  ZAudioPlugin& plugin_;
  int32_t knobHostIndex_, switchHostIndex_;
};

// A user's step on the GUI thread that is no pointer event (a module panel's switch, the
// module menu's choice), run through the GUI queue as the editor's own input is.
class GUITask : public ZEventReceiver {
public:
  GUITask() { event.Subscribe(this, &GUITask::Run); }
  // The UI thread posts; the job runs on whichever thread pumps the GUI queue.
  void Ask(std::function<bool()> job) {
    job_ = std::move(job);
    result_.store(false, std::memory_order_relaxed);
    done.store(false, std::memory_order_relaxed);
    event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 0});
  }
  bool Result() const { return result_.load(std::memory_order_acquire); }
  ZEventT<GUIJob> event;
  std::atomic<bool> done{false};

private:
  void Run(const GUIJob&) {
    result_.store(job_ && job_(), std::memory_order_release);
    done.store(true, std::memory_order_release);
  }
  std::function<bool()> job_;
  std::atomic<bool> result_{false};
};

// Distinct call chains with counts.
class ChainSet {
public:
  void Add(const Chain& c, const std::string& what) {
    std::lock_guard<std::mutex> hold(lock_);
    std::string key = what;
    for (uintptr_t pc : c.frames) key += std::to_string(pc) + ",";
    auto it = chains_.find(key);
    if (it != chains_.end()) {
      ++it->second.chain.count;
      return;
    }
    if (chains_.size() < 200) chains_[key] = {what, c};
  }
  std::string Describe(const char* title, int limit) {
    std::lock_guard<std::mutex> hold(lock_);
    if (chains_.empty()) return "";
    std::vector<const Entry*> sorted;
    for (const auto& [key, e] : chains_) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->chain.count > b->chain.count; });
    std::string out = std::string("== ") + title + "\n";
    for (const Entry* e : sorted) {
      const std::string frames = ZHostRunStacks::Describe(e->chain, limit);
      if (frames.empty()) continue;
      out += "  " + std::to_string(e->chain.count) + "x " + e->what + "\n" + frames;
    }
    return out;
  }

private:
  struct Entry {
    std::string what;
    Chain chain;
  };
  std::mutex lock_;
  std::map<std::string, Entry> chains_;
};

// The guard's records, read while the run goes (its ring keeps the latest 4,096 only), each
// distinct one kept once with its count. Reading symbolises every record, so it reads when
// something other than a wait was recorded, or a few seconds went by, and seldom when
// reading takes long.
class GuardRecords {
public:
  // Watchdog thread; true when it read.
  bool Collect(bool force) {
    using Kind = ZRealTimeGuard::Kind;
    const auto now = Clock::now();
    const int64_t rare = watch_.Count(Kind::kRetry) + watch_.Count(Kind::kAllocation) + watch_.Count(Kind::kFree) +
                         watch_.Count(Kind::kOffThread) + watch_.Count(Kind::kDryBlock);
    const bool due = watch_.Count(Kind::kWait) > 0 && now - lastRead_ > std::chrono::seconds(5);
    if (!force && rare == 0 && !due) return false;
    const std::vector<ZRealTimeWatch::Record> records = watch_.Records();
    watch_.Reset();
    lastRead_ = now;
    for (const ZRealTimeWatch::Record& r : records) {
      std::string key = std::string(ZRealTimeGuard::KindName(r.kind)) + "|" + ZRealTimeGuard::ScopeName(r.scope) + "|" +
                        (r.what ? r.what : "") + "|" + (r.entry ? r.entry : "");
      for (const std::string& f : r.frames) key += "|" + f;
      auto [it, made] = groups_.try_emplace(key, Group{r, 0});
      ++it->second.count;
    }
    readMillis_ += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - now).count();
    return true;
  }
  std::string Describe() const {
    std::vector<const Group*> sorted;
    for (const auto& [key, g] : groups_) sorted.push_back(&g);
    // Rare kinds first (dry blocks, off-thread acquisitions, heap, retries), then waits.
    std::sort(sorted.begin(), sorted.end(), [](const Group* a, const Group* b) {
      const bool aw = a->record.kind == ZRealTimeGuard::Kind::kWait, bw = b->record.kind == ZRealTimeGuard::Kind::kWait;
      return aw != bw ? bw : a->count > b->count;
    });
    std::string out;
    for (const Group* g : sorted) {
      const ZRealTimeWatch::Record& r = g->record;
      out += "  " + std::to_string(g->count) + "x " + ZRealTimeGuard::KindName(r.kind);
      if (r.entry) out += std::string(" in ") + r.entry;
      if (r.what) out += std::string(", ") + r.what;
      if (r.kind == ZRealTimeGuard::Kind::kDryBlock) out += std::string(", busy lock held in ") + ZRealTimeGuard::ScopeName(r.scope);
      else if (r.scope != ZRealTimeGuard::Scope::kNone) out += std::string(", scope ") + ZRealTimeGuard::ScopeName(r.scope);
      out += "\n";
      for (const std::string& f : r.frames) out += "    " + f + "\n";
    }
    return out;
  }
  int64_t ReadMillis() const { return readMillis_; }

private:
  struct Group {
    ZRealTimeWatch::Record record;
    int64_t count;
  };
  ZRealTimeWatch watch_;
  std::map<std::string, Group> groups_;
  Clock::time_point lastRead_ = Clock::now();
  int64_t readMillis_ = 0;
};

class Run {
public:
  Run(const ZHostRunOptions& o, ZHostRunCounts& counts) : o_(o), counts_(counts) {}

  bool Go(std::string& findings) {
    ZHostRunStacks::Install();
    entry_ = ZHostRunEntry::Create(o_.format);
    FindParameters();
    PrepareStates();
    entry_->Prepare(o_.rate, o_.block);
    BuildSchedule();
    total_ = int64_t(std::llround(o_.seconds * o_.rate));
    ZRealTimeWatch watch;
    uiThread_ = ZHostRunStacks::ThisThread();
    std::thread watchdog([this] { Watchdog(); });
    std::thread audio([this] { Audio(); });
    std::thread host;
    if (!hostSteps_.empty()) host = std::thread([this] { HostThread(); });
    UIThread();
    audio.join();
    if (host.joinable()) host.join();
    stop_.store(true);
    watchdog.join();
    entry_->CloseEditor();
    entry_->Stop();
    counts_.automationPoints += hostAutomationPoints_;
    counts_.reportedEdits = entry_->ReportedEdits();
    counts_.reportsFromAudioThread = entry_->ReportsFromAudioThread();
    counts_.heapAllocations = ZHostRunStacks::HeapCount(ZHostRunStacks::HeapKind::kAllocation);
    counts_.heapFrees = ZHostRunStacks::HeapCount(ZHostRunStacks::HeapKind::kFree);
    if (ZRealTimeGuard::kEnabled) {
      using Kind = ZRealTimeGuard::Kind;
      counts_.guard = true;
      counts_.waits = watch.Count(Kind::kWait);
      counts_.retries = watch.Count(Kind::kRetry);
      counts_.allocations = watch.Count(Kind::kAllocation);
      counts_.frees = watch.Count(Kind::kFree);
      counts_.offThreadAcquisitions = watch.Count(Kind::kOffThread);
      for (int s = 0; s < ZRealTimeGuard::kScopes; ++s) counts_.dryBlocks[s] = watch.DryBlocks(ZRealTimeGuard::Scope(s));
      records_.Collect(true);
      guardText_ = records_.Describe();
      counts_.guardReadMillis = records_.ReadMillis();
    }
    entry_.reset();
    findings = Findings();
    return Clean();
  }

private:
  // ---- Preparation ----------------------------------------------------------------------

  int32_t FindParameter(const std::string& name) {
    for (int32_t i = 0; i < entry_->ParameterCount(); ++i)
      if (entry_->ParameterName(i) == name) return i;
    return -1;
  }
  void FindParameters() {
    for (int32_t i = 0; i < entry_->ParameterCount(); ++i) {
      const std::string name = entry_->ParameterName(i);
      for (const char* prefix : kMovingPrefixes)
        if (name.rfind(prefix, 0) == 0) {
          moving_.push_back(i);
          break;
        }
    }
    if (moving_.empty()) throw std::runtime_error("no parameter to move");
    feedback_ = FindParameter("Feedback (Delay 1)");
    freeze_ = FindParameter("Freeze (Delay 2)");
    modulation_ = FindParameter("Modulation (Delay 1)");
    delaySwitch_ = FindParameter(kDelaySwitch);
  }

  // The host's two projects: the product as it comes (the host maps controllers 1 and 64
  // onto Feedback and Freeze itself), and the same with the first delay's modulation on
  // and the rotary of that chain taking MIDI, record and chain alike (its module stays
  // bypassed: the rotary follows its Fast controllers all the same).
  void PrepareStates() {
    // Presets for the editor's arrows to step through.
    ZAudioPlugin& plugin = entry_->Plugin();
    for (const char* name : {"Host run 1", "Host run 2", "Host run 3"}) plugin.SavePluginPreset(ZString(), ZString(name), ZString());
    stateA_ = entry_->GetState();
    if (!o_.rotaryMIDI || modulation_ < 0) {
      stateB_ = stateA_;
      return;
    }
    entry_->SetParameter(modulation_, 1.0);
    if (auto* modular = dynamic_cast<ZAudioPluginModular*>(&entry_->Plugin())) {
      ZAudioPluginModular::ModuleRecord& chain = modular->FindModule(ZString("Mod"));
      chain.midiInput = true;
      if (auto* nested = dynamic_cast<ZAudioPluginModular*>(chain.GetModule())) {
        ZAudioPluginModular::ModuleRecord& rotary = nested->FindModule(ZString("Rotary 1"));
        rotary.midiInput = true;
        // The switch the product itself maps controllers 1 and 64 onto. The chain and its
        // rotary live as long as the instance: no step of the run replaces them.
        if (auto* module = dynamic_cast<ZRotaryPlugin*>(rotary.GetModule())) mappedSwitch_ = &module->fast;
      }
    }
    stateB_ = entry_->GetState();
    // The host's own edits of this preparation are not the run's.
    ZHostRunPoint dropped[64];
    while (entry_->TakeQueuedPoints(dropped, 64) > 0) {
    }
    if (!entry_->SetState(stateA_)) ++counts_.stateLoadFailures;
  }

  void BuildSchedule() {
    std::mt19937 random(o_.seed);
    const int cycles = int(std::ceil(o_.seconds / kCycle));
    auto ui = [&](double at, Act act, int32_t arg = 0, double value = -1.0) { uiSteps_.push_back({at, act, arg, value}); };
    auto host = [&](double at, Act act, int32_t arg = 0, double value = -1.0) { hostSteps_.push_back({at, act, arg, value}); };
    // A VST 3 host's edits come from its UI thread; the others' from a host thread.
    const bool fromUI = o_.format == ZHostRunFormat::kVST3;
    auto edit = [&](double at, int32_t which, double value) { fromUI ? ui(at, Act::kHostEdit, which, value) : host(at, Act::kHostEdit, which, value); };
    for (int c = 0; c < cycles; ++c) {
      const double t = c * kCycle;
      // The rotary takes MIDI while the user works in the editor; loading the other state
      // meets it.
      ui(t + 0.2, Act::kLoadB);
      if (o_.editor) {
        ui(t + 0.5, Act::kOpenEditor);
        // While the controllers move the switch the product maps them onto (this state's
        // modulation chain runs until the first slot click recalls the other values): a
        // module's panel switch off and on, the editor's switch of the second delay off
        // and on, a module placed from the module menu. Every other cycle: their rebuilds
        // hold the blocks a while and delay the cycle's later steps, so the cycles between
        // leave the dry-block checks and the offline flip their full stretch.
        if (c % 2 == 0) {
          ui(t + 0.6, Act::kEnabledSwitch, 0);
          ui(t + 0.65, Act::kSwitchClick);
          ui(t + 0.7, Act::kEnabledSwitch, 1);
          ui(t + 0.75, Act::kSwitchClick);
          ui(t + 0.85, Act::kCreateModule);
        }
        ui(t + 1.0, Act::kClick, c % 2 ? kSlotA : kSlotB);
        ui(t + 1.3, Act::kDragBegin);
        for (int k = 1; k <= 10; ++k) ui(t + 1.3 + 0.03 * k, Act::kDragStep, k);
        ui(t + 1.65, Act::kDragEnd);
        ui(t + 1.9, Act::kClick, kUndo);
        ui(t + 2.2, Act::kClick, kRedo);
        ui(t + 2.5, Act::kClick, kPresetNext);
        ui(t + 2.8, Act::kClick, c % 2 ? kSlotB : kSlotA);
        ui(t + 3.1, Act::kClick, kPresetPrev);
        ui(t + 3.4, Act::kClick, c % 2 ? kSlotA : kSlotB);
        ui(t + 4.0, Act::kCloseEditor);
      }
      ui(t + 4.2, Act::kLoadA);
      ui(t + 4.4, Act::kSave);
      if (!entry_->BypassThroughProcess()) {
        ui(t + kBypassOn, Act::kBypassOn);
        ui(t + kBypassOff, Act::kBypassOff);
      }
      // An AAX host automates from its own thread too: a ramp a cycle, a point each 10 ms.
      if (o_.format == ZHostRunFormat::kAAX)
        for (double e = 0.5; e < 3.5; e += 0.01) host(t + e, Act::kAutomate, moving_[size_t(c) % moving_.size()]);
      for (double e = 0.3; e < kBypassOn; e += fromUI ? 0.05 : 0.025) edit(t + e, moving_[random() % moving_.size()], -1.0);
      // No feedback and no freeze for the silence: the echoes die away and the plug-in sleeps.
      for (int32_t which : moving_)
        if (entry_->ParameterName(which).rfind("Feedback (", 0) == 0) edit(t + kBypassOn, which, 0.0);
      if (freeze_ >= 0) edit(t + kBypassOn, freeze_, 0.0);
    }
    std::stable_sort(uiSteps_.begin(), uiSteps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    std::stable_sort(hostSteps_.begin(), hostSteps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  }

  // ---- Audio thread ---------------------------------------------------------------------

  double Seconds(int64_t frames) const { return double(frames) / o_.rate; }

  void Audio() {
    ZHostRunEntry::MarkAudioThread();
    audioThread_.store(ZHostRunStacks::ThisThread());
    std::mt19937 random(o_.seed * 7919u + 1u);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int32_t n = o_.block;
    std::vector<float> in[2], out[2], past[2];
    for (int c = 0; c < 2; ++c) {
      in[c].assign(size_t(n), 0.0f);
      out[c].assign(size_t(n), 0.0f);
      past[c].assign(size_t(kPast), 0.0f);
    }
    std::vector<ZHostRunPoint> points;
    points.reserve(64);
    std::vector<ZHostRunMIDI> midi;
    midi.reserve(64);
    const auto start = Clock::now();
    const int64_t slowMicros = SlowMicros();
    // Whether the guard counted a dry block in the call (reading a count takes no lock).
    const ZRealTimeWatch dryCount;
    bool wasSilent = false, wasBypassed = false, slept = false;
    bool mappedOn = mappedSwitch_ && mappedSwitch_->IsOn();
    // The cycle's flip: not yet, offline since flipAt, or done.
    enum class Flip { kAhead, kOffline, kDone } flip = Flip::kAhead;
    int64_t flipAt = 0;
    bool flipJudged = false;
    int cycleSeen = -1;
    int64_t silenceFrom = 0;
    int64_t block = 0;
    for (int64_t pos = 0; pos < total_; pos += n, ++block) {
      const double t = Seconds(pos);
      const double u = std::fmod(t, kCycle);
      const bool silent = u >= kSilenceFrom && u < kSilenceTo;
      const bool bypass = entry_->BypassThroughProcess() && u >= kBypassOn && u < kBypassOff;
      if (silent && !wasSilent) {
        ++counts_.silences;
        silenceFrom = pos;
        slept = false;
      }
      // When the plug-in fell asleep in the silence.
      if (silent && !slept && entry_->Plugin().IsAsleep()) {
        slept = true;
        ++counts_.sleeps;
        counts_.longestSleepWait = std::max(counts_.longestSleepWait, Seconds(pos - silenceFrom));
      }
      if (bypass != wasBypassed) ++counts_.bypassToggles;
      if ((wasSilent && !silent) || (wasBypassed && !bypass)) Quiet(pos);
      wasSilent = silent;
      wasBypassed = bypass;
      for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < n; ++i) {
          in[c][size_t(i)] = silent ? 0.0f : noise(random);
          past[c][size_t((pos + i) & (kPast - 1))] = in[c][size_t(i)];
        }
      if (int(t / kCycle) != cycleSeen) {
        cycleSeen = int(t / kCycle);
        flip = Flip::kAhead;
      }
      const bool settled = !OthersSettingUp(pos) && pos >= quietUntil_.load();
      if (flip == Flip::kAhead && entry_->HasProcessLevel() && u >= kOfflineFrom && (settled || u >= kOfflineLatest)) {
        ++counts_.levelFlips;
        flip = Flip::kOffline;
        flipAt = pos;
        flipJudged = settled;
        // A host call that set the plug-in up again: its echoes fill again after it.
        if (entry_->SetProcessLevel(true)) Quiet(pos);
      } else if (flip == Flip::kOffline && Seconds(pos - flipAt) >= kOfflineFor) {
        flip = Flip::kDone;
        if (entry_->SetProcessLevel(false)) Quiet(pos);
      }
      const bool aroundFlip = flip != Flip::kAhead && flipJudged && Seconds(pos - flipAt) < kOfflineFor + kFlipWatchedFor;
      points.clear();
      midi.clear();
      const bool automates = o_.format != ZHostRunFormat::kAAX;
      if (automates && !silent && !bypass && u < kBypassOn) {
        // A ramp through one parameter a cycle, and jumps of another every half second.
        const int cycle = int(t / kCycle);
        if (u >= 0.5 && u < 3.5) {
          const int32_t ramped = moving_[size_t(cycle) % moving_.size()];
          points.push_back({ramped, 0, 0.2 + 0.6 * (u - 0.5) / 3.0});
          points.push_back({ramped, n / 2, 0.2 + 0.6 * (Seconds(pos + n / 2) - cycle * kCycle - 0.5) / 3.0});
        }
        if (std::floor(t * 2.0) != std::floor(Seconds(pos + n) * 2.0))
          points.push_back({moving_[random() % moving_.size()], int32_t(random() % uint32_t(n)), unit(random)});
      }
      if (!silent) {
        // Controllers 1 and 64 and notes, as a keyboard with a wheel and a pedal sends them.
        const uint8_t wheel = uint8_t(block * 7 % 128), pedal = (block / 8) % 2 ? 127 : 0;
        midi.push_back({0, {0xB0, 1, wheel}});
        midi.push_back({n / 3, {0xB0, 64, pedal}});
        midi.push_back({(2 * n) / 3, {0xB0, 1, uint8_t(block * 13 % 128)}});
        if (block % 4 == 0) midi.push_back({std::min(10, n - 1), {0x90, uint8_t(60 + block % 12), 100}});
        if (block % 4 == 2) midi.push_back({std::min(20, n - 1), {0x80, uint8_t(60 + (block - 2) % 12), 0}});
        // The host maps them onto Feedback and Freeze (not for the bypass and the silence).
        if (automates && u < kBypassOn) {
          if (feedback_ >= 0) points.push_back({feedback_, 0, wheel / 127.0});
          if (freeze_ >= 0) points.push_back({freeze_, n / 3, pedal >= 64 ? 1.0 : 0.0});
        }
      }
      counts_.automationPoints += int64_t(points.size());
      counts_.midiEvents += int64_t(midi.size());

      if (o_.speed > 0) std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                                  std::chrono::duration<double>(t / o_.speed)));
      ZHostRunBlock b;
      for (int c = 0; c < 2; ++c) {
        b.inputs[c] = in[c].data();
        b.outputs[c] = out[c].data();
      }
      b.frames = n;
      b.samplePosition = pos;
      b.points = points.data();
      b.pointCount = int32_t(points.size());
      b.midi = midi.data();
      b.midiCount = int32_t(midi.size());
      b.bypass = bypass;
      const int64_t dryBefore = dryCount.Count(ZRealTimeGuard::Kind::kDryBlock);
      const int64_t unmarkedBefore = dryCount.DryBlocks(ZRealTimeGuard::Scope::kNone);
      const Act* uiBefore = uiDoing_.load(std::memory_order_acquire);
      const Act* hostBefore = hostDoing_.load(std::memory_order_acquire);
      const bool othersBefore = OthersSettingUp(pos);
      const int64_t setUpsBefore = setUpsBegun_.load();
      const auto began = Clock::now();
      callStart_.store(began.time_since_epoch().count(), std::memory_order_release);
      callNumber_.fetch_add(1, std::memory_order_acq_rel);
      entry_->Process(b);
      callStart_.store(0, std::memory_order_release);
      const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count();
      counts_.longestBlockMicros = std::max(counts_.longestBlockMicros, micros);
      if (micros > slowMicros) ++counts_.slowBlocks;
      // The product's own mapping of the block's controllers moved its target: the block
      // handed the edit over, for the GUI tick to report.
      if (mappedSwitch_ && !midi.empty()) {
        const bool on = mappedSwitch_->IsOn();
        if (on != mappedOn) ++counts_.mappedControllerMoves;
        mappedOn = on;
      }
      ++counts_.blocks;

      bool finite = true;
      for (int c = 0; c < 2; ++c)
        for (float x : out[c]) finite = finite && std::isfinite(x);
      if (!finite) ++counts_.nonFiniteBlocks;
      // The input as it came, or as late as the latency the host was told.
      bool same = std::memcmp(in[0].data(), out[0].data(), sizeof(float) * size_t(n)) == 0 &&
                  std::memcmp(in[1].data(), out[1].data(), sizeof(float) * size_t(n)) == 0;
      const int64_t latency = std::clamp<int64_t>(entry_->Latency(), 0, kPast - 2 * int64_t(n));
      if (!same && latency > 0 && pos >= latency) {
        bool late = true;
        for (int c = 0; c < 2 && late; ++c)
          for (int32_t i = 0; i < n && late; ++i)
            late = std::memcmp(&out[c][size_t(i)], &past[c][size_t((pos + i - latency) & (kPast - 1))], sizeof(float)) == 0;
        same = late;
      }
      const bool counted = dryCount.Count(ZRealTimeGuard::Kind::kDryBlock) > dryBefore;
      // A block that met another thread's set-up (begun before, during or after it) is not
      // the flip's to judge.
      if (aroundFlip && !othersBefore && !OthersSettingUp(pos) && setUpsBegun_.load() == setUpsBefore) {
        ++counts_.flipBlocks;
        if (ZRealTimeGuard::kEnabled ? counted : (same && pos >= quietUntil_.load() && inFlight_.load() == 0))
          ++counts_.flipDryBlocks;
      }
      const bool checked = !silent && !bypass && u >= kMovingFrom && u < kBypassOn && inFlight_.load() == 0 &&
                           pos >= quietUntil_.load() && !editorShown_.load(std::memory_order_acquire);
      if (checked) {
        ++counts_.dryBlocksChecked;
        if (same) {
          ++counts_.dryBlocksMoving;
          if (!counted) ++counts_.dryBlocksUncounted;
          // What the host's other threads were doing in the plug-in meanwhile.
          const Act* ui = uiBefore ? uiBefore : uiDoing_.load(std::memory_order_acquire);
          const Act* host = hostBefore ? hostBefore : hostDoing_.load(std::memory_order_acquire);
          if (ui) ++dryDuring_[0][int(*ui)];
          if (host) ++dryDuring_[1][int(*host)];
          if (!ui && !host) ++dryWithoutHostCall_;
          dryPending_.store(true, std::memory_order_release);
        }
      }
      // A set-up of the plug-in's own (a state load's deferred rebuild or Setup on its message
      // thread) passed this block dry: the echoes fill again after it, as after the host's.
      if (counted && dryCount.DryBlocks(ZRealTimeGuard::Scope::kNone) == unmarkedBefore) Quiet(pos + n);
      frames_.store(pos + n, std::memory_order_release);
      tick_.fetch_add(1, std::memory_order_release);
      tick_.notify_all();
    }
    counts_.audioSeconds = Seconds(frames_.load());
    audioDone_.store(true);
    tick_.fetch_add(1, std::memory_order_release);
    tick_.notify_all();
  }

  // A block is slow past 20 ms or its own length of audio, whichever is longer.
  int64_t SlowMicros() const { return std::max<int64_t>(20000, int64_t(1e6 * o_.block / o_.rate)); }

  // Blocks up to 1.5 s of audio from now may pass their input while echoes fill again.
  void Quiet(int64_t from) {
    const int64_t until = from + int64_t(1.5 * o_.rate);
    int64_t seen = quietUntil_.load();
    while (seen < until && !quietUntil_.compare_exchange_weak(seen, until)) {
    }
  }
  // The same after a set-up of the host's other threads (their deferred work included),
  // which the flip's judgement leaves out as well: its dry blocks are not the flip's.
  void QuietAfterOthers(int64_t from) {
    Quiet(from);
    const int64_t until = from + int64_t(1.5 * o_.rate);
    int64_t seen = othersQuietUntil_.load();
    while (seen < until && !othersQuietUntil_.compare_exchange_weak(seen, until)) {
    }
  }
  // Whether the host's other threads are setting the plug-in up, or the user works in the
  // open editor (A/B, presets, undo and switches set it up as the GUI thread gets to them),
  // or did so just before.
  bool OthersSettingUp(int64_t pos) const {
    return inFlight_.load() > 0 || editorShown_.load(std::memory_order_acquire) || pos < othersQuietUntil_.load();
  }

  // ---- UI and host threads --------------------------------------------------------------

  void UIThread() {
    if (o_.editor) {
      if (!x_.Open()) throw std::runtime_error("no X display for the editor");
      parent_ = x_.CreateWindow(1200, 850, true);
    }
    size_t next = 0;
    while (!audioDone_.load()) {
      const double now = Seconds(frames_.load());
      while (next < uiSteps_.size() && uiSteps_[next].at <= now && !audioDone_.load()) Do(uiSteps_[next++]);
      entry_->Idle(3);
    }
    if (editorOpen_) Do({0, Act::kCloseEditor, 0});
    if (o_.editor) x_.DestroyWindow(parent_);
  }

  void HostThread() {
    size_t next = 0;
    while (next < hostSteps_.size()) {
      const int64_t due = int64_t(hostSteps_[next].at * o_.rate);
      // The tick moves after every block and after the last: no wake-up is lost.
      for (;;) {
        const uint64_t tick = tick_.load(std::memory_order_acquire);
        if (audioDone_.load() || frames_.load() >= due) break;
        tick_.wait(tick, std::memory_order_acquire);
      }
      if (audioDone_.load()) break;
      Do(hostSteps_[next++]);
    }
  }

  // A set-up the host or user starts: no dry-block check while it runs, nor just after.
  struct SetupWindow {
    Run& run;
    explicit SetupWindow(Run& r) : run(r) {
      run.inFlight_.fetch_add(1);
      run.setUpsBegun_.fetch_add(1);
    }
    ~SetupWindow() {
      run.QuietAfterOthers(run.frames_.load());
      run.inFlight_.fetch_sub(1);
    }
  };

  void Do(const Step& s) {
    // The audio thread reads what this thread is doing in the plug-in.
    std::atomic<const Act*>& doing = ZHostRunStacks::ThisThread() == uiThread_ ? uiDoing_ : hostDoing_;
    doing.store(&s.act, std::memory_order_release);
    struct Done {
      std::atomic<const Act*>& doing;
      ~Done() { doing.store(nullptr, std::memory_order_release); }
    } done{doing};
    std::mt19937 random(uint32_t(s.at * 1000.0) ^ o_.seed);
    actionStart_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    actionName_.store(ActName(s.act));
    switch (s.act) {
    case Act::kLoadA:
    case Act::kLoadB: {
      SetupWindow w(*this);
      if (entry_->SetState(s.act == Act::kLoadA ? stateA_ : stateB_)) ++counts_.stateLoads;
      else ++counts_.stateLoadFailures;
      break;
    }
    case Act::kSave:
      if (!entry_->GetState().empty()) ++counts_.stateSaves;
      break;
    case Act::kOpenEditor:
      if (editorOpen_) break;
      editorOpen_ = entry_->OpenEditor(parent_);
      if (!editorOpen_) {
        ++counts_.editorFailures;
        break;
      }
      ++counts_.editorOpenings;
      setUpsBegun_.fetch_add(1);
      editorShown_.store(true, std::memory_order_release);
      FindControls();
      break;
    case Act::kCloseEditor:
      if (!editorOpen_) break;
      entry_->CloseEditor();
      editorOpen_ = false;
      controlsKnown_ = false;
      QuietAfterOthers(frames_.load());
      editorShown_.store(false, std::memory_order_release);
      break;
    case Act::kClick: {
      if (!Clickable(s.arg)) break;
      // The pointer's press and release on the control, a second apart for the toolkit.
      const int32_t x = finder_->x[s.arg], y = finder_->y[s.arg];
      x_.SendButton(finder_->native, true, 1, x, y, 0, NextTime());
      x_.SendButton(finder_->native, false, 1, x, y, 0x100, NextTime());
      if (s.arg == kSlotA || s.arg == kSlotB) ++counts_.slotToggles;
      if (s.arg == kUndo) ++counts_.undos;
      if (s.arg == kRedo) ++counts_.redos;
      if (s.arg == kPresetNext || s.arg == kPresetPrev) ++counts_.presetLoads;
      break;
    }
    case Act::kDragBegin:
    case Act::kDragStep:
    case Act::kDragEnd: {
      if (!controlsKnown_ || !finder_->knobFound) {
        ++counts_.guiActionsSkipped;
        break;
      }
      const int32_t x = finder_->knobX, y = finder_->knobY - 4 * (s.act == Act::kDragBegin ? 0 : s.act == Act::kDragEnd ? 10 : s.arg);
      if (s.act == Act::kDragBegin) {
        XWarpPointer(x_.Display(), 0, Window(parent_), 0, 0, 0, 0, x, y);
        x_.SendButton(finder_->native, true, 1, x, y, 0, NextTime());
      } else if (s.act == Act::kDragStep) {
        XWarpPointer(x_.Display(), 0, Window(parent_), 0, 0, 0, 0, x, y);
        x_.SendMotion(finder_->native, x, y, 0x100, NextTime());
        ++counts_.dragSteps;
      } else {
        x_.SendButton(finder_->native, false, 1, x, y, 0x100, NextTime());
      }
      x_.Sync();
      break;
    }
    case Act::kSwitchClick: {
      if (!controlsKnown_ || !finder_->switchFound) {
        ++counts_.guiActionsSkipped;
        break;
      }
      x_.SendButton(finder_->native, true, 1, finder_->switchX, finder_->switchY, 0, NextTime());
      x_.SendButton(finder_->native, false, 1, finder_->switchX, finder_->switchY, 0x100, NextTime());
      ++counts_.enabledSwitches;
      break;
    }
    case Act::kEnabledSwitch: {
      ZAudioPlugin& plugin = entry_->Plugin();
      const double value = s.arg ? 1.0 : 0.0;
      const bool done = OnGUIThread([&plugin, value] {
        auto* modular = dynamic_cast<ZAudioPluginModular*>(&plugin);
        if (!modular) return false;
        try {
          // The step the record's switch on its module panel makes.
          ZParameterSwitch& enabled = modular->FindModule(ZString(kSwitchedModule)).Enabled();
          enabled.SetNormalizedQuiet(value);
          enabled.Changed(true, false, true);
        } catch (const ZException&) {
          return false;
        }
        return true;
      });
      ++(done ? counts_.enabledSwitches : counts_.guiActionsSkipped);
      break;
    }
    case Act::kCreateModule: {
      SetupWindow w(*this);
      ZAudioPlugin& plugin = entry_->Plugin();
      const bool done = OnGUIThread([&plugin] {
        auto* modular = dynamic_cast<ZAudioPluginModular*>(&plugin);
        const ZModuleInfo* info = modular ? modular->FindModuleInfo(ZString(kPlacedModule)) : nullptr;
        // What the module menu's choice does: the cell's module made, or replaced.
        return info && modular->CreateModule(kPlacedCell, *info, true) != nullptr;
      });
      ++(done ? counts_.modulesCreated : counts_.guiActionsSkipped);
      break;
    }
    case Act::kHostEdit: {
      std::uniform_real_distribution<double> unit(0.0, 1.0);
      entry_->SetParameter(s.arg, s.value >= 0.0 ? s.value : unit(random));
      ++counts_.hostEdits;
      break;
    }
    case Act::kAutomate:
      entry_->SetParameter(s.arg, 0.2 + 0.6 * (std::fmod(s.at, kCycle) - 0.5) / 3.0);
      ++hostAutomationPoints_;
      break;
    case Act::kBypassOn:
    case Act::kBypassOff:
      entry_->SetBypass(s.act == Act::kBypassOn);
      ++counts_.bypassToggles;
      if (s.act == Act::kBypassOff) Quiet(frames_.load());
      break;
    }
    actionStart_.store(0, std::memory_order_release);
  }

  // Runs `job` on the GUI thread and returns its result; the UI thread keeps serving its
  // loop meanwhile (it is the GUI thread of a VST 3 view). A job that never runs stops the
  // run as hung.
  bool OnGUIThread(std::function<bool()> job) {
    if (!task_) task_ = std::make_unique<GUITask>();
    task_->Ask(std::move(job));
    while (!task_->done.load(std::memory_order_acquire)) entry_->Idle(3);
    return task_->Result();
  }

  bool Clickable(int32_t control) {
    if (controlsKnown_ && finder_->found[control]) return true;
    ++counts_.guiActionsSkipped;
    return false;
  }
  uint32_t NextTime() { return eventTime_ += 1000; }

  // Asks the GUI thread where the controls are; the UI thread keeps serving its loop
  // meanwhile (it is the GUI thread of a VST 3 view).
  void FindControls() {
    if (!finder_) finder_ = std::make_unique<ControlFinder>(entry_->Plugin(), feedback_, delaySwitch_);
    finder_->Ask();
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!finder_->done.load(std::memory_order_acquire) && Clock::now() < until) entry_->Idle(3);
    controlsKnown_ = finder_->done.load(std::memory_order_acquire) && finder_->native != 0;
  }

  // ---- Watchdog -------------------------------------------------------------------------

  // Samples the audio thread in a slow call, the other threads when a block passed dry,
  // and stops a run whose host call or UI action does not return.
  void Watchdog() {
    int64_t sampledCall = -1;
    [[maybe_unused]] auto nextRead = Clock::now();
    while (!stop_.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const int64_t began = callStart_.load(std::memory_order_acquire);
      const int64_t call = callNumber_.load(std::memory_order_acquire);
      const auto now = Clock::now().time_since_epoch().count();
      const auto ms = [&](int64_t since) { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration(now - since)).count(); };
      const pid_t audio = audioThread_.load();
      if (began != 0 && ms(began) * 1000 > SlowMicros() && call != sampledCall && audio) {
        sampledCall = call;
        for (const Chain& c : ZHostRunStacks::Capture({audio}))
          if (ZHostRunStacks::Waiting(c)) slow_.Add(c, "audio thread waiting in a slow block");
      }
      // Who holds the plug-in now: every other thread that is not idle (a set-up that
      // passes blocks dry runs for a while).
      if (dryPending_.exchange(false, std::memory_order_acq_rel))
        for (const Chain& c : ZHostRunStacks::Capture(ZHostRunStacks::OtherThreads({audio})))
          if (!ZHostRunStacks::Idle(c)) holders_.Add(c, c.thread == uiThread_ ? "UI thread" : "another thread");
      if (ZRealTimeGuard::kEnabled && Clock::now() >= nextRead) {
        // Reading symbolises: at most a tenth of this thread's time goes to it.
        const auto began = Clock::now();
        records_.Collect(false);
        nextRead = Clock::now() + std::max<Clock::duration>(std::chrono::seconds(1), 9 * (Clock::now() - began));
      }
      const int64_t action = actionStart_.load(std::memory_order_acquire);
      const double limit = o_.watchdogSeconds * 1000.0;
      if ((began != 0 && double(ms(began)) > limit) || (action != 0 && double(ms(action)) > limit)) Hung(began != 0 && double(ms(began)) > limit);
    }
  }

  [[noreturn]] void Hung(bool audio) {
    counts_.hung = true;
    std::string text = std::string("== hung: ") + (audio ? "the audio thread's host call" : "the UI action \"") +
                       (audio ? "" : actionName_.load()) + (audio ? "" : "\"") + " did not return within " +
                       std::to_string(int(o_.watchdogSeconds)) + " s; every thread:\n";
    for (const Chain& c : ZHostRunStacks::Capture(ZHostRunStacks::OtherThreads())) {
      const char* who = c.thread == audioThread_.load() ? "audio thread" : c.thread == uiThread_ ? "UI thread" : "thread";
      const std::string frames = ZHostRunStacks::Describe(c, 24);
      if (!frames.empty()) text += "  " + std::string(who) + " " + std::to_string(c.thread) + "\n" + frames;
    }
    text += slow_.Describe("the audio thread waiting in slow blocks (over 20 ms and over the block's length)", 24);
    text += ZHostRunSummary(o_, counts_);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    std::_Exit(3);
  }

  // ---- Report ---------------------------------------------------------------------------


  bool Clean() const {
    // With the guard, a dry block it counted is judged by its holder's set-up scope.
    int64_t faults = counts_.heapAllocations + counts_.heapFrees +
                     (counts_.guard ? counts_.dryBlocksUncounted : counts_.dryBlocksMoving) + counts_.reportsFromAudioThread +
                     counts_.nonFiniteBlocks + counts_.stateLoadFailures + counts_.editorFailures + counts_.flipDryBlocks;
    if (counts_.guard)
      faults += counts_.waits + counts_.retries + counts_.allocations + counts_.frees + counts_.offThreadAcquisitions +
                counts_.dryBlocks[0];
    return faults == 0 && !counts_.hung;
  }

  std::string Findings() {
    std::string out;
    if (!guardText_.empty()) out += "== recorded by the real-time guard\n" + guardText_ + "\n";
    for (auto kind : {ZHostRunStacks::HeapKind::kAllocation, ZHostRunStacks::HeapKind::kFree}) {
      const auto chains = ZHostRunStacks::HeapChains(kind);
      if (chains.empty()) continue;
      out += kind == ZHostRunStacks::HeapKind::kAllocation ? "== allocations inside the audio thread's host calls\n"
                                                            : "== frees inside the audio thread's host calls\n";
      for (const Chain& c : chains) out += "  " + std::to_string(c.count) + "x\n" + ZHostRunStacks::Describe(c, 24);
    }
    if (counts_.dryBlocksMoving > 0) {
      out += "== blocks passed dry while only parameters moved, by what the host's threads were doing in the plug-in\n";
      for (int t = 0; t < 2; ++t)
        for (int a = 0; a <= int(Act::kBypassOff); ++a)
          if (dryDuring_[t][a])
            out += "  " + std::to_string(dryDuring_[t][a]) + (t ? " host thread: " : " UI thread: ") + ActName(Act(a)) + "\n";
      if (dryWithoutHostCall_) out += "  " + std::to_string(dryWithoutHostCall_) + " no host call (the plug-in's own threads)\n";
    }
    out += slow_.Describe("the audio thread waiting in slow blocks (over 20 ms and over the block's length)", 24);
    out += holders_.Describe("busy threads just after a block passed dry while only parameters moved", 24);
    return out;
  }

  const ZHostRunOptions& o_;
  ZHostRunCounts& counts_;
  std::unique_ptr<ZHostRunEntry> entry_;
  std::vector<int32_t> moving_;
  int32_t feedback_ = -1, freeze_ = -1, modulation_ = -1, delaySwitch_ = -1;
  const ZParameterSwitch* mappedSwitch_ = nullptr;
  std::vector<uint8_t> stateA_, stateB_;
  std::vector<Step> uiSteps_, hostSteps_;
  int64_t total_ = 0;

  std::atomic<int64_t> frames_{0};
  std::atomic<uint64_t> tick_{0};
  std::atomic<bool> audioDone_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int32_t> inFlight_{0};
  // The editor is open: what the user does there sounds (A/B, presets, undo) as the GUI
  // thread gets to it, so the dry-block check waits until it is closed.
  std::atomic<bool> editorShown_{false};
  std::atomic<int64_t> quietUntil_{0};
  std::atomic<int64_t> othersQuietUntil_{0};
  // Set-ups of the host's other threads begun (state loads, module placements, editor
  // openings), for the flip's blocks to tell one that began during a block.
  std::atomic<int64_t> setUpsBegun_{0};
  std::atomic<int64_t> callStart_{0};
  std::atomic<int64_t> callNumber_{0};
  std::atomic<int64_t> actionStart_{0};
  std::atomic<const char*> actionName_{""};
  std::atomic<pid_t> audioThread_{0};
  std::atomic<const Act*> uiDoing_{nullptr}, hostDoing_{nullptr};
  // Dry blocks while only parameters moved, by what the UI [0] and host [1] threads were
  // doing in the plug-in, and with neither in a call.
  int64_t dryDuring_[2][int(Act::kBypassOff) + 1] = {};
  int64_t dryWithoutHostCall_ = 0;
  int64_t hostAutomationPoints_ = 0;
  pid_t uiThread_ = 0;

  ZX11TestClient x_;
  uint64_t parent_ = 0;
  bool editorOpen_ = false;
  bool controlsKnown_ = false;
  uint32_t eventTime_ = 1000;
  std::unique_ptr<ControlFinder> finder_;
  std::unique_ptr<GUITask> task_;

  ChainSet slow_, holders_;
  std::atomic<bool> dryPending_{false};
  GuardRecords records_;
  std::string guardText_;
};

} // namespace

const char* ZHostRunFormatName(ZHostRunFormat format) {
  switch (format) {
  case ZHostRunFormat::kVST3: return "vst3";
  case ZHostRunFormat::kVST2: return "vst2";
  case ZHostRunFormat::kAAX: return "aax";
  }
  return "?";
}

bool ZHostRun(const ZHostRunOptions& options, ZHostRunCounts& counts, std::string& findings) {
  Run run(options, counts);
  return run.Go(findings);
}

std::string ZHostRunSummary(const ZHostRunOptions& o, const ZHostRunCounts& c) {
  std::ostringstream s;
  auto line = [&](const char* name, auto value) { s << name << ' ' << value << '\n'; };
  line("format", ZHostRunFormatName(o.format));
  line("block", o.block);
  line("audio_seconds", c.audioSeconds);
  line("blocks", c.blocks);
  line("automation_points", c.automationPoints);
  line("host_edits", c.hostEdits);
  line("midi_events", c.midiEvents);
  line("editor_openings", c.editorOpenings);
  line("preset_loads", c.presetLoads);
  line("state_loads", c.stateLoads);
  line("state_saves", c.stateSaves);
  line("slot_toggles", c.slotToggles);
  line("undos", c.undos);
  line("redos", c.redos);
  line("drag_steps", c.dragSteps);
  line("mapped_controller_moves", c.mappedControllerMoves);
  line("enabled_switches", c.enabledSwitches);
  line("modules_created", c.modulesCreated);
  line("bypass_toggles", c.bypassToggles);
  line("silences", c.silences);
  line("sleeps", c.sleeps);
  line("longest_silence_before_sleep_s", c.longestSleepWait);
  line("gui_actions_skipped", c.guiActionsSkipped);
  line("slow_blocks", c.slowBlocks);
  line("longest_block_ms", double(c.longestBlockMicros) / 1000.0);
  line("dry_blocks_checked", c.dryBlocksChecked);
  line("dry_blocks_moving", c.dryBlocksMoving);
  line("dry_blocks_moving_uncounted", c.dryBlocksUncounted);
  line("level_flips", c.levelFlips);
  line("flip_blocks", c.flipBlocks);
  line("flip_dry_blocks", c.flipDryBlocks);
  line("reported_edits", c.reportedEdits);
  line("reports_from_audio_thread", c.reportsFromAudioThread);
  line("heap_allocations_in_calls", c.heapAllocations);
  line("heap_frees_in_calls", c.heapFrees);
  line("non_finite_blocks", c.nonFiniteBlocks);
  line("state_load_failures", c.stateLoadFailures);
  line("editor_failures", c.editorFailures);
  if (c.guard) {
    line("guard_waits", c.waits);
    line("guard_retries", c.retries);
    line("guard_allocations", c.allocations);
    line("guard_frees", c.frees);
    line("guard_off_thread_acquisitions", c.offThreadAcquisitions);
    line("guard_read_ms", c.guardReadMillis);
    for (int k = 0; k < ZRealTimeGuard::kScopes; ++k) {
      std::string name = std::string("guard_dry_blocks_") + ZRealTimeGuard::ScopeName(ZRealTimeGuard::Scope(k));
      std::replace(name.begin(), name.end(), ' ', '_');
      line(name.c_str(), c.dryBlocks[k]);
    }
  } else {
    line("guard", "absent");
  }
  return s.str();
}
