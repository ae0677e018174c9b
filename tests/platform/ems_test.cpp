// The emulated expanded memory: 16-KB pages handed out, filled, read back and given back.
#include "platform/ems.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

namespace ems = platform::ems;
constexpr std::size_t kPage = 4096;  // floats in a 16-KB page

// Neighbouring values differ by 1, so a shifted or swapped page shows. Keep the values below 2^24
// in size, beyond which a float cannot hold every whole number and the steps would stall.
std::vector<float> counting(std::size_t n, float from) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

class Ems : public ::testing::Test {
 protected:
  // The board is shared by the whole process, so each test's small one is replaced afterwards.
  void TearDown() override { ems::configure(true, 256); }
};

TEST_F(Ems, PagesAreCountedAndGivenBack) {
  ems::configure(true, 10);
  EXPECT_EQ(ems::freePages(), 10);
  // Sizes are in floats and round up to whole pages: 12289 floats take 4 pages and 1 float takes
  // 1, leaving 5 of 10.
  const int a = ems::allocate(kPage * 3 + 1);  // four pages
  const int b = ems::allocate(1);              // one
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(ems::freePages(), 5);
  EXPECT_EQ(ems::allocate(kPage * 6), 0) << "six pages do not fit in five";
  EXPECT_EQ(ems::freePages(), 5) << "a refused allocation takes nothing";
  ems::release(a);
  EXPECT_EQ(ems::freePages(), 9);
  ems::release(a);  // twice: nothing more
  EXPECT_EQ(ems::freePages(), 9);
  // The 9 pages are the 4 released and the 5 never used, so one allocation must be able to draw on
  // both.
  EXPECT_GT(ems::allocate(kPage * 9), 0) << "the pages given back are handed out again";
  EXPECT_EQ(ems::freePages(), 0);
}

TEST_F(Ems, EachAllocationKeepsItsOwnValuesAcrossPages) {
  ems::configure(true, 16);
  // Interleaved allocations and a release between them, so the pages of one are not all in a row.
  const int first = ems::allocate(kPage * 2);
  const int gap = ems::allocate(kPage);
  const int second = ems::allocate(kPage * 2 + 10);
  ems::release(gap);
  const int third = ems::allocate(kPage * 3);  // takes the gap's page and others after
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_GT(third, 0);
  // The ranges do not overlap: 1 to 8192, 100000 to 108201, and -50000 to -37720. A value from
  // another allocation therefore cannot pass. All three are written before the first is read, so a
  // later copy that spilled over is caught.
  const auto a = counting(kPage * 2, 1), b = counting(kPage * 2 + 10, 100000), c = counting(kPage * 3 - 7, -50000);
  ASSERT_TRUE(ems::copyIn(first, a.data(), a.size()));
  ASSERT_TRUE(ems::copyIn(second, b.data(), b.size()));
  ASSERT_TRUE(ems::copyIn(third, c.data(), c.size()));
  std::vector<float> out(kPage * 3);
  ASSERT_TRUE(ems::copyOut(first, out.data(), a.size()));
  EXPECT_TRUE(std::equal(a.begin(), a.end(), out.begin()));
  ASSERT_TRUE(ems::copyOut(second, out.data(), b.size()));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), out.begin()));
  ASSERT_TRUE(ems::copyOut(third, out.data(), c.size()));
  EXPECT_TRUE(std::equal(c.begin(), c.end(), out.begin()));
}

TEST_F(Ems, NoCopyRunsPastItsAllocation) {
  ems::configure(true, 4);
  // The limit is the page, not the request: 10 floats were asked for, yet 4096 may be copied.
  const int h = ems::allocate(10);  // one page
  std::vector<float> v(kPage + 1, 1.0f);
  EXPECT_TRUE(ems::copyIn(h, v.data(), kPage)) << "the whole page is the allocation's";
  EXPECT_FALSE(ems::copyIn(h, v.data(), kPage + 1));
  EXPECT_FALSE(ems::copyOut(h, v.data(), kPage + 1));
  EXPECT_FALSE(ems::copyIn(h + 99, v.data(), 1)) << "an unknown handle";
  ems::release(h);
  EXPECT_FALSE(ems::copyOut(h, v.data(), 1)) << "a released handle";
}

TEST_F(Ems, AnAbsentBoardGivesNothing) {
  // The 64 pages are given on purpose: absence must win over the page count.
  ems::configure(false, 64);
  EXPECT_FALSE(ems::present());
  EXPECT_EQ(ems::freePages(), 0);
  EXPECT_EQ(ems::allocate(1), 0);
}

}  // namespace
