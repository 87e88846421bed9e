// Conversions between text and numbers, in both locales and in those whose decimal
// separator is neither a comma nor a point, and the checked arithmetic.

#include "session.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "display/errors.h"
#include "display/palette.h"
#include "explorer/rules.h"

#include <QRandomGenerator>
#include <QtTest>

#include "headlessrun.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace display;
using testsupport::Locale;

// Registering Locale lets it serve as a QTest column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(Locale)

namespace {

// The error code a call raises, or 0.
template <typename F> int errorOf(F f)
{
    // Only RuntimeError is caught, and its code is returned. Any other exception escapes and fails
    // the test. The tests compare the result against 0 to mean the call returned normally.
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.code();
    }
    return 0;
}

// The three readers of typed numbers, each given the text with "." for the point.
enum class Reader { Val, Strict, Leggivalore };

// text is taken by value, so the replace calls never touch the caller's string. Val reads it as
// given with ".". Strict turns "." into the locale's separator, since it accepts only the locale's
// form. leggivalore gets a comma instead.
double readAs(Reader reader, QString text)
{
    switch (reader) {
    case Reader::Val:
        return val(text);
    case Reader::Strict:
        return toDouble(text.replace(QLatin1Char('.'), decimalSeparator()));
    default:
        return rules::leggivalore(text.replace(QLatin1Char('.'), QLatin1Char(',')));
    }
}

// Gives the reader part of the row names built in longExponentsReadAsShortOnes_data, such as "Val,
// huge exponent".
const char* readerName(Reader r)
{
    return r == Reader::Val ? "Val" : r == Reader::Strict ? "strict" : "leggivalore";
}

// The seed of the random cases: fixed, so that a failure repeats; printed with it.
constexpr quint32 seed = 20261213;

// A random finite double of any magnitude: random bits, the non-finite ones skipped.
double randomDouble(QRandomGenerator& random)
{
    // The 64 random bits are copied into a double, so every exponent, and the subnormals, come up.
    // Bit patterns that are infinity or NaN are drawn again.
    for (;;) {
        const quint64 bits = random.generate64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            return d;
    }
}

// The single-precision counterpart: 32 random bits copied into a float, with non-finite patterns
// drawn again.
float randomSingle(QRandomGenerator& random)
{
    for (;;) {
        const quint32 bits = random.generate();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            return f;
    }
}

} // namespace

// Registering Reader lets a row carry which of the three readers it tests.
Q_DECLARE_METATYPE(Reader)

