#include "generator.h"
#include "programs.h"

#include "display/runtime.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <utility>

namespace randominput {

namespace {

void addMenu(const display::MenuEntry& entry, const QString& form, QStringList& into)
{
    into << form + QLatin1Char('.') + entry.name();
    for (const auto& e : entry.entries())
        addMenu(*e, form, into);
}

class Generator {
public:
    Generator(const Inventory& inventory, std::uint64_t seed, const QStringList& scenarios)
        : inv_(inventory), rng_(seed), scenarios_(scenarios)
    {}

private:
    int below(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    double uniform(double a, double b)
    {
        return std::uniform_real_distribution<double>(a, b)(rng_);
    }
    template <typename List> const auto& pick(const List& list)
    {
        return list[below(int(std::size(list)))];
    }

public:
    QStringList script(int actions)
    {
        QStringList lines;
        if (!inv_.buttons.isEmpty() && chance(0.02)) {
            // One button clicked without pause: a Loop clicked while Loops run nests them.
            const QString button = inv_.buttons[below(int(inv_.buttons.size()))];
            for (int i = 0; i < 2500; ++i)
                lines << QStringLiteral("click ") + button;
            return lines;
        }
        while (lines.size() < actions) {
            const QString line = command();
            if (!line.isEmpty())
                lines << line.split(QLatin1Char('\n'));
            if (pace_ > 0 && --pacedCommandsLeft_ <= 0) {
                lines << QStringLiteral("click ") + massima_;
                pace_ = 0;
            }
        }
        // A count beyond int stops the script (status 2, its line named): only ever last,
        // where the session runner expects that stop.
        if (chance(0.03)) {
            const QString wild = wildCount();
            switch (below(4)) {
            case 0:
                lines << QStringLiteral("idle ") + wild;
                break;
            case 1:
                if (!inv_.textBoxes.isEmpty())
                    lines << QStringLiteral("back %1 %2").arg(pick(inv_.textBoxes), wild);
                break;
            case 2:
                if (!inv_.scrollBars.isEmpty() || !inv_.checkBoxes.isEmpty())
                    lines << QStringLiteral("value %1 %2")
                                 .arg(inv_.scrollBars.isEmpty() ? pick(inv_.checkBoxes)
                                                                : pick(inv_.scrollBars),
                                      wild);
                break;
            default:
                lines << QStringLiteral("press %1 %2 1 1").arg(pick(inv_.forms).name, wild);
                break;
            }
        }
        return lines;
    }

private:
    QString command()
    {
        // Weights: boxes and buttons are what a student mostly touches.
        static constexpr int weights[] = {30, 5, 3, 18, 5, 3, 6, 6, 3, 6,
                                          6,  5, 3, 2,  1, 4, 2, 4, 4, 5};
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total), kind = 0;
        while (r >= weights[kind])
            r -= weights[kind++];

        switch (kind) {
        case 0: // set a box to a text at once
            if (inv_.textBoxes.isEmpty())
                return {};
            {
                const QString box = pick(inv_.textBoxes);
                return QStringLiteral("set ") + box + QLatin1Char(' ') + text();
            }
        case 1: { // type into a box, one key at a time
            if (inv_.textBoxes.isEmpty())
                return {};
            const QString box = pick(inv_.textBoxes);
            // Digits typed after a number the program wrote as "5.55555555555556E+15"
            // lengthen its exponent.
            const QString keys = text().left(40);
            return QStringLiteral("type ") + box + QLatin1Char(' ') + keys;
        }
        case 2:
            if (inv_.textBoxes.isEmpty())
                return {};
            return QStringLiteral("back %1 %2").arg(pick(inv_.textBoxes), count(40));
        case 3:
            if (inv_.buttons.isEmpty())
                return {};
            return QStringLiteral("click ") + pick(inv_.buttons);
        case 4:
            if (inv_.checkBoxes.isEmpty())
                return {};
            return QStringLiteral("click ") + pick(inv_.checkBoxes);
        case 5: { // a Value written directly
            if (!inv_.comboBoxes.isEmpty() && chance(0.2))
                return QStringLiteral("value %1 %2").arg(pick(inv_.comboBoxes), count(8));
            const bool bar =
                !inv_.scrollBars.isEmpty() && (inv_.checkBoxes.isEmpty() || chance(0.5));
            if (bar)
                return QStringLiteral("value %1 %2").arg(pick(inv_.scrollBars), count(40000));
            if (inv_.checkBoxes.isEmpty())
                return {};
            return QStringLiteral("value %1 %2").arg(pick(inv_.checkBoxes), count(3));
        }
        case 6: {
            if (inv_.menuEntries.isEmpty())
                return {};
            const QString entry = pick(inv_.menuEntries);
            notePace(entry);
            return QStringLiteral("click ") + entry;
        }
        case 7: // the answer of the next input box: queued until a box asks
            switch (below(4)) {
            case 0:
                return QStringLiteral("accept");
            case 1:
                return QStringLiteral("cancel");
            default:
                return QStringLiteral("answer ") + (chance(0.6) ? path() : text());
            }
        case 8:
            if (inv_.popupEntries.isEmpty())
                return {};
            return QStringLiteral("choose ") + pick(inv_.popupEntries);
        case 9: { // input arrives later: running work takes steps meanwhile
            // Long enough, now and then, for a whole scan or sweep (a hand-over a column).
            const double r = uniform(0, 1);
            return QStringLiteral("idle ") + idleCount(r < 0.75 ? 300 : r < 0.9 ? 1200 : 2500);
        }
        case 10:
            return QStringLiteral("move %1 %2 %3")
                .arg(pick(inv_.forms).name, coordinate(), coordinate());
        case 11:
            return QStringLiteral("press %1 %2 %3 %4")
                .arg(pick(inv_.forms).name, chance(0.9) ? QString::number(below(5)) : count(8),
                     coordinate(), coordinate());
        case 12:
            if (inv_.readable.isEmpty())
                return {};
            return QStringLiteral("print ") + pick(inv_.readable);
        case 13: {
            std::vector<QString> plots;
            for (const auto& f : inv_.forms)
                if (f.plot)
                    plots.push_back(f.name);
            for (const QString& w : inv_.widgetWindows)
                plots.push_back(w);
            if (plots.empty())
                return {};
            return QStringLiteral("pixel %1 %2 %3").arg(pick(plots), coordinate(), coordinate());
        }
        case 14:
            return QStringLiteral("geometry ") + pick(inv_.forms).name;
        case 15:
            return scenario();
        case 16: // until the background work has ended
            return QStringLiteral("wait");
        case 17:
            return analysis();
        case 18:
            return onPicture();
        default:
            return exploring();
        }
    }

