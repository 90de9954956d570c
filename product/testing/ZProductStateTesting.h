// ZProductStateTesting.h
//
// The product's state loads through a format's adapter: a state away from the defaults in
// every section of the patch, and the check that a load renders at once as an instance
// whose queues the GUI thread ran after the same load.
//
//   ZExpectLoadRendersAsPumped<Instance>([](Instance& i) { return i.State(); },
//                                        [](Instance& i, const std::vector<uint8_t>& s) { i.Load(s); });
//
// `Instance` is a fresh product instance under an adapter with Render(blocks) (both outputs
// of blocks of a fixed input, appended) and its CustomPlugin* plugin. Test threads only.
#pragma once

#include "plugin/core/testing/ZSetupWorkTesting.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/testing/ZHeldMessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Another mode, both delays synced at other lengths, both modulation sections on at a level,
// other feedback, colour and ducking: the patch's multiparameters, numbered from 1.
inline void ZMoveProductState(CustomPlugin& plugin) {
  const std::pair<int32_t, double> moved[] = {{3, 2.0 / 3.0}, {8, 0.7}, {25, 0.2}, {17, 1.0}, {18, 0.6},
                                              {34, 1.0},      {11, 0.6}, {28, 0.7}, {41, 0.5}, {29, 0.3}};
  for (auto [number, value] : moved) plugin.GetMultiParameter(number - 1)->Value.SetValueNormalized(value);
  ZPumpAllQueues();
}

// `blocks` blocks of `frames` through `process(inputs, outputs)` (stereo lists): a sine on
// the left and an impulse at the first sample on the right; both outputs of every block,
// appended.
template <class Process>
std::vector<float> ZRenderProductInput(int32_t blocks, int32_t frames, Process process) {
  std::vector<float> rendered;
  std::vector<float> in[2], out[2];
  for (int c = 0; c < 2; ++c) {
    in[c].assign(size_t(frames), 0.0f);
    out[c].assign(size_t(frames), 0.0f);
  }
  float* ins[2] = {in[0].data(), in[1].data()};
  float* outs[2] = {out[0].data(), out[1].data()};
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < frames; ++i) {
      in[0][size_t(i)] = float(0.5 * std::sin(0.013 * (double(b) * frames + i)));
      in[1][size_t(i)] = b == 0 && i == 0 ? 1.0f : 0.0f;
    }
    process(ins, outs);
    for (int c = 0; c < 2; ++c) rendered.insert(rendered.end(), out[c].begin(), out[c].end());
  }
  return rendered;
}

// The state `save` takes of an instance moved by ZMoveProductState, loaded by `load`: the
// host's next block meets the instance as set up, rendering bit for bit as one whose queues
// the GUI thread ran after the same load, with a message box of a third instance open or
// not. The load runs none of another instance's set-up work and nothing of the GUI queue (an
// editor's click): both wait for the GUI thread.
template <class Instance, class Save, class Load>
void ZExpectLoadRendersAsPumped(Save save, Load load) {
  std::vector<uint8_t> state;
  {
    Instance source;
    ZMoveProductState(*source.plugin);
    state = save(source);
  }
  ASSERT_FALSE(state.empty());
  std::vector<float> reference;
  {
    Instance pumped;
    pumped.Render(2);
    ZPumpAllQueues();
    load(pumped, state);
    ZPumpAllQueues();
    reference = pumped.Render(24);
  }
  for (bool messageBox : {false, true}) {
    SCOPED_TRACE(messageBox ? "with a message box open" : "without a message box");
    Instance loaded, other;
    loaded.Render(2);
    ZPumpAllQueues();
    ZCountedWork otherWork, click;
    otherWork.event.ExecuteLater(&other.plugin->SetupQueue(), {nullptr, other.plugin, 0});
    click.event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, loaded.plugin, 0});
    {
      std::optional<ZHeldMessageBox> box;
      if (messageBox) box.emplace();
      load(loaded, state);
      EXPECT_EQ(otherWork.runs, 0);
      EXPECT_EQ(click.runs, 0);
      EXPECT_EQ(loaded.Render(24), reference);
    }
    ZPumpAllQueues();
    EXPECT_EQ(otherWork.runs, 1);
    EXPECT_EQ(click.runs, 1);
  }
}
