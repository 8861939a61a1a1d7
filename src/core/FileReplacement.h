#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Writes the new content of a file beside it and puts it in place in one step: the content goes to a
// temporary file of a unique name in the same folder, is flushed to disk and renamed over the target, and
// the folder is flushed. Readers see the old file or the new one, never a mix; dropped before commit(), the
// temporary file is removed and the target stays as it was. From construction to destruction it holds an
// exclusive lock on the folder, so that replacements that read the old content before writing the new one
// (by this process or another) follow each other instead of losing each other's changes.
// Every failure throws std::system_error.
class FileReplacement {
public:
    explicit FileReplacement(std::string target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void setMode(mode_t mode);
    void write(std::string_view bytes);
    // True when nothing was written yet or the last byte written is "\n".
    bool atLineStart() const { return lastByte_ == '\n'; }
    void commit();

private:
    void flushBuffer();
    void writeAll(std::string_view bytes);

    std::string target_;
    std::string temporary_;
    int folder_ = -1;
    int fd_ = -1;
    std::string buffer_;
    char lastByte_ = '\n';
};
