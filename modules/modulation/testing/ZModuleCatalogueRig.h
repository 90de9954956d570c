// ZModuleCatalogueRig.h
//
// The effect modules as the engine makes them, for the modules' catalogue tests: an
// engine whose catalogue factories create the registered modules by id, and helpers that
// move every stored parameter away from its default and compare two modules' values.
//
//   ZModuleCatalogueRig rig(&ZReverbModules::Register);
//   std::unique_ptr<ZAudioPlugin> reverb = rig.Make("Reverb");   // parameters prepared
//   ZModuleCatalogueRig::MoveEveryValue(*reverb);
//
//   const ZModuleCatalogueRig::Entry kModules[] = {{"Reverb", "ZReverb", true}, ...};
//   rig.ExpectCatalogue(kModules);         // identity and hosted mark per id
//   rig.ExpectStoreRoundTrip(kModules);    // every value moved, saved, loaded back
//
// Any thread but the audio thread; not synchronised.
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/parameters/ZParameterBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

struct ZModuleCatalogueRig {
  // A catalogue id, the identity its module reports and whether it is marked hosted.
  struct Entry {
    const char* id;
    const char* identity;
    bool hosted;
  };

  explicit ZModuleCatalogueRig(void (*registration)())
      : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, ZAudioPluginModular::Configuration{6, false}) {
    registration();
  }

  // The module of catalogue id `id` with its parameters prepared; null for an unknown id.
  std::unique_ptr<ZAudioPlugin> Make(const char* id) {
    const ZModuleInfo* info = engine.FindModuleInfo(ZString(id));
    if (!info) return nullptr;
    std::unique_ptr<ZAudioPlugin> module(info->factory(ZCreationContext{nullptr, ZString("Test"), ZString()}));
    module->PrepareParameters();
    return module;
  }

  static bool IsHosted(const ZAudioPlugin& module) {
    return (module.GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag) != 0;
  }

  // The module's own stored parameters that have a value (panels have none).
  static std::vector<ZParameterBase*> Values(ZAudioPlugin& module) {
    std::vector<ZParameterBase*> list;
    const ZParameterGroup& own = module;
    for (int32_t i = 0; i < own.GetParameterCount(); ++i) {
      ZParameterBase* p = own.GetParameter(i);
      if (p->GetType() != 7 && p->HasFlag(ZParameterBase::kStored)) list.push_back(p);
    }
    return list;
  }

  // Every value one step (a list's next item) or 0.3 of its range away from its default.
  static void MoveEveryValue(ZAudioPlugin& module) {
    for (ZParameterBase* p : Values(module)) {
      const double d = p->GetDefaultNormalized();
      if (p->GetItemCount() > 1) {
        const double step = 1.0 / double(p->GetItemCount() - 1);
        p->SetValueNormalized(d + step <= 1.0 ? d + step : d - step);
      } else {
        p->SetValueNormalized(d < 0.5 ? d + 0.3 : d - 0.3);
      }
      EXPECT_NE(p->GetAutomationValue(), d) << Utf8Of(p->GetStoreName(true, false));
    }
  }

  // The same stored values, parameter by parameter.
  static void ExpectSameValues(ZAudioPlugin& expected, ZAudioPlugin& actual) {
    std::vector<ZParameterBase*> a = Values(expected), b = Values(actual);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_NEAR(b[i]->GetAutomationValue(), a[i]->GetAutomationValue(), 1e-12)
          << Utf8Of(a[i]->GetStoreName(true, false));
  }

  // Every id makes its module, with its identity and its hosted mark.
  void ExpectCatalogue(std::span<const Entry> modules) {
    for (const Entry& m : modules) {
      std::unique_ptr<ZAudioPlugin> module = Make(m.id);
      ASSERT_NE(module, nullptr) << m.id;
      EXPECT_EQ(module->GetNameField(0), ZString(m.identity)) << m.id;
      EXPECT_EQ(IsHosted(*module), m.hosted) << m.id;
    }
  }

  // Per id: every value moved (and `prepare` run on the saved module), the state saved
  // and loaded into a fresh module, the same values there (and `check` run on it).
  void ExpectStoreRoundTrip(std::span<const Entry> modules, const std::function<void(ZAudioPlugin&)>& prepare = {},
                            const std::function<void(ZAudioPlugin&)>& check = {}) {
    for (const Entry& m : modules) {
      SCOPED_TRACE(m.id);
      std::unique_ptr<ZAudioPlugin> saved = Make(m.id), loaded = Make(m.id);
      ASSERT_TRUE(saved && loaded);
      MoveEveryValue(*saved);
      if (prepare) prepare(*saved);
      ZXMLStoreTree tree(ZString("PluginSettings"));
      ASSERT_TRUE(saved->StoreLock(tree));
      ASSERT_TRUE(loaded->StoreLock(ZXMLStoreContext{0, &tree.root}));
      ExpectSameValues(*saved, *loaded);
      if (check) check(*loaded);
    }
  }

  ZAudioPluginModular engine;
};
