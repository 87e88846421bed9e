#include "formats.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace esporta {

namespace {

constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";

// The CRC-32 of PNG chunks (ISO 3309), by its table.
quint32 crc32(const char* data, qsizetype size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString xmlEscaped(const QByteArray& ascii) { return QString::fromLatin1(ascii).toHtmlEscaped(); }

ReadBack failure(const QString& error, bool foreign = false)
{
    ReadBack r;
    r.error = error;
    r.foreign = foreign;
    return r;
}

const QString notOurs = QStringLiteral("non è un file esportato da un programma del laboratorio");

// Whether a text chunk among the whole chunks at the file's start is keyed as the suite
// keys its snapshot; read from the chunks themselves, so that a file cut short is told
// from a foreign one without decoding it.
bool taggedPng(const QByteArray& bytes)
{
    const QByteArray key = QByteArray(snapshotKey) + '\0';
    for (qsizetype at = 8; bytes.size() - at >= 12;) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < qsizetype(length))
            return false;
        const QByteArray type = bytes.mid(at + 4, 4);
        if ((type == "tEXt" || type == "zTXt" || type == "iTXt") &&
            bytes.mid(at + 8, key.size()) == key)
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

ReadBack readPng(const QByteArray& bytes)
{
    // The snapshot may stand whole in a file whose picture is cut short: the picture must
    // be whole and decode completely as well. The snapshot is taken from the decoded
    // picture, whose text is kept as written (a reader's own text folds blanks).
    if (!wholePng(bytes))
        return failure(taggedPng(bytes)
                           ? QStringLiteral("il file è danneggiato: l'immagine non è intera")
                           : QStringLiteral("il file è danneggiato, o non è del laboratorio"));
    ReadBack r;
    r.format = Format::Png;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader decoder(&buffer, "png");
    if (!decoder.read(&r.image) || r.image.isNull())
        return failure(QStringLiteral("il file è danneggiato: l'immagine non si legge (%1)")
                           .arg(decoder.errorString()));
    r.json = r.image.text(QString::fromLatin1(snapshotKey)).toUtf8();
    if (r.json.isEmpty())
        return failure(notOurs, true);
    return r;
}

ReadBack readSvg(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    QByteArray json;
    bool svg = false, found = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (!svg) {
            if (xml.name() != QLatin1String("svg"))
                return failure(notOurs, true);
            svg = true;
        } else if (!found && xml.name() == QLatin1String("metadata") &&
                   xml.attributes().value(QLatin1String("id")) == QLatin1String(snapshotKey)) {
            json = xml.readElementText().toUtf8();
            found = true;
        }
    }
    if (xml.hasError()) {
        if (!svg)
            return failure(notOurs, true);
        return failure(QStringLiteral("il file è danneggiato (%1)").arg(xml.errorString()));
    }
    if (!found)
        return failure(notOurs, true);
    ReadBack r;
    r.format = Format::Svg;
    r.json = json;
    return r;
}

ReadBack readCsv(const QByteArray& bytes)
{
    // The leading comment lines; the snapshot is the block from the line "{" to the last.
    // Read in place, line by line, and only the snapshot's lines copied (into room
    // reserved once): whatever the comment lines hold, the memory is at most the file's
    // size again.
    const auto eachComment = [&bytes](auto&& take) {
        for (qsizetype at = 0; at < bytes.size() && bytes[at] == '#';) {
            qsizetype end = bytes.indexOf('\n', at);
            if (end < 0)
                end = bytes.size();
            QByteArrayView line(bytes.constData() + at + 1, end - at - 1);
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith(' '))
                line = line.sliced(1);
            take(at, end, line);
            at = end + 1;
        }
    };
    qsizetype from = -1, to = 0;
    eachComment([&](qsizetype at, qsizetype end, QByteArrayView line) {
        if (from < 0 && line == "{")
            from = at;
        to = end;
    });
    if (from < 0)
        return failure(notOurs, true);
    ReadBack r;
    r.format = Format::Csv;
    r.json.reserve(to - from + 1);
    eachComment([&](qsizetype at, qsizetype, QByteArrayView line) {
        if (at >= from) {
            r.json += line;
            r.json += '\n';
        }
    });
    return r;
}

} // namespace

