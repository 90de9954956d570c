// ZDropURIList.h
//
// Reads the "text/uri-list" of a drop from another program (the XDND protocol) into the
// local paths it names. Only local file URIs are taken ("file:///p", "file://localhost/p"),
// percent escapes decoded; comment lines, other schemes and hosts, malformed escapes,
// escaped zero bytes and paths longer than kMaxPathUnits UTF-16 units are left out. At
// most kMaxPaths paths are read.
//
//   std::vector<std::string> paths = ZDropURIList::Parse("file:///tmp/a%20b.wav\r\n");
//   // paths[0] == "/tmp/a b.wav"
//
// Pure function; any thread. The text comes from another client: nothing in it is trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZDropURIList {
public:
  static constexpr int32_t kMaxPathUnits = 1024;
  static constexpr int32_t kMaxPaths = 4096;

  static std::vector<std::string> Parse(std::string_view text);
  // One URI's path, or empty when the URI is not taken.
  static std::string PathOfURI(std::string_view uri);
};
