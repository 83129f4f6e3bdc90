// The bare client that bench/help.sh times against `QilHelp FILE`: it hands a running viewer the
// same two calls (force the file, show its contents) over the help socket and reads both answers,
// in the standard library and POSIX alone. help_peer FILE exits 0 when both were answered.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void PutBig(std::string& out, uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// As the help client writes a call: magic, caller, command, help file, key, context.
std::string Call(const std::string& file, int command) {
    std::string out;
    PutBig(out, 0x51494c48, 4);
    PutBig(out, static_cast<uint64_t>(::getpid()), 8);
    PutBig(out, static_cast<uint32_t>(command), 4);
    PutBig(out, file.size(), 4);
    out += file;
    PutBig(out, 0, 4);
    PutBig(out, 0, 4);
    return out;
}

bool ReadAll(int fd, char* buffer, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The answer: the viewer's pid, then what it shows as a length and UTF-16 text.
bool ReadReply(int fd) {
    unsigned char head[12];
    if (!ReadAll(fd, reinterpret_cast<char*>(head), sizeof head))
        return false;
    uint32_t length = 0;
    for (int i = 8; i < 12; ++i)
        length = length << 8 | head[i];
    if (length == 0xffffffff)
        return true;
    std::string text(length, '\0');
    return ReadAll(fd, text.data(), text.size());
}

} // namespace

int main(int argc, char* argv[]) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (argc != 2 || runtime == nullptr)
        return 2;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = std::string(runtime) + "/quillet-help";
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 1;
    for (const int command : {9, 3}) {
        const std::string call = Call(argv[1], command);
        if (::write(fd, call.data(), call.size()) != static_cast<ssize_t>(call.size()) ||
            !ReadReply(fd))
            return 1;
    }
    ::close(fd);
    return 0;
}
