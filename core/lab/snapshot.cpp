/*
 * Turns a Snapshot into JSON and back, and makes deep copies of it for other threads. Writing goes
 * through toJson, which stores special doubles as text and the step counts as decimal text.
 * Reading goes through fromJsonText, which parses the text and turns any syntax error into an
 * Italian message with a character position, then hands the object to fromJson. fromJson reads the
 * fields in a fixed order through a Reader that keeps only the first failure, and checks last
 * which of its layout's fields are missing. isolated copies every string, list and map into new
 * storage.
 */
#include "snapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <type_traits>

namespace lab {

using geometry::View;

namespace {

// The few doubles a JSON number cannot hold are written as text, so that every double
// comes back bit for bit.
QJsonValue number(double v)
{
    // NaN, the infinities and -0 become one of the four texts that Reader::number accepts back;
    // every other value stays a JSON number.
    if (QString text = specialDoubleText(v); !text.isEmpty())
        return text;
    return v;
}

// A JSON value as the student may have written it, to say what a field holds.
QString written(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    // Shortest form that reads back to the same double, so the message quotes the number as the
    // student could have typed it.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// Why a field's value is refused where it must be a whole number from `least` to `most`.
QString notWhole(const QString& field, const QJsonValue& v, qint64 least, qint64 most)
{
    // The quoted value is cut by shortened to 40 characters, so a long array or object written
    // where a number belongs does not flood the message.
    return QStringLiteral("il campo «%1» vale «%2»: deve essere un intero da %3 a %4")
        .arg(field, shortened(written(v)))
        .arg(least)
        .arg(most);
}

// The fields each layout writes, all of which a text of that layout must have.
QStringList requiredFields(int format)
{
    // "formato" is absent here because fromJson checks it on its own before any other field.
    QStringList fields{"programma",   "versione", "parametri",    "viste",  "inizio",
                       "transitorio", "passi",    "impostazioni", "caselle"};
    // Each layout adds its fields to the earlier ones: layout 2 requires "storie", layout 3 also
    // "invigore". "registro" is never required.
    if (format >= 2)
        fields << "storie";
    if (format >= 3)
        fields << "invigore";
    return fields;
}

// Collects the first failure while reading goes on, so one pass through fromJson fills every
// field, and the error reported is the earliest in reading order.
struct Reader {
    QString error;

    bool failed() const { return !error.isEmpty(); }
    void fail(const QString& what)
    {
        // Later failures are dropped. A text with several faults names only the one met first.
        if (error.isEmpty())
            error = what;
    }

    double number(const QJsonValue& v, const QString& where)
    {
        if (v.isDouble())
            return v.toDouble();
        // A JSON number is taken as is. Otherwise only the exact texts that specialDoubleText
        // writes are accepted. A missing value gives an empty string and fails here too, with 0
        // returned so reading can continue.
        const QString s = v.toString();
        if (s == QLatin1String("nan"))
            return std::nan("");
        if (s == QLatin1String("inf"))
            return HUGE_VAL;
        if (s == QLatin1String("-inf"))
            return -HUGE_VAL;
        if (s == QLatin1String("-0"))
            return -0.0;
        fail(QStringLiteral("«%1» non è un numero").arg(where));
        return 0.0;
    }

    QJsonObject object(const QJsonObject& json, const QString& key)
    {
        const QJsonValue v = json.value(key);
        // An absent key is not a failure here. Missing fields are reported at the end of fromJson,
        // against the layout's required list.
        if (v.isUndefined())
            return {};
        // A present key that is not an object fails, and the empty object that toObject returns
        // lets the caller's loop run zero times.
        if (!v.isObject())
            fail(QStringLiteral("«%1» non è un oggetto").arg(key));
        return v.toObject();
    }

    // A whole number written as text, from `least` to `most`.
    qint64 count(const QJsonValue& v, const QString& where, qint64 least, qint64 most)
    {
        bool ok = false;
        // The count must be JSON text, because toJson writes step counts as text. A JSON number
        // has toString empty, so ok stays false. For example "12" with least 0 and most 2147483647
        // gives 12. "-1", 12 or "1e3" each fail.
        const qint64 n = v.toString().toLongLong(&ok);
        if (!v.isString() || !ok || n < least || n > most) {
            fail(notWhole(where, v, least, most));
            // Returns the lower bound on failure, so later checks that use this value (the
            // record's step against the step count) stay within range.
            return least;
        }
        return n;
    }

    // The boxes' texts by name, each no longer than a box holds.
    QMap<QString, QString> texts(const QJsonObject& json, const QString& key)
    {
        QMap<QString, QString> out;
        const QJsonObject o = object(json, key);
        for (auto it = o.begin(); it != o.end(); ++it) {
            // A text that is too long or not a string records a failure but is still inserted, so
            // reading continues with the other boxes.
            if (!it->isString())
                fail(QStringLiteral("la casella «%1» non è un testo").arg(it.key()));
            else if (it->toString().size() > Snapshot::longestBoxText)
                fail(QStringLiteral("la casella «%1» accetta al più %2 caratteri")
                         .arg(it.key())
                         .arg(Snapshot::longestBoxText));
            out.insert(it.key(), it->toString());
        }
        return out;
    }

    QMap<QString, double> numbers(const QJsonObject& json, const QString& key)
    {
        QMap<QString, double> out;
        const QJsonObject o = object(json, key);
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), number(it.value(), key + '.' + it.key()));
        return out;
    }
};

// Builds the string from its raw characters, which gives it its own buffer instead of sharing the
// source's data.
QString own(const QString& s) { return QString(s.constData(), s.size()); }

template <class V> QMap<QString, V> own(const QMap<QString, V>& map)
{
    QMap<QString, V> out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Keys are always copied. QString values are copied into new buffers too, while doubles
        // and views are plain values held in the new map's own nodes.
        if constexpr (std::is_same_v<V, QString>)
            out.insert(own(it.key()), own(it.value()));
        else
            out.insert(own(it.key()), it.value());
    }
    return out;
}

