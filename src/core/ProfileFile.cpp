#include "ProfileFile.h"

#include "AsciiText.h"
#include "FileReplacement.h"
#include "GbkText.h"
#include "LineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace profile {
namespace {

// One line of the file as the profile rules see it.
struct Line {
    enum class Kind { Section, Entry, Other } kind = Kind::Other;
    std::string_view name; // section name or key
    std::string_view value;
};

Line parseLine(std::string_view text) {
    const std::string_view trimmed = ascii::trimmedView(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        const std::string_view inside = trimmed.substr(1);
        return {Line::Kind::Section, ascii::trimmedView(inside.substr(0, inside.find(']'))), {}};
    }
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return {};
    return {Line::Kind::Entry, ascii::trimmedView(trimmed.substr(0, equals)),
            ascii::trimmedView(trimmed.substr(equals + 1))};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens an existing file for reading: -1 with errno ENOENT when there is none, and with EINVAL when the
// path names something other than a plain file (a folder, a device or a pipe never reads as settings).
int openPlainFile(const std::string& path, struct stat& info) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// A settings file kept behind a symbolic link is rewritten where the link points, so the link survives.
std::string resolvedTarget(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Copies the old file through to its replacement with `key` set in `section`. A new key goes after the
// section's last line that is not blank, so the blank lines that separate sections stay where they are.
class Rewriter {
public:
    Rewriter(FileReplacement& out, std::string_view section, std::string_view key, std::string_view value)
        : out_(out), section_(section), key_(key), value_(value) {}

    void copy(LineReader& lines) {
        while (lines.next()) {
            if (!newlineKnown_) {
                newlineKnown_ = true;
                if (lines.endedWithNewline() && lines.head().ends_with('\r')) newline_ = "\r\n";
            }
            const Line line = parseLine(lines.head());
            if (inSection_ && !done_) {
                if (line.kind == Line::Kind::Entry && ascii::equalsIgnoringCase(line.name, key_)) {
                    writeHeldBlanks();
                    writeEntry();
                    continue;
                }
                if (line.kind == Line::Kind::Section) {
                    writeEntry();
                    inSection_ = false;
                } else if (lines.complete() && ascii::trimmedView(lines.head()).empty() &&
                           lines.endedWithNewline()) {
                    holdBlank(lines.head());
                    continue;
                }
                writeHeldBlanks();
            }
            if (line.kind == Line::Kind::Section && !sectionSeen_ &&
                ascii::equalsIgnoringCase(line.name, section_)) {
                inSection_ = sectionSeen_ = true;
            }
            copyLine(lines);
        }
    }

    // Sets the key where the old file did not have it.
    void finish() {
        if (done_) return;
        if (!sectionSeen_) {
            startLine();
            out_.write("[");
            out_.write(section_);
            out_.write("]");
            out_.write(newline_);
        }
        writeEntry();
        writeHeldBlanks();
    }

private:
    void copyLine(LineReader& lines) {
        out_.write(lines.head());
        lines.forwardRest([this](std::string_view rest) { out_.write(rest); });
        if (lines.endedWithNewline()) out_.write("\n");
    }

    void startLine() {
        if (!out_.atLineStart()) out_.write(newline_);
    }

    void writeEntry() {
        startLine();
        out_.write(key_);
        out_.write("=");
        out_.write(value_);
        out_.write(newline_);
        done_ = true;
    }

    void holdBlank(std::string_view line) {
        // A run of blank lines too long to hold is simply written where it stands.
        if (heldBlanks_.size() > LineReader::kHeadLimit) writeHeldBlanks();
        heldBlanks_.append(line);
        heldBlanks_.push_back('\n');
    }

    void writeHeldBlanks() {
        out_.write(heldBlanks_);
        heldBlanks_.clear();
    }

    FileReplacement& out_;
    std::string_view section_;
    std::string_view key_;
    std::string_view value_;
    std::string_view newline_ = "\n";
    bool newlineKnown_ = false;
    bool sectionSeen_ = false;
    bool inSection_ = false;
    bool done_ = false;
    std::string heldBlanks_;
};

} // namespace

std::optional<std::string> readValue(const std::string& filePath, std::string_view section,
                                     std::string_view key) {
    try {
        struct stat info;
        const FileDescriptor file(openPlainFile(filePath, info));
        if (file.get() < 0) return std::nullopt;
        LineReader lines(file.get());
        bool inSection = false;
        while (lines.next()) {
            const Line line = parseLine(lines.head());
            if (line.kind == Line::Kind::Section) {
                // Only the first section of the name counts.
                if (inSection) return std::nullopt;
                inSection = ascii::equalsIgnoringCase(line.name, section);
            } else if (inSection && line.kind == Line::Kind::Entry &&
                       ascii::equalsIgnoringCase(line.name, key)) {
                return gbk::cutToCapacity(line.value, kMaxValueLength);
            }
        }
    } catch (const std::exception&) {
        // A file that cannot be read holds no value.
    }
    return std::nullopt;
}

void writeValue(const std::string& filePath, std::string_view section, std::string_view key,
                std::string_view value) {
    try {
        const std::string target = resolvedTarget(filePath);
        FileReplacement replacement(target);
        struct stat info;
        const FileDescriptor old(openPlainFile(target, info));
        if (old.get() < 0 && errno != ENOENT) throw std::system_error(errno, std::generic_category(), "open");
        Rewriter rewriter(replacement, section, key, value);
        if (old.get() >= 0) {
            replacement.setMode(info.st_mode & 07777);
            LineReader lines(old.get());
            rewriter.copy(lines);
        }
        rewriter.finish();
        replacement.commit();
    } catch (const std::exception&) {
        throw WriteError(filePath);
    }
}

} // namespace profile
