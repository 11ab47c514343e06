// The main of every suite: GoogleTest's own, with the host's state put back before and after
// each test, so that no test depends on which ran before it and no fixture has to remember
// which piece of the host it touched.
#include <gtest/gtest.h>

#include "host_state.h"

namespace {

// A death test's child runs main afresh, so it gets the listener too and starts from a reset
// host; nothing here writes output, which the parent reads.
class HostStateReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { testsupport::resetHostState(); }
  void OnTestEnd(const testing::TestInfo&) override { testsupport::resetHostState(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Owned by GoogleTest from here on.
  testing::UnitTest::GetInstance()->listeners().Append(new HostStateReset);
  return RUN_ALL_TESTS();
}
