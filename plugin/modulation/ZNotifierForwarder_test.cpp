#include "plugin/modulation/ZNotifierForwarder.h"

#include "library/core/string/ZException.h"
#include "plugin/modulation/ZOwningNotifierForwarder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Target : ZNotifier {
  Target(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~Target() override { log_.push_back("~" + name_); }
  void Notify() override { log_.push_back(name_); }
  std::vector<std::string>& log_;
  std::string name_;
};

// A target whose notifier part does not start its object.
struct Other {
  virtual ~Other() = default;
  double payload[3] = {1, 2, 3};
};
struct Mixed : Other, Target {
  using Target::Target;
};

// Targets live in the forwarder's room: a notification reaches each in the order added,
// the forwarder's end destroys each in place, and a full room refuses more and keeps what
// it holds.
TEST(ZNotifierForwarder, ForwardsInOrderAndDestroysItsTargetsInPlace) {
  std::vector<std::string> log;
  {
    // Room for exactly the three targets below.
    ZNotifierForwarder forwarder(2 * sizeof(Target) + sizeof(Mixed));
    Target& a = forwarder.Add<Target>(log, "a");
    forwarder.Add<Mixed>(log, "b");
    forwarder.Add<Target>(log, "c");
    ASSERT_EQ(forwarder.GetTargetCount(), 3);
    EXPECT_EQ(&forwarder.GetTarget(0), &a);
    forwarder.Notify();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_THROW(forwarder.Add<Mixed>(log, "d"), ZException);
    EXPECT_EQ(forwarder.GetTargetCount(), 3);
    log.clear();
    forwarder.Notify();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"~a", "~b", "~c"}));
}

TEST(ZNotifierForwarder, TheOwningForwarderDeletesItsAuxiliaryObjectFirst) {
  std::vector<std::string> log;
  {
    ZOwningNotifierForwarder forwarder(sizeof(Target), std::make_unique<Target>(log, "auxiliary"));
    forwarder.Add<Target>(log, "target");
    forwarder.Notify();
    EXPECT_EQ(log, (std::vector<std::string>{"target"})) << "the auxiliary object is no target";
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"~auxiliary", "~target"}));
}

} // namespace
