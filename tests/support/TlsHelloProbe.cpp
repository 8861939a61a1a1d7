/*
 * Listens on a loopback port and records which ALPN protocols each connecting client offers. A
 * background thread accepts a connection, reads one TLS record, parses it and closes the socket,
 * then stores the result under the mutex and wakes waiting callers. The parser walks the hello
 * with a reader that yields nullopt once bytes run out, so a truncated record ends up as
 * "<unreadable>".
 */
#include "TlsHelloProbe.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Reads big-endian fields of bytes held elsewhere, and fails softly past their end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Takes `width` bytes off the front, most significant first: 0x02 0x01 gives 2 * 256 + 1 =
    // 513. When too few are left it consumes nothing. The result holds 32 bits, so width must be
    // at most 4.
    std::optional<std::uint32_t> number(std::size_t width) {
        if (bytes_.size() < width) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes_[i]);
        bytes_.remove_prefix(width);
        return value;
    }
    std::optional<std::string_view> bytes(std::size_t count) {
        if (bytes_.size() < count) return std::nullopt;
        std::string_view out = bytes_.substr(0, count);
        bytes_.remove_prefix(count);
        return out;
    }
    // The bytes of a field led by its length of `width` bytes.
    std::optional<std::string_view> field(std::size_t width) {
        auto length = number(width);
        return length ? bytes(*length) : std::nullopt;
    }
    bool done() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

constexpr std::uint32_t kHandshakeRecord = 22;
constexpr std::uint32_t kClientHello = 1;
constexpr std::uint32_t kAlpnExtension = 16;

// The protocols named by the ALPN extension of a TLS record holding a client hello; empty when the hello
// offers none, nullopt when the record is no client hello.
std::optional<std::vector<std::string>> alpnOf(std::string_view record) {
    Reader reader(record);
    // An absent number compares unequal to the constant, so an empty record fails here too. The !
    // asks whether the version bytes were present, not whether they are zero.
    if (reader.number(1) != kHandshakeRecord || !reader.number(2)) return std::nullopt;
    auto handshake = reader.field(2);
    if (!handshake) return std::nullopt;
    Reader hello(*handshake);
    // Steps over what precedes the extensions: message type, 3-byte length, 2-byte version and
    // 32-byte random, then session id, cipher suites and compression methods, each led by its own
    // length. The order of these calls is the layout itself.
    if (hello.number(1) != kClientHello || !hello.number(3) || !hello.bytes(2 + 32) || !hello.field(1) ||
        !hello.field(2) || !hello.field(1))
        return std::nullopt;
    auto extensions = hello.field(2);
    if (!extensions) return std::vector<std::string>{};
    Reader list(*extensions);
    while (!list.done()) {
        auto type = list.number(2);
        auto data = list.field(2);
        if (!type || !data) return std::nullopt;
        if (*type != kAlpnExtension) continue;
        Reader alpn(*data);
        auto names = alpn.field(2);
        if (!names) return std::nullopt;
        Reader entries(*names);
        std::vector<std::string> protocols;
        while (!entries.done()) {
            auto name = entries.field(1);
            if (!name) return std::nullopt;
            protocols.emplace_back(*name);
        }
        return protocols;
    }
    return std::vector<std::string>{};
}

// The first TLS record the peer sends: its 5-byte header and the body the header announces.
std::string readRecord(int fd) {
    std::string received;
    char buffer[4096];
    // Starts as the header size and grows once the header is in: length bytes 0x02 0x00 raise it
    // to 5 + 512 = 517. One recv may bring more than that, and the surplus stays in the result.
    std::size_t wanted = 5;
    while (received.size() < wanted) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
        if (received.size() >= 5)
            wanted =
                5 + (static_cast<unsigned char>(received[3]) << 8 | static_cast<unsigned char>(received[4]));
    }
    return received;
}

} // namespace

TlsHelloProbe::TlsHelloProbe() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("TLS hello probe: cannot listen on loopback");
    // The port was left at 0 for the bind, so the system chose a free one; it has to be asked for
    // before baseUrl() can name it.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TlsHelloProbe::~TlsHelloProbe() {
    ::shutdown(listenFd_, SHUT_RDWR);
    // The shutdown makes the blocked accept fail, which ends the loop. The descriptor is closed
    // only after the join, so the thread cannot accept on a number that has since been reused.
    acceptThread_.join();
    ::close(listenFd_);
}

std::string TlsHelloProbe::baseUrl() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> TlsHelloProbe::firstOffer(std::chrono::milliseconds wait) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a hello that came before this call is returned
    // at once.
    if (!arrived_.wait_for(lock, wait, [&] { return !offers_.empty(); })) return {"<no hello>"};
    return offers_.front();
}

void TlsHelloProbe::acceptLoop() {
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        auto protocols = alpnOf(readRecord(fd));
        ::close(fd);
        {
            std::lock_guard lock(mutex_);
            offers_.push_back(protocols.value_or(std::vector<std::string>{"<unreadable>"}));
        }
        arrived_.notify_all();
    }
}

} // namespace testsupport
