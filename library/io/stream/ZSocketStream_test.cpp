/*
 * Checks the socket stream against real loopback connections. One test echoes a large block
 * through a server thread, one provokes connection and closed-stream errors, and one writes to a
 * peer that has gone. A listener on a free port supplies the other end.
 */
#include "library/io/stream/ZSocketStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/ZSocket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A listening socket on the loopback address, on a free port.
struct Listener {
  // The port is looked up from the socket, so socket must stay declared before port: members are
  // initialized in declaration order.
  Listener() : socket(ZPlatformSocketListen("127.0.0.1", 0, 4)), port(ZPlatformSocketPort(socket)) {}
  ~Listener() { ZPlatformSocketClose(socket); }
  int socket;
  int port;
};

std::string ReadAll(ZStream& stream) {
  std::string out;
  char buffer[7];  // small, so that reads deliver pieces
  for (int32_t n; (n = stream.Read(buffer, sizeof(buffer))) > 0;) out.append(buffer, size_t(n));
  return out;
}

TEST(ZSocketStream, BytesTravelBothWaysOverALoopbackConnection) {
  Listener listener;
  ASSERT_GE(listener.socket, 0);
  ASSERT_GT(listener.port, 0);

  std::vector<char> large(300000);
  // The byte pattern repeats after 256 bytes, so lost or swapped pieces are likely to show in the
  // comparison.
  for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 7 + 3);
  std::string echoed;
  std::thread server([&] {
    const int accepted = ZPlatformSocketAccept(listener.socket, 10000);
    ASSERT_GE(accepted, 0);
    ZSocketStream peer(accepted, ZString("client"));
    // Returns once the client shuts down its sending side. The echo starts after that, so the two
    // sides never both block in sending.
    echoed = ReadAll(peer);
    EXPECT_TRUE(peer.IsEnd());
    peer.Write(echoed.data(), int32_t(echoed.size()));
  });

  ZSocketStream client;
  EXPECT_FALSE(client.IsOpen());
  client.Connect(ZString("127.0.0.1"), listener.port, 5000);
  EXPECT_TRUE(client.IsOpen());
  EXPECT_EQ(Utf8Of(client.GetName()), "127.0.0.1:" + std::to_string(listener.port));
  client.WriteLine(ZString("HELLO"));
  client.Write(large.data(), int32_t(large.size()));
  // Without this the server would go on waiting for more bytes, and both the read below and the
  // join would hang.
  client.ShutdownSend();
  const std::string back = ReadAll(client);
  // The thread writes echoed, so it must have finished before the checks read it.
  server.join();

  // The 7 is HELLO plus CR LF.
  EXPECT_EQ(echoed.size(), 7 + large.size());
  EXPECT_EQ(back.substr(0, 7), "HELLO\r\n");
  EXPECT_EQ(std::memcmp(back.data() + 7, large.data(), large.size()), 0);
  EXPECT_TRUE(client.IsEnd());
  EXPECT_EQ(client.GetPosition(), int64_t(back.size()));
  EXPECT_EQ(client.Read(nullptr, 0), 0);
  client.Close();
  EXPECT_FALSE(client.IsOpen());
}

TEST(ZSocketStream, FailuresThrowNetworkErrors) {
  // A port that nobody listens on: bind one, then close it again.
  int port;
  {
    Listener closed;
    port = closed.port;
  }
  ZSocketStream client;
  try {
    client.Connect(ZString("127.0.0.1"), port, 2000);
    FAIL() << "connected to a closed port";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetCode(), int32_t(ZException::kNetwork));
    // Compares the start of the message alone, because the system's error text follows it.
    EXPECT_EQ(Utf8Of(e.GetMessage()).rfind("Could not connect to 127.0.0.1:" + std::to_string(port) + ". ", 0), 0u);
  }
  EXPECT_FALSE(client.IsOpen());
  for (int32_t bad : {0, -1, 70000}) EXPECT_THROW(client.Connect(ZString("127.0.0.1"), bad, 100), ZException);
  EXPECT_THROW(client.Connect(ZString(""), 80, 100), ZException);

  char byte = 0;
  EXPECT_THROW(client.Write("x", 1), ZException);
  EXPECT_THROW(client.Read(&byte, 1), ZException);
}

TEST(ZSocketStream, WritingToAPeerThatLeftThrowsInsteadOfEndingTheProcess) {
  Listener listener;
  ZSocketStream client;
  client.Connect(ZString("127.0.0.1"), listener.port, 5000);
  // The peer is accepted and closed at once. The first sends may still succeed into system
  // buffers, so the loop offers up to 1000 blocks of 65,536 bytes until a send fails.
  ZPlatformSocketClose(ZPlatformSocketAccept(listener.socket, 5000));
  std::vector<char> block(65536, 'x');
  EXPECT_THROW(
      {
        for (int i = 0; i < 1000; ++i) client.Write(block.data(), int32_t(block.size()));
      },
      ZException);
}

} // namespace