    // The wheel, a drag, a move or a press over a window's main picture, at its world
    // coordinates: mostly where the maps' views lie, now and then anywhere at all.
    QString onPicture()
    {
        if (inv_.pictureWindows.isEmpty())
            return {};
        const QString window = pick(inv_.pictureWindows);
        const auto world = [this] {
            return chance(0.8) ? QString::number(uniform(-3.0, 5.0), 'g', chance(0.5) ? 6 : 17)
                               : coordinate();
        };
        switch (below(4)) {
        case 0: {
            // A few notches either way, now and then a turn beyond any view.
            const int notches =
                chance(0.05) ? (chance(0.5) ? 2147483647 : -2147483647) : below(25) - 12;
            return QStringLiteral("wheel %1 %2 %3 %4")
                .arg(window, world(), world(), QString::number(notches));
        }
        case 1:
            return QStringLiteral("drag %1 %2 %3 %4 %5")
                .arg(window, world(), world(), world(), world());
        case 2:
            return QStringLiteral("move %1 %2 %3").arg(window, world(), world());
        default:
            return QStringLiteral("press %1 %2 %3 %4")
                .arg(window, QString::number(1 + below(2)), world(), world());
        }
    }

    // An exploring window opened (now and then) and explored while it computes: the
    // wheel, a drag, the pointer over it and its clicks, the history, the view's boxes,
    // its settings and choices, the overlay, its picture read and exported.
    QString exploring()
    {
        if (inv_.pictureWindows.isEmpty())
            return {};
        const QString w = pick(inv_.pictureWindows);
        QString s = chance(0.4) ? QStringLiteral("click ") + w + QLatin1Char('\n') : QString();
        QStringList settings;
        for (const QString& box : inv_.textBoxes)
            if (box.startsWith(w + QLatin1Char('.')))
                settings << box;
        QStringList choices;
        for (const QString& box : inv_.comboBoxes)
            if (box.startsWith(w + QLatin1Char('.')))
                choices << box;
        switch (below(14)) {
        case 0:
            return s + QStringLiteral("wheel %1 %2 %3 %4").arg(w, world(), world(), notches());
        case 1:
            return s +
                   QStringLiteral("drag %1 %2 %3 %4 %5").arg(w, world(), world(), world(), world());
        case 2:
            return s + QStringLiteral("move %1 %2 %3\nprint %1.stato").arg(w, world(), world());
        case 3: { // a click where the pointer is: a parameter or a start point typed
            const QString x = world(), y = world();
            return s + QStringLiteral("move %1 %2 %3\npress %1 1 %2 %3").arg(w, x, y);
        }
        case 4:
            return s + QStringLiteral("press %1 %2 %3 %4").arg(w, count(3), world(), world());
        case 5: {
            static const char* const history[] = {"indietro", "avanti", "vistainiziale"};
            return s + QStringLiteral("click %1.%2").arg(w, QLatin1String(pick(history)));
        }
        case 6: {
            static const char* const ends[] = {"vistaxmin", "vistaxmax", "vistaymin", "vistaymax"};
            return s + QStringLiteral("set %1.%2 %3")
                           .arg(w, QLatin1String(pick(ends)), chance(0.3) ? extreme() : text());
        }
        case 7: // the overlay, where the window has one
            if (!inv_.buttons.contains(w + QStringLiteral(".orbiteperiodiche")))
                return {};
            return s + QStringLiteral("click %1.orbiteperiodiche").arg(w);
        case 8:
            if (choices.isEmpty())
                return {};
            return s + QStringLiteral("value %1 %2").arg(pick(choices), count(4));
        case 9:
            if (settings.isEmpty())
                return {};
            return s + QStringLiteral("set %1 %2")
                           .arg(pick(settings), chance(0.4)   ? count(3000)
                                                : chance(0.5) ? extreme()
                                                              : text());
        case 10: // input arriving while the picture computes
            return s + QStringLiteral("wheel %1 %2 %3 %4\ndrag %1 %5 %6 %7 %8\nmove %1 %9 %10\n"
                                      "click %1.indietro\nwait")
                           .arg(w, world(), world(), notches(), world(), world(), world(), world())
                           .arg(world(), world());
        case 11:
            return s + QStringLiteral("wait\nprint %1.stato").arg(w);
        case 12: { // its picture or data written or copied while a new view computes (the
                   // wait for it now and then cancelled), the picture now and then wider
            static const char* const entries[] = {"png", "svg", "csv", "copia"};
            const QString kind = QLatin1String(pick(entries));
            const QString zoom = QStringLiteral("wheel %1 %2 %3 1\n").arg(w, world(), world());
            const bool cancelled = chance(0.2);
            if (kind == QLatin1String("copia"))
                return s + zoom + (cancelled ? QStringLiteral("cancel\n") : QString()) +
                       QStringLiteral("click copia");
            const QString width =
                kind == QLatin1String("png") && !cancelled
                    ? QStringLiteral("answer %1\n").arg(chance(0.7) ? count(1400) : text())
                    : QString();
            return s + zoom +
                   QStringLiteral("answer esplorato%1.%2\n%3click esporta%2")
                       .arg(count(1000000), kind, cancelled ? QStringLiteral("cancel\n") : width);
        }
        default:
            return s + QStringLiteral("pixel %1 %2 %3").arg(w, world(), world());
        }
    }

