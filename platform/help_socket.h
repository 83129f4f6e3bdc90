#pragma once

// The help socket: how help calls reach the one help viewer of the user's session, in the
// standard library and POSIX alone, so that a caller needs no Qt module to make one. The socket
// is "quillet-help" in the user's runtime folder ($XDG_RUNTIME_DIR, or runtime-UID in the
// temporary folder when unset, named by the user's number so that a static program can name it).
//
// On the wire, as Qt's QDataStream writes them (big-endian): a call is the magic number, the
// caller's pid (64 bits), the command, the help file and the key (each a 32-bit length and its
// bytes, 0xffffffff for none) and the context; an answer is the viewer's pid and what it shows
// (a 32-bit length in bytes and UTF-16 text).

#include "descriptor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The help viewer's command numbers.
enum HelpCommandNumber : int {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_CONTENTS = 3,
    HELP_FORCEFILE = 9,
    HELP_KEY = 257,
};

inline constexpr uint32_t kHelpCallMagic = 0x51494c48;
// A call longer than this is refused: a help file's path and a keyword are far shorter.
inline constexpr size_t kHelpCallBound = 16 * 1024;

struct HelpMessage {
    int64_t caller = 0;
    int32_t command = 0;
    std::string helpFile;
    std::string key;
    int32_t context = 0;

    bool operator==(const HelpMessage&) const = default;
};

struct HelpAnswer {
    int64_t viewerPid = 0;
    std::u16string shown;
};

std::string HelpRuntimeFolder();
std::string HelpSocketFile();
// The runtime folder counts only when it is the user's own and closed to others, as the XDG rules
// ask: a folder that another user made first, or may enter, could hold her socket, and she would
// hear every call and choose the answers. Both ends check it.
bool RuntimeFolderIsOurs(const std::string& folder);
// The process at the other end of a connected local socket runs as the user. Both ends check
// it too, since a socket's place says nothing of who listens or calls on it.
bool PeerIsUser(int fd);

std::string EncodeHelpCall(const HelpMessage& request);
std::string EncodeHelpAnswer(const HelpAnswer& answer);

// Takes a connection's bytes as they arrive and gives each whole call once. Only the lengths
// are looked at until a call is whole, so each byte is parsed once however it is cut.
class HelpCallReader {
  public:
    void Feed(std::string_view bytes);
    // The next whole call, or nothing until more bytes come.
    std::optional<HelpMessage> Next();
    // A call over the bound or without the magic number: the connection is to be dropped.
    bool Refused() const { return refused_; }

  private:
    // The length of the call at the front of the buffer, or 0 while its lengths are not in.
    size_t WholeLength();

    std::string buffer_;
    size_t start_ = 0;
    bool refused_ = false;
};

// Connects to the viewer's socket; gives the open descriptor, or none when no viewer of the user's
// listens there (or the runtime folder is not the user's). Reads and writes on it give up after
// the timeout.
[[nodiscard]] Descriptor ConnectHelpSocket(int timeoutMs);
// Sends the call and waits up to the timeout for its answer.
[[nodiscard]] std::optional<HelpAnswer> ExchangeHelpCall(int fd, const HelpMessage& request,
                                                         int timeoutMs);

} // namespace platform
