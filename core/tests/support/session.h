#pragma once

// A program run headless inside a test: the script driver feeds it input piece by piece
// and everything it prints is collected.

#include "display/runtime.h"
#include "display/script.h"

#include <QImage>
#include <QLocale>
#include <QString>

namespace testsupport {

enum class Locale { Italian, English };

inline void pinLocale(Locale locale)
{
    QLocale::setDefault(locale == Locale::Italian
                            ? QLocale(QLocale::Italian, QLocale::Italy)
                            : QLocale(QLocale::English, QLocale::UnitedStates));
}

// Any locale by its name ("ar_EG", "de_CH"), as LC_ALL would give it.
inline void pinLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }

class Session {
public:
    explicit Session(const QString& title = QStringLiteral("prova"))
        : runtime(title), driver(
                              runtime, QString(), [this](const QString& l) { output += l + '\n'; },
                              [this](const QString& l) { errors += l + '\n'; })
    {
        runtime.attachScript(&driver);
    }
    ~Session() { runtime.attachScript(nullptr); }

    // Runs the commands (one a line) and returns what they printed.
    QString run(const QString& script)
    {
        output.clear();
        driver.append(script);
        driver.runAvailable();
        return output;
    }
    // What one `print` shows, without the name.
    QString shown(const QString& name)
    {
        const QString line = run(QStringLiteral("print ") + name).trimmed();
        return line.mid(name.size() + 2);
    }

    display::Runtime runtime;
    QString output;
    QString errors;
    display::ScriptDriver driver;
};

// A program started headless under a pinned locale, with its own state in `program`.
template <typename Program> struct ProgramSession : Session {
    ProgramSession(const char* title, Locale locale) : Session(title), program(runtime)
    {
        pinLocale(locale);
        runtime.start();
    }
    auto& stato() { return program.explorer.stato; }

    Program program;
};

// How many pixels of the picture have the colour.
inline int countPixels(const QImage& image, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == rgb;
    return n;
}

} // namespace testsupport
