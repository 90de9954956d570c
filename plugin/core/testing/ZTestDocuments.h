// ZTestDocuments.h
//
// Test support: the user's documents folder pointed at a folder of the test (every other
// user folder missing) for the test's scope, as the plug-in presets read it.
//
//   ZTempFolder temp;
//   ZTestDocuments docs(temp.Path() + "/docs");
#pragma once

#include "library/platform/ZUserFolders.h"

#include <string>
#include <utility>

class ZTestDocuments final : public ZUserFolders {
public:
  explicit ZTestDocuments(std::string path) : path_(std::move(path)), previous_(Install(this)) {}
  ~ZTestDocuments() override { Install(previous_); }
  std::string Path(Folder folder) override { return folder == kDocuments ? path_ : std::string("/nonexistent"); }

private:
  std::string path_;
  ZUserFolders* previous_;
};
