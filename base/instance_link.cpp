#include "base/instance_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstring>

#include "base/io_error.h"
#include "base/le_codec.h"
#include "base/program_dir.h"

namespace kelvari::instance_link {
namespace fs = std::filesystem;

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void Fail(const std::string& what) { throw IoError("hand-over to the running program: " + what); }

int64_t NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int RemainingMs(int64_t deadline) {
  int64_t left = deadline - NowMs();
  return left > 0 ? static_cast<int>(left) : 0;
}

void WaitFor(int fd, short events, int64_t deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, RemainingMs(deadline));
    if (r > 0) return;
    if (r == 0) Fail("no answer in time");
    if (errno != EINTR) Fail(std::strerror(errno));
  }
}

}  // namespace

fs::path SocketPath() { return PrivateTempDir() / kSocketName; }

std::string EncodeFrame(std::string_view text) {
  std::string out(kFrameHeaderBytes, '\0');
  EncodeFixed32(out.data(), static_cast<uint32_t>(text.size()));
  out.append(text);
  return out;
}

DecodedFrame DecodeFrame(std::string_view buffer) {
  DecodedFrame d;
  if (buffer.size() < kFrameHeaderBytes) return d;
  const uint32_t n = DecodeFixed32(buffer.data());
  if (n > kMaxFrameBytes) {
    d.state = FrameState::kTooLarge;
    return d;
  }
  if (buffer.size() - kFrameHeaderBytes < n) return d;
  d.state = FrameState::kComplete;
  d.text.assign(buffer.substr(kFrameHeaderBytes, n));
  d.consumed = kFrameHeaderBytes + n;
  return d;
}

bool PeerIsCurrentUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
}

std::optional<std::string> SendToRunningInstance(std::string_view text, int timeout_ms) {
  return SendToRunningInstance(SocketPath(), text, timeout_ms);
}

std::optional<std::string> SendToRunningInstance(const fs::path& socket_path, std::string_view text,
                                                 int timeout_ms) {
  if (text.size() > kMaxFrameBytes) Fail("the text is too long");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& p = socket_path.native();
  if (p.size() >= sizeof(addr.sun_path)) Fail("the socket path is too long: " + p);
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);

  Fd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (sock.get() < 0) Fail(std::strerror(errno));
  if (::connect(sock.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
    // No program listens: no socket, or one left behind by a program that ended.
    if (errno == ENOENT || errno == ECONNREFUSED) return std::nullopt;
    Fail(std::strerror(errno));
  }
  if (!PeerIsCurrentUser(sock.get())) Fail("the listening program runs as another user");

  const int64_t deadline = NowMs() + timeout_ms;
  const std::string frame = EncodeFrame(text);
  size_t sent = 0;
  while (sent < frame.size()) {
    WaitFor(sock.get(), POLLOUT, deadline);
    ssize_t n = ::send(sock.get(), frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Fail(std::strerror(errno));
    }
    sent += static_cast<size_t>(n);
  }

  std::string received;
  char buf[4096];
  for (;;) {
    DecodedFrame d = DecodeFrame(received);
    if (d.state == FrameState::kComplete) return d.text;
    if (d.state == FrameState::kTooLarge) Fail("the answer is malformed");
    WaitFor(sock.get(), POLLIN, deadline);
    ssize_t n = ::recv(sock.get(), buf, sizeof(buf), 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Fail(std::strerror(errno));
    }
    if (n == 0) Fail("the connection closed before an answer came");
    received.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace kelvari::instance_link
