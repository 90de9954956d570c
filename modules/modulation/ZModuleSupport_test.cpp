/*
 * Checks the tempo-sync help text in its standard and its caller-supplied form, then the
 * notification flag and the parameters-changed mark on a plain plug-in.
 */
#include "modules/modulation/ZModuleSupport.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <gtest/gtest.h>

namespace {

const char* const kLengths[] = {"1/4", "1/8"};

TEST(ZModuleSupport, TheTempoSyncSelectorGetsItsStandardHelpText) {
  ZParameterGroup group;
  ZParameterSelector sync;
  // The options go in before InitTempoSync, which registers the selector with index 0.
  sync.Value().SetOptions(kLengths, 2);
  ZModuleSupport::InitTempoSync(sync, &group, ZString("Sync"), ZString(), ZString());
  EXPECT_EQ(sync.GetHelpText(), ZString("<name>Sync</name> controls synchronization to host tempo."));
  EXPECT_EQ(sync.Value().Get(), 0);
  EXPECT_EQ(sync.GetOwner(), &group);

  // A second selector in the same group has its own id and a non-empty help text, which must
  // arrive without the standard wording.
  ZParameterSelector own;
  own.Value().SetOptions(kLengths, 2);
  ZModuleSupport::InitTempoSync(own, &group, ZString("Sync"), ZString("sync2"), ZString("Own text."));
  EXPECT_EQ(own.GetHelpText(), ZString("Own text."));
}

TEST(ZModuleSupport, ChangeNotificationAndTheParametersChangedMark) {
  ZAudioPlugin plugin(ZString("Plain"));
  ZParameterNumber a, b;
  a.Init(&plugin, ZString("A"), ZString(), ZString());
  b.Init(&plugin, ZString("B"), ZString(), ZString());
  // The plug-in is itself the parameter group, so the call reaches both parameters registered by
  // Init above.
  ZModuleSupport::SetChangeNotification(plugin, false);
  EXPECT_FALSE(a.HasFlag(ZParameterBase::kNotifyOwner));
  EXPECT_FALSE(b.HasFlag(ZParameterBase::kNotifyOwner));
  ZModuleSupport::SetChangeNotification(plugin, true);
  EXPECT_TRUE(b.HasFlag(ZParameterBase::kNotifyOwner));

  // Cleared first, so that the mark checked below can only come from MarkParametersChanged.
  plugin.ClearParametersChanged();
  ZModuleSupport::MarkParametersChanged(plugin);
  EXPECT_TRUE(plugin.HaveParametersChanged());
}

} // namespace
