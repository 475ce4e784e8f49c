#include "framework/ports.h"

#include <gtest/gtest.h>

#include "framework/recording_ports.h"
#include "platform/status.h"

namespace norvane::framework {
namespace {

// Work that shows its status and fails part-way.
Status failingWork(RecordingStatus& status, bool& clearedEarly) {
    StatusShown shown("Loading Data...Please wait...");
    clearedEarly = status.events().size() != 1;
    return Status::invalid("stopped");
}

TEST(StatusShown, ClearsTheMessageHoweverTheWorkEnds) {
    RecordingStatus status;
    ScopedPorts scoped({.status = &status});
    bool clearedEarly = true;
    EXPECT_FALSE(failingWork(status, clearedEarly).isOk());
    EXPECT_FALSE(clearedEarly);
    ASSERT_EQ(status.events().size(), 2u);
    EXPECT_EQ(status.events()[0].kind, StatusEvent::Kind::Show);
    EXPECT_EQ(status.events()[0].text, "Loading Data...Please wait...");
    EXPECT_EQ(status.events()[1].kind, StatusEvent::Kind::Clear);
}

}  // namespace
}  // namespace norvane::framework
