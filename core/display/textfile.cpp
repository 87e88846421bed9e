#include "textfile.h"

#include "conversions.h"
#include "errors.h"

namespace display {

OutputFile::OutputFile(const QString& path) : file_(path)
{
    if (path.isEmpty() || !file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuntimeError(RuntimeError::FileAccess, path);
}

OutputFile::~OutputFile() { file_.close(); }

void OutputFile::printLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + "\r\n";
    if (file_.write(bytes) != bytes.size())
        throw RuntimeError(RuntimeError::FileAccess, file_.fileName());
}

void OutputFile::close()
{
    if (!file_.isOpen())
        return;
    const bool flushed = file_.flush();
    file_.close();
    if (!flushed)
        throw RuntimeError(RuntimeError::FileAccess, file_.fileName());
}

QString printedNumber(double value)
{
    return (value < 0 ? QString() : QStringLiteral(" ")) + numberText(value) + QLatin1Char(' ');
}

} // namespace display