    // A world coordinate for an exploring window: mostly where the views are, now and
    // then anything the driver reads.
    QString world()
    {
        if (chance(0.8))
            return QString::number(uniform(-2.5, 4.5), 'g', chance(0.5) ? 6 : 17);
        return coordinate();
    }

    // Notches of the wheel: a few either way, now and then very many.
    QString notches()
    {
        if (chance(0.1))
            return QString::number((chance(0.5) ? 1 : -1) * (1 + below(2000)));
        return QString::number(below(11) - 5);
    }

    // The analysis windows opened and set to work, with input arriving while they
    // compute: a parameter typed, a second press, the marks, a Reset.
    QString analysis()
    {
        if (!inv_.pointsEntries.isEmpty() && chance(0.25))
            return points();
        if (inv_.analysisEntries.isEmpty())
            return {};
        const QString open =
            QStringLiteral("click ") + pick(inv_.analysisEntries) + QLatin1Char('\n');
        const bool textBoxes = !inv_.textBoxes.isEmpty();
        switch (below(8)) {
        case 0:
            return open + QStringLiteral("click finestracicli.calcola");
        case 1:
            return open + QStringLiteral("set finestracicli.periodomassimo ") + count(18) +
                   QStringLiteral("\nclick finestracicli.calcola");
        case 2:
            return open + QStringLiteral("click finestracicli.calcola\nwait\n"
                                         "click finestracicli.segna\nprint tabellacicli");
        case 3:
            return open + QStringLiteral("click finestralyapunov.calcolalyap");
        case 4:
            return open + QStringLiteral("set finestralyapunov.passi ") +
                   (chance(0.5) ? count(100000) : text()) +
                   QStringLiteral("\nclick finestralyapunov.calcolalyap");
        case 5: // a second press restarts
            return open + QStringLiteral("click finestracicli.calcola\nclick "
                                         "finestracicli.calcola\nclick "
                                         "finestralyapunov.calcolalyap\nclick "
                                         "finestralyapunov.calcolalyap");
        case 6: // an input of the computation changes while it runs
            if (!textBoxes)
                return {};
            return open +
                   QStringLiteral("click finestracicli.calcola\nclick "
                                  "finestralyapunov.calcolalyap\nset ") +
                   pick(inv_.textBoxes) + QLatin1Char(' ') + text();
        default:
            return open +
                   QStringLiteral("click finestracicli.calcola\nwait\nclick "
                                  "finestracicli.segna\nidle ") +
                   idleCount(300);
        }
    }

