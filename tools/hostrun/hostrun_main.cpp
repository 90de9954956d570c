// hostrun: the scripted host run of the product through one of its entries
// (tools/hostrun/ZHostRunScript.h). Prints the run's counts as "name value" lines, then
// its findings with their call chains; exits 0 when nothing the real-time rule forbids
// was recorded, 1 when something was, 2 on a usage error, 3 when the run hung.
//
//   hostrun --format vst3|vst2|aax [--block 512] [--seconds 60] [--speed 8] [--seed 1]
//           [--no-rotary-midi] [--no-editor]
//
// The product's data roots, home (documents) and fonts are temporary folders of the run; the
// editor needs an X display (DISPLAY).
#include "library/platform/testing/ZTestEnvironment.h"
#include "tools/hostrun/ZHostRunScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// As the test binaries: the sanitizer's leak check misreads the dynamic TLS of this
// compiler's runtime.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif

namespace {

int Usage() {
  std::fputs("usage: hostrun --format vst3|vst2|aax [--block N] [--seconds S] [--speed X] [--seed N] "
             "[--no-rotary-midi] [--no-editor]\n",
             stderr);
  return 2;
}

// Roboto from the system's fonts into the global "Fonts" folder, where the editor looks.
void InstallFonts(const std::string& global) {
  const std::filesystem::path from = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
  std::filesystem::create_directories(global + "/Fonts");
  for (const char* face : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf"}) {
    std::error_code ignored;
    std::filesystem::copy_file(from / face, global + "/Fonts/" + face, std::filesystem::copy_options::overwrite_existing,
                               ignored);
  }
}

} // namespace

int main(int argc, char** argv) {
  ZHostRunOptions o;
  bool formatGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--format" && value) {
      const std::string f = argv[++i];
      if (f == "vst3") o.format = ZHostRunFormat::kVST3;
      else if (f == "vst2") o.format = ZHostRunFormat::kVST2;
      else if (f == "aax") o.format = ZHostRunFormat::kAAX;
      else return Usage();
      formatGiven = true;
    } else if (a == "--block" && value) {
      o.block = std::atoi(argv[++i]);
    } else if (a == "--seconds" && value) {
      o.seconds = std::atof(argv[++i]);
    } else if (a == "--speed" && value) {
      o.speed = std::atof(argv[++i]);
    } else if (a == "--seed" && value) {
      o.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--no-rotary-midi") {
      o.rotaryMIDI = false;
    } else if (a == "--no-editor") {
      o.editor = false;
    } else {
      return Usage();
    }
  }
  if (!formatGiven || o.block < 1 || o.block > 8192 || !(o.seconds > 0) || o.speed < 0) return Usage();

  ZTempFolder roots;
  const std::string user = roots.Path() + "/user", global = roots.Path() + "/global", home = roots.Path() + "/home";
  for (const std::string& folder : {user, global, home + "/Documents"}) std::filesystem::create_directories(folder);
  InstallFonts(global);
  setenv("SORVELIN_USER_DATA", user.c_str(), 1);
  setenv("SORVELIN_GLOBAL_DATA", global.c_str(), 1);
  // The presets go to the documents folder: the run's own home's.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

  ZHostRunCounts counts;
  std::string findings;
  bool clean = false;
  try {
    clean = ZHostRun(o, counts, findings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hostrun: %s\n", e.what());
    return 2;
  }
  std::fputs(ZHostRunSummary(o, counts).c_str(), stdout);
  std::fputs(findings.c_str(), stdout);
  std::printf("%s\n", clean ? "hostrun: clean" : "hostrun: faults recorded");
  return clean ? 0 : 1;
}
