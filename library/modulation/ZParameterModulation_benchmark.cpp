// A parameter's modulation over 512 samples: two slots of sources that hold still against
// the hand-written loop doing the same adds and clamps; the smooth analog drift against
// the same spline stepped one sample at a time. The settings of a fully used block (four
// slots of four sources, each with a curve) saved and loaded back, against the same
// attributes written and read with direct node calls (the curves stored the same way).
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kCount = 512;

// The names have to differ, since the saved settings refer to a source by name and loading looks
// the index up from it.
struct Sources : ZModulationSourceList {
  double values[2] = {0.125, 0.0625};
  int32_t GetSourceCount() const override { return 2; }
  ZString GetSourceName(int32_t i) const override { return ZString(i == 0 ? "LFO 1" : "Env 1"); }
  bool IsSourceActive(int32_t) const override { return true; }
  bool IsDriftAllowed() const override { return true; }
  bool IsDriftSuppressed() const override { return false; }
  double GetDriftRate() const override { return 1.0; }  // the fastest: 16 point changes a second
  double GetValue(int32_t i, ZModulationVoice&, void*, const ZParameterBase*, int32_t, int32_t) const override {
    return values[i];
  }
};

struct Setup {
  Setup() {
    voice.Prepare(2, 1024, 16);
    block.SetDepth(1.0);
    block.SetSlotCount(2);
    for (int32_t slot = 0; slot < 2; ++slot) {
      block.SetChainLength(slot, 1);
      block.GetSource(slot, 0).sourceIndex = slot;
    }
  }
  // Declared before the block, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse.
  Sources sources;
  ZParameterModulation block{&sources};
  ZModulationVoice voice;
  std::vector<double> values = std::vector<double>(kCount, 0.5);
  std::vector<float> out = std::vector<float>(kCount);
};

void BM_ApplyToBlockTwoConstantSlots(benchmark::State& state) {
  Setup s;
  RunTimed(state, kCount, [&] {
    s.voice.BeginPass();
    // The buffer is not reset between runs. Each run adds 0.125 + 0.0625, so 0.5 goes to 0.6875
    // and 0.875 and is then held at 1; the hand-written loop goes through the same values.
    s.block.ApplyToBlock(&s.voice, s.values.data(), kCount);
  });
}
BENCHMARK(BM_ApplyToBlockTwoConstantSlots);

void BM_ApplyToBlockHandWrittenLoop(benchmark::State& state) {
  Setup s;
  RunTimed(state, kCount, [&] {
    const double a = s.sources.values[0], b = s.sources.values[1];
    benchmark::DoNotOptimize(a);
    double* v = s.values.data();
    for (int32_t i = 0; i < kCount; ++i) v[i] = std::max(std::min(v[i] + (a + b), 1.0), 0.0);
  });
}
BENCHMARK(BM_ApplyToBlockHandWrittenLoop);

void BM_FillModulationDrift(benchmark::State& state) {
  Setup s;
  // Without slots only the drift is left to be timed.
  s.block.SetSlotCount(0);
  s.block.SetDrift(0.5);
  RunTimed(state, kCount, [&] {
    // Each run is the next block of the same voice, so the drift carries on from the previous run.
    s.voice.BeginPass();
    s.block.FillModulation(&s.voice, s.out.data(), kCount);
  });
}
BENCHMARK(BM_FillModulationDrift);

// The drift spline stepped per sample, the points shifting whenever the phase reaches 1.
void BM_FillModulationDriftPerSample(benchmark::State& state) {
  Setup s;
  ZDriftRecord r;
  for (float& p : r.p) p = float(s.voice.NextRandom());
  const float amp = 0.5f;
  // 16 changes a second at 44100 Hz let a point last about 2756 samples, so most runs of 512 shift
  // no point.
  const double step = 2.0 * 8.0 / 44100.0;
  RunTimed(state, kCount, [&] {
    float* out = s.out.data();
    // The loop below adds to the buffer, so clearing it is part of the timed work.
    std::fill_n(out, kCount, 0.0f);
    double phase = std::clamp(r.phase, 0.0, 1.0);
    for (int32_t i = 0; i < kCount; ++i) {
      if (phase >= 1.0) {
        phase -= std::floor(phase);
        // The new point is drawn last, after the three older ones have moved down.
        r.p[0] = r.p[1];
        r.p[1] = r.p[2];
        r.p[2] = r.p[3];
        r.p[3] = float(s.voice.NextRandom());
      }
      const float t = float(phase), p0 = r.p[0], p1 = r.p[1], p2 = r.p[2], p3 = r.p[3];
      float y =
          ((2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + t * ((p3 - p0) + 3.0f * (p1 - p2)))) * t + 0.5f * (p2 - p0)) * t +
          p1;
      y = std::clamp(y, 0.0f, 1.0f);
      out[i] += (y - 0.5f) * amp;
      phase += step;
    }
    // Keeps the phase for the next run, which makes the runs one continuous curve.
    r.phase = phase;
  });
}
BENCHMARK(BM_FillModulationDriftPerSample);

// Joins prefix and number without a separator: "src" and 3 give "src3".
ZString Indexed(const char* prefix, int32_t i) {
  ZString name(prefix);
  name.Append(ZString::Int(i));
  return name;
}

// Every slot and source in use, each source with a three-point curve.
void FillBlock(ZParameterModulation& block) {
  block.SetDepth(0.5);
  block.SetDrift(0.25);
  block.SetSlotCount(4);
  for (int32_t s = 0; s < 4; ++s) {
    block.SetChainLength(s, 4);
    block.SetBipolar(s, s % 2 == 1);
    for (int32_t k = 0; k < 4; ++k) {
      ZModulationSource& e = block.GetSource(s, k);
      e.sourceIndex = (s + k) % 2;
      e.amount = 0.5;
      // As k stays below 4 this gives the operations 0 to 3. Operation 0 is not written by the
      // direct version below, so one source in four is stored without that attribute.
      e.operation = k % 5;
      e.invert = k == 2;
      e.CreateTransformation();
      e.curve->Insert(new ZShapePoint(0.5, 0.25, 0.0));
      // Called after the insertion, so that the curve takes in the new point before it is used.
      e.curve->Refresh();
      e.transformationEnabled = true;
    }
  }
}

