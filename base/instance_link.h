#ifndef KELVARI_BASE_INSTANCE_LINK_H_
#define KELVARI_BASE_INSTANCE_LINK_H_

// The hand-over between a second start (or the command-line tool) and the
// desktop program that already runs for this user. The desktop program listens
// on a Unix-domain stream socket named kelvari.sock in the user's private
// temporary directory (mode 0700, so only the user can reach it; both sides
// check the peer's user id as well).
//
// Protocol: the client sends one frame holding a text in code page 936 (what a
// second start with three arguments hands over: a case file path to import,
// "WRITE" after the editor added a case, anything else reloads the tree); the
// server handles it and answers with one frame holding a short text: "OK" when
// handled, else an error text. A frame is a 4-byte little-endian length N
// followed by N bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvari::instance_link {

inline constexpr const char* kSocketName = "kelvari.sock";
inline constexpr std::string_view kAnswerOk = "OK";
// Frames longer than this are refused: no hand-over text comes near it.
inline constexpr size_t kMaxFrameBytes = 1 << 20;
inline constexpr size_t kFrameHeaderBytes = 4;

// PrivateTempDir() / kSocketName.
std::filesystem::path SocketPath();

// The frame carrying `text` (at most kMaxFrameBytes bytes).
std::string EncodeFrame(std::string_view text);

enum class FrameState {
  kIncomplete,  // more bytes are needed
  kComplete,    // `text` holds the frame's text, `consumed` its size in `buffer`
  kTooLarge,    // the length exceeds kMaxFrameBytes: drop the connection
};
struct DecodedFrame {
  FrameState state = FrameState::kIncomplete;
  std::string text;
  size_t consumed = 0;
};
// The first frame in `buffer` (the bytes received so far).
DecodedFrame DecodeFrame(std::string_view buffer);

// Whether the process at the other end of the connected Unix-domain socket
// `fd` runs as the current user.
bool PeerIsCurrentUser(int fd);

// Hands `text` to the running desktop program and returns its answer; nothing
// when no instance listens (no socket, or a socket left by a program that has
// ended). Throws IoError when the instance does not answer within `timeout_ms`,
// breaks the connection, or runs as another user.
// (The timeout is a plain count: <chrono> does not compile under the core's
// code-page-936 execution character set.)
std::optional<std::string> SendToRunningInstance(std::string_view text, int timeout_ms);
std::optional<std::string> SendToRunningInstance(const std::filesystem::path& socket_path,
                                                 std::string_view text, int timeout_ms);

}  // namespace kelvari::instance_link

#endif  // KELVARI_BASE_INSTANCE_LINK_H_
