// The files of the menu "Esporta" as bytes: a picture and its snapshot text go into a PNG,
// an SVG and a CSV and come back unchanged, whatever characters the text holds; a file
// cut short, with a byte changed, of another kind or without a snapshot is told apart;
// numbers and fields are written as a spreadsheet reads them; a write that the folder
// refuses leaves the old file whole.

#include "esporta/formats.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using esporta::Format;

namespace {

// A picture with something in every corner, so that a row or a column lost shows.
QImage picture()
{
    QImage image(37, 23, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 23; ++i)
        image.setPixel(i, i, qRgb(255, 0, 0));
    image.setPixel(36, 0, qRgb(0, 0, 128));
    image.setPixel(0, 22, qRgb(0, 128, 0));
    image.setPixel(36, 22, qRgb(1, 2, 3));
    return image;
}

// Snapshot-like texts: blanks that a careless writer would fold, characters beyond
// ASCII and beyond the basic plane, and what XML and CSV treat as their own.
QByteArray json(const QString& box)
{
    return QStringLiteral("{\n    \"formato\": 1,\n    \"caselle\": {\"xstart\": \"%1\"}\n}\n")
        .arg(QString(box).replace('\\', "\\\\").replace('"', "\\\""))
        .toUtf8();
}

QString boxOf(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("<not JSON: %1>").arg(error.errorString());
    return doc.object().value("caselle").toObject().value("xstart").toString();
}

} // namespace

