/*
 * Finds a program's version in a note section of its ELF file without running it.
 * programFileVersion() opens an ElfFile, whose findVersion() checks the header, walks the section
 * header table and passes each note section to findInNotes(). File bytes come in through read(),
 * which refuses ranges beyond the size taken at opening. A file that fails at some step yields
 * kUnknownVersion.
 */
#include "platform/ProgramVersion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

// The file is untrusted: every offset and size it states is checked against its real size before use.
namespace platform {
namespace {

constexpr char kUnknownVersion[] = "65535.65535.65535.65535";
constexpr std::uint32_t kSectionTypeNote = 7;
constexpr std::uint32_t kVersionNoteType = 1;
constexpr char kVersionNoteOwner[4] = {'Q', 'V', 'L', '\0'};
// Note sections are small; a larger one is no place to look for a version.
constexpr std::uint64_t kMaxNoteSectionSize = 1 << 20;

struct Version {
    std::uint32_t ms;
    std::uint32_t ls;
};

// The bytes 34 12 give 0x1234. `bytes` may be at most 8.
std::uint64_t littleEndian(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

class ElfFile {
public:
    explicit ElfFile(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat info;
        // For a failed open or anything but a regular file the size stays 0, so the first read()
        // in findVersion() fails.
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = info.st_size;
    }
    ~ElfFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    std::optional<Version> findVersion() {
        unsigned char ident[16];
        if (!read(0, ident, sizeof ident) || std::memcmp(ident,
                                                         "\x7F"
                                                         "ELF",
                                                         4) != 0)
            return std::nullopt;
        // ident[4] is 1 for 32-bit and 2 for 64-bit files; ident[5] is 1 for little-endian, the
        // one byte order littleEndian() can decode.
        const bool elf64 = ident[4] == 2;
        if ((ident[4] != 1 && !elf64) || ident[5] != 1) return std::nullopt;

        // Where the section header table lies, in the 32- and 64-bit layouts of the file header.
        unsigned char header[64];
        if (!read(0, header, elf64 ? 64 : 52)) return std::nullopt;
        const std::uint64_t tableOffset =
            elf64 ? littleEndian(header + 0x28, 8) : littleEndian(header + 0x20, 4);
        const std::uint64_t entrySize = littleEndian(header + (elf64 ? 0x3A : 0x2E), 2);
        std::uint64_t count = littleEndian(header + (elf64 ? 0x3C : 0x30), 2);
        // Larger entries are accepted: the table is stepped by the stated size, but only the known
        // part is read. This check also keeps the divisor in readEntry() from being zero.
        if (entrySize < (elf64 ? 0x40u : 0x28u)) return std::nullopt;

        const std::size_t entryBytes = elf64 ? 0x40 : 0x28;
        unsigned char entry[0x40];
        // The division rules out overflow in the offset computed below. Each call overwrites
        // `entry`, which field() then decodes, so readEntry() must succeed first.
        auto readEntry = [&](std::uint64_t i) {
            return i <= (UINT64_MAX - tableOffset) / entrySize &&
                   read(tableOffset + i * entrySize, entry, entryBytes);
        };
        auto field = [&](std::size_t offset32, std::size_t offset64) {
            return elf64 ? littleEndian(entry + offset64, 8) : littleEndian(entry + offset32, 4);
        };
        // A file with very many sections keeps their number in the size field of the first one.
        if (count == 0 && tableOffset != 0 && readEntry(0)) count = field(0x14, 0x20);
        // An overstated count does no harm to the loop: it ends at the first entry that reaches
        // past the end of the file.
        for (std::uint64_t i = 0; i < count && readEntry(i); ++i) {
            if (littleEndian(entry + 4, 4) != kSectionTypeNote) continue;
            if (auto version =
                    findInNotes(field(0x10, 0x18), field(0x14, 0x20), field(0x20, 0x30) == 8 ? 8 : 4))
                return version;
        }
        return std::nullopt;
    }

private:
    bool read(std::uint64_t offset, void* out, std::size_t length) const {
        // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that
        // could overflow.
        if (fd_ < 0 || offset > size_ || length > size_ - offset) return false;
        auto* bytes = static_cast<unsigned char*>(out);
        while (length > 0) {
            const ssize_t n = ::pread(fd_, bytes, length, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            // 0 here means the file has shrunk since its size was taken; going on would loop
            // forever.
            if (n <= 0) return false;
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            length -= static_cast<std::size_t>(n);
        }
        return true;
    }

    std::optional<Version> findInNotes(std::uint64_t offset, std::uint64_t size, std::uint64_t align) const {
        // Checked before the buffer is allocated, since the size comes from the file.
        if (size > kMaxNoteSectionSize) return std::nullopt;
        std::vector<unsigned char> notes(size);
        if (!read(offset, notes.data(), notes.size())) return std::nullopt;
        // Rounds up to the alignment: with 4, a length of 5 takes 8 bytes. The lengths are 32-bit
        // values, so the 64-bit sum cannot wrap.
        auto padded = [align](std::uint64_t n) { return (n + align - 1) / align * align; };
        std::uint64_t pos = 0;
        // A note starts with three 4-byte words, hence 12. `pos` never passes `size`, so the
        // subtraction cannot wrap.
        while (size - pos >= 12) {
            const std::uint64_t nameSize = littleEndian(&notes[pos], 4);
            const std::uint64_t descSize = littleEndian(&notes[pos + 4], 4);
            const std::uint64_t type = littleEndian(&notes[pos + 8], 4);
            const std::uint64_t namePos = pos + 12;
            const std::uint64_t descPos = namePos + padded(nameSize);
            // Keeps name, data and padding inside the section, which the accesses below and the
            // loop condition rely on. With alignment 4, a note at 0 with a 4-byte name and 8 data
            // bytes has its data at 16 and ends at 24.
            if (descPos > size || padded(descSize) > size - descPos) return std::nullopt;
            if (nameSize == sizeof kVersionNoteOwner && type == kVersionNoteType && descSize == 8 &&
                std::memcmp(&notes[namePos], kVersionNoteOwner, sizeof kVersionNoteOwner) == 0) {
                return Version{static_cast<std::uint32_t>(littleEndian(&notes[descPos], 4)),
                               static_cast<std::uint32_t>(littleEndian(&notes[descPos + 4], 4))};
            }
            pos = descPos + padded(descSize);
        }
        return std::nullopt;
    }

    int fd_;
    std::uint64_t size_ = 0;
};

} // namespace

std::string programFileVersion(const std::filesystem::path& path) {
    try {
        ElfFile file(path);
        if (const auto version = file.findVersion()) {
            // Four parts of at most 65535 need no more room than the unknown version's own text,
            // its NUL included.
            char text[sizeof kUnknownVersion];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", version->ms >> 16, version->ms & 0xFFFF,
                          version->ls >> 16, version->ls & 0xFFFF);
            return text;
        }
    } catch (const std::exception&) {
        // An unreadable file has no version.
    }
    return kUnknownVersion;
}

} // namespace platform
