#include "ProfileRules.h"

#include "AsciiText.h"
#include "GbkText.h"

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

// Copies the old content through to the new one with `key` set in `section`. A new key goes after the
// section's last line that is not blank, so the blank lines that separate sections stay where they are.
class Rewriter {
public:
    Rewriter(const ByteSink& out, std::string_view section, std::string_view key, std::string_view value)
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
            write("[");
            write(section_);
            write("]");
            write(newline_);
        }
        writeEntry();
        writeHeldBlanks();
    }

private:
    void write(std::string_view bytes) {
        if (bytes.empty()) return;
        lastByte_ = bytes.back();
        out_(bytes);
    }

    void copyLine(LineReader& lines) {
        write(lines.head());
        lines.forwardRest([this](std::string_view rest) { write(rest); });
        if (lines.endedWithNewline()) write("\n");
    }

    void startLine() {
        if (lastByte_ != '\n') write(newline_);
    }

    void writeEntry() {
        startLine();
        write(key_);
        write("=");
        write(value_);
        write(newline_);
        done_ = true;
    }

    void holdBlank(std::string_view line) {
        // A run of blank lines too long to hold is simply written where it stands.
        if (heldBlanks_.size() > LineReader::kHeadLimit) writeHeldBlanks();
        heldBlanks_.append(line);
        heldBlanks_.push_back('\n');
    }

    void writeHeldBlanks() {
        write(heldBlanks_);
        heldBlanks_.clear();
    }

    const ByteSink& out_;
    // "\n" while nothing was written yet, so the first line needs no line break before it.
    char lastByte_ = '\n';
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

std::optional<std::string> findValue(const ByteSource& source, std::string_view section,
                                     std::string_view key) {
    LineReader lines(source);
    bool inSection = false;
    while (lines.next()) {
        const Line line = parseLine(lines.head());
        if (line.kind == Line::Kind::Section) {
            // Only the first section of the name counts.
            if (inSection) return std::nullopt;
            inSection = ascii::equalsIgnoringCase(line.name, section);
        } else if (inSection && line.kind == Line::Kind::Entry && ascii::equalsIgnoringCase(line.name, key)) {
            return gbk::cutToCapacity(line.value, kMaxValueLength);
        }
    }
    return std::nullopt;
}

void rewrite(const ByteSource& old, const ByteSink& sink, std::string_view section, std::string_view key,
             std::string_view value) {
    Rewriter rewriter(sink, section, key, value);
    if (old) {
        LineReader lines(old);
        rewriter.copy(lines);
    }
    rewriter.finish();
}

} // namespace profile