    // "Punti di biforcazione" set to work: its boxes typed (now and then with text no
    // box takes), its parameter chosen, a second press or a panel's box while it runs.
    QString points()
    {
        QString s = QStringLiteral("click ") + pick(inv_.pointsEntries) + QLatin1Char('\n');
        switch (below(6)) {
        case 0:
            return s + QStringLiteral("value finestrapuntibif.parametro ") + count(6) +
                   QStringLiteral("\nclick finestrapuntibif.calcolapunti");
        case 1:
            return s + QStringLiteral("set finestrapuntibif.periodomassimo ") +
                   (chance(0.8) ? count(5) : text()) +
                   QStringLiteral("\nclick finestrapuntibif.calcolapunti\nwait\n"
                                  "print tabellapunti\nprint tabellacascate");
        case 2:
            return s + QStringLiteral("set finestrapuntibif.pmin ") +
                   (chance(0.7) ? world() : text()) +
                   QStringLiteral("\nset finestrapuntibif.pmax ") +
                   (chance(0.7) ? world() : text()) +
                   QStringLiteral("\nset finestrapuntibif.periodomassimo ") + count(4) +
                   QStringLiteral("\nclick finestrapuntibif.calcolapunti");
        case 3: // a second press restarts
            return s + QStringLiteral("click finestrapuntibif.calcolapunti\n"
                                      "click finestrapuntibif.calcolapunti");
        case 4: // an input of the computation changes while it runs
            if (inv_.textBoxes.isEmpty())
                return {};
            return s + QStringLiteral("click finestrapuntibif.calcolapunti\nset ") +
                   pick(inv_.textBoxes) + QLatin1Char(' ') + text();
        default:
            return s + QStringLiteral("click finestrapuntibif.calcolapunti\nwait\n"
                                      "print statopunti");
        }
    }

    // One of the program's own ways into its deeper work, its placeholders filled in:
    // "{x}" and "{y}" a fresh coordinate each, "{=x}" and "{=y}" the last one again (a
    // press where the pointer was moved), "{n}" a count.
    QString scenario()
    {
        if (scenarios_.isEmpty())
            return {};
        const QString& pattern = pick(scenarios_);
        QString s, x, y;
        for (qsizetype at = 0; at < pattern.size();) {
            const qsizetype end = pattern.indexOf(QLatin1Char('}'), at);
            if (pattern[at] != QLatin1Char('{') || end < 0) {
                s += pattern[at++];
                continue;
            }
            const QString name = pattern.mid(at + 1, end - at - 1);
            const auto coordinate = [this] {
                return QString::number(uniform(-2.5, 4.5), 'g', chance(0.5) ? 6 : 17);
            };
            if (name == QLatin1String("x"))
                s += x = coordinate();
            else if (name == QLatin1String("y"))
                s += y = coordinate();
            else if (name == QLatin1String("=x"))
                s += x;
            else if (name == QLatin1String("=y"))
                s += y;
            else
                s += QString::number(1 + below(pace_ > 0 ? std::min(2500, pace_) : 2500));
            at = end + 1;
        }
        return s;
    }

