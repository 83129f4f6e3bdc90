/*
 * Carries help calls and their answers over a local stream socket. A caller connects with
 * ConnectHelpSocket, which checks the folder and the peer before handing out the descriptor, and
 * then passes it to ExchangeHelpCall, which encodes the call, sends it and reads the answer
 * against one deadline. At the receiving end HelpCallReader collects bytes and cuts them into
 * calls. The encoders and the readers must keep the same field order and widths, since nothing on
 * the wire names a field.
 */
#include "help_socket.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The magic number, the caller, the command and the help file's length.
constexpr size_t kHeadLength = 20;
// Written in place of a length for a null string, which is distinct from an empty one with length
// 0.
constexpr uint32_t kNone = 0xffffffff;

// Highest byte first: the value 258 in 4 bytes goes out as 0, 0, 1, 2.
void PutBig(std::string& out, uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// The caller must have checked that at + count lies within the bytes. The cast to unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the bytes already gathered.
uint64_t GetBig(std::string_view bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void PutBytes(std::string& out, const std::string& bytes) {
    PutBig(out, bytes.size(), 4);
    out += bytes;
}

// A length as written: none counts as empty.
size_t LengthAt(std::string_view bytes, size_t at) {
    const uint32_t length = static_cast<uint32_t>(GetBig(bytes, at, 4));
    return length == kNone ? 0 : length;
}

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as a wait without end. At 0, poll still
// reports bytes that have already arrived.
int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True once all size bytes are in; a timeout, an error or a peer that closes early gives false.
// The time left is worked out anew on each round, so interruptions and small pieces do not stretch
// the deadline. A size of 0 succeeds without touching the socket.
bool ReadFully(int fd, char* buffer, size_t size, Clock::time_point deadline) {
    for (size_t done = 0; done < size;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, MsLeft(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        const ssize_t got = ::recv(fd, buffer + done, size - done, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// Has no deadline of its own: it relies on the send timeout set on the socket, which makes a
// stalled send fail and ends the loop. MSG_NOSIGNAL turns a closed peer into an error instead of a
// SIGPIPE that would end the process.
bool WriteFully(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

std::string HelpRuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    // A TMPDIR of "/var/tmp//" gives "/var/tmp/runtime-1000" for user 1000. Both ends must arrive
    // at the same path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/runtime-" + std::to_string(::getuid());
}

std::string HelpSocketFile() {
    return HelpRuntimeFolder() + "/quillet-help";
}

bool RuntimeFolderIsOurs(const std::string& folder) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails the directory test. Mode 0700 passes,
    // while 0750 fails because its group bits remain under the mask 077.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool PeerIsUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::getuid();
}

std::string EncodeHelpCall(const HelpMessage& request) {
    std::string out;
    PutBig(out, kHelpCallMagic, 4);
    PutBig(out, static_cast<uint64_t>(request.caller), 8);
    PutBig(out, static_cast<uint32_t>(request.command), 4);
    PutBytes(out, request.helpFile);
    PutBytes(out, request.key);
    PutBig(out, static_cast<uint32_t>(request.context), 4);
    return out;
}

std::string EncodeHelpAnswer(const HelpAnswer& answer) {
    std::string out;
    PutBig(out, static_cast<uint64_t>(answer.viewerPid), 8);
    // The length counts bytes, not UTF-16 units: two units give 4, and the whole answer takes 8 +
    // 4 + 4 = 16 bytes.
    PutBig(out, answer.shown.size() * 2, 4);
    for (const char16_t unit : answer.shown)
        PutBig(out, unit, 2);
    return out;
}

void HelpCallReader::Feed(std::string_view bytes) {
    if (refused_)
        return;
    // What was taken is dropped before the buffer grows, so it holds at most one call and a piece.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

// Also sets refused_, which stays set, so later bytes are ignored. The magic number is tested as
// soon as 4 bytes are in, and each length is held against the bound before the rest of the call is
// awaited, so an oversized call is not gathered first.
size_t HelpCallReader::WholeLength() {
    const std::string_view call = std::string_view(buffer_).substr(start_);
    if (call.size() >= 4 && GetBig(call, 0, 4) != kHelpCallMagic)
        refused_ = true;
    if (refused_ || call.size() < kHeadLength)
        return 0;
    const size_t fileLength = LengthAt(call, 16);
    if (fileLength > kHelpCallBound) {
        refused_ = true;
        return 0;
    }
    const size_t keyAt = kHeadLength + fileLength;
    if (call.size() < keyAt + 4)
        return 0;
    // For a 10-byte file and a 5-byte key, keyAt is 30 and the length 30 + 4 + 5 + 4 = 43, the
    // last 4 being the context.
    const size_t length = keyAt + 4 + LengthAt(call, keyAt) + 4;
    if (length > kHelpCallBound) {
        refused_ = true;
        return 0;
    }
    return call.size() >= length ? length : 0;
}

// One feed may complete several calls, so ask again until nothing comes back. The fields are
// copied out, as the next Feed may move or drop the buffer.
std::optional<HelpMessage> HelpCallReader::Next() {
    const size_t length = WholeLength();
    if (length == 0)
        return std::nullopt;
    const std::string_view call = std::string_view(buffer_).substr(start_, length);
    HelpMessage request;
    request.caller = static_cast<int64_t>(GetBig(call, 4, 8));
    request.command = static_cast<int32_t>(GetBig(call, 12, 4));
    const size_t fileLength = LengthAt(call, 16);
    request.helpFile = call.substr(kHeadLength, fileLength);
    const size_t keyAt = kHeadLength + fileLength;
    const size_t keyLength = LengthAt(call, keyAt);
    request.key = call.substr(keyAt + 4, keyLength);
    request.context = static_cast<int32_t>(GetBig(call, keyAt + 4 + keyLength, 4));
    start_ += length;
    return request;
}

Descriptor ConnectHelpSocket(int timeoutMs) {
    const std::string path = HelpSocketFile();
    sockaddr_un address{};
    // The path needs room for its closing zero byte, so a length equal to the array's size is
    // already too long.
    if (path.size() >= sizeof address.sun_path || !RuntimeFolderIsOurs(HelpRuntimeFolder()))
        return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen())
        return {};
    // A viewer whose queue of connections is full makes the connect wait as long as this.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // The peer is checked before the descriptor is handed out, so no call is sent to another
    // user's process.
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsUser(socket.Get()))
        return {};
    return socket;
}

std::optional<HelpAnswer> ExchangeHelpCall(int fd, const HelpMessage& request, int timeoutMs) {
    // One deadline, set before sending, covers both reads of the answer.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!WriteFully(fd, EncodeHelpCall(request)))
        return std::nullopt;
    char head[12];
    if (!ReadFully(fd, head, sizeof head, deadline))
        return std::nullopt;
    const std::string_view bytes(head, sizeof head);
    HelpAnswer answer;
    answer.viewerPid = static_cast<int64_t>(GetBig(bytes, 0, 8));
    const size_t length = LengthAt(bytes, 8);
    // Checked before the text is allocated, so the peer's number cannot ask for more than the
    // bound; an odd length cannot be whole UTF-16 units.
    if (length > kHelpCallBound || length % 2 != 0)
        return std::nullopt;
    std::string text(length, '\0');
    if (!ReadFully(fd, text.data(), length, deadline))
        return std::nullopt;
    for (size_t at = 0; at < length; at += 2)
        answer.shown += static_cast<char16_t>(GetBig(text, at, 2));
    return answer;
}

} // namespace platform
