#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Writes the new content of a file beside it and puts it in place in one step: the content goes to a
// temporary file in the same folder (unnamed where the file system allows, so a killed writer leaves
// nothing), is flushed to disk, named and renamed over the target, and the folder is flushed. Readers see
// the old file or the new one, never a mix; dropped before commit(), the temporary file is removed and the
// target stays as it was. From construction to destruction it holds an exclusive lock on the folder, so that
// replacements that read the old content before writing the new one (by this process or another) follow each
// other instead of losing each other's changes; temporary files of the target that a killed writer left are
// removed when the lock is taken.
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
    void nameUnnamedFile();
    void writeAll(std::string_view bytes);

    std::string target_;
    // Empty while the temporary file has no name.
    std::string temporary_;
    int folder_ = -1;
    int fd_ = -1;
    std::string buffer_;
    char lastByte_ = '\n';
};
