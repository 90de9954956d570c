/*
 * Checks the life of reference-counted modules and of the shared framework beneath them. The first
 * acquisition starts the registry and the last release stops it, so a test must balance its
 * references, which the fixture verifies at the end. Counters in the test module and the start-up
 * double show what was constructed, started and ended. A second fixture puts a library file's path
 * in a temporary folder to test resource files and data folder names, and the last test acquires
 * and releases from several threads.
 */
#include "library/io/module/ZModule.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/module/ZFontEngine.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/module/testing/ZModuleTesting.h"
#include "library/io/resource/testing/ZResourceLibraryBytes.h"
#include "library/platform/ZDenormalGuard.h"
#include "library/platform/ZThisThread.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <xmmintrin.h>

namespace {

namespace fs = std::filesystem;

// The content follows from the id: "zstyle" holds "bytes of zstyle". A registration only borrows
// the bytes, so the caller must keep the returned string alive while modules may start.
std::string OneEntryLibrary(const char* id) {
  ZResourceLibraryBytes bytes;
  bytes.Add("resource", id, "bytes of " + std::string(id), false);
  return bytes.Build();
}

// Every test starts and must end with no module and the registry stopped.
class ZModuleTest : public testing::Test {
protected:
  // The assertions stop a test at once when an earlier one left a module behind, since its counts
  // would mean nothing.
  void SetUp() override {
    ASSERT_FALSE(ZSharedResources::Instance().IsRunning());
    ASSERT_EQ(GetFontEngineUserCount(), 0);
  }
  void TearDown() override {
    EXPECT_FALSE(ZSharedResources::Instance().IsRunning());
    EXPECT_EQ(ZTestModule::constructed.load(), ZTestModule::destroyed.load());
    // The test's local block is already destroyed here. Withdrawing the registration keeps a later
    // Startup from reading it.
    ZSharedResources::RegisterEmbeddedResources(nullptr, 0);
  }

  ZCountingSystemStartup startup;
  ZTestModuleFactory factory;
  // This is the process-wide registry, not a fresh one per test, so anything left in it would
  // reach the next test.
  ZSharedResources& shared = ZSharedResources::Instance();
};

TEST_F(ZModuleTest, OneNameIsOneModule) {
  ZModule* first = ZModuleAcquire("Sorvelin");
  // A different case and a UTF-16 literal still find the same module; the name keeps the spelling
  // of the first acquisition.
  ZModule* second = ZModuleAcquire(ZString(u"SORVELIN"));
  ASSERT_EQ(first, second);
  EXPECT_EQ(ZTestModule::constructed, 1);
  EXPECT_EQ(ZTestModule::initialized, 1);
  EXPECT_EQ(first->GetName(), "Sorvelin");
  EXPECT_EQ(first->GetReferenceCount(), 2);
  EXPECT_EQ(first->GetMainThreadId(), ZThisThread::Id());
  EXPECT_EQ(FindModuleByName("sorvelin"), first);
  EXPECT_EQ(FindModuleByName("Other"), nullptr);
  EXPECT_TRUE(shared.IsRunning());

  ZModuleDecRef(first);
  EXPECT_EQ(ZTestModule::destroyed, 0);
  ZModuleDecRef(second);
  EXPECT_EQ(ZTestModule::destroyed, 1);
  EXPECT_EQ(FindModuleByName("Sorvelin"), nullptr);
}

TEST_F(ZModuleTest, TwoNamesAreTwoModulesOverOneStartedFramework) {
  const std::string block = OneEntryLibrary("zstyle");
  ZSharedResources::RegisterEmbeddedResources(block.data(), int32_t(block.size()));
  ZModule* a = ZModuleAcquire("Alpha");
  // The entry's address serves as a mark: if it is unchanged after the second acquisition, the
  // library was not loaded again.
  const ZResourceEntry* style = shared.ResourceLibrary().GetEntry(0);
  FT_LibraryRec_* fonts = GetFontEngineLibrary();
  ASSERT_NE(fonts, nullptr) << "FreeType runs while a module exists";
  ZModule* b = ZModuleAcquire("Beta");
  ASSERT_NE(a, b);
  EXPECT_EQ(ZTestModule::constructed, 2);
  EXPECT_EQ(shared.ResourceLibrary().GetEntry(0), style) << "the second module starts nothing again";
  EXPECT_EQ(GetFontEngineLibrary(), fonts);
  EXPECT_EQ(GetFontEngineUserCount(), 2);
  // Sockets and components are started once per module, unlike the registry, which starts once for
  // both. Each release therefore ends one start.
  EXPECT_EQ(startup.socketStarts, 2);
  EXPECT_EQ(startup.componentStarts, 2);

  ZModuleDecRef(a);
  EXPECT_TRUE(shared.IsRunning()) << "Beta still runs";
  EXPECT_EQ(shared.ResourceLibrary().GetEntry(0), style);
  EXPECT_EQ(startup.socketEnds, 1);
  EXPECT_EQ(startup.componentEnds, 1);
  ZModuleDecRef(b);
  EXPECT_EQ(startup.socketEnds, 2);
  EXPECT_EQ(startup.componentEnds, 2);
  EXPECT_EQ(GetFontEngineUserCount(), 0);
  EXPECT_EQ(GetFontEngineLibrary(), nullptr);
  EXPECT_EQ(shared.ResourceLibrary().GetEntryCount(), 0);
}

TEST_F(ZModuleTest, TheLastReleaseEndsTheFrameworkAndALaterAcquisitionStartsAnew) {
  const std::string block = OneEntryLibrary("zstyle");
  ZSharedResources::RegisterEmbeddedResources(block.data(), int32_t(block.size()));
  ZModule* module = ZModuleAcquire("Sorvelin");
  // The acquisition counts 1 and the two added references make 3, so two releases leave 1 and the
  // module must still be alive.
  ZModuleAddRef(module);
  ZModuleAddRef(module);
  ZModuleDecRef(module);
  ZModuleDecRef(module);
  EXPECT_EQ(module->GetReferenceCount(), 1);
  EXPECT_EQ(ZTestModule::destroyed, 0);
  ZModuleDecRef(module);
  EXPECT_EQ(ZTestModule::destroyed, 1);
  EXPECT_FALSE(shared.IsRunning());
  EXPECT_EQ(shared.ResourceLibrary().GetEntryCount(), 0);

  // Shutdown empties the resource library but leaves the registered block in place, so this
  // acquisition loads "zstyle" from it once more.
  ZModule* again = ZModuleAcquire("Sorvelin");
  EXPECT_EQ(ZTestModule::constructed, 2);
  EXPECT_EQ(ZTestModule::initialized, 2);
  EXPECT_TRUE(shared.IsRunning());
  EXPECT_TRUE(shared.ResourceLibrary().HasResource("zstyle"));
  ZModuleDecRef(again);
}

TEST_F(ZModuleTest, ASocketLayerThatWillNotStartFailsTheAcquisition) {
  startup.socketError = 10091;
  try {
    ZModuleAcquire("Sorvelin");
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "WinSock could not be initialized.");
    EXPECT_EQ(e.GetCode(), 512);
    EXPECT_EQ(e.GetContext(), "");
  }
  EXPECT_EQ(FindModuleByName("Sorvelin"), nullptr);
  // Components are not started once the sockets have failed, and a start that failed must not be
  // matched by an end.
  EXPECT_EQ(startup.componentStarts, 0);
  EXPECT_EQ(startup.socketEnds, 0);

