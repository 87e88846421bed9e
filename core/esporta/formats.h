#pragma once

// The files the menu "Esporta" writes and "Apri…" reads back: a PNG picture with the
// program's snapshot as JSON in a text chunk, an SVG drawing with it in a <metadata>
// element, a CSV table with it in the leading "# " comment lines. Whatever the format,
// the JSON text is plain ASCII (every other character written as a JSON \u escape), so
// that no file's own rules about text can alter it. Every file is written through a
// temporary file in the same folder and renamed into place, so that a write that fails
// leaves the old file whole. Pure functions of bytes and pictures: of the display layer,
// only its writer of whole files and its reasons.

#include "display/savefile.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace esporta {

// The PNG text chunk's keyword for the snapshot, and the SVG <metadata> element's id.
inline constexpr const char* snapshotKey = "dynlab";

// Data as a CSV file holds them: comma-separated fields, "." the decimal point, a field
// quoted where it holds a comma, a quote or a line break.
struct Table {
    QString what;        // what the rows are, for the first comment line
    QStringList notes;   // further comment lines ("orbita tagliata: ...")
    QStringList columns; // the header row
    QByteArray rows;     // the rows, each line ending in "\n" (csvLine)
};

// A number as a CSV file writes it: the shortest text that reads back as the same
// double, whatever the locale; the few others as the snapshot writes them ("nan", "inf",
// "-inf", "-0").
QString csvNumber(double value);
// One line of fields, ending in "\n".
QByteArray csvLine(const QStringList& fields);

// The JSON text with every character beyond ASCII as a \u escape.
QByteArray asciiJson(const QByteArray& json);

// The files' bytes. `title` names the picture (program and window); the PNG keeps it in
// a "Title" chunk, the SVG in its <title>.
QByteArray pngFile(const QImage& image, const QByteArray& json, const QString& title);
// A vector drawing of `size` logical pixels made by `paint`.
QByteArray svgFile(QSize size, const std::function<void(QPainter&)>& paint, const QByteArray& json,
                   const QString& title);
QByteArray csvFile(const Table& table, const QByteArray& json);

enum class Format { Png, Svg, Csv };

// What a file read back holds: the snapshot's JSON text, the format, and a PNG's
// picture. When it holds none, `error` says why (Italian, as the student reads it) and
// `foreign` whether the file is simply not one of the suite's.
struct ReadBack {
    QByteArray json;
    Format format = Format::Png;
    QImage image;
    QString error;
    bool foreign = false;
};

// The largest file "Apri…" reads: no picture of the suite comes near it.
inline constexpr qint64 largestFile = 256LL * 1024 * 1024;

ReadBack readBytes(const QByteArray& bytes);
// A regular file only (not a folder, a device or a pipe), of at most largestFile bytes.
ReadBack readFile(const QString& path);

// Why a file could not be read or written, in Italian: the display layer's reasons, the
// same for every file the programs write or read.
using display::fileErrorReason;

// Whether the bytes are a whole PNG file: its signature, then chunks each whole with a
// matching checksum, the header first, up to the end chunk.
bool wholePng(const QByteArray& bytes);

// Writes `bytes` to `path` whole or not at all, as every file of the programs is written
// (display::writeWhole): through a temporary file in its folder, renamed into place only
// once every byte is on the disk, so that a full disk or a file-size limit leaves the
// file that was there byte for byte. A path that is a symbolic link replaces the file it
// names, and the link stays. Empty when written; otherwise why not (Italian), and the
// file that was there is whole.
QString writeAtomically(const QString& path, const QByteArray& bytes);

} // namespace esporta
