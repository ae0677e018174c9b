// The replay backend: the close request delivered on a keyboard poll, and the texts log kept only when asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

namespace devices = platform::devices;
using platform::headless::Event;

// Installs the replay backend with a parsed script.  Every script here ends with events the test
// never lets the program take, because a replay that runs out of events ends the process.
class Headless : public ::testing::Test {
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
    platform::display::keepDrawnTexts(false);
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

TEST_F(Headless, CloseArrivesOnTheNextKeyboardPollAsARequestAndNotAsAKey) {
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

TEST_F(Headless, CloseEndsATimedWaitAtOnceAsAKeyDoes) {
  start("key Enter\nclose\nkey A\n");
  EXPECT_EQ(platform::keyboard::readKey(), "\r");
  const double before = platform::clock::secondsSinceMidnight();
  platform::clock::waitSeconds(5);
  EXPECT_EQ(platform::clock::secondsSinceMidnight(), before) << "no virtual time passed";
  EXPECT_EQ(platform::keyboard::readKey(), "");
  EXPECT_TRUE(devices::takeCloseRequest());
}

TEST_F(Headless, AWaitBeforeAMoveLetsItsTimePass) {
  // The counterpart of the test above: without a key or close next, the wait takes its time.
  start("key Enter\nmove 10 10\nkey A\n");
  EXPECT_EQ(platform::keyboard::readKey(), "\r");
  const double before = platform::clock::secondsSinceMidnight();
  platform::clock::waitSeconds(5);
  EXPECT_EQ(platform::clock::secondsSinceMidnight(), before + 5);
}

TEST_F(Headless, SettleHoldsEverythingBackFromLooksInPassingUntilTheUsersTurn) {
  using platform::Poll;
  start("key A\nsettle\nscreenshot never.png\nkey B\nmove 30 40\nkey C\nkey D\n");
  EXPECT_EQ(platform::keyboard::readKey(), "A");
  // A working command looking for Esc, a timed message and the pointer read back: none is the user's.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(platform::keyboard::readKey(Poll::InPassing), "") << "poll " << i;
  int x = 0, y = 0, buttons = 0;
  platform::mouse::read(x, y, buttons, Poll::InPassing);
  const double before = platform::clock::secondsSinceMidnight();
  platform::clock::waitSeconds(2);
  EXPECT_EQ(platform::clock::secondsSinceMidnight(), before + 2) << "a timed wait meanwhile takes its time";
  EXPECT_EQ(platform::keyboard::readKey(Poll::InPassing), "");

  // The user's turn takes the settle, and the key after it, on the same poll.
  EXPECT_EQ(platform::keyboard::readKey(), "B");
  // Past the settle, a look in passing takes events as any read does.
  platform::mouse::read(x, y, buttons, Poll::InPassing);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(platform::keyboard::readKey(Poll::InPassing), "C");
}

TEST_F(Headless, SettleWaitsForTheKeysAFunctionKeyDelivered) {
  // F1 types two keys: the command they make has not been read yet, so the user's turn is not come.
  start("key F1\nsettle\nmove 30 40\nkey Y\n");
  platform::keyboard::programFunctionKey(1, "ZA");
  EXPECT_EQ(platform::keyboard::readKey(), "Z");
  devices::moveMouseTo(5, 5);
  int x = 0, y = 0, buttons = 0;
  platform::mouse::read(x, y, buttons);  // the main loop reads the mouse before the keyboard
  EXPECT_EQ(x, 5) << "the move after the settle came while a key was still to be read";
  EXPECT_EQ(platform::keyboard::readKey(), "A");
  platform::mouse::read(x, y, buttons);
  EXPECT_EQ(x, 30) << "the settle was taken once the queue was empty";
  platform::keyboard::programFunctionKey(1, "");
}

TEST_F(Headless, KeepsTheTextsLogOnlyForAScriptThatAsksForIt) {
  namespace d = platform::display;
  struct Case {
    const char* script;
    bool kept;
  } cases[] = {
      {"key A\ntexts shown.json\nkey B\n", true},
      {"key A\nkey B\ntexts shown.json\n", true},
      {"key A\nscreenshot shown.png\ndump shown.json\nkey B\n", false},
      {"key A\n", false},
  };
  for (const auto& c : cases) {
    d::keepDrawnTexts(!c.kept);  // whatever was set before, the script decides
    start(c.script);
    d::text(10, 20, "Enter Command", 14);
    const auto texts = d::takeDrawnTexts();
    if (c.kept) {
      ASSERT_EQ(texts.size(), 1u) << c.script;
      EXPECT_EQ(texts[0].text, "Enter Command");
    } else {
      EXPECT_TRUE(texts.empty()) << c.script;
    }
  }
}