  startup.socketError = 0;
  ZModuleDecRef(ZModuleAcquire("Sorvelin"));
  // The count includes the failed attempt, so there are two starts but only one end.
  EXPECT_EQ(startup.socketStarts, 2);
  EXPECT_EQ(startup.socketEnds, 1);
}

TEST_F(ZModuleTest, ADamagedResourceBlockFailsTheAcquisitionCleanly) {
  std::string block = OneEntryLibrary("zstyle");
  // The shortened size is what gets registered, so the loader sees a block that ends two bytes
  // early and Startup throws.
  block.resize(block.size() - 2);
  ZSharedResources::RegisterEmbeddedResources(block.data(), int32_t(block.size()));
  EXPECT_EQ(ZThrownMessage([] { ZModuleAcquire("Sorvelin"); }), "Invalid resource library format.");
  EXPECT_EQ(FindModuleByName("Sorvelin"), nullptr);
  // Comparing the two counts holds whether or not the sockets had started before the load failed;
  // what matters is that nothing stays open.
  EXPECT_EQ(startup.socketStarts, startup.socketEnds);
  EXPECT_EQ(GetFontEngineUserCount(), 0);
}

TEST_F(ZModuleTest, AcquisitionKeepsTheCallersFloatingPointMode) {
  const uint32_t before = _mm_getcsr();
  // Round toward zero: a mode no start-up would choose, so a reset would show too.
  const uint32_t mode = (before & ~0x6000u) | 0x6000u;
  _mm_setcsr(mode);
  // The test module sets this mode itself, adding both denormal flags to the caller's mode, so the
  // check fails if the acquisition lets the change through.
  ZTestModule::modeToSet = mode | ZDenormalGuard::kFlushToZero | ZDenormalGuard::kDenormalsAreZero;
  ZModule* module = ZModuleAcquire("Sorvelin");
  const uint32_t after = _mm_getcsr();
  // The caller's mode is put back before the checks, so they and later tests do not run with the
  // changed rounding.
  _mm_setcsr(before);
  EXPECT_EQ(ZTestModule::constructed, 1);
  // The mask drops the low six bits, the sticky exception flags that any arithmetic may set, and
  // compares the control bits: denormals, exception masks, rounding and flush to zero.
  EXPECT_EQ(after & 0xFFC0u, mode & 0xFFC0u);
  ZModuleDecRef(module);
}

