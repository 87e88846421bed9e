#include "conversions.h"

#include "errors.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace display {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Parses a plain ASCII number ("-12.5e3") already known to be well formed, with any
// number of digits in its mantissa and its exponent. The exponent is read saturated and
// the number rebuilt around its first significant digit, so a long exponent reads as a
// short one of the same size would: beyond the double range Overflow, below it 0.
double parseNumber(const std::string& s)
{
    std::size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative)
        ++i;
    const std::size_t e = std::min(s.find_first_of("eE", i), s.size());
    // The exponent, saturated far beyond any that matters; the digits' own count is
    // bounded by the text's length, so the sums below cannot overflow.
    constexpr long long exponentCap = 1'000'000'000'000LL;
    long long exponent = 0;
    if (e < s.size()) {
        std::size_t j = e + 1;
        const bool minus = j < s.size() && s[j] == '-';
        if (j < s.size() && (s[j] == '-' || s[j] == '+'))
            ++j;
        for (; j < s.size(); ++j)
            exponent = std::min(exponentCap, exponent * 10 + (s[j] - '0'));
        if (minus)
            exponent = -exponent;
    }
    // The significant digits, and the decimal position of the first one: the value is
    // 0.d1d2d3... times ten to that position.
    std::string digits;
    long long position = 0;
    bool seenPoint = false;
    for (std::size_t j = i; j < e; ++j) {
        const char c = s[j];
        if (c == '.') {
            seenPoint = true;
        } else if (digits.empty() && c == '0') {
            if (seenPoint)
                --position;
        } else {
            digits += c;
            if (!seenPoint)
                ++position;
        }
    }
    if (digits.empty())
        return 0.0;
    const long long scale = position + exponent;
    if (scale > 310)
        raiseOverflow();
    if (scale < -330)
        return 0.0;
    const std::string normal = (negative ? "-0." : "0.") + digits + 'e' + std::to_string(scale);
    double result = 0.0;
    if (std::from_chars(normal.data(), normal.data() + normal.size(), result).ec ==
        std::errc::result_out_of_range) {
        if (scale > 0)
            raiseOverflow();
        return 0.0;
    }
    return result;
}

// Scans digits, an optional point and digits, and an exponent, from text[i]; appends the
// number in ASCII to out. Returns false when no digit was found.
bool scanNumber(const QString& text, qsizetype& i, QChar point, std::string& out)
{
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        out += char(text[i].unicode());
        ++i;
        anyDigit = true;
    }
    if (i < text.size() && text[i] == point) {
        out += '.';
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            out += char(text[i].unicode());
            ++i;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return false;
    if (i < text.size() && QStringLiteral("eEdD").contains(text[i])) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += char(text[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < text.size() && isDigit(text[j]))
            exponent += char(text[j++].unicode());
        if (j > firstDigit) {
            out += exponent;
            i = j;
        }
    }
    return true;
}

struct Decimal {
    bool negative = false;
    std::string digits; // significant digits, no trailing zeros
    int exponent = 0;   // decimal exponent of the first digit
};

Decimal roundToSignificant(double value, int digits)
{
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits - 1);
    const std::string s(buffer, res.ptr);
    Decimal d;
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const auto e = s.find('e');
    for (; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    d.exponent = std::stoi(s.substr(e + 1));
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// What the classic runtime shows for a value that is no number: "1,#INF", "-1,#INF",
// "-1,#IND" (the indefinite value of an invalid operation) and "1,#QNAN".
QString nonFiniteText(double value)
{
    const QString one = (std::signbit(value) ? QStringLiteral("-1") : QStringLiteral("1")) +
                        decimalSeparator() + QLatin1Char('#');
    if (std::isinf(value))
        return one + QStringLiteral("INF");
    return one + (std::signbit(value) ? QStringLiteral("IND") : QStringLiteral("QNAN"));
}

QString significantText(double value, int digits)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const Decimal d = roundToSignificant(value, digits);
    const QChar sep = decimalSeparator();
    QString out = d.negative ? QStringLiteral("-") : QString();
    const auto ascii = [](const std::string& s) { return QString::fromLatin1(s); };
    if (d.exponent >= digits || d.exponent < -4) {
        out += QChar::fromLatin1(d.digits[0]);
        if (d.digits.size() > 1)
            out += sep + ascii(d.digits.substr(1));
        const int e = std::abs(d.exponent);
        out += QStringLiteral("E") + (d.exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'));
        out += e < 10 ? QStringLiteral("0") + QString::number(e) : QString::number(e);
    } else if (d.exponent >= 0) {
        std::string whole =
            d.digits.substr(0, std::min<std::size_t>(d.digits.size(), d.exponent + 1));
        whole.resize(std::size_t(d.exponent) + 1, '0');
        out += ascii(whole);
        if (d.digits.size() > std::size_t(d.exponent) + 1)
            out += sep + ascii(d.digits.substr(std::size_t(d.exponent) + 1));
    } else {
        out += QStringLiteral("0") + sep + QString(-d.exponent - 1, QLatin1Char('0')) +
               ascii(d.digits);
    }
    return out;
}

template <typename T> T roundToInteger(double value)
{
    const double r = std::nearbyint(value); // the default rounding mode: half to even
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        raiseOverflow();
    return T(r);
}

std::uint32_t randomSeed = 0x50000;

} // namespace

QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point[0];
}

double val(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    if (!scanNumber(text, i, QLatin1Char('.'), number))
        return 0.0;
    return parseNumber(number);
}

double toDouble(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    std::string number;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        if (t[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    if (!scanNumber(t, i, decimalSeparator(), number) || i != t.size())
        raiseTypeMismatch(text);
    return parseNumber(number);
}

QString numberText(double value) { return significantText(value, 15); }

QString singleText(float value) { return significantText(double(value), 7); }

QString format(double value, const QString& pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Room for the 309 integer digits of the largest double and every decimal.
    std::string s(std::size_t(decimals) + 320, '\0');
    const auto res = std::to_chars(s.data(), s.data() + s.size(), std::fabs(value),
                                   std::chars_format::fixed, decimals);
    s.resize(std::size_t(res.ptr - s.data()));
    std::string whole = s.substr(0, s.find('.'));
    std::string fraction = point < 0 ? std::string() : s.substr(s.find('.') + 1);
    if (whole == "0")
        whole.clear(); // "#" shows no leading zero
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    QString out;
    if (value < 0 && (!whole.empty() || !fraction.empty()))
        out += QLatin1Char('-');
    out += QString::fromLatin1(whole);
    if (point >= 0)
        out += decimalSeparator() + QString::fromLatin1(fraction);
    return out;
}

std::int16_t toInt16(double value) { return roundToInteger<std::int16_t>(value); }
std::int32_t toInt32(double value) { return roundToInteger<std::int32_t>(value); }
std::int16_t toInt16(const QString& text) { return toInt16(toDouble(text)); }
std::int32_t toInt32(const QString& text) { return toInt32(toDouble(text)); }

float nextRandom()
{
    randomSeed = (randomSeed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return float(randomSeed) / 16777216.0f;
}

} // namespace display