QJsonObject numbersObject(const QMap<QString, double>& map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), number(it.value()));
    return o;
}

} // namespace

Snapshot Snapshot::isolated() const
{
    Snapshot s;
    s.program = own(program);
    s.version = own(version);
    s.parameters = own(parameters);
    s.views = own(views);
    // Built from an iterator range, so the list gets new storage instead of sharing the source's.
    s.start = QList<double>(start.begin(), start.end());
    s.transient = transient;
    s.steps = steps;
    s.settings = own(settings);
    s.boxes = own(boxes);
    s.inForce = own(inForce);
    // The record's point is copied the same way as the start point. Its step is a plain integer.
    if (recordStart)
        s.recordStart = RecordStart{
            recordStart->step, QList<double>(recordStart->point.begin(), recordStart->point.end())};
    // Each history's view list is rebuilt element by element, and the window name is copied like
    // the other keys.
    for (auto it = histories.begin(); it != histories.end(); ++it)
        s.histories.insert(
            own(it.key()),
            ViewHistory{QList<View>(it->views.begin(), it->views.end()), it->current});
    return s;
}

QJsonObject Snapshot::toJson() const
{
    const auto view = [](const View& v) {
        return QJsonObject{{"xmin", number(v.xmin)},
                           {"xmax", number(v.xmax)},
                           {"ymin", number(v.ymin)},
                           {"ymax", number(v.ymax)}};
    };
    QJsonObject views_;
    for (auto it = views.begin(); it != views.end(); ++it)
        views_.insert(it.key(), view(*it));
    QJsonObject histories_;
    for (auto it = histories.begin(); it != histories.end(); ++it) {
        QJsonArray walked;
        for (const View& v : it->views)
            walked.append(view(v));
        // "attuale" is an index into "viste". fromJson accepts it only as a whole number inside
        // that list.
        histories_.insert(it.key(), QJsonObject{{"viste", walked}, {"attuale", it->current}});
    }
    QJsonArray start_;
    for (double v : start)
        start_.append(number(v));
    const auto texts = [](const QMap<QString, QString>& map) {
        QJsonObject o;
        for (auto it = map.begin(); it != map.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    // The step counts as text: a JSON number holds integers exactly only up to 2^53.
    QJsonObject json{{"formato", formatVersion},
                     {"programma", program},
                     {"versione", version},
                     {"parametri", numbersObject(parameters)},
                     {"viste", views_},
                     {"inizio", start_},
                     {"transitorio", number(transient)},
                     {"passi", QString::number(steps)},
                     {"impostazioni", numbersObject(settings)},
                     {"caselle", texts(boxes)},
                     {"invigore", texts(inForce)},
                     {"storie", histories_}};
    // "registro" is written only when the record keeps the orbit's last steps. A snapshot without
    // it reads back with recordStart empty.
    if (recordStart) {
        QJsonArray point;
        for (double v : recordStart->point)
            point.append(number(v));
        json.insert("registro",
                    QJsonObject{{"passo", QString::number(recordStart->step)}, {"punto", point}});
    }
    return json;
}

// QJsonDocument::toJson uses its default indented format, so the files are readable by hand.
QByteArray Snapshot::toJsonText() const { return QJsonDocument(toJson()).toJson(); }

std::optional<Snapshot> Snapshot::fromJson(const QJsonObject& json, QString* error)
{
    Reader r;
    Snapshot s;
    const QJsonValue format = json.value("formato");
    // Starts at the current layout, so if "formato" is refused, the missing-field check at the end
    // judges the text against the full current field list.
    int layout = formatVersion;
    if (format.isUndefined())
        r.fail(QStringLiteral("manca il campo «formato»"));
    else if (!format.isDouble() || format.toDouble() != std::floor(format.toDouble()) ||
             format.toDouble() < 1)
        r.fail(notWhole(QStringLiteral("formato"), format, 1, formatVersion));
    else if (format.toDouble() > formatVersion)
        r.fail(QStringLiteral("formato %1 più recente di questo programma (%2)")
                   .arg(written(format))
                   .arg(formatVersion));
    else
        layout = format.toInt();
    if (!json.value("programma").isString())
        r.fail(QStringLiteral("manca il campo «programma»"));
    // Read even after a failure. The returned snapshot is discarded when any failure was recorded.
    s.program = json.value("programma").toString();
    s.version = json.value("versione").toString();
    s.parameters = r.numbers(json, "parametri");
    // A view missing a coordinate fails as "«NAME.xmin» non è un numero", since Reader::number
    // sees the undefined value as empty text.
    const auto view = [&r](const QJsonValue& value, const QString& where) -> std::optional<View> {
        if (!value.isObject()) {
            r.fail(QStringLiteral("la vista «%1» non è un oggetto").arg(where));
            return std::nullopt;
        }
        const QJsonObject v = value.toObject();
        return View{
            r.number(v.value("xmin"), where + ".xmin"), r.number(v.value("xmax"), where + ".xmax"),
            r.number(v.value("ymin"), where + ".ymin"), r.number(v.value("ymax"), where + ".ymax")};
    };
    const QJsonObject views = r.object(json, "viste");
    for (auto it = views.begin(); it != views.end(); ++it)
        if (const std::optional<View> v = view(*it, it.key()))
            s.views.insert(it.key(), *v);
    // Layout 2: the exploring windows' views; a text of layout 1 has none.
    const QJsonObject histories = r.object(json, "storie");
    for (auto it = histories.begin(); it != histories.end(); ++it) {
        const QJsonObject h = it->toObject();
        const QJsonValue walked = h.value("viste"), current = h.value("attuale");
        // A history is refused as a whole unless it is an object, its "viste" is a non-empty array
        // and "attuale" is a whole index inside it. With 3 views, "attuale" 2 is accepted and 3 is
        // refused.
        if (!it->isObject() || !walked.isArray() || walked.toArray().isEmpty() ||
            !current.isDouble() || current.toDouble() != std::floor(current.toDouble()) ||
            current.toDouble() < 0 || current.toDouble() >= walked.toArray().size()) {
            r.fail(QStringLiteral("la storia delle viste «%1» non è valida").arg(it.key()));
            continue;
        }
        const QJsonArray list = walked.toArray();
        // The size is checked before any view is read, so a history over largestHistory costs no
        // view parsing.
        if (list.size() > largestHistory) {
            r.fail(QStringLiteral("la storia delle viste «%1» ha %2 viste: una finestra ne tiene "
                                  "al più %3")
                       .arg(it.key())
                       .arg(list.size())
                       .arg(largestHistory));
            continue;
        }
        ViewHistory history;
        history.current = current.toInt();
        for (qsizetype i = 0; i < list.size(); ++i)
            if (const std::optional<View> v =
                    view(list[i], QStringLiteral("storie.%1.%2").arg(it.key()).arg(i)))
                history.views.append(*v);
        s.histories.insert(it.key(), history);
    }
    const QJsonValue start = json.value("inizio");
    // A missing "inizio" only leaves the start empty here. Its absence is reported by the
    // required-field check.
    if (!start.isUndefined() && !start.isArray())
        r.fail(QStringLiteral("«inizio» non è una lista"));
    for (const QJsonValue& v : start.toArray())
        s.start.append(r.number(v, "inizio"));
    if (json.contains("transitorio"))
        s.transient = r.number(json.value("transitorio"), "transitorio");
    // "passi" is read before "registro" because the record's step is bounded by s.steps. With
    // "passi" "500", a "registro.passo" of "600" is refused.
    if (json.contains("passi"))
        s.steps = r.count(json.value("passi"), "passi", 0, largestSteps);
    s.settings = r.numbers(json, "impostazioni");
    s.boxes = r.texts(json, "caselle");
    s.inForce = r.texts(json, "invigore");
    if (json.contains("registro")) {
        const QJsonObject record = r.object(json, "registro");
        // The record is created even when "registro" is not an object, so its point and step are
        // still read. A failure is recorded either way.
        s.recordStart = RecordStart{};
        s.recordStart->step = r.count(record.value("passo"), "registro.passo", 0, s.steps);
        const QJsonValue point = record.value("punto");
        if (!point.isArray())
            r.fail(QStringLiteral("«registro.punto» non è una lista"));
        for (const QJsonValue& v : point.toArray())
            s.recordStart->point.append(r.number(v, "registro.punto"));
    }
    // A field its layout writes and the text lacks: said once the fields present read.
    for (const QString& field : requiredFields(layout))
        if (!json.contains(field))
            r.fail(QStringLiteral("manca il campo «%1», che il formato %2 richiede")
                       .arg(field)
                       .arg(layout));
    if (r.failed()) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    return s;
}

namespace {

// Why a JSON text does not read, as the student reads it: in Italian, and where, by the
// characters read before the fault. A text that ends before it is whole (a file cut
// short) says so, whatever the parser expected next.
QString parseReason(const QByteArray& text, const QJsonParseError& parse)
{
    // Blanks that close the text are dropped, so a file ending in a newline counts as ending at
    // its last real character.
    qsizetype end = text.size(); // the text without the blanks that close it
    while (end > 0 && QByteArrayView(" \t\r\n").contains(text[end - 1]))
        --end;
    if (end == 0)
        return QStringLiteral("il testo è vuoto");
    // Clamped so a negative offset cannot index the text.
    const qsizetype offset = qMax(0, parse.offset);
    // The parser stops past the character at fault: at the end, the text was cut short,
    // unless its last character, a closing bracket, is the fault ("[1,]").
    const bool cut = parse.error != QJsonParseError::GarbageAtEnd && offset >= end &&
                     text[end - 1] != '}' && text[end - 1] != ']';
    // Characters are counted as Unicode code points, not UTF-8 bytes: a "«" takes two bytes but
    // counts as one character. When the text was cut short, the position given is its last
    // character.
    const qsizetype at = QString::fromUtf8(text.left(cut ? end : offset)).toUcs4().size();
    QString why;
    if (cut) {
        why = QStringLiteral("testo interrotto");
    } else {
        switch (parse.error) {
        case QJsonParseError::UnterminatedObject:
            why = QStringLiteral("virgola o «}» mancante nell'oggetto");
            break;
        case QJsonParseError::MissingNameSeparator:
            why = QStringLiteral("«:» mancante dopo il nome di un campo");
            break;
        case QJsonParseError::UnterminatedArray:
            why = QStringLiteral("virgola o «]» mancante nella lista");
            break;
        case QJsonParseError::MissingValueSeparator:
            why = QStringLiteral("virgola mancante tra due valori");
            break;
        case QJsonParseError::IllegalValue:
            why = QStringLiteral("valore non valido");
            break;
        case QJsonParseError::TerminationByNumber:
            why = QStringLiteral("testo interrotto dopo un numero");
            break;
        case QJsonParseError::IllegalNumber:
            why = QStringLiteral("numero non valido");
            break;
        case QJsonParseError::IllegalEscapeSequence:
            why = QStringLiteral("sequenza di escape non valida");
            break;
        case QJsonParseError::IllegalUTF8String:
            why = QStringLiteral("caratteri non validi in UTF-8");
            break;
        case QJsonParseError::UnterminatedString:
            why = QStringLiteral("virgolette non chiuse");
            break;
        case QJsonParseError::MissingObject:
            why = QStringLiteral("valore mancante dopo una virgola");
            break;
        case QJsonParseError::DeepNesting:
            why = QStringLiteral("troppi livelli annidati");
            break;
        case QJsonParseError::DocumentTooLarge:
            why = QStringLiteral("testo troppo grande");
            break;
        case QJsonParseError::GarbageAtEnd:
            why = QStringLiteral("altro testo dopo la fine");
            break;
        default:
            why = QStringLiteral("errore di sintassi");
            break;
        }
    }
    // For example, "{\"a\": 1" followed by a newline has end 7. If the parser reports an offset of
    // 7 or more and the last character is '1', the message reads "testo interrotto al carattere
    // 7".
    return QStringLiteral("%1 al carattere %2").arg(why).arg(at);
}

} // namespace

std::optional<Snapshot> Snapshot::fromJsonText(const QByteArray& text, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    // Valid JSON that is not an object, such as a top-level array "[1,2]", is refused with its own
    // message and never reaches fromJson.
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parse.error != QJsonParseError::NoError
                         ? QStringLiteral("testo JSON non valido: %1").arg(parseReason(text, parse))
                         : QStringLiteral("il testo JSON non è un oggetto");
        return std::nullopt;
    }
    return fromJson(doc.object(), error);
}

QString specialDoubleText(double value)
{
    // NaN is tested first because every comparison with NaN is false.
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // 0.0 == -0.0 holds, so the sign bit is what tells -0 from +0.
    if (value == 0.0 && std::signbit(value))
        return QStringLiteral("-0");
    return {};
}

QString shortened(const QString& text)
{
    // A 41-character text gives its first 40 characters plus "…". A text of 40 or fewer characters
    // is returned unchanged.
    return text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
}

QString boxRefusal(const QString& box, const QString& text, const QString& why)
{
    return QStringLiteral("la casella «%1» rifiuta «%2» (%3)").arg(box, shortened(text), why);
}

} // namespace lab
