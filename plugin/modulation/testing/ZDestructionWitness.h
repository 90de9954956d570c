// ZDestructionWitness.h
//
// Test helper: an object that writes a name into a log when it is destroyed. Attached
// (owned) to a parameter it shows when that parameter goes, so tests can check the order
// in which an owner tears its members down.
//
//   std::vector<std::string> log;
//   WatchDestruction(shape.Smoothness, log, "Smoothness");
#pragma once

#include "library/io/xml/ZPresetObject.h"
#include "plugin/parameters/ZParameter.h"

#include <string>
#include <utility>
#include <vector>

class ZDestructionWitness : public ZPresetObject {
public:
  ZDestructionWitness(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~ZDestructionWitness() override { log_->push_back(name_); }

private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Attaches a witness to `parameter` under a key no other code uses.
inline void WatchDestruction(ZParameter& parameter, std::vector<std::string>& log, const char* name) {
  parameter.SetAttachment(0x5754, new ZDestructionWitness(&log, name), true);
}