class TestFormats : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("box");
        const QStringList boxes = {
            QStringLiteral("1,5"),
            QStringLiteral("3  4   5"),                // blanks kept
            QStringLiteral("\u0663\u066B\u0665"),      // Arabic digits and separator
            QStringLiteral("perché \U0001F600"),       // beyond the basic plane
            QStringLiteral("]]> <a & b> \"q\" \\ \t"), // XML's and JSON's own
            QStringLiteral("a,b\n# c"),                // CSV's own
        };
        const char* names[] = {"PNG", "SVG", "CSV"};
        for (int f = 0; f < 3; ++f)
            for (int b = 0; b < boxes.size(); ++b)
                QTest::addRow("%s %d", names[f], b) << f << boxes[b];
    }
    void roundTrip()
    {
        QFETCH(int, format);
        QFETCH(QString, box);
        const QByteArray text = json(box);
        QByteArray bytes;
        switch (Format(format)) {
        case Format::Png:
            bytes = esporta::pngFile(picture(), text, "prova: piano x y");
            break;
        case Format::Svg:
            bytes = esporta::svgFile(
                QSize(40, 30), [](QPainter& p) { p.drawLine(0, 0, 40, 30); }, text, "prova");
            break;
        case Format::Csv: {
            esporta::Table table;
            table.what = "prova";
            table.notes << "una nota";
            table.columns << "passo"
                          << "x";
            table.rows = esporta::csvLine({"0", "0.5"});
            bytes = esporta::csvFile(table, text);
            break;
        }
        }
        QVERIFY(!bytes.isEmpty());
        // Plain ASCII where a text editor sees the text (a PNG keeps it compressed).
        if (Format(format) != Format::Png) {
            const qsizetype at = bytes.indexOf("xstart");
            QVERIFY(at > 0);
            const qsizetype end = bytes.indexOf('}', at);
            for (qsizetype i = at; i < end; ++i)
                QVERIFY2(uchar(bytes[i]) < 0x80, qPrintable(bytes));
        }

        const esporta::ReadBack back = esporta::readBytes(bytes);
        QCOMPARE(back.error, QString());
        QCOMPARE(int(back.format), format);
        QCOMPARE(boxOf(back.json), box);
        if (Format(format) == Format::Png)
            QCOMPARE(back.image.convertToFormat(QImage::Format_RGB32), picture());
    }

    // Only a whole PNG is one: cut anywhere, or with a byte of its picture changed, it is
    // damaged, even where its snapshot text still reads.
    void damagedPng_data()
    {
        QTest::addColumn<int>("cut");    // bytes kept; -1 all
        QTest::addColumn<int>("change"); // a byte changed from the end; 0 none
        QTest::addColumn<bool>("snapshotReads");
        QTest::newRow("whole") << -1 << 0 << true;
        QTest::newRow("without its end chunk") << -12 << 0 << true;
        QTest::newRow("cut in its picture") << -40 << 0 << true;
        QTest::newRow("a byte of the picture changed") << -1 << 30 << true;
        QTest::newRow("its signature alone") << 8 << 0 << false;
        QTest::newRow("cut in its header") << 20 << 0 << false;
    }
    void damagedPng()
    {
        QFETCH(int, cut);
        QFETCH(int, change);
        QFETCH(bool, snapshotReads);
        QImage noisy(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                noisy.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
        QByteArray bytes = esporta::pngFile(noisy, json("2"), "prova");
        if (cut != -1)
            bytes = cut < 0 ? bytes.left(bytes.size() + cut) : bytes.left(cut);
        if (change)
            bytes[bytes.size() - change] = char(bytes[bytes.size() - change] ^ 0x55);
        const bool whole = cut == -1 && change == 0;
        QCOMPARE(esporta::wholePng(bytes), whole);

        // The damage does not reach the text: Qt's own reader still finds it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(!QImageReader(&buffer, "png").text("dynlab").isEmpty(), snapshotReads);

        const esporta::ReadBack back = esporta::readBytes(bytes);
        if (whole) {
            QCOMPARE(back.error, QString());
        } else {
            QVERIFY(back.json.isEmpty());
            QVERIFY2(back.error.contains("danneggiato"), qPrintable(back.error));
            QVERIFY(!back.foreign);
        }
    }

    // Files the suite did not write: refused as not its own, not as damaged.
    void foreign_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray plainPng;
        {
            QBuffer b(&plainPng);
            b.open(QIODevice::WriteOnly);
            picture().save(&b, "PNG");
        }
        QByteArray bmp;
        {
            QBuffer b(&bmp);
            b.open(QIODevice::WriteOnly);
            picture().save(&b, "BMP");
        }
        QByteArray taggedOtherwise;
        {
            QImage image = picture();
            image.setText("Comment", "{\"formato\": 1}");
            QBuffer b(&taggedOtherwise);
            b.open(QIODevice::WriteOnly);
            image.save(&b, "PNG");
        }
        QTest::newRow("a PNG of another program") << plainPng;
        QTest::newRow("a PNG with JSON under another keyword") << taggedOtherwise;
        QTest::newRow("a BMP") << bmp;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("x,y\n1,2\n");
        QTest::newRow("a CSV with comments but no snapshot") << QByteArray("# dati\nx,y\n1,2\n");
        QTest::newRow("an SVG of another program")
            << QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">"
                          "<metadata>{}</metadata></svg>");
        QTest::newRow("XML that is no SVG") << QByteArray("<?xml version=\"1.0\"?><html/>");
    }
    void foreign()
    {
        QFETCH(QByteArray, bytes);
        const esporta::ReadBack back = esporta::readBytes(bytes);
        QVERIFY(back.json.isEmpty());
        QVERIFY2(back.foreign, qPrintable(back.error));
        QVERIFY2(back.error.contains("non è un file esportato"), qPrintable(back.error));
    }

    // An SVG cut short is damaged, even with its snapshot whole.
    void damagedSvg()
    {
        const QByteArray bytes = esporta::svgFile(
            QSize(40, 30), [](QPainter& p) { p.drawRect(1, 1, 20, 20); }, json("7"), "prova");
        QVERIFY(esporta::readBytes(bytes).error.isEmpty());
        const esporta::ReadBack back = esporta::readBytes(bytes.left(bytes.size() - 10));
        QVERIFY(back.json.isEmpty());
        QVERIFY2(back.error.contains("danneggiato"), qPrintable(back.error));
    }

    // Numbers in the shortest text that reads back as the same double, "." the point.
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a tenth") << 0.1 << "0.1";
        QTest::newRow("a third") << 1.0 / 3.0 << "0.3333333333333333";
        QTest::newRow("whole") << -4.0 << "-4";
        QTest::newRow("large") << 1e300 << "1e+300";
        QTest::newRow("tiny") << 5e-324 << "5e-324";
        QTest::newRow("negative zero") << -0.0 << "-0";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
        QTest::newRow("infinity") << -HUGE_VAL << "-inf";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        QCOMPARE(esporta::csvNumber(value), text);
        QLocale::setDefault(QLocale::c());
    }

    void fields_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QStringList{"1", "0.5", "attrattivo"}
                               << QByteArray("1,0.5,attrattivo\n");
        QTest::newRow("a comma") << QStringList{"(0,5; 1)", "x"} << QByteArray("\"(0,5; 1)\",x\n");
        QTest::newRow("a quote") << QStringList{"a \"b\""} << QByteArray("\"a \"\"b\"\"\"\n");
        QTest::newRow("a line break") << QStringList{"a\nb", ""} << QByteArray("\"a\nb\",\n");
        QTest::newRow("a leading #") << QStringList{"#1"} << QByteArray("\"#1\"\n");
        QTest::newRow("beyond ASCII") << QStringList{"1 ± 2 i"} << QByteArray("1 ± 2 i\n");
    }
    void fields()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, line);
        QCOMPARE(esporta::csvLine(fields), line);
    }

    // The file as a spreadsheet reads it: comment lines first, the snapshot last among
    // them, then the header and the rows.
    void csvLayout()
    {
        esporta::Table table;
        table.what = "prova 1.0: orbita";
        table.notes << "orbita tagliata";
        table.columns << "passo"
                      << "x";
        table.rows = "0,1\n1,2\n";
        const QByteArray bytes = esporta::csvFile(table, "{\n    \"formato\": 1\n}\n");
        QCOMPARE(bytes, QByteArray("# prova 1.0: orbita\n# orbita tagliata\n# {\n#     "
                                   "\"formato\": 1\n# }\npasso,x\n0,1\n1,2\n"));
    }

    // A write to a folder that refuses it leaves the old file whole; one that succeeds
    // replaces it whole, and leaves no temporary file behind.
    void atomicWrite()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("figura.png");
        QCOMPARE(esporta::writeAtomically(path, "vecchio"), QString());
        QCOMPARE(esporta::writeAtomically(path, "nuovo"), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("nuovo"));
        file.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"figura.png"});

        // A folder its owner may read and enter but not write into; root writes anywhere,
        // so root tries it as the user nobody, in a child process.
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(path, readOnly | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(dir.path(), readOnly));
        bool refused = false;
        if (::geteuid() != 0) {
            refused = !esporta::writeAtomically(path, "rifiutato").isEmpty();
        } else {
            const pid_t child = ::fork();
            if (child == 0) {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(2);
                ::_exit(esporta::writeAtomically(path, "rifiutato").isEmpty() ? 0 : 1);
            }
            int status = 0;
            QVERIFY(child > 0 && ::waitpid(child, &status, 0) == child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) != 2);
            refused = WEXITSTATUS(status) == 1;
        }
        QVERIFY(QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner));
        QVERIFY(refused);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("nuovo"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"figura.png"});
    }

    // "Apri…" reads only regular files: a folder and a device are refused at once.
    void onlyFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("a folder") << QDir::tempPath() << "non è un file";
        QTest::newRow("a device that never ends") << "/dev/zero"
                                                  << "non è un file";
        QTest::newRow("missing") << "/nonexistent/figura.png"
                                 << "il file non esiste";
    }
    void onlyFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QCOMPARE(esporta::readFile(path).error, error);
    }

    // A path that is a symbolic link replaces the file the link names, and the link
    // stays; the file replaced keeps its permissions.
    void atomicWriteThroughLink()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("dati.csv"), link = dir.filePath("collegamento.csv");
        QCOMPARE(esporta::writeAtomically(file, "vecchio"), QString());
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(file, mode));
        QVERIFY(QFile::link("dati.csv", link));
        QCOMPARE(esporta::writeAtomically(link, "nuovo"), QString());
        QVERIFY(QFileInfo(link).isSymLink());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("nuovo"));
        QCOMPARE(QFile::permissions(file) & 0x7077, mode); // the owner's, the group's, the others'
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"collegamento.csv", "dati.csv"}));
    }

    // A pipe is refused at once, without waiting for a writer.
    void pipeRefused()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath("tubo.png");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QCOMPARE(esporta::readFile(pipe).error, QStringLiteral("non è un file"));
    }
};

QTEST_MAIN(TestFormats)
#include "tst_formats.moc"