void BM_StoreAndLoadFullBlock(benchmark::State& state) {
  Sources sources;
  ZParameterModulation block(&sources), loaded(&sources);
  FillBlock(block);
  RunTimed(state, 1, [&] {
    // A new node for each run, so that every save starts without attributes from the run before.
    ZXMLNode node(ZString("MOD#Gain"));
    // The same call works in both directions: with kSave it writes the block into the node, with 0
    // it reads the node back.
    block.Store({ZXMLStoreContext::kSave, &node});
    loaded.Store({0, &node});
  });
}
BENCHMARK(BM_StoreAndLoadFullBlock);

ZXMLNode* AddChild(ZXMLNode& parent, const ZString& name) {
  ZXMLNode* child = ZXMLNode::NewPooled(name);
  parent.AppendChild(child);
  return child;
}

void SetNumber(ZXMLNode& node, const ZString& key, double x) {
  ZVariant v;
  v.SetDouble(x);
  node.SetAttribute(key, v);
}

void SetFlag(ZXMLNode& node, const ZString& key, bool on) {
  ZVariant v;
  v.SetInt8(on ? 1 : 0);
  node.SetAttribute(key, v);
}

double Number(ZXMLNode& node, const ZString& key) {
  // GetCachedAttribute refers to the attribute that HasAttribute has just found, so the two calls
  // have to stay together. A missing attribute reads as 0, which is how flags that were not
  // written come back as off.
  return node.HasAttribute(key) ? node.GetCachedAttribute().GetDouble() : 0.0;
}

void BM_StoreAndLoadFullBlockDirectAttributes(benchmark::State& state) {
  Sources sources;
  ZParameterModulation block(&sources), loaded(&sources);
  FillBlock(block);
  // The index is the operation code, so the order here must match it.
  const char* const ops[] = {"Mul", "Add", "Sub", "Max", "Min"};
  RunTimed(state, 1, [&] {
    ZXMLNode node(ZString("MOD#Gain"));
    SetNumber(node, ZString("Depth"), block.GetDepth());
    SetNumber(node, ZString("Analog"), block.GetDrift());
    SetNumber(node, ZString("Count"), 4);
    for (int32_t s = 0; s < 4; ++s) {
      ZXMLNode* slot = AddChild(node, Indexed("R", s));
      SetNumber(*slot, ZString("Count"), 4);
      // Written only when set; loading takes a missing flag as unipolar.
      if (block.IsBipolar(s)) SetFlag(*slot, ZString("UpAndDown"), true);
      for (int32_t k = 0; k < 4; ++k) {
        ZModulationSource& e = block.GetSource(s, k);
        slot->SetAttribute(Indexed("src", k), ZVariant::FromString(sources.GetSourceName(e.sourceIndex)));
        // The key has no index, so the four sources of a slot share one flag. That works because
        // FillBlock turns on every curve.
        SetFlag(*slot, ZString("Enabled"), true);
        e.curve->Store({ZXMLStoreContext::kSave, AddChild(*slot, Indexed("Transformation", k))}, true);
        SetNumber(*slot, Indexed("x", k), e.amount);
        if (e.operation) slot->SetAttribute(Indexed("op", k), ZVariant::FromString(ops[e.operation]));
        if (e.invert) SetFlag(*slot, Indexed("invert", k), true);
      }
    }
    loaded.SetDepth(Number(node, ZString("Depth")));
    loaded.SetDrift(Number(node, ZString("Analog")));
    // The slot count, and then each chain length, is set before the sources they make room for are
    // addressed.
    loaded.SetSlotCount(int32_t(Number(node, ZString("Count"))));
    for (int32_t s = 0; s < 4; ++s) {
      // Used without a null check, since the saving half above has just added this child.
      ZXMLNode* slot = node.FindSubItem(Indexed("R", s));
      loaded.SetChainLength(s, int32_t(Number(*slot, ZString("Count"))));
      loaded.SetBipolar(s, Number(*slot, ZString("UpAndDown")) != 0.0);
      for (int32_t k = 0; k < 4; ++k) {
        ZModulationSource& e = loaded.GetSource(s, k);
        ZString name;
        slot->GetAttributeString(name, Indexed("src", k), ZString());
        e.sourceIndex = sources.FindByName(name);
        e.transformationEnabled = Number(*slot, ZString("Enabled")) != 0.0;
        // Comes before the curve is loaded, because the next line reads into it.
        e.CreateTransformation();
        e.curve->Store({0, slot->FindSubItem(Indexed("Transformation", k))}, true);
        e.amount = Number(*slot, Indexed("x", k));
        ZString op;
        slot->GetAttributeString(op, Indexed("op", k), ZString());
        // Reset first: the loaded block is reused by every run, and a missing attribute stands for
        // operation 0. The search can therefore start at 1.
        e.operation = 0;
        for (int32_t i = 1; i < 5; ++i) {
          if (op == ZString(ops[i])) e.operation = i;
        }
        e.invert = Number(*slot, Indexed("invert", k)) != 0.0;
      }
    }
    // Done once after all sixteen curves have been read, so that preparing them counts as part of
    // loading.
    loaded.PrepareCurves();
  });
}
BENCHMARK(BM_StoreAndLoadFullBlockDirectAttributes);

} // namespace
