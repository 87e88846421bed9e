#pragma once

#include <QFile>
#include <QString>

namespace display {

// A text file opened for output: created, or emptied if it exists; lines end in CR LF.
// A file that cannot be written is a runtime error, and nothing is left half-claimed.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void printLine(const QString& line);
    void close();

private:
    QFile file_;
};

// A number as a printed line shows it: a blank before it where its sign would stand
// (none when negative) and one after it.
QString printedNumber(double value);

} // namespace display
