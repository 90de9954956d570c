// devhost: renders audio through a VST 3 bundle, a VST 2.4 library or (through the fake
// AAX host) an AAX entry and prints one summary line.
//
//   devhost [--format vst3|vst2|aax] [--in FILE] [--out FILE.wav] [--seconds S]
//           [--set NAME=VALUE]... [--echo] PLUGIN
//
// --echo also plays a lone impulse through the plug-in and names its first echo.
//
// Exit status: 0 done, 1 the plug-in or a file failed, 2 usage.
#include "tools/devhost/ZDevHostRender.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int Usage(const char* why) {
  std::fprintf(stderr,
               "devhost: %s\nusage: devhost [--format vst3|vst2|aax] [--in FILE] [--out FILE.wav] [--seconds S] "
               "[--set NAME=VALUE]... [--echo] PLUGIN\n",
               why);
  return 2;
}

bool ParseNumber(const char* text, double& value) {
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

} // namespace

int main(int argc, char** argv) {
  ZDevHostOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--format" && hasValue) {
      std::string f = argv[++i];
      if (f == "vst3")
        options.format = ZDevHostFormat::kVST3;
      else if (f == "vst2")
        options.format = ZDevHostFormat::kVST2;
      else if (f == "aax")
        options.format = ZDevHostFormat::kAAX;
      else
        return Usage("the format is vst3, vst2 or aax");
    } else if (arg == "--in" && hasValue) {
      options.input = argv[++i];
    } else if (arg == "--out" && hasValue) {
      options.output = argv[++i];
    } else if (arg == "--seconds" && hasValue) {
      if (!ParseNumber(argv[++i], options.seconds)) return Usage("--seconds takes a number");
    } else if (arg == "--set" && hasValue) {
      std::string setting = argv[++i];
      size_t equals = setting.rfind('=');
      double value = 0;
      if (equals == std::string::npos || !ParseNumber(setting.c_str() + equals + 1, value) || value < 0 || value > 1)
        return Usage("--set takes NAME=VALUE with a value from 0 to 1");
      options.parameters.emplace_back(setting.substr(0, equals), value);
    } else if (arg == "--echo") {
      options.echo = true;
    } else if (!arg.empty() && arg[0] != '-' && options.plugin.empty()) {
      options.plugin = arg;
    } else {
      return Usage(("unexpected argument " + arg).c_str());
    }
  }
  if (options.plugin.empty()) return Usage("no plug-in given");
  try {
    ZDevHostResult result = ZDevHostRender(options);
    std::printf("%s\n", ZDevHostSummary(result).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devhost: %s\n", e.what());
    return 1;
  }
}
