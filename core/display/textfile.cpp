/*
 * Collects a file's printed lines in memory, in the local 8-bit encoding with CRLF endings, and
 * writes them in one commit on close. After close, printing raises the unwritten-file error, and a
 * second close does nothing.
 */
#include "textfile.h"

#include "conversions.h"

#include <cerrno>

namespace display {

OutputFile::OutputFile(const QString& path) : path_(path)
{
    if (path.isEmpty())
        raiseUnwritten(path, {});
    file_ = std::make_unique<WholeFile>(path);
    if (!file_->opened().written())
        raiseUnwritten(path, file_->opened());
}

OutputFile::~OutputFile() = default;

void OutputFile::printLine(const QString& line)
{
    if (!file_)
        raiseUnwritten(path_, {fileErrorReason(EBADF)});
    text_ += line.toLocal8Bit();
    text_ += "\r\n";
}

void OutputFile::close()
{
    if (!file_)
        return;
    // Moved out before the commit, so the file counts as closed even when the commit fails and
    // raises.
    const std::unique_ptr<WholeFile> file = std::move(file_);
    const WriteOutcome outcome = file->commit(text_);
    text_.clear();
    if (!outcome.written())
        raiseUnwritten(path_, outcome);
}

QString printedNumber(double value)
{
    // A space stands where a minus sign would be for a value that is not negative, and one more
    // follows the number.
    return (value < 0 ? QString() : QStringLiteral(" ")) + numberText(value) + QLatin1Char(' ');
}

} // namespace display
