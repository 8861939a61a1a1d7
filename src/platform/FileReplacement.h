#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

// Writes the new content of a file beside it and puts it in place in one step: the content goes to a
// temporary file in the same folder (unnamed where the file system allows, so a killed writer leaves
// nothing), is flushed to disk and put over the target, and the folder is flushed. Readers see the old file
// or the new one, never a mix; dropped before commit(), the temporary file is removed and the target stays as
// it was. From construction to destruction it holds an exclusive lock on the folder that only this user can
// take (Linux: a file in the user's runtime folder), so that replacements that read the old content before
// writing the new one (by this process or another) follow each other instead of losing each other's changes;
// temporary files of the target that a killed writer left are removed when the lock is taken. On Windows the
// temporary file is marked to be deleted when closed until commit() (so a killed writer leaves nothing there
// either), the move is written through, the lock is a named mutex of the session, waited for a few seconds at
// most, and a reader holding the target open is waited for up to about two seconds, as Windows puts no file
// over an open one. Every failure throws std::system_error.
class FileReplacement {
public:
    explicit FileReplacement(const std::filesystem::path& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The permissions the new file gets (by default: read and write for the owner only). Windows keeps no
    // permission bits: there the new file gets the security its folder gives, and this does nothing.
    void setPermissions(std::filesystem::perms permissions);
    void write(std::string_view bytes);
    void commit();

private:
    class Backend;
    std::unique_ptr<Backend> backend_;
};

} // namespace platform
