#pragma once

#include "savefile.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace display {

// A text file opened for output, to be replaced whole: its lines (CR LF, in the local
// 8-bit text) are gathered and written at close, whole or not at all. A file that cannot
// be written is a runtime error, at opening (an empty path, a folder that is not there,
// one that may not be written to) or at close; a file not closed (its handler abandoned
// midway) leaves the file that was there as it was.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void printLine(const QString& line);
    void close();

private:
    QString path_;
    std::unique_ptr<WholeFile> file_; // until closed
    QByteArray text_;
};

// A number as a printed line shows it: a blank before it where its sign would stand
// (none when negative) and one after it.
QString printedNumber(double value);

} // namespace display
