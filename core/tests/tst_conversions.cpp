// Conversions between text and numbers, in both locales, and the checked arithmetic.

#include "session.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "display/errors.h"
#include "display/palette.h"
#include "explorer/rules.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace display;
using testsupport::Locale;

Q_DECLARE_METATYPE(Locale)

namespace {

// The error code a call raises, or 0.
template <typename F> int errorOf(F f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

class TestConversions : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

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
        for (Locale l : {Locale::Italian, Locale::English}) {
            testsupport::pinLocale(l);
            QCOMPARE(val(text), expected);
        }
    }

    void valOverflows()
    {
        QCOMPARE(errorOf([] { val("1e400"); }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { val("-99999e999"); }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { val("0.00001e310"); }), 0);
    }

    void leggivaloreTakesTheFirstComma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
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

    void numberText_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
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
        if (locale == Locale::English)
            expected.replace(',', '.');
        QCOMPARE(singleText(value), expected);
    }

    void strictConversionWantsTheWholeText_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("mismatch");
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
        QCOMPARE(errorOf([] { toInt32(2147483647.5); }), int(RuntimeError::Overflow));
        QCOMPARE(errorOf([] { toInt32(std::nan("")); }), int(RuntimeError::Overflow));
        QCOMPARE(toInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
        testsupport::pinLocale(Locale::Italian);
        QCOMPARE(int(toInt16(QString("2,5"))), 2);
        QCOMPARE(errorOf([] { toInt16(QString("")); }), int(RuntimeError::TypeMismatch));
        QCOMPARE(errorOf([] { toInt16(QString("1E+300")); }), int(RuntimeError::Overflow));
    }

    void checkedArithmeticFailsLoudly()
    {
        const double big = std::numeric_limits<double>::max();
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
        QCOMPARE(errorOf([] { power(0, -1); }), int(RuntimeError::DivisionByZero));
        QCOMPARE(errorOf([] { power(-8, 0.5); }), int(RuntimeError::InvalidArgument));
    }

    void paletteAndRandom()
    {
        const QRgb expected[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        for (int i = 0; i < 16; ++i)
            QCOMPARE(toQRgb(qbColor(i)) & 0xFFFFFF, expected[i]);
        QCOMPARE(qbColor(12), Color(0x0000FF)); // &HBBGGRR: red in the low byte
        QCOMPARE(errorOf([] { qbColor(16); }), int(RuntimeError::InvalidArgument));
        for (int i = 0; i < 1000; ++i) {
            const float r = nextRandom();
            QVERIFY(r >= 0.0f && r < 1.0f);
        }
    }
};

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"