// A library file X with X.zrf beside it, in a temporary folder.
class ZModuleFileTest : public ZModuleTest {
protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder.Path() + "/" + name, std::ios::binary) << bytes;
  }
  ZTempFolder folder;
  // Declared after the folder because its path is built from it. It only fixes the path; the file
  // exists on disk only if a test writes it.
  ZFixedLibraryFile file{folder.Path() + "/Mod.so"};
};

TEST_F(ZModuleFileTest, InitializeNamesTheDataFolderAndLoadsTheResourceFile) {
  Write("Mod.so", "library");
  Write("Mod.zrf", OneEntryLibrary("FromFile"));
  ZModule* module = ZModuleAcquire("Sorvelin");
  EXPECT_EQ(module->GetFilePath(), ZString((folder.Path() + "/Mod.so").c_str()));
  // The folder name is the library's file name without its extension, "Mod" from "Mod.so", and the
  // same stem leads to "Mod.zrf".
  EXPECT_EQ(module->GetDataFolderName(), "Mod");
  EXPECT_TRUE(shared.ResourceLibrary().HasResource("FromFile"));
  ZModuleDecRef(module);
}

TEST_F(ZModuleFileTest, ARegisteredBlockWinsOverTheResourceFile) {
  Write("Mod.zrf", OneEntryLibrary("FromFile"));
  const std::string block = OneEntryLibrary("Embedded");
  ZSharedResources::RegisterEmbeddedResources(block.data(), int32_t(block.size()));
  ZModule* module = ZModuleAcquire("Sorvelin");
  EXPECT_TRUE(shared.ResourceLibrary().HasResource("Embedded"));
  // The file is not merged in as a second source: with a block registered, its entry stays absent.
  EXPECT_FALSE(shared.ResourceLibrary().HasResource("FromFile"));
  ZModuleDecRef(module);
}

TEST_F(ZModuleFileTest, ADamagedResourceFileLeavesTheModuleWorking) {
  std::string damaged = OneEntryLibrary("FromFile");
  damaged.resize(damaged.size() - 3);
  Write("Mod.zrf", damaged);
  ZReportRecorder reports;
  ZModule* module = ZModuleAcquire("Sorvelin");
  // A damaged file only leaves the library empty, whereas a damaged registered block makes the
  // acquisition throw.
  EXPECT_EQ(shared.ResourceLibrary().GetEntryCount(), 0);
  EXPECT_EQ(module->GetDataFolderName(), "Mod");
  EXPECT_EQ(reports.Count(), 0u);
  ZModuleDecRef(module);
}

TEST_F(ZModuleFileTest, AFolderNamedByTheProductIsKept) {
  // Without this name the folder would be "Mod", taken from the library file.
  ZTestModule::dataFolder = "Custom";
  ZModule* module = ZModuleAcquire("Sorvelin");
  EXPECT_EQ(module->GetDataFolderName(), "Custom");
  ZModuleDecRef(module);
}

TEST_F(ZModuleFileTest, AnUnknownLibraryFileLooksForNoResourceFile) {
  // This is the name that an empty library path would give once the extension is added. With the
  // current directory moved here, a careless lookup would find it.
  Write(".zrf", OneEntryLibrary("Stray"));
  ZFixedLibraryFile unknown("");
  const fs::path saved = fs::current_path();
  fs::current_path(folder.Path());
  ZModule* module = ZModuleAcquire("Sorvelin");
  // The current directory belongs to the whole process, so it is restored before the checks and
  // before the temporary folder goes away.
  fs::current_path(saved);
  EXPECT_EQ(module->GetFilePath(), "");
  EXPECT_EQ(shared.ResourceLibrary().GetEntryCount(), 0);
  ZModuleDecRef(module);
}

TEST(ZModuleThreads, EightThreadsAcquireAndReleaseOneName) {
  ZTestModuleFactory factory;
  std::vector<std::thread> threads;
  std::atomic<int> bad{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        ZModule* module = ZModuleAcquire("Shared");
        // Other threads hold references at the same time, so only the lower bound of the count can
        // be tested.
        if (module->GetReferenceCount() < 1 || module->GetName() != ZString("Shared")) ++bad;
        // Every third round, 67 of the 200, adds a reference and drops it again through the
        // returned pointer, leaving the count as it was.
        if (i % 3 == 0) ZModuleDecRef(ZModuleAddRef(module));
        ZModuleDecRef(module);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(FindModuleByName("Shared"), nullptr);
  // How many modules are made depends on how often the count falls to zero between threads: at
  // least 1 and at most 8 * 200 = 1600. What must hold is that each one is destroyed.
  EXPECT_GE(ZTestModule::constructed, 1);
  EXPECT_EQ(ZTestModule::constructed, ZTestModule::destroyed);
  EXPECT_FALSE(ZSharedResources::Instance().IsRunning());
  EXPECT_EQ(GetFontEngineUserCount(), 0);
}

} // namespace
