/*
 * Replaces a file whole using the system's own calls. WholeFile's constructor follows symbolic
 * links to the file they name, refuses a folder or a file that may not be written, and creates a
 * hidden temporary file beside it. commit writes the bytes there, syncs them, checks the size and
 * closes the file, and only then renames it over the target. A failure at any step goes through
 * fail, which closes and removes the temporary file and returns the Italian reason from
 * fileErrorReason. writeWhole pairs the two steps, and saveWhole turns a failed outcome into the
 * runtime's file-access error through raiseUnwritten.
 */
#include "savefile.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace display {

// Only a descriptor that was opened is closed; -1 marks none, and commit and fail set it after
// closing the file themselves.
FileDescriptor::~FileDescriptor()
{
    if (fd >= 0)
        ::close(fd);
}

QString fileErrorReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("il file non esiste");
    case ENOTDIR:
        return QStringLiteral("un elemento del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("è una cartella");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("il file system è di sola lettura");
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul dispositivo");
    case EDQUOT:
        return QStringLiteral("quota del disco esaurita");
    case EFBIG:
        return QStringLiteral("file troppo grande: supera il limite di dimensione dei file");
    case ENAMETOOLONG:
        return QStringLiteral("il nome del file è troppo lungo");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENOMEM:
        return QStringLiteral("memoria esaurita");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("il dispositivo non è disponibile");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul dispositivo");
    case EINVAL:
        return QStringLiteral("operazione non valida su questo file");
    case EBADF:
        return QStringLiteral("il file non è aperto");
    default:
        // Any error number without a text of its own falls here, and the message names the number.
        return QStringLiteral("errore del sistema numero %1").arg(error);
    }
}

WholeFile::WholeFile(const QString& path)
{
    // The file a symbolic link names is the one replaced; the link stays.
    QString target = path;
    // At most 40 links are followed; a 41st, as in a loop of links, is reported as ELOOP.
    for (int links = 0; QFileInfo(target).isSymLink(); ++links) {
        if (links == 40) {
            fail(ELOOP);
            return;
        }
        target = QFileInfo(target).symLinkTarget();
    }
    const QFileInfo info(target);
    target_ = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(target_.constData(), &old) == 0;
    if (!exists && errno != ENOENT) {
        fail(errno);
        return;
    }
    if (exists && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
        return;
    }
    // A file its owner may not write is not replaced either.
    if (exists && ::access(target_.constData(), W_OK) != 0) {
        fail(errno);
        return;
    }
    // A name of its own beside the file, hidden, short enough for any file name.
    folder_ = info.absolutePath();
    for (int attempt = 0; file_.fd < 0; ++attempt) {
        QString suffix;
        for (int i = 0; i < 8; ++i)
            suffix += QLatin1Char(
                "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)]);
        // The name is the folder, a dot, the first 60 characters of the file name, a dot and 8
        // random letters or digits. Because it sits in the same folder as the target, the later
        // rename never crosses file systems.
        temporary_ = QFile::encodeName(folder_ + QStringLiteral("/.") + info.fileName().left(60) +
                                       QLatin1Char('.') + suffix);
        // O_EXCL makes the open fail with EEXIST rather than reuse a name that is already taken.
        file_.fd = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file_.fd >= 0)
            break;
        // A taken name draws a new suffix, for up to 101 tries in all (attempts 0 to 100); the
        // last EEXIST is reported.
        if (errno == EEXIST && attempt < 100)
            continue;
        const int error = errno;
        temporary_.clear();
        // A missing folder is marked noFolder, so raiseUnwritten names the path alone.
        if (error == ENOENT)
            opened_ = {QStringLiteral("la cartella non esiste"), true};
        else
            fail(error);
        return;
    }
    // The new file keeps the old one's permissions.
    if (exists && ::fchmod(file_.fd, old.st_mode & 07777) != 0)
        fail(errno);
}

WholeFile::~WholeFile()
{
    // After a successful rename temporary_ is empty, so only an uncommitted temporary file is
    // removed here.
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

WriteOutcome WholeFile::fail(int error)
{
    if (file_.fd >= 0)
        ::close(file_.fd);
    file_.fd = -1;
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
    // Only the first reason is kept, so a failure found while opening stays the outcome of every
    // later commit.
    if (opened_.written())
        opened_ = {fileErrorReason(error)};
    return {fileErrorReason(error)};
}

WriteOutcome WholeFile::commit(const QByteArray& bytes)
{
    if (!opened_.written())
        return opened_;
    if (file_.fd < 0) // committed already
        return fail(EBADF);
    // Unbuffered, every call checked: a full disk or a file-size limit shows here, or at
    // the latest when the data are synced, and never after the rename.
    for (qsizetype at = 0; at < bytes.size();) {
        // At most 1 GiB goes in each call, and a short write continues where it stopped: 3 GiB
        // takes at least three calls.
        const ssize_t n = ::write(file_.fd, bytes.constData() + at,
                                  std::size_t(std::min<qsizetype>(bytes.size() - at, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        // A write of zero bytes counts as an input/output error, so the loop cannot spin forever.
        if (n == 0)
            return fail(EIO);
        at += n;
    }
    // A file system that cannot sync reports EINVAL, which is let pass.
    if (::fsync(file_.fd) != 0 && errno != EINVAL)
        return fail(errno);
    struct stat written {};
    if (::fstat(file_.fd, &written) != 0)
        return fail(errno);
    if (written.st_size != bytes.size())
        return fail(EIO);
    // The result of close is checked too, since a system may report a deferred write error only
    // there.
    const int closed = ::close(file_.fd);
    file_.fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return fail(errno);
    // Cleared at once, so neither the destructor nor a later fail removes the file just put in
    // place.
    temporary_.clear();
    // The rename itself on the disk too, where the folder can say so.
    FileDescriptor directory;
    directory.fd =
        ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort: its failure does not undo a write that is already
    // committed.
    if (directory.fd >= 0)
        ::fsync(directory.fd);
    return {};
}

WriteOutcome writeWhole(const QString& path, const QByteArray& bytes)
{
    WholeFile file(path);
    return file.commit(bytes);
}

void raiseUnwritten(const QString& path, const WriteOutcome& outcome)
{
    if (path.isEmpty() || outcome.noFolder)
        throw RuntimeError(RuntimeError::FileAccess, path);
    throw RuntimeError(RuntimeError::FileAccess,
                       QStringLiteral("«%1»: %2").arg(path, outcome.reason));
}

void saveWhole(const QString& path, const QByteArray& bytes)
{
    // An empty path throws at once, with the path-only message that a missing folder also gives.
    if (path.isEmpty())
        raiseUnwritten(path, {});
    const WriteOutcome outcome = writeWhole(path, bytes);
    if (!outcome.written())
        raiseUnwritten(path, outcome);
}

} // namespace display
