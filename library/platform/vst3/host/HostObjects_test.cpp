/*
 * Checks the host-side objects directly, without loading a plug-in: the memory stream, the
 * parameter change queues, and the application with the messages it creates. Each test builds its
 * own object and walks it through a sequence of calls, so later expectations depend on the state
 * left by earlier ones.
 */
#include "library/platform/vst3/host/HostApplication.h"
#include "library/platform/vst3/host/HostAttributeList.h"
#include "library/platform/vst3/host/MemoryStream.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/platform/vst3/VST3View.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vst3;

TEST(VST3HostStream, ReadsWhatIsLeftAndRefusesSeeksOutside) {
  IPtr<MemoryStream> s(new MemoryStream("abcdef", 6), false);
  char buffer[8] = {};
  int32 got = -1;
  EXPECT_EQ(s->read(buffer, 4, &got), kResultOk);
  EXPECT_EQ(got, 4);
  // Only 2 of the 6 bytes are left, so a request for 8 succeeds with a short count. At the end, a
  // read still succeeds with a count of 0.
  EXPECT_EQ(s->read(buffer, 8, &got), kResultOk);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(s->read(buffer, 8, &got), kResultOk);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(s->read(buffer, -1, &got), kInvalidArgument);

  int64 at = -1;
  // The cases run in order on one stream, and at is the position expected after each. From 6, end
  // - 1 gives 5; from there, -6 would reach -1 and INT64_MAX would overflow, so both are refused
  // and the position stays at 5.
  struct Case {
    int64 pos;
    int32 mode;
    tresult result;
    int64 at;
  } cases[] = {
      {0, IBStream::kIBSeekSet, kResultOk, 0},       {6, IBStream::kIBSeekSet, kResultOk, 6},
      {7, IBStream::kIBSeekSet, kInvalidArgument, 6}, {-1, IBStream::kIBSeekEnd, kResultOk, 5},
      {-6, IBStream::kIBSeekCur, kInvalidArgument, 5}, {INT64_MAX, IBStream::kIBSeekCur, kInvalidArgument, 5},
      {0, 3, kInvalidArgument, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s->seek(c.pos, c.mode, nullptr), c.result) << c.pos << " " << c.mode;
    s->tell(&at);
    EXPECT_EQ(at, c.at) << c.pos << " " << c.mode;
  }

  // A write past the end grows the stream; a read limit hands it out in pieces.
  s->seek(4, IBStream::kIBSeekSet, nullptr);
  char more[] = "XYZ";
  int32 written = 0;
  EXPECT_EQ(s->write(more, 3, &written), kResultOk);
  // Writing 3 bytes at position 4 replaces "ef" and adds one byte, making 7.
  EXPECT_EQ(std::string(s->bytes().begin(), s->bytes().end()), "abcdXYZ");
  s->rewind();
  s->SetReadLimit(3);
  EXPECT_EQ(s->read(buffer, 8, &got), kResultOk);
  EXPECT_EQ(got, 3);
}

TEST(VST3HostChanges, PointsStayInOrderAndQueuesAreReused) {
  IPtr<ParameterChanges> changes(new ParameterChanges(1), false);
  int32 index = -1;
  IParamValueQueue* q = changes->addParameterData(7, index);
  EXPECT_EQ(index, 0);
  q->addPoint(100, 0.5, index);
  q->addPoint(10, 0.1, index);
  // Offset 10 sorts ahead of the earlier point at 100, so it is reported at index 0.
  EXPECT_EQ(index, 0);
  q->addPoint(100, 0.7, index); // same offset: replaces
  EXPECT_EQ(index, 1);
  ASSERT_EQ(q->getPointCount(), 2);
  int32 offset = 0;
  ParamValue value = 0;
  q->getPoint(1, offset, value);
  EXPECT_EQ(offset, 100);
  EXPECT_EQ(value, 0.7);
  EXPECT_EQ(q->getPoint(2, offset, value), kResultFalse);
  EXPECT_EQ(changes->addParameterData(7, index), q); // one queue per id
  EXPECT_NE(changes->addParameterData(8, index), q); // grows past the reserve
  EXPECT_EQ(changes->getParameterCount(), 2);
  changes->clear();
  EXPECT_EQ(changes->getParameterCount(), 0);
  EXPECT_EQ(changes->getParameterData(0), nullptr);
  IParamValueQueue* again = changes->addParameterData(9, index);
  // The same address shows that clear keeps the queue for reuse; the next two checks show that its
  // old points and id are gone.
  EXPECT_EQ(again, q);
  EXPECT_EQ(again->getPointCount(), 0);
  EXPECT_EQ(again->getParameterId(), 9u);
}

TEST(VST3HostApplication, NamesItselfAndMakesMessages) {
  IPtr<HostApplication> host(new HostApplication(u"Dev Host"), false);
  FUnknownPtr<IHostApplication> app(host->unknownCast());
  ASSERT_TRUE(app);
  String128 name;
  app->getName(name);
  EXPECT_EQ(std::u16string(name), u"Dev Host");

  TUID cid, iid;
  IMessage::iid.ToTUID(cid);
  IMessage::iid.ToTUID(iid);
  void* obj = nullptr;
  ASSERT_EQ(app->createInstance(cid, iid, &obj), kResultOk);
  // The false argument takes over the reference createInstance gave, without adding another.
  IPtr<IMessage> message(static_cast<IMessage*>(obj), false);
  message->setMessageID("hello");
  EXPECT_STREQ(message->getMessageID(), "hello");
  IAttributeList* list = message->getAttributes();
  list->setString("channel name", u"Lead Vocal");
  // The value needs 33 bits, so storage cut to 32 bits would fail the comparison below.
  list->setInt("channel color", 0x1FF00FF00ll);
  // Room for four characters and the terminator, so "Lead Vocal" must be cut.
  char16 small[5];
  EXPECT_EQ(list->getString("channel name", small, sizeof(small)), kResultOk);
  EXPECT_EQ(std::u16string(small), u"Lead");
  int64 colour = 0;
  EXPECT_EQ(list->getInt("channel color", colour), kResultOk);
  EXPECT_EQ(colour, 0x1FF00FF00ll);
  double number = 0;
  EXPECT_EQ(list->getFloat("channel color", number), kResultFalse); // stored as an integer
  EXPECT_EQ(list->getInt("missing", colour), kResultFalse);

  IPlugView::iid.ToTUID(cid);
  // obj still holds the message's address here, so the null check below proves that a refused
  // request clears it.
  EXPECT_EQ(app->createInstance(cid, iid, &obj), kResultFalse);
  EXPECT_EQ(obj, nullptr);
}

} // namespace