class TestConversions : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so the default QLocale set by one test never carries into
    // the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // val reads the longest leading number and ignores the rest. "2,5" gives 2 because the comma
    // ends it. "3e" gives 3 because an exponent letter with no digits is dropped. Text with no
    // number, including a lone sign, gives 0.
    void valReadsTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "42" << 42.0;
        QTest::newRow("point") << "2.5" << 2.5;
        QTest::newRow("comma stops") << "2,5" << 2.0;
        QTest::newRow("leading blanks") << "  \t-1.5" << -1.5;
        QTest::newRow("trailing letters") << "5a" << 5.0;
        QTest::newRow("exponent") << "1.5e3x" << 1500.0;
        QTest::newRow("D exponent") << "2D2" << 200.0;
        QTest::newRow("bare exponent letter") << "3e" << 3.0;
        QTest::newRow("leading point") << ".25" << 0.25;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("underflow") << "1e-400" << 0.0;
        QTest::newRow("largest") << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    }
    void valReadsTheLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // Each row runs under both locales, showing that val's result does not depend on them.
        for (Locale l : {Locale::Italian, Locale::English}) {
            testsupport::pinLocale(l);
            QCOMPARE(val(text), expected);
        }
    }

    void valOverflows()
    {
        // A single text can overflow through its exponent, as 1e400 does. Yet "0.00001e310" is
        // 1e305 and stays in range, so the check weighs the whole value, not the exponent alone.
        QCOMPARE(errorOf([] { val("1e400"); }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { val("-99999e999"); }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { val("0.00001e310"); }), 0);
    }

    // Any number of digits, in the exponent as in the mantissa, reads as the same number
    // written short would: past the double range Overflow, below it 0.
    void longExponentsReadAsShortOnes_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("overflow");
        const QString twentyNines(20, QLatin1Char('9'));
        const QString zeros(10000, QLatin1Char('0'));
        // Worked values: "1" with 10000 zeros is 10^10000, and e-9990 brings it to 1e10. "0." with
        // 10000 zeros then "1" is 10^-10001, and e10005 brings it to 1e4. "3" with 10000 zeros is
        // 3×10^10000, which overflows. In the last long row the exponent is 10000 behind its
        // leading zeros, cancelling the mantissa 10^10000 to exactly 1.
        const struct {
            const char* name;
            QString text;
            double expected;
            bool overflow;
        } rows[] = {
            {"huge exponent", "1e" + twentyNines, 0.0, true},
            {"huge negative", "-2.5e+" + twentyNines, 0.0, true},
            {"tiny exponent", "0.01e-" + twentyNines, 0.0, false},
            {"short overflow", "1e400", 0.0, true},
            {"short underflow", "1e-400", 0.0, false},
            {"zero under a huge exponent", "0.000e" + twentyNines, 0.0, false},
            {"leading zeros in the exponent", "1.5e+" + zeros + "7", 1.5e7, false},
            {"long mantissa, long negative exponent", "1" + zeros + "e-9990", 1e10, false},
            {"zeros after the point, huge exponent", "0." + zeros + "1e10005", 1e4, false},
            {"ten thousand digits", "3" + zeros, 0.0, true},
            {"exponent past the long range", "1e-9223372036854775809", 0.0, false},
            {"mantissa and exponent cancel", "1" + zeros + "e-" + zeros + "10000", 1.0, false},
            {"largest", "1.7976931348623157e308", std::numeric_limits<double>::max(), false},
            {"smallest", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min(),
             false},
        };
        // Every row is added once per reader, giving three rows per case named reader first.
        for (Reader reader : {Reader::Val, Reader::Strict, Reader::Leggivalore})
            for (const auto& r : rows)
                QTest::addRow("%s, %s", readerName(reader), r.name)
                    << reader << r.text << r.expected << r.overflow;
    }
    void longExponentsReadAsShortOnes()
    {
        QFETCH(Reader, reader);
        QFETCH(QString, text);
        QFETCH(double, expected);
        QFETCH(bool, overflow);
        for (Locale l : {Locale::Italian, Locale::English}) {
            testsupport::pinLocale(l);
            if (overflow) {
                QCOMPARE(errorOf([&] { readAs(reader, text); }), int(RuntimeError::Overflow));
            } else {
                // got starts at -1, a value no row expects, so a read that did not assign cannot
                // pass by accident.
                double got = -1.0;
                QCOMPARE(errorOf([&] { got = readAs(reader, text); }), 0);
                QCOMPARE(got, expected);
            }
        }
    }

    void leggivaloreTakesTheFirstComma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // leggivalore takes either a comma or a point as the decimal separator. A second comma
        // ends the number, so "1,5,3" reads as 1.5.
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("point") << "1.5" << 1.5;
        QTest::newRow("second comma stops") << "1,5,3" << 1.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-0,5" << -0.5;
    }
    void leggivaloreTakesTheFirstComma()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(rules::leggivalore(text), expected);
    }

    // Under every locale a number is written with ASCII digits and "-", no group
    // separator and no direction mark: only the decimal separator is the locale's (the
    // Arabic and Persian "٫"; the Swiss point, beside their apostrophe that groups
    // thousands). What is written reads back as written through every reader that takes
    // the locale's form.
    void writtenNumbersReadBackInEveryLocale_data()
    {
        // Exponents are written with a capital E, a sign and at least two digits ("E+20", "E-07").
        // Only the "." of each row is swapped for the locale's separator to build the expected
        // text.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        const struct {
            double value;
            const char* point; // as written with "." for the separator
        } rows[] = {
            {-0.1, "-0.1"},           {-1.7, "-1.7"},
            {-1.475, "-1.475"},       {0.8635347, "0.8635347"},
            {1234567.5, "1234567.5"}, {-1.5e20, "-1.5E+20"},
            {2.5e-7, "2.5E-07"},      {42.0, "42"},
        };
        const struct {
            const char* name;
            const char* separator;
        } locales[] = {{"ar_EG", "٫"}, {"ar_SA", "٫"}, {"fa_IR", "٫"},
                       {"de_CH", "."}, {"it_IT", ","}, {"en_US", "."}};
        // Every locale is paired with every value, six times eight rows.
        for (const auto& l : locales)
            for (const auto& r : rows)
                QTest::addRow("%s %s", l.name, r.point)
                    << QString::fromLatin1(l.name) << r.value
                    << QString::fromLatin1(r.point).replace(QLatin1Char('.'),
                                                            QString::fromUtf8(l.separator));
    }
    void writtenNumbersReadBackInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(QString, written);
        testsupport::pinLocale(locale);
        QCOMPARE(display::numberText(value), written);
        QCOMPARE(rules::leggivalore(written), value);
        QCOMPARE(toDouble(written), value);
    }

    // Beside "," and ".", leggivalore reads the locale's own separator; where that is a
    // comma or a point nothing changes, and the separator of another locale, or one that
    // groups thousands, ends the number.
    void leggivaloreReadsTheLocalesSeparator_data()
    {
        // The Arabic and Persian rows check that the own separator, comma and point all work. A
        // second separator of any of these kinds ends the number, and the exponent keeps the Latin
        // "E".
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        for (const char* name : {"ar_EG", "ar_SA", "fa_IR"}) {
            const QString l = QString::fromLatin1(name);
            QTest::addRow("%s own separator", name) << l << "-1٫475" << -1.475;
            QTest::addRow("%s comma", name) << l << "-1,475" << -1.475;
            QTest::addRow("%s point", name) << l << "-1.475" << -1.475;
            QTest::addRow("%s second separator stops", name) << l << "1٫5٫3" << 1.5;
            QTest::addRow("%s comma then separator", name) << l << "1,5٫3" << 1.5;
            QTest::addRow("%s exponent", name) << l << "2٫5E-07" << 2.5e-7;
            QTest::addRow("%s empty", name) << l << "" << 0.0;
        }
        QTest::newRow("de_CH point") << "de_CH"
                                     << "1234.5" << 1234.5;
        QTest::newRow("de_CH comma") << "de_CH"
                                     << "1234,5" << 1234.5;
        // In de_CH both the typographic and the ASCII apostrophe stop the reading, so "1’234.5"
        // gives 1, not 1234.5.
        QTest::newRow("de_CH apostrophe groups, ends the number") << "de_CH"
                                                                  << "1’234.5" << 1.0;
        QTest::newRow("de_CH ASCII apostrophe") << "de_CH"
                                                << "1'234.5" << 1.0;
        QTest::newRow("de_CH Arabic separator") << "de_CH"
                                                << "1٫5" << 1.0;
        QTest::newRow("it_IT comma") << "it_IT"
                                     << "1,5,3" << 1.5;
        QTest::newRow("it_IT Arabic separator") << "it_IT"
                                                << "1٫5" << 1.0;
        // en_US does not accept the Arabic separator, so reading stops after "-0". The expected
        // value keeps the minus sign that was read.
        QTest::newRow("en_US Arabic separator") << "en_US"
                                                << "-0٫1" << -0.0;
    }
    void leggivaloreReadsTheLocalesSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        testsupport::pinLocale(locale);
        QCOMPARE(rules::leggivalore(text), expected);
    }

    // Val keeps "." as its only point whatever the locale.
    void valIgnoresTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // val stops at the Arabic separator, so "-1٫7" gives -1 and "0٫5" gives 0, whatever the
        // pinned locale.
        QTest::newRow("ar_EG own separator") << "ar_EG"
                                             << "-1٫7" << -1.0;
        QTest::newRow("ar_EG point") << "ar_EG"
                                     << "-1.7" << -1.7;
        QTest::newRow("fa_IR own separator") << "fa_IR"
                                             << "0٫5" << 0.0;
        QTest::newRow("de_CH point") << "de_CH"
                                     << "2.25" << 2.25;
    }
    void valIgnoresTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        testsupport::pinLocale(locale);
        QCOMPARE(val(text), expected);
    }

    // The strict conversion takes the whole text in the locale's own form only.
    void strictConversionInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("mismatch");
        // Under the Arabic and Persian locales the strict reader refuses point and comma alike,
        // and a second own separator, with TypeMismatch.
        for (const char* name : {"ar_EG", "fa_IR"}) {
            const QString l = QString::fromLatin1(name);
            QTest::addRow("%s own separator", name) << l << "-0٫8635347" << -0.8635347 << false;
            // The expected 0.0 is never read in a mismatch row; only the error code is compared.
            QTest::addRow("%s point", name) << l << "0.5" << 0.0 << true;
            QTest::addRow("%s comma", name) << l << "0,5" << 0.0 << true;
            QTest::addRow("%s two separators", name) << l << "0٫5٫1" << 0.0 << true;
        }
        // de_CH accepts its point but refuses a grouped number and a comma.
        QTest::newRow("de_CH point") << "de_CH"
                                     << "-2.5" << -2.5 << false;
        QTest::newRow("de_CH grouped") << "de_CH"
                                       << "1’000" << 0.0 << true;
        QTest::newRow("de_CH comma") << "de_CH"
                                     << "2,5" << 0.0 << true;
    }
    void strictConversionInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        QFETCH(bool, mismatch);
        testsupport::pinLocale(locale);
        if (mismatch)
            QCOMPARE(errorOf([&] { toDouble(text); }), int(RuntimeError::TypeMismatch));
        else
            QCOMPARE(toDouble(text), expected);
    }

    // A whole program under the locale its environment gives: varek2 writes its
    // defaults a = -1.2, b = -1.475 into its boxes and reads them back; from the start
    // (1, 0) it steps to (a·1 + 0, 1² + b) = (-1.2, -0.475).
    void varek2StepsFromItsDefaultsInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("printed");
        QTest::newRow("ar_EG") << "ar_EG.UTF-8"
                               << "para11: -1٫2\npara22: -1٫475\n"
                                  "xnew: -1٫2\nynew: -0٫475\n";
        QTest::newRow("ar_SA") << "ar_SA.UTF-8"
                               << "para11: -1٫2\npara22: -1٫475\n"
                                  "xnew: -1٫2\nynew: -0٫475\n";
        QTest::newRow("fa_IR") << "fa_IR.UTF-8"
                               << "para11: -1٫2\npara22: -1٫475\n"
                                  "xnew: -1٫2\nynew: -0٫475\n";
        QTest::newRow("de_CH") << "de_CH.UTF-8"
                               << "para11: -1.2\npara22: -1.475\n"
                                  "xnew: -1.2\nynew: -0.475\n";
        QTest::newRow("it_IT") << "it_IT.UTF-8"
                               << "para11: -1,2\npara22: -1,475\n"
                                  "xnew: -1,2\nynew: -0,475\n";
        QTest::newRow("en_US") << "en_US.UTF-8"
                               << "para11: -1.2\npara22: -1.475\n"
                                  "xnew: -1.2\nynew: -0.475\n";
    }
    void varek2StepsFromItsDefaultsInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, printed);
        // The first two prints show the defaults as written into the boxes. After xstart is set to
        // 1 and next is clicked, the step's results are printed in the locale's own form.
        const QByteArray script = "print para11\nprint para22\n"
                                  "set xstart 1\nclick next\nprint xnew\nprint ynew\n";
        const testsupport::Run run =
            testsupport::runHeadless(QStringLiteral(VAREK2_PROGRAM), script, locale);
        // On a failed run the program's standard error becomes the failure message.
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.out, printed);
    }

    void numberText_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // numberText keeps 15 significant digits. 1/3 gives fifteen threes, and 0.1 + 0.2 rounds
        // to 0.3. 123456789012345 has 15 digits and stays plain, while 1e15 needs 16 and turns
        // into 1E+15. 0.0001 is plain but 0.00001 becomes 1E-05. -0.0 loses its sign.
        const struct {
            double value;
            const char* italian;
            const char* english;
        } rows[] = {
            {2.5, "2,5", "2.5"},
            {-2.5, "-2,5", "-2.5"},
            {0.0, "0", "0"},
            {-0.0, "0", "0"},
            {100.0, "100", "100"},
            {9.4, "9,4", "9.4"},
            {0.1 + 0.2, "0,3", "0.3"},
            {1.0 / 3.0, "0,333333333333333", "0.333333333333333"},
            {123456789012345.0, "123456789012345", "123456789012345"},
            {1e15, "1E+15", "1E+15"},
            {-1.5e20, "-1,5E+20", "-1.5E+20"},
            {0.0001, "0,0001", "0.0001"},
            {0.00001, "1E-05", "1E-05"},
            {1.25e-100, "1,25E-100", "1.25E-100"},
            {0.6687351015975, "0,6687351015975", "0.6687351015975"},
        };
        // Each value gives two rows, named by its English text with "it" or "en" appended.
        for (const auto& r : rows) {
            QTest::addRow("%s it", r.english) << Locale::Italian << r.value << r.italian;
            QTest::addRow("%s en", r.english) << Locale::English << r.value << r.english;
        }
    }
    void numberText()
    {
        QFETCH(Locale, locale);
        QFETCH(double, value);
        QFETCH(QString, expected);
        testsupport::pinLocale(locale);
        QCOMPARE(display::numberText(value), expected);
    }

    void singleTextHasSevenDigits_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("expected");
        // singleText keeps 7 significant digits. 12345678 rounds at the seventh digit to
        // 1,234568E+07, and -4.5454545 gives -4,545455.
        QTest::newRow("third it") << Locale::Italian << 1.0f / 3.0f << "0,3333333";
        QTest::newRow("third en") << Locale::English << 1.0f / 3.0f << "0.3333333";
        QTest::newRow("mouse it") << Locale::Italian << -4.5454545f << "-4,545455";
        QTest::newRow("large") << Locale::English << 12345678.0f << "1,234568E+07";
    }
    void singleTextHasSevenDigits()
    {
        QFETCH(Locale, locale);
        QFETCH(float, value);
        QFETCH(QString, expected);
        testsupport::pinLocale(locale);
        // Rows hold the Italian text, so for English the comma is turned into a point before
        // comparing.
        if (locale == Locale::English)
            expected.replace(',', '.');
        QCOMPARE(singleText(value), expected);
    }

    // No value reads past the text it is written into; the classic runtime's texts stand
    // for the values that are no numbers.
    void nonFiniteValuesHaveText_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // numberText, singleText and format with a pattern must each give the same fixed text for
        // infinity and NaN. The separator follows the locale, and a negative NaN is written with
        // the IND text.
        QTest::newRow("inf it") << Locale::Italian << inf << "1,#INF";
        QTest::newRow("-inf it") << Locale::Italian << -inf << "-1,#INF";
        QTest::newRow("inf en") << Locale::English << inf << "1.#INF";
        QTest::newRow("nan en") << Locale::English << nan << "1.#QNAN";
        QTest::newRow("-nan it") << Locale::Italian << -nan << "-1,#IND";
    }
    void nonFiniteValuesHaveText()
    {
        QFETCH(Locale, locale);
        QFETCH(double, value);
        QFETCH(QString, expected);
        testsupport::pinLocale(locale);
        QCOMPARE(display::numberText(value), expected);
        QCOMPARE(singleText(float(value)), expected);
        QCOMPARE(format(value, "##.##"), expected);
    }

    void singlePrecisionRange()
    {
        // -3.0e38 is inside float range and converts. 4e38 and -1e39 lie past the largest float,
        // about 3.4e38, so they raise Overflow, and so do infinity and NaN.
        QCOMPARE(toSingle(-3.0e38), -3.0e38f);
        for (double bad : {4e38, -1e39, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()})
            QCOMPARE(errorOf([&] { toSingle(bad); }), int(RuntimeError::Overflow));
    }

    // Text written from a number reads back as a number with the same text, for doubles
    // and singles of every magnitude, through each reader that reads the locale's text.
    void numberTextReadsBack_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"it_IT", "en_US", "ar_EG", "fa_IR", "de_CH"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void numberTextReadsBack()
    {
        QFETCH(QString, locale);
        testsupport::pinLocale(locale);
        QRandomGenerator random(seed);
        // val joins the readers only where the locale's separator is ".", since it reads no other
        // point.
        const auto readers = [](const QString& text) {
            QList<double> values{toDouble(text), rules::leggivalore(text)};
            if (decimalSeparator() == QLatin1Char('.'))
                values << val(text);
            return values;
        };
        // QFAIL returns only from this lambda. Hence the callers write "return fail(...)", which
        // records the failure and then leaves the test function as well.
        const auto fail = [](const QString& what) {
            QFAIL(qPrintable(QString("seed %1: %2").arg(seed).arg(what)));
        };
        for (int i = 0; i < 4000; ++i) {
            // Even i draws a uniform value in [-100, 100). Odd i draws any finite double from its
            // raw bits.
            const double d = i % 2 ? randomDouble(random) : random.generateDouble() * 200 - 100;
            const QString text = display::numberText(d);
            // Rounded to 15 digits, the very largest doubles pass the top of the range and
            // read back as Overflow, as in the classic runtime.
            if (std::fabs(d) > 1.79769313486231e308)
                continue;
            // Each reader's result must write back to the identical text and lie within a relative
            // 1e-14 of d. Fifteen-digit rounding keeps the error under that bound.
            for (double back : readers(text))
                if (display::numberText(back) != text || std::fabs(back - d) > std::fabs(d) * 1e-14)
                    return fail(QString("%1 -> %2 -> %3")
                                    .arg(d, 0, 'g', 17)
                                    .arg(text, display::numberText(back)));

            // Odd i tests an unrelated random float. Even i narrows the same d to float, and the
            // tolerance is loosened to 1e-6 to match seven digits.
            const float f = i % 2 ? randomSingle(random) : float(d);
            const QString single = singleText(f);
            for (double back : readers(single))
                if (singleText(float(back)) != single ||
                    std::fabs(back - double(f)) > std::fabs(double(f)) * 1e-6)
                    return fail(QString("single %1 -> %2 -> %3")
                                    .arg(double(f), 0, 'g', 9)
                                    .arg(single, singleText(float(back))));
        }
    }

    // Whatever a student types, the readers give a number or the runtime's error; never
    // anything else, never a crash.
    void randomTextNeverBreaksAReader()
    {
        // The fixed seed repeats the same texts on every run. A failure prints the seed together
        // with the offending bytes in hex.
        QRandomGenerator random(seed);
        const QByteArray numeric = " \t+-.,0123456789eEdD";
        // Under Arabic, with its own separator "٫" among the characters.
        for (const char* locale : {"it_IT", "en_US", "ar_EG"}) {
            testsupport::pinLocale(QString::fromLatin1(locale));
            const QChar own = decimalSeparator();
            for (int i = 0; i < 6000; ++i) {
                // Every hundredth case may be up to 3000 characters long. The rest stay under 40.
                const int length = int(random.bounded(i % 100 == 0 ? 3000 : 40));
                QByteArray bytes(length, '\0');
                // When i is divisible by 3 the bytes are arbitrary. The other two cases in three
                // use only characters a number can contain.
                for (char& c : bytes)
                    c = i % 3 ? numeric[int(random.bounded(numeric.size()))]
                              : char(random.bounded(256));
                // Odd i decodes the bytes as UTF-8 and even i as Latin-1, so the same byte run
                // reaches the readers as different characters.
                QString text = i % 2 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
                // One case in four swaps each comma for the locale's separator. Under it_IT that
                // separator is itself a comma, so the text is unchanged.
                if (i % 4 == 1)
                    text.replace(QLatin1Char(','), own);
                // The result must be finite, and a RuntimeError is accepted as the other allowed
                // outcome. A QFAIL here records the failure but returns only from this lambda, so
                // the loops go on.
                const auto finiteOrError = [&](auto read) {
                    try {
                        if (!std::isfinite(double(read())))
                            QFAIL(qPrintable(QString("seed %1: %2")
                                                 .arg(seed)
                                                 .arg(QString::fromLatin1(bytes.toHex()))));
                    } catch (const RuntimeError&) {
                    }
                };
                finiteOrError([&] { return val(text); });
                finiteOrError([&] { return toDouble(text); });
                finiteOrError([&] { return rules::leggivalore(text); });
                // The integer conversions are included as well, each either returning or raising
                // RuntimeError.
                finiteOrError([&] { return toInt16(text); });
                finiteOrError([&] { return toInt32(text); });
            }
        }
    }

    void strictConversionWantsTheWholeText_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("mismatch");
        // The strict reader takes only the pinned locale's separator. Blanks around the number are
        // allowed, as in " -3 ", while trailing letters and empty text raise TypeMismatch.
        QTest::newRow("it comma") << Locale::Italian << "2,5" << 2.5 << false;
        QTest::newRow("it point") << Locale::Italian << "2.5" << 0.0 << true;
        QTest::newRow("en point") << Locale::English << "2.5" << 2.5 << false;
        QTest::newRow("en comma") << Locale::English << "2,5" << 0.0 << true;
        QTest::newRow("blanks") << Locale::English << " -3 " << -3.0 << false;
        QTest::newRow("exponent") << Locale::Italian << "1E+300" << 1e300 << false;
        QTest::newRow("trailing") << Locale::English << "5a" << 0.0 << true;
        QTest::newRow("empty") << Locale::English << "" << 0.0 << true;
    }
    void strictConversionWantsTheWholeText()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        QFETCH(bool, mismatch);
        testsupport::pinLocale(locale);
        if (mismatch)
            QCOMPARE(errorOf([&] { toDouble(text); }), int(RuntimeError::TypeMismatch));
        else
            QCOMPARE(toDouble(text), expected);
    }

    void formatByPattern_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // In the pattern rows, "##.#####" rounds 0.123456789 to five decimals with no leading
        // zero, giving ".12346". A whole 12 keeps its point as "12.". An integer part wider than
        // the pattern is written in full. "##" rounds 2.6 to "3". The point follows the locale.
        QTest::newRow("it") << Locale::Italian << 1.5 << "##.#######"
                            << "1,5";
        QTest::newRow("en") << Locale::English << 1.5 << "##.#######"
                            << "1.5";
        QTest::newRow("rounded") << Locale::English << 0.123456789 << "##.#####"
                                 << ".12346";
        QTest::newRow("no leading zero") << Locale::Italian << -0.25 << "##.##"
                                         << "-,25";
        QTest::newRow("whole") << Locale::English << 12.0 << "##.###"
                               << "12.";
        QTest::newRow("wider than pattern") << Locale::English << 12345.5 << "##.#"
                                            << "12345.5";
        QTest::newRow("no point") << Locale::English << 2.6 << "##"
                                  << "3";
    }
    void formatByPattern()
    {
        QFETCH(Locale, locale);
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        testsupport::pinLocale(locale);
        QCOMPARE(format(value, pattern), expected);
    }

    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2, 0.5 to 0. 32767.5 becomes
    // 32768, one past the int16 top, so toInt16 raises Overflow while toInt32 still returns it.
    void integersRoundHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("overflowsInt16");
        QTest::newRow("2.5") << 2.5 << 2 << false;
        QTest::newRow("3.5") << 3.5 << 4 << false;
        QTest::newRow("-2.5") << -2.5 << -2 << false;
        QTest::newRow("0.5") << 0.5 << 0 << false;
        QTest::newRow("max") << 32767.4 << 32767 << false;
        QTest::newRow("past max") << 32767.5 << 32768 << true;
        QTest::newRow("min") << -32768.0 << -32768 << false;
        QTest::newRow("40000") << 40000.0 << 40000 << true;
    }
    void integersRoundHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QFETCH(bool, overflowsInt16);
        QCOMPARE(toInt32(value), expected);
        if (overflowsInt16)
            QCOMPARE(errorOf([&] { toInt16(value); }), int(RuntimeError::Overflow));
        else
            QCOMPARE(int(toInt16(value)), expected);
    }

    void integerRangeAndText()
    {
        // 2147483647.5 rounds to the even 2147483648, one past the int32 top, hence Overflow. NaN
        // raises Overflow too, while -2147483648 converts exactly.
        QCOMPARE(errorOf([] { toInt32(2147483647.5); }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { toInt32(std::nan("")); }), int(RuntimeError::Overflow));
        QCOMPARE(toInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
        testsupport::pinLocale(Locale::Italian);
        // Under the Italian locale text is read first: "2,5" is 2.5 and rounds half to even to 2.
        // Empty text raises TypeMismatch, and "1E+300" raises Overflow.
        QCOMPARE(int(toInt16(QString("2,5"))), 2);
        QCOMPARE(errorOf([] { toInt16(QString("")); }), int(RuntimeError::TypeMismatch));
        QCOMPARE(errorOf([] { toInt16(QString("1E+300")); }), int(RuntimeError::Overflow));
    }

    void checkedArithmeticFailsLoudly()
    {
        const double big = std::numeric_limits<double>::max();
        // Real carries out each operation checked. A result that leaves the double range raises
        // Overflow. 1/0 raises DivisionByZero but 0/0 raises Overflow, and the integer helpers
        // check the int16 and int32 limits.
        QCOMPARE((Real(2) * 3 + 1).value(), 7.0);
        QCOMPARE(errorOf([&] { Real(big) * 2; }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([&] { Real(-big) - big; }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { Real(1) / 0; }), int(RuntimeError::DivisionByZero));
        QCOMPARE(errorOf([] { Real(0) / 0; }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { checkedAdd<std::int32_t>(2147483647, 1); }),
                 int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { checkedAdd<std::int16_t>(32767, 1); }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { checkedMod<std::int32_t>(5, 0); }),
                 int(RuntimeError::DivisionByZero));
        QCOMPARE(checkedMod<std::int32_t>(-7, 3), -1); // the sign of the dividend
        QCOMPARE(power(2, 10), 1024.0);
        QCOMPARE(errorOf([] { power(10, 400); }), int(RuntimeError::Overflow));
        // power(0, -1) reports DivisionByZero, and a negative base with a fractional exponent
        // reports InvalidArgument.
        QCOMPARE(errorOf([] { power(0, -1); }), int(RuntimeError::DivisionByZero));
        QCOMPARE(errorOf([] { power(-8, 0.5); }), int(RuntimeError::InvalidArgument));
    }

    void paletteAndRandom()
    {
        const QRgb expected[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        // Only the low 24 bits are compared, masking out the alpha that toQRgb sets.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(toQRgb(qbColor(i)) & 0xFFFFFF, expected[i]);
        QCOMPARE(qbColor(12), Color(0x0000FF)); // &HBBGGRR: red in the low byte
        // A colour set as a plain number is RGB: 1 is a red of 1, practically black.
        QCOMPARE(rgb(1, 0, 0), Color(1));
        // rgb takes red, green and blue in that order, and toQRgb gives them back as 0xRRGGBB.
        QCOMPARE(toQRgb(rgb(0x12, 0x34, 0x56)) & 0xFFFFFF, QRgb(0x123456));
        QCOMPARE(rgbBlack, qbColor(0));
        // qbColor accepts indices 0 to 15. Index 16 raises InvalidArgument.
        QCOMPARE(errorOf([] { qbColor(16); }), int(RuntimeError::InvalidArgument));
        // Every one of 1000 draws from nextRandom must lie in [0, 1).
        for (int i = 0; i < 1000; ++i) {
            const float r = nextRandom();
            QVERIFY(r >= 0.0f && r < 1.0f);
        }
    }
};

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"
