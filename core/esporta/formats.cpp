#include "formats.h"

#include "lab/snapshot.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The text chunk keyed as the suite keys its snapshot, among the whole chunks of the file
// up to its end chunk; read from the chunks themselves, so that a file cut short is told
// from a foreign one without decoding it.
struct SnapshotChunk {
    bool found = false;
    bool compressed = false; // a zTXt chunk, or an iTXt one whose text is compressed
    qsizetype length = 0;    // the chunk's data, in bytes
};

SnapshotChunk snapshotChunk(const QByteArray& bytes)
{
    const QByteArray key = QByteArray(snapshotKey) + '\0';
    for (qsizetype at = 8; bytes.size() - at >= 12;) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < qsizetype(length))
            return {};
        const QByteArray type = bytes.mid(at + 4, 4);
        if ((type == "tEXt" || type == "zTXt" || type == "iTXt") &&
            bytes.mid(at + 8, key.size()) == key) {
            const bool compressed =
                type == "zTXt" || (type == "iTXt" && qsizetype(length) > key.size() &&
                                   bytes[at + 8 + key.size()] != 0);
            return {true, compressed, qsizetype(length)};
        }
        if (type == "IEND")
            return {};
        at += 12 + qsizetype(length);
    }
    return {};
}

// The PNG library leaves out a compressed text that expands past its limit on a chunk's
// size in memory, 8,000,000 bytes in its usual build. Deflate expands its data at most
// 1032 times, so a chunk shorter than this cannot have reached the limit: it was left out
// as damaged.
constexpr qsizetype shortestTextPastLimit = 8000000 / 1032;

ReadBack readPng(const QByteArray& bytes)
{
    // The snapshot may stand whole in a file whose picture is cut short: the picture must
    // be whole and decode completely as well. The snapshot is taken from the decoded
    // picture, whose text is kept as written (a reader's own text folds blanks).
    if (!wholePng(bytes))
        return failure(snapshotChunk(bytes).found
                           ? QStringLiteral("il file è danneggiato: l'immagine non è intera")
                           : QStringLiteral("il file è danneggiato, o non è del laboratorio"));
    ReadBack r;
    r.format = Format::Png;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader decoder(&buffer, "png");
    if (!decoder.read(&r.image) || r.image.isNull())
        return failure(QStringLiteral("il file è danneggiato: l'immagine non si legge"));
    r.json = r.image.text(QString::fromLatin1(snapshotKey)).toUtf8();
    if (r.json.isEmpty()) {
        const SnapshotChunk chunk = snapshotChunk(bytes);
        if (chunk.compressed && chunk.length >= shortestTextPastLimit)
            return failure(QStringLiteral("il file è troppo grande: il testo della sua istantanea "
                                          "supera quanto il lettore di immagini accetta"));
        if (chunk.found)
            return failure(QStringLiteral("il file è danneggiato: il testo della sua istantanea "
                                          "non si legge"));
        return failure(notOurs, true);
    }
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
        return failure(QStringLiteral("il file è danneggiato: il testo XML si interrompe o non è "
                                      "valido alla riga %1, colonna %2")
                           .arg(xml.lineNumber())
                           .arg(xml.columnNumber()));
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
    if (QString text = lab::specialDoubleText(value); !text.isEmpty())
        return text;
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

namespace {

ReadBack tooLarge()
{
    return failure(
        QStringLiteral("il file è troppo grande (più di %1 MB)").arg(largestFile / (1024 * 1024)));
}

} // namespace

ReadBack readFile(const QString& path)
{
    // Read through the system's own calls, whose error numbers say why a file cannot be
    // read. Opened without waiting, so that a pipe with no writer does not hold the
    // program, and checked to be a regular file before anything is read.
    display::FileDescriptor file;
    file.fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0)
        return failure(fileErrorReason(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return failure(fileErrorReason(errno));
    if (!S_ISREG(info.st_mode))
        return failure(QStringLiteral("non è un file"));
    if (info.st_size > largestFile)
        return tooLarge();
    // Room for the file and one byte more, where the end shows; a file that grew
    // meanwhile is read on to the limit only.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > largestFile)
                return tooLarge();
            bytes.resize(std::min<qsizetype>(largestFile + 1, 2 * have));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + have, std::size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(fileErrorReason(errno));
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    return readBytes(bytes);
}

QString writeAtomically(const QString& path, const QByteArray& bytes)
{
    return display::writeWhole(path, bytes).reason;
}

} // namespace esporta