QString csvNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (value == 0.0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray csvLine(const QStringList& fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QString& f = fields[i];
        const bool quoted = f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) ||
                            f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r')) ||
                            f.startsWith(QLatin1Char('#'));
        if (quoted)
            line +=
                '"' + QString(f).replace(QLatin1String("\""), QLatin1String("\"\"")).toUtf8() + '"';
        else
            line += f.toUtf8();
    }
    return line + '\n';
}

QByteArray asciiJson(const QByteArray& json)
{
    const QString text = QString::fromUtf8(json);
    QByteArray out;
    out.reserve(json.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
        } else {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c.unicode()));
            out += escape;
        }
    }
    return out;
}

QByteArray pngFile(const QImage& image, const QByteArray& json, const QString& title)
{
    // The image's own text, which the writer keeps as it is (a writer's setText would
    // fold the text's blanks).
    QImage tagged = image;
    tagged.setText(QStringLiteral("Title"), title);
    tagged.setText(QString::fromLatin1(snapshotKey), QString::fromLatin1(asciiJson(json)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(tagged))
        return {};
    return bytes;
}

QByteArray svgFile(QSize size, const std::function<void(QPainter&)>& paint, const QByteArray& json,
                   const QString& title)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(title);
        generator.setDescription(title);
        QPainter painter(&generator);
        paint(painter);
    }
    // The snapshot goes in as the drawing's first element.
    const qsizetype svg = bytes.indexOf("<svg");
    const qsizetype end = svg < 0 ? -1 : bytes.indexOf('>', svg);
    if (end < 0)
        return {};
    const QByteArray metadata = "\n<metadata id=\"" + QByteArray(snapshotKey) + "\">" +
                                xmlEscaped(asciiJson(json)).toLatin1() + "</metadata>";
    bytes.insert(end + 1, metadata);
    return bytes;
}

QByteArray csvFile(const Table& table, const QByteArray& json)
{
    QByteArray out = "# " + table.what.toUtf8() + '\n';
    for (const QString& note : table.notes)
        out += "# " + note.toUtf8() + '\n';
    for (const QByteArray& line : asciiJson(json).split('\n'))
        if (!line.isEmpty())
            out += "# " + line + '\n';
    out += csvLine(table.columns);
    out += table.rows;
    return out;
}

bool wholePng(const QByteArray& bytes)
{
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), pngSignature, 8) != 0)
        return false;
    qsizetype at = 8;
    bool first = true;
    for (;;) {
        if (bytes.size() - at < 12)
            return false;
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < qsizetype(length))
            return false;
        const char* type = bytes.constData() + at + 4;
        const quint32 crc = qFromBigEndian<quint32>(bytes.constData() + at + 8 + length);
        if (crc32(type, qsizetype(length) + 4) != crc)
            return false;
        if (first && std::memcmp(type, "IHDR", 4) != 0)
            return false;
        first = false;
        at += 12 + qsizetype(length);
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
    }
}

ReadBack readBytes(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArray(pngSignature, 8)))
        return readPng(bytes);
    QByteArray start = bytes.left(512);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    start = start.trimmed();
    if (start.startsWith("<?xml") || start.startsWith("<svg") || start.startsWith("<!DOCTYPE svg"))
        return readSvg(bytes);
    if (start.startsWith('#'))
        return readCsv(bytes);
    return failure(notOurs, true);
}

ReadBack readFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("il file non esiste"));
    if (!info.isFile())
        return failure(QStringLiteral("non è un file"));
    if (info.size() > largestFile)
        return failure(QStringLiteral("il file è troppo grande (più di %1 MB)")
                           .arg(largestFile / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("il file non si legge (%1)").arg(file.errorString()));
    // Read to the limit only, even if the file grew meanwhile.
    const QByteArray bytes = file.read(largestFile + 1);
    if (bytes.size() > largestFile)
        return failure(QStringLiteral("il file è troppo grande (più di %1 MB)")
                           .arg(largestFile / (1024 * 1024)));
    return readBytes(bytes);
}

QString writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never in place: the old file stays whole unless the new one is written whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace esporta
