// The link's own quick connection against listeners on 127.0.0.1 that
// answer at once, never read, refuse, or keep the connection open.
#include "link/quick_connection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "link/wire.h"
#include "support/instant_server.h"

namespace korva {
namespace {

using namespace std::chrono_literals;

// A listening socket on 127.0.0.1 that accepts nobody unless asked: the
// system completes connections into its queue all the same.
class Listener {
 public:
  explicit Listener(int backlog = 16) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, backlog);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  int Port() const { return port_; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::string NoOperationPacket() {
  return TcpPacket("N", FormatRequestHeader({"P", "N", "123", "1", "", "quick"}));
}

const QuickConnection::AnswerComplete kUntilClosed = [](std::string_view) { return false; };

TEST(QuickConnectionTest, AnAnswerAtOnceIsReadWholeAndTheSocketClosed) {
  test::InstantServer server;
  QuickConnection quick;
  std::string received;
  // A loaded machine may not answer within the short wait; a second second
  // is plenty, and the outcome is the same.
  ASSERT_EQ(quick.Run("127.0.0.1", server.Port(), NoOperationPacket(), 1s, received, kUntilClosed),
            QuickConnection::kAnswered);
  CheckedAnswer answer = CheckAnswer(std::move(received), false, "123", "1");
  EXPECT_EQ(answer.linkState, kLinkValid);
  EXPECT_EQ(quick.TakeDescriptor(), -1);
}

TEST(QuickConnectionTest, AnAnswerStillToComeLeavesTheConnectionToTheCaller) {
  Listener listener;
  QuickConnection quick;
  std::string received;
  const std::string packet = NoOperationPacket();
  ASSERT_EQ(quick.Run("127.0.0.1", listener.Port(), packet, 20ms, received, kUntilClosed),
            QuickConnection::kConnected);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(quick.Unsent().empty());  // a small request fits the socket's buffer

  // The descriptor is the open connection: the server reads the request
  // from it, and what it writes back arrives there.
  const int fd = quick.TakeDescriptor();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(quick.TakeDescriptor(), -1);
  const int peer = accept(listener.Fd(), nullptr, nullptr);
  ASSERT_GE(peer, 0);
  std::string got(packet.size(), '\0');
  ASSERT_EQ(recv(peer, got.data(), got.size(), MSG_WAITALL), static_cast<ssize_t>(packet.size()));
  EXPECT_EQ(got, packet);
  ASSERT_EQ(send(peer, "late", 4, 0), 4);
  char back[4];
  EXPECT_EQ(recv(fd, back, 4, MSG_WAITALL), 4);
  close(peer);
  close(fd);
}

TEST(QuickConnectionTest, ARequestLargerThanTheBuffersIsPartlyLeftToSend) {
  Listener listener;
  QuickConnection quick;
  std::string received;
  const std::string packet(32 << 20, 'x');
  ASSERT_EQ(quick.Run("127.0.0.1", listener.Port(), packet, 20ms, received, kUntilClosed),
            QuickConnection::kConnected);
  ASSERT_FALSE(quick.Unsent().empty());
  EXPECT_LT(quick.Unsent().size(), packet.size());
  // What is left is the end of the request, not a copy.
  EXPECT_EQ(quick.Unsent().data() + quick.Unsent().size(), packet.data() + packet.size());
  close(quick.TakeDescriptor());
}

TEST(QuickConnectionTest, AnAnswerTheServerKeepsOpenEndsWhenItIsWhole) {
  Listener listener;
  const std::string answer = "first part, end";
  std::thread server([&] {
    const int peer = accept(listener.Fd(), nullptr, nullptr);
    char block[256];
    recv(peer, block, sizeof block, 0);
    send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
    // Holds the connection until the client has gone.
    while (recv(peer, block, sizeof block, 0) > 0) {
    }
    close(peer);
  });
  QuickConnection quick;
  std::string received;
  EXPECT_EQ(quick.Run("127.0.0.1", listener.Port(), "request", 5s, received,
                      [](std::string_view got) { return got.ends_with(", end"); }),
            QuickConnection::kAnswered);
  EXPECT_EQ(received, answer);
  server.join();  // ends only because the quick connection closed its socket
}

TEST(QuickConnectionTest, NoConnectionIsLeftOpenWhereNoneCanBeMade) {
  int closedPort;
  {
    Listener probe;
    closedPort = probe.Port();
  }
  struct Case {
    std::string host;
    int port;
  };
  for (const Case& c : {Case{"127.0.0.1", closedPort}, Case{"localhost", closedPort},
                        Case{"no such host", 1}, Case{"", 1}}) {
    QuickConnection quick;
    std::string received;
    EXPECT_EQ(quick.Run(c.host, c.port, "request", 1s, received, kUntilClosed),
              QuickConnection::kNoConnection)
        << c.host;
    EXPECT_EQ(quick.TakeDescriptor(), -1) << c.host;
  }
  EXPECT_TRUE(QuickConnection::IsNumericHost("::1"));
  EXPECT_TRUE(QuickConnection::IsNumericHost("10.0.0.7"));
  EXPECT_FALSE(QuickConnection::IsNumericHost("server.library.local"));
}

// A listener whose queue is full drops further connection attempts, which
// then wait for the system's next try: a far server, as the client sees it.
TEST(QuickConnectionTest, AConnectionStillBeingMadeWhenTheTimeIsUpIsGivenUp) {
  Listener listener(0);
  QuickConnection first;
  std::string received;
  ASSERT_EQ(first.Run("127.0.0.1", listener.Port(), "one", 200ms, received, kUntilClosed),
            QuickConnection::kConnected);
  QuickConnection second;
  EXPECT_EQ(second.Run("127.0.0.1", listener.Port(), "two", 20ms, received, kUntilClosed),
            QuickConnection::kConnectingTooLong);
  EXPECT_EQ(second.TakeDescriptor(), -1);
  close(first.TakeDescriptor());
}

}  // namespace
}  // namespace korva