    // "Velocità del Loop": while a paced Loop runs, every hand-over waits for its step,
    // up to a tenth of a second. So that no script spends minutes watching a slow Loop,
    // a pace chosen here lasts a few dozen commands before "massima" comes back, and the
    // counts of hand-overs meanwhile stay within about a second of steps.
    void notePace(const QString& entry)
    {
        static constexpr std::pair<const char*, int> paces[] = {{".velocitamassima", 0},
                                                                {".velocita1000", 1000},
                                                                {".velocita100", 100},
                                                                {".velocita10", 10}};
        for (const auto& [suffix, perSecond] : paces)
            if (entry.endsWith(QLatin1String(suffix))) {
                pace_ = perSecond;
                massima_ = entry.left(entry.lastIndexOf(QLatin1Char('.'))) +
                           QStringLiteral(".velocitamassima");
                pacedCommandsLeft_ = 1 + below(30);
                return;
            }
    }

    // A count of hand-overs to let pass, within a second of steps while a pace holds.
    QString idleCount(int usual) { return count(pace_ > 0 ? std::min(usual, pace_) : usual); }

    // A count for the driver beyond int.
    QString wildCount()
    {
        static const char* const wild[] = {
            "1e10", "-1e10", "3e9", "2147483648", "-2147483649", "1e300", "1e99999999999999999999"};
        return QString::fromLatin1(pick(wild));
    }

    // A count for the driver: small mostly, now and then zero or below.
    QString count(int usual)
    {
        if (chance(0.05))
            return QString::number(below(3) - 3); // zero and below
        return QString::number(1 + below(usual));
    }

    // A number in the form the driver reads, of any size up to the limit.
    QString coordinate()
    {
        const double sign = chance(0.5) ? -1.0 : 1.0;
        double magnitude = 0.0;
        const int r = below(10);
        if (r < 6)
            magnitude = uniform(0, 20); // in and near a window
        else if (r < 9)
            magnitude = std::pow(10.0, uniform(-5, 12));
        else
            magnitude = std::pow(10.0, uniform(12, chance(0.5) ? 38 : 300));
        return QString::number(sign * magnitude, 'g', chance(0.5) ? 6 : 17);
    }

    QString number()
    {
        const double sign = chance(0.3) ? -1.0 : 1.0;
        double value = 0.0;
        switch (below(4)) {
        case 0:
            value = below(50);
            break;
        case 1:
            value = uniform(0, 10);
            break;
        case 2:
            value = std::pow(10.0, uniform(-6, 6));
            break;
        default:
            value = std::pow(10.0, uniform(-320, 308));
            break;
        }
        QString s = QString::number(sign * value, chance(0.5) ? 'g' : 'f', below(17) + 1);
        if (chance(0.5))
            s.replace(QLatin1Char('.'), QLatin1Char(',')); // the Italian decimal separator
        return s;
    }

    // A number at the edges of the doubles: near the largest either way, zero, the
    // smallest normal and below it; in either decimal separator.
    QString extreme()
    {
        static const char* const edges[] = {"1e308",
                                            "-1e308",
                                            "1.7976931348623157e308",
                                            "-1.7976931348623157e308",
                                            "0",
                                            "-0",
                                            "2.2250738585072014e-308",
                                            "-2.2250738585072014e-308",
                                            "5e-324",
                                            "1e-300",
                                            "1e154",
                                            "-1e154"};
        QString s;
        const int r = below(4);
        if (r == 0)
            s = QLatin1String(pick(edges));
        else if (r == 1) // within a few parts in a million of the largest double
            s = QString::number((chance(0.5) ? -1.0 : 1.0) * 1.7976931348623157e308 *
                                    (1.0 - uniform(0, 1e-5)),
                                'g', 17);
        else if (r == 2)
            s = QString::number((chance(0.5) ? -1.0 : 1.0) * std::pow(10.0, uniform(300, 308)), 'g',
                                chance(0.5) ? 6 : 17);
        else
            s = QString::number((chance(0.5) ? -1.0 : 1.0) * std::pow(10.0, uniform(-323, -300)),
                                'g', chance(0.5) ? 6 : 17);
        if (chance(0.5))
            s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }

