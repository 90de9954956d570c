/*
 * Checks that the pass-through stream forwards calls, deletes an owned stream once, leaves a
 * borrowed one alone and throws when nothing is attached. One counter, shared by both wrapped
 * streams, records their destruction.
 */
#include "library/io/stream/ZSubStream.h"

#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"

#include <gtest/gtest.h>

namespace {

// Counts its deletions.
struct Counted : ZMemoryStream {
  explicit Counted(int& deleted) : deleted_(deleted) {}
  ~Counted() override { ++deleted_; }
  int& deleted_;
};

TEST(ZSubStream, PassesThroughAndDeletesOnlyWhatItOwns) {
  int deleted = 0;
  {
    auto* owned = new Counted(deleted);
    ZSubStream through(owned, true);
    EXPECT_TRUE(through.IsOpen());
    EXPECT_EQ(through.ReturnSubstream(), owned);
    through.Write("abcdef", 6);
    through.Seek(2, ZStream::kBegin);
    char got[4] = {};
    EXPECT_EQ(through.Read(got, 3), 3);
    EXPECT_STREQ(got, "cde");
    // Seeking to 2 and reading 3 bytes gives 5, while the size stays at the 6 bytes written.
    EXPECT_EQ(through.GetPosition(), 5);
    EXPECT_EQ(through.GetSize(), 6);

    // Declared after through, so it is destroyed first; through's destructor must then drop the
    // pointer without touching it.
    Counted borrowed(deleted);
    through.Attach(&borrowed, false);  // the owned one goes now
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(through.ReturnSubstream(), &borrowed);
  }
  EXPECT_EQ(deleted, 2) << "the borrowed stream died on its own, not twice";
}

TEST(ZSubStream, WithoutAStreamOnlyTheQueriesAnswer) {
  ZSubStream empty;
  EXPECT_FALSE(empty.IsOpen());
  EXPECT_EQ(empty.ReturnSubstream(), nullptr);
  char byte;
  EXPECT_THROW(empty.Read(&byte, 1), ZException);
  EXPECT_THROW(empty.Write(&byte, 1), ZException);
  EXPECT_THROW(empty.Seek(0, ZStream::kBegin), ZException);
}

} // namespace
