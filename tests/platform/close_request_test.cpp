// The window's close request: the device layer's flag, and the replay delivering it on a keyboard poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

namespace devices = platform::devices;
using platform::headless::Event;

// Installs the replay backend with a parsed script.  Every script here ends with events the test
// never lets the program take, because a replay that runs out of events ends the process.
class HeadlessClose : public ::testing::Test {
 protected:
  void start(const std::string& script) {
    std::vector<Event> events;
    std::string error;
    ASSERT_TRUE(platform::headless::parseEvents(script, events, error)) << error;
    platform::headless::start(std::move(events), {});
  }
  void SetUp() override { platform::hooks().onPoll = nullptr; }
  void TearDown() override {
    platform::useBackend({});
    devices::takeCloseRequest();
    devices::keyboard().queue.clear();
  }
};

}  // namespace

TEST(CloseRequest, IsTakenOnceAndThenIsGone) {
  EXPECT_FALSE(devices::takeCloseRequest());
  devices::requestClose();
  devices::requestClose();  // two clicks before the program looks are still one request
  EXPECT_TRUE(devices::takeCloseRequest());
  EXPECT_FALSE(devices::takeCloseRequest());
  EXPECT_TRUE(devices::keyboard().queue.empty()) << "a close request is no key";
}

TEST_F(HeadlessClose, ArrivesOnTheNextKeyboardPollAsARequestAndNotAsAKey) {
  start("close\nkey A\nkey B\n");
  // A mouse poll does not take it: the close request belongs to the keyboard.
  int x = 0, y = 0, buttons = 0;
  platform::mouse::read(x, y, buttons);
  EXPECT_FALSE(devices::takeCloseRequest());

  EXPECT_EQ(platform::keyboard::readKey(), "") << "the poll that delivers the request reads no key";
  EXPECT_TRUE(devices::keyboard().queue.empty());
  EXPECT_TRUE(devices::takeCloseRequest());
  EXPECT_FALSE(devices::takeCloseRequest());
  EXPECT_EQ(platform::keyboard::readKey(), "A") << "the events after it follow in order";
}

TEST_F(HeadlessClose, EndsATimedWaitAtOnceAsAKeyDoes) {
  start("key Enter\nclose\nkey A\n");
  EXPECT_EQ(platform::keyboard::readKey(), "\r");
  const double before = platform::clock::secondsSinceMidnight();
  platform::clock::waitSeconds(5);
  EXPECT_EQ(platform::clock::secondsSinceMidnight(), before) << "no virtual time passed";
  EXPECT_EQ(platform::keyboard::readKey(), "");
  EXPECT_TRUE(devices::takeCloseRequest());
}

TEST_F(HeadlessClose, AWaitBeforeAnyOtherEventLetsItsTimePass) {
  // The counterpart of the test above: without a key or close next, the wait takes its time.
  start("key Enter\nmove 10 10\nkey A\n");
  EXPECT_EQ(platform::keyboard::readKey(), "\r");
  const double before = platform::clock::secondsSinceMidnight();
  platform::clock::waitSeconds(5);
  EXPECT_EQ(platform::clock::secondsSinceMidnight(), before + 5);
}