    QString text()
    {
        static const QStringList hostile{
            QString(),
            QStringLiteral(" "),
            QStringLiteral("-"),
            QStringLiteral("+"),
            QStringLiteral("."),
            QStringLiteral(","),
            QStringLiteral("e"),
            QStringLiteral("E"),
            QStringLiteral("-e"),
            QStringLiteral("1e"),
            QStringLiteral("1e+"),
            QStringLiteral("1e-"),
            QStringLiteral("+-1"),
            QStringLiteral("--1"),
            QStringLiteral("1e400"),
            QStringLiteral("-1e400"),
            QStringLiteral("1e-400"),
            QStringLiteral("1e308"),
            QStringLiteral("1,7976931348623157e308"),
            QStringLiteral("1.7976931348623157e308"),
            QStringLiteral("4.9e-324"),
            QStringLiteral("4e38"),
            QStringLiteral("-3.5e38"),
            QStringLiteral("nan"),
            QStringLiteral("NaN"),
            QStringLiteral("-nan"),
            QStringLiteral("inf"),
            QStringLiteral("-inf"),
            QStringLiteral("Infinity"),
            QStringLiteral("1,2"),
            QStringLiteral("1.2"),
            QStringLiteral("1,2,3"),
            QStringLiteral("1.234,5"),
            QStringLiteral("1,234.5"),
            QStringLiteral("-0"),
            QStringLiteral("+0"),
            QStringLiteral("-0,0"),
            QStringLiteral("0x10"),
            QStringLiteral("&H10"),
            QStringLiteral("&O17"),
            QStringLiteral("1d3"),
            QStringLiteral("1D-3"),
            QStringLiteral("3 4"),
            QStringLiteral("1_000"),
            QStringLiteral("2147483648"),
            QStringLiteral("-2147483649"),
            QStringLiteral("32768"),
            QStringLiteral("-32769"),
            QStringLiteral("9223372036854775808"),
            QStringLiteral("1e-5"),
            QStringLiteral("-.5"),
            QStringLiteral("5."),
            QStringLiteral("x"),
            QStringLiteral("é"),
            QStringLiteral("\u0661\u0662\u0663"), // Arabic-Indic digits
            QStringLiteral("\u06F3\u066B\u06F5"), // Persian digits, Arabic separator
            QStringLiteral("\uFF11\uFF12\uFF13"), // full-width digits
            QStringLiteral("\u0967\u0968"),       // Devanagari digits
            QStringLiteral("\u00BD"),
            QStringLiteral("\u2212"
                           "1"), // one half, minus sign
            QStringLiteral("\u00B2"),
            QStringLiteral("\U0001F600"),
            QStringLiteral("1\u00A0000"),
            QStringLiteral("\t1"),
            QStringLiteral("1e0001"),
            QStringLiteral("0e99999"),
            QStringLiteral("1e-99999"),
            QStringLiteral("1e99999"),
        };
        static const QStringList longExponents{
            QStringLiteral("1e99999999999999999999"),
            QStringLiteral("0,01e-99999999999999999999"),
            QStringLiteral("0.01e-99999999999999999999"),
            QStringLiteral("-1e+99999999999999999999"),
            QStringLiteral("1e9223372036854775807"),
            QStringLiteral("1e-9223372036854775808"),
        };
        const int r = below(100);
        if (r < 25)
            return pick(hostile);
        if (r < 67)
            return number();
        if (r < 73)
            return extreme();
        if (r < 76) // ten thousand digits, in the integer part or after the separator
            return (chance(0.5) ? QStringLiteral("0,") : QString()) +
                   QString(10000, QLatin1Char(char('1' + below(9))));
        if (r < 79)
            return pick(longExponents);
        if (r < 90) { // junk from characters a reader may trip on
            static const QString alphabet =
                QStringLiteral("0123456789.,+-eEdD &Hx \u00A0\u0661\uFF11\u2212");
            QString s;
            const int n = below(24);
            for (int i = 0; i < n; ++i)
                s += alphabet[below(int(alphabet.size()))];
            return s;
        }
        return QString::number(below(200) - 20);
    }

