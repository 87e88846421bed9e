#pragma once

// Files written whole or not at all, and why a file could not be read or written, in
// Italian. Every file the programs write goes through here: their pictures and reports,
// and the menu "Esporta"'s files. The system's own calls, each checked, so that a full
// disk or a file-size limit is seen before the old file is given up.

#include <QByteArray>
#include <QString>

namespace display {

// A file descriptor of the system's own calls, closed when it goes out of scope.
struct FileDescriptor {
    int fd = -1;
    FileDescriptor() = default;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
};

// Why a file could not be read or written, for the system's error number (errno), as the
// student reads it: in Italian, whatever the system's language.
QString fileErrorReason(int error);

// What a write came to: an empty `reason` when the file is written (or, opening, can
// be); otherwise why not (Italian), and whether because the file's folder is not there.
struct WriteOutcome {
    QString reason;
    bool noFolder = false;

    bool written() const { return reason.isEmpty(); }
};

// A file to be replaced whole: opening it makes a temporary file beside it, hidden;
// commit writes the bytes there and renames it into place only once every byte is on
// the disk (written, synced and its size checked), so that a full disk or a file-size
// limit leaves the file that was there byte for byte. Not committed, the temporary file
// goes and the file that was there stays as it was. A path that is a symbolic link
// replaces the file it names, and the link stays; the file replaced keeps its
// permissions.
class WholeFile {
public:
    explicit WholeFile(const QString& path);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Why the file cannot be written, found on opening; empty when it can.
    const WriteOutcome& opened() const { return opened_; }
    // Writes `bytes` as the file's whole content, once.
    WriteOutcome commit(const QByteArray& bytes);

private:
    WriteOutcome fail(int error);

    QByteArray target_;
    QByteArray temporary_;
    QString folder_;
    FileDescriptor file_;
    WriteOutcome opened_;
};

// Writes `bytes` to `path` as a WholeFile: whole, or not at all.
WriteOutcome writeWhole(const QString& path, const QByteArray& bytes);

// The same for the programs' own files, whose failure is the runtime's error "Impossibile
// scrivere il file" naming the path and why (a folder that is not there, by the path
// alone, as its box has always said it). An empty path writes nothing and is the error.
void saveWhole(const QString& path, const QByteArray& bytes);
[[noreturn]] void raiseUnwritten(const QString& path, const WriteOutcome& outcome);

} // namespace display
