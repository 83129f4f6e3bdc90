// The help server's reading of calls: the same calls come out however the bytes are cut into
// pieces, none over the bound, and each call written again reads back the same.
//
// The first byte chooses how the rest is cut.

#include "platform/help_socket.h"

#include <cstdlib>
#include <string_view>
#include <vector>

using platform::HelpCallReader;
using platform::HelpMessage;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

struct Reading {
    std::vector<HelpMessage> calls;
    bool refused = false;
};

// Feeds the bytes in pieces of the given lengths, in turn, taking every whole call after each.
Reading Read(std::string_view bytes, const std::vector<size_t>& pieces) {
    HelpCallReader reader;
    Reading reading;
    for (size_t at = 0, turn = 0; at < bytes.size() && !reader.Refused(); ++turn) {
        const size_t piece = pieces[turn % pieces.size()];
        reader.Feed(bytes.substr(at, piece));
        at += piece;
        while (auto call = reader.Next())
            reading.calls.push_back(*call);
    }
    reading.refused = reader.Refused();
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Reading whole = Read(bytes, {bytes.size() + 1});
    const Reading byByte = Read(bytes, {1});
    const Reading cut = Read(bytes, {size_t(data[0] % 7 + 1), size_t(data[0] / 7 + 1), 4096});
    for (const Reading* other : {&byByte, &cut}) {
        Require(other->calls == whole.calls);
        // Fed whole, a refused call may stand after the last whole one; fed in pieces, so may
        // the reading stop there.
        Require(other->refused == whole.refused);
    }
    for (const HelpMessage& call : whole.calls) {
        const std::string written = platform::EncodeHelpCall(call);
        Require(written.size() <= platform::kHelpCallBound);
        const Reading again = Read(written, {written.size()});
        Require(again.calls.size() == 1 && again.calls.front() == call && !again.refused);
    }
    return 0;
}