    QString path()
    {
        static const QStringList paths{
            QString(),
            QStringLiteral("figura.bmp"),
            QStringLiteral("figura"),
            QStringLiteral("figura.png"),
            QStringLiteral("nome con spazi.bmp"),
            QStringLiteral("perché.bmp"),
            QStringLiteral("/nonexistent/dir/figura.bmp"),
            QStringLiteral("nonexistent/dir/figura.bmp"),
            QStringLiteral("."),
            QStringLiteral(".."),
            QStringLiteral("/"),
            QStringLiteral("/proc/figura.bmp"),
            QStringLiteral("figura.bmp/"),
            QStringLiteral("a:b*c?.bmp"),
        };
        if (chance(0.15))
            return QString(300 + below(700), QLatin1Char('n')) + QStringLiteral(".bmp");
        // The files laid out for "Apri…", and what the menu "Esporta" wrote.
        if (chance(0.25)) {
            static const QStringList written{QStringLiteral("riaperto.png"),
                                             QStringLiteral("riaperto.csv"),
                                             QStringLiteral("riaperto.svg")};
            const QStringList prepared = preparedFiles();
            return chance(0.7) ? pick(prepared) : pick(written);
        }
        return pick(paths);
    }

    const Inventory& inv_;
    std::mt19937_64 rng_;
    QStringList scenarios_;
    int pace_ = 0; // the Loop's steps a second as last chosen; 0 unpaced
    int pacedCommandsLeft_ = 0;
    QString massima_;
};

} // namespace

Inventory inventoryOf(display::Runtime& runtime)
{
    Inventory inv;
    for (const auto& form : runtime.forms()) {
        const QString f = form->name();
        inv.forms.push_back({f, form->isPlot()});
        for (const auto& c : form->controls()) {
            const QString name = f + QLatin1Char('.') + c->name();
            switch (c->kind()) {
            case display::ControlKind::TextBox:
                inv.textBoxes << name;
                break;
            case display::ControlKind::Button:
                inv.buttons << name;
                break;
            case display::ControlKind::CheckBox:
                inv.checkBoxes << name;
                break;
            case display::ControlKind::ScrollBar:
                inv.scrollBars << name;
                break;
            default:
                break;
            }
            inv.readable << name;
        }
        for (const auto& m : form->menus()) {
            QStringList& into = m->visible() ? inv.menuEntries : inv.popupEntries;
            if (m->visible())
                addMenu(*m, f, into);
            else
                for (const auto& e : m->entries())
                    addMenu(*e, f, into);
        }
    }
    // The analysis windows: their boxes, buttons and what they show.
    for (QWidget* window : runtime.widgetWindows().windows()) {
        const QString w = window->objectName();
        inv.widgetWindows << w;
        if (runtime.widgetWindows().picture(window).widget)
            inv.pictureWindows << w;
        inv.readable << w;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const QString name = child->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            const QString full = w + QLatin1Char('.') + name;
            if (qobject_cast<QLineEdit*>(child)) {
                inv.textBoxes << full;
                inv.readable << full;
            } else if (qobject_cast<QComboBox*>(child)) {
                inv.comboBoxes << full;
                inv.readable << full;
            } else if (qobject_cast<QAbstractButton*>(child)) {
                inv.buttons << full;
                inv.readable << full;
            } else if (qobject_cast<QLabel*>(child) || runtime.widgetWindows().printer(child)) {
                inv.readable << full;
            }
        }
    }
    for (const QString& entry : inv.menuEntries)
        if (entry.endsWith(QLatin1String(".cicli")) || entry.endsWith(QLatin1String(".lyapunov")))
            inv.analysisEntries << entry;
        else if (entry.endsWith(QLatin1String(".puntibif")))
            inv.pointsEntries << entry;
    // A pop-up entry is chosen by its bare name.
    for (QString& e : inv.popupEntries)
        e = e.mid(e.indexOf(QLatin1Char('.')) + 1);
    return inv;
}

QStringList generateScript(const Inventory& inventory, std::uint64_t seed, int actions,
                           const QStringList& scenarios)
{
    if (inventory.forms.empty())
        return {};
    return Generator(inventory, seed, scenarios).script(actions);
}

} // namespace randominput
