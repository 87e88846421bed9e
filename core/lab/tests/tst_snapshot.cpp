// The snapshot of a program written to JSON and read back: every field, every double
// bit for bit (those JSON cannot hold as numbers too), and texts that are not a
// snapshot refused with a reason; the map a snapshot describes.

#include "lab/anymap.h"
#include "lab/snapshot.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>

#include <bit>
#include <cmath>
#include <limits>

using lab::Snapshot;
using lab::ViewHistory;

// Registers Snapshot with Qt's type system so that QTest::addColumn<Snapshot> and QFETCH can carry
// whole snapshots through the data rows of roundTrip.
Q_DECLARE_METATYPE(lab::Snapshot)

namespace {

// A plane program's snapshot with two views, boxes holding a comma decimal and an empty text, and
// two view histories: one of three views whose current is the second (index 1), one of a single
// view at index 0. The layout, bounded and edges tests start from its JSON.
Snapshot planix()
{
    Snapshot s;
    s.program = "planix";
    s.version = "1.0.0";
    s.parameters = {{"a11", 0.5}, {"a12", -0.5}, {"a21", 1}, {"a22", 0.6}, {"b1", 0}, {"b2", 0}};
    s.views = {{"pianoxy", {-10, 10, -10, 10}}, {"xvst", {0, 30, -10, 10}}};
    s.start = {4, 9};
    s.transient = 0;
    // Three steps also bound the record: bounded refuses a record step of 4 because the step must
    // lie from 0 to this count.
    s.steps = 3;
    s.boxes = {{"para11", "0,5"}, {"xstart", "4"}, {"Transitorio", "0"}, {"tma", ""}};
    s.histories = {{"esplorabif", {{{2.5, 4, 0, 1}, {3.5, 4, 0, 1}, {3.8, 3.9, 0.4, 0.6}}, 1}},
                   {"ritratto", {{{-10, 10, -10, 10}}, 0}}};
    return s;
}

// A line program's snapshot with settings, a transient that is not whole and no histories or
// record, so those fields round-trip empty.
Snapshot parvola()
{
    Snapshot s;
    s.program = "parvola";
    s.version = "1.0.0";
    s.parameters = {{"a", 3.678574}};
    s.views = {{"diagscala", {0, 1, 0, 1}}};
    s.start = {0.1};
    s.transient = 150.5;
    // Zero steps, the lower edge of the accepted range.
    s.steps = 0;
    s.settings = {
        {"bx0", 0.1}, {"amin", 2.75}, {"amax", 4}, {"btransitorio", 500}, {"bpunti", 1000}};
    s.boxes = {{"para", "3,678574"}, {"effek", "0"}};
    return s;
}

// Doubles at the edges of what JSON and the double range hold.
Snapshot extremes()
{
    Snapshot s;
    s.program = "voltaro";
    // The smallest positive subnormal and the largest finite double, a third with no short
    // decimal, a negative zero that equals 0.0 under == and differs only in its sign bit, and both
    // infinities, which JSON cannot write as numbers.
    s.parameters = {{"teta", 0.78539},
                    {"tiny", 4.9406564584124654e-324},
                    {"max", std::numeric_limits<double>::max()},
                    {"third", 1.0 / 3},
                    {"negative zero", -0.0},
                    {"inf", HUGE_VAL},
                    {"-inf", -HUGE_VAL}};
    // 0.1 + 0.2 is not exactly 0.3, so only a shortest-exact or full-precision writing brings back
    // the same bits.
    s.start = {0.1 + 0.2, -1e-300};
    s.steps = Snapshot::largestSteps; // the counter's largest
    // The text in force for a box, written under "invigore", which format 3 requires.
    s.inForce = {{"TextX0", "0.4"}};
    // A record start within 0 to steps, whose point carries a negative zero and a tiny value to be
    // checked bit for bit.
    s.recordStart = lab::RecordStart{Snapshot::largestSteps - 999999, {-0.0, 1e-300}};
    s.settings = {{"Checkcerchi", 1}, {"xcentro", -0.0}};
    // Box texts are kept as typed: a comma decimal, characters beyond ASCII and an empty text must
    // all come back unchanged.
    s.boxes = {{"TextX0", "0,4"}, {"accenti", "città – «sì»"}, {"empty", ""}};
    return s;
}

// Compares the representations, so -0.0 and 0.0 differ and infinities match only by sign; == or
// QCOMPARE's fuzzy comparison of doubles would let a lost sign of zero pass.
bool sameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

bool sameBits(const QMap<QString, double>& a, const QMap<QString, double>& b)
{
    // QMap keys come sorted, so equal key lists mean the same names in the same order; after that
    // b.value never falls back to its default.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!sameBits(*it, b.value(it.key())))
            return false;
    return true;
}

} // namespace

// Each private slot is a test; a slot ending in _data fills the rows that the slot of the same
// name reads one by one with QFETCH.
class TestSnapshot : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<Snapshot>("snapshot");
        QTest::newRow("planix") << planix();
        QTest::newRow("parvola") << parvola();
        QTest::newRow("extremes") << extremes();
        // A default snapshot checks that empty fields and an absent record survive writing and
        // reading.
        QTest::newRow("empty") << Snapshot{};
    }
    void roundTrip()
    {
        QFETCH(Snapshot, snapshot);
        const QByteArray text = snapshot.toJsonText();
        QString error;
        const std::optional<Snapshot> back = Snapshot::fromJsonText(text, &error);
        // On refusal the reader's reason is printed as the failure message.
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->program, snapshot.program);
        QCOMPARE(back->version, snapshot.version);
        // Parameters and settings go through sameBits because they hold the negative zeros and
        // infinities of the extremes row.
        QVERIFY(sameBits(back->parameters, snapshot.parameters));
        QVERIFY(sameBits(back->settings, snapshot.settings));
        // Views are compared with View's defaulted ==, enough here as no view holds a zero of
        // either sign that matters.
        QCOMPARE(back->views, snapshot.views);
        QCOMPARE(back->start.size(), snapshot.start.size());
        for (int i = 0; i < snapshot.start.size(); ++i)
            QVERIFY(sameBits(back->start[i], snapshot.start[i]));
        QVERIFY(sameBits(back->transient, snapshot.transient));
        QCOMPARE(back->steps, snapshot.steps);
        QCOMPARE(back->boxes, snapshot.boxes);
        QCOMPARE(back->inForce, snapshot.inForce);
        QCOMPARE(back->histories, snapshot.histories);
        // Presence first, then the record's fields only when it exists, since reaching into an
        // empty optional is undefined.
        QCOMPARE(bool(back->recordStart), bool(snapshot.recordStart));
        if (snapshot.recordStart) {
            QCOMPARE(back->recordStart->step, snapshot.recordStart->step);
            QCOMPARE(back->recordStart->point.size(), snapshot.recordStart->point.size());
            for (int i = 0; i < snapshot.recordStart->point.size(); ++i)
                QVERIFY(sameBits(back->recordStart->point[i], snapshot.recordStart->point[i]));
        }
        // And once more: the text it writes is the same.
        QCOMPARE(back->toJsonText(), text);
    }

    // An isolated copy equals the original and shares none of its data.
    void isolated()
    {
        const Snapshot s = extremes();
        const Snapshot copy = s.isolated();
        QCOMPARE(copy.toJsonText(), s.toJsonText());
        // Qt strings and containers share one buffer on copy, so a plain copy would give equal
        // constData pointers; different pointers for the program, a box's text, a box's name and
        // the start show that isolated() copied the data itself.
        QVERIFY(copy.program.constData() != s.program.constData());
        QVERIFY(copy.boxes.first().constData() != s.boxes.first().constData());
        QVERIFY(copy.boxes.firstKey().constData() != s.boxes.firstKey().constData());
        QVERIFY(copy.start.constData() != s.start.constData());
    }

    // The layout's version is written, and the fields by these names.
    void layout()
    {
        // The keys are the layout's Italian names, read straight from the written JSON rather than
        // through the reader.
        const QJsonObject o = QJsonDocument::fromJson(planix().toJsonText()).object();
        QCOMPARE(o.value("formato").toInt(), Snapshot::formatVersion);
        QCOMPARE(o.value("programma").toString(), QString("planix"));
        QCOMPARE(o.value("parametri").toObject().value("a12").toDouble(), -0.5);
        QCOMPARE(o.value("viste").toObject().value("pianoxy").toObject().value("xmax").toDouble(),
                 10.0);
        QCOMPARE(o.value("caselle").toObject().value("para11").toString(), QString("0,5"));
        // Steps are written as a JSON string, not a number; bounded refuses the number 3 in this
        // field.
        QCOMPARE(o.value("passi").toString(), QString("3"));
        const QJsonObject bif = o.value("storie").toObject().value("esplorabif").toObject();
        // The index of the current view in planix's second-to-current history, and the third
        // view's xmin, show a history written as a list plus an index.
        QCOMPARE(bif.value("attuale").toInt(), 1);
        QCOMPARE(bif.value("viste").toArray().at(2).toObject().value("xmin").toDouble(), 3.8);
    }

    // A text of the first layout, which had no exploring windows' views, reads whole.
    void firstLayout()
    {
        // A format 1 text lacks "storie" and "invigore", which bounded shows a format 3 text must
        // have; here it reads and the histories stay empty.
        const QByteArray text = R"({"formato": 1, "programma": "planix", "versione": "1.0.0",
            "parametri": {"a11": 0.5}, "viste": {"pianoxy": {"xmin": -10, "xmax": 10,
            "ymin": -10, "ymax": 10}}, "inizio": [4, 9], "transitorio": 0, "passi": "3",
            "impostazioni": {}, "caselle": {"xstart": "4"}})";
        QString error;
        const std::optional<Snapshot> s = Snapshot::fromJsonText(text, &error);
        QVERIFY2(s, qPrintable(error));
        QCOMPARE(s->parameters.value("a11"), 0.5);
        QCOMPARE(s->views.value("pianoxy").xmax, 10.0);
        QCOMPARE(s->steps, qint64(3));
        QCOMPARE(s->boxes.value("xstart"), QString("4"));
        QVERIFY(s->histories.isEmpty());
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // Error texts here are prefixes: refused checks with startsWith, so the reader may add
        // detail after them.
        QTest::newRow("not JSON") << QByteArray("{\"formato\": 1,") << "testo JSON non valido";
        QTest::newRow("empty") << QByteArray("") << "testo JSON non valido";
        QTest::newRow("an array") << QByteArray("[1, 2]") << "il testo JSON non è un oggetto";
        QTest::newRow("no layout")
            << QByteArray("{\"programma\": \"planix\"}") << "manca il campo «formato»";
        // The layout given as the text "1" is refused even though it spells a valid layout: only a
        // JSON number is taken.
        QTest::newRow("layout as text")
            << QByteArray("{\"formato\": \"1\", \"programma\": \"planix\"}")
            << "il campo «formato» vale «1»: deve essere un intero da 1 a 3";
        // 4 is past the newest layout, 3, named in the message.
        QTest::newRow("newer layout") << QByteArray("{\"formato\": 4, \"programma\": \"planix\"}")
                                      << "formato 4 più recente di questo programma (3)";
        // A history needs at least one view.
        QTest::newRow("a history with no views")
            << QByteArray("{\"formato\": 2, \"programma\": \"planix\", \"storie\": "
                          "{\"ritratto\": {\"viste\": [], \"attuale\": 0}}}")
            << "la storia delle viste «ritratto» non è valida";
        // With one view the only valid current index is 0, so 1 is refused.
        QTest::newRow("a history's view beyond its end")
            << QByteArray("{\"formato\": 2, \"programma\": \"planix\", \"storie\": "
                          "{\"ritratto\": {\"viste\": [{\"xmin\": 0, \"xmax\": 1, \"ymin\": 0, "
                          "\"ymax\": 1}], \"attuale\": 1}}}")
            << "la storia delle viste «ritratto» non è valida";
        QTest::newRow("no program")
            << QByteArray("{\"formato\": 1}") << "manca il campo «programma»";
        QTest::newRow("parameter as text")
            << QByteArray(
                   "{\"formato\": 1, \"programma\": \"planix\", \"parametri\": {\"a11\": \"x\"}}")
            << "«parametri.a11» non è un numero";
        QTest::newRow("views not an object")
            << QByteArray("{\"formato\": 1, \"programma\": \"planix\", \"viste\": 3}")
            << "«viste» non è un oggetto";
        QTest::newRow("a view not an object")
            << QByteArray(
                   "{\"formato\": 1, \"programma\": \"planix\", \"viste\": {\"pianoxy\": 1}}")
            << "la vista «pianoxy» non è un oggetto";
        QTest::newRow("start not a list")
            << QByteArray("{\"formato\": 1, \"programma\": \"planix\", \"inizio\": 4}")
            << "«inizio» non è una lista";
        // "2.5" is text but not a whole number, so it falls outside the step range.
        QTest::newRow("steps not whole")
            << QByteArray("{\"formato\": 1, \"programma\": \"planix\", \"passi\": \"2.5\"}")
            << "il campo «passi» vale «2.5»: deve essere un intero da 0 a 2147483647";
        QTest::newRow("box not text")
            << QByteArray(
                   "{\"formato\": 1, \"programma\": \"planix\", \"caselle\": {\"xstart\": 4}}")
            << "la casella «xstart» non è un testo";
    }
    // The same text is refused both with and without an error string to fill.
    void refused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString got;
        QVERIFY(!Snapshot::fromJsonText(text, &got));
        QVERIFY2(got.startsWith(error), qPrintable(got));
        QVERIFY(!Snapshot::fromJsonText(text)); // without asking why
    }

    // What a text may ask is bounded, and each field its layout writes is there: a text
    // otherwise whole, with one field changed or taken out, is refused saying which
    // field and why.
    void bounded_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value"); // undefined: the field taken out
        QTest::addColumn<QString>("error");
        // The template takes the offending value as written, so each row's message quotes it.
        const QString steps = "il campo «passi» vale «%1»: deve essere un intero da 0 a 2147483647";
        QTest::newRow("steps below the counter's range")
            << "passi" << QJsonValue("-5") << steps.arg("-5");
        // 10^12 and 2^31 are both above 2147483647, the largest the message allows; 2^31 is the
        // first value past it.
        QTest::newRow("steps 10^12")
            << "passi" << QJsonValue("1000000000000") << steps.arg("1000000000000");
        QTest::newRow("steps 2^31")
            << "passi" << QJsonValue("2147483648") << steps.arg("2147483648");
        QTest::newRow("steps as a number") << "passi" << QJsonValue(3) << steps.arg("3");
        const QString format = "il campo «formato» vale «%1»: deve essere un intero da 1 a 3";
        // The layout must be a whole JSON number from 1 to 3: zero, a negative, a fraction and a
        // word each fail the same rule.
        QTest::newRow("layout 0") << "formato" << QJsonValue(0) << format.arg("0");
        QTest::newRow("layout -1") << "formato" << QJsonValue(-1) << format.arg("-1");
        QTest::newRow("layout 2.5") << "formato" << QJsonValue(2.5) << format.arg("2.5");
        QTest::newRow("layout due") << "formato" << QJsonValue("due") << format.arg("due");
        QTest::newRow("layout missing")
            << "formato" << QJsonValue(QJsonValue::Undefined) << "manca il campo «formato»";
        // Each field format 3 writes is required; taking one out names it and the format that
        // needs it.
        for (const char* field : {"caselle", "passi", "parametri", "versione", "viste", "inizio",
                                  "transitorio", "impostazioni", "storie", "invigore"})
            QTest::addRow("without %s", field)
                << field << QJsonValue(QJsonValue::Undefined)
                << QStringLiteral("manca il campo «%1», che il formato 3 richiede").arg(field);
        QJsonArray views;
        // One view more than a window keeps, so the history is refused by its length alone.
        for (int i = 0; i <= Snapshot::largestHistory; ++i)
            views.append(QJsonObject{{"xmin", i}, {"xmax", i + 1}, {"ymin", 0}, {"ymax", 1}});
        QTest::newRow("a history longer than a window keeps")
            << "storie"
            << QJsonValue(QJsonObject{{"ritratto", QJsonObject{{"viste", views}, {"attuale", 0}}}})
            << "la storia delle viste «ritratto» ha 1001 viste: una finestra ne tiene al più 1000";
        QTest::newRow("a box longer than a box holds")
            << "caselle" << QJsonValue(QJsonObject{{"xstart", QString(40000, '1')}})
            << "la casella «xstart» accetta al più 32767 caratteri";
        // 32768 is one past the 32767 characters a box holds, so the limit applies to texts in
        // force as well as to boxes.
        QTest::newRow("a text in force longer than a box holds")
            << "invigore" << QJsonValue(QJsonObject{{"xstart", QString(32768, '1')}})
            << "la casella «xstart» accetta al più 32767 caratteri";
        // planix has 3 steps, so a record starting at step 4 is past the orbit's end and the
        // allowed range reads 0 to 3.
        QTest::newRow("a record starting after the orbit's end")
            << "registro" << QJsonValue(QJsonObject{{"passo", "4"}, {"punto", QJsonArray{1, 2}}})
            << "il campo «registro.passo» vale «4»: deve essere un intero da 0 a 3";
    }
    void bounded()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        // Starts from planix written and parsed back to a JSON object, so every other field stays
        // valid and only the changed one can cause the refusal.
        QJsonObject json = QJsonDocument::fromJson(planix().toJsonText()).object();
        QVERIFY(Snapshot::fromJson(json)); // whole, it reads
        if (value.isUndefined())
            json.remove(field);
        else
            json[field] = value;
        QString got;
        QVERIFY(!Snapshot::fromJson(json, &got));
        // The message is compared whole here, unlike refused, which checks a prefix.
        QCOMPARE(got, error);
    }

    // The edges themselves are read: the largest step count, a history as long as a
    // window keeps, a box as long as a box holds.
    void edges()
    {
        Snapshot s = planix();
        // Every limit at its largest accepted value at once: the step count, a history exactly as
        // long as a window keeps and a box exactly as long as a box holds.
        s.steps = Snapshot::largestSteps;
        ViewHistory& h = s.histories["ritratto"];
        h.views.clear();
        for (int i = 0; i < Snapshot::largestHistory; ++i)
            h.views.append({double(i), i + 1.0, 0, 1});
        s.boxes["xstart"] = QString(Snapshot::longestBoxText, '1');
        QString error;
        const std::optional<Snapshot> back = Snapshot::fromJsonText(s.toJsonText(), &error);
        QVERIFY2(back, qPrintable(error));
        // Compares the whole snapshot with its ==, catching any field the edges changed on the
        // way.
        QCOMPARE(*back, s);
    }

    // The map a snapshot describes, by the program and the parameters' classic names.
    void mapOf_data()
    {
        QTest::addColumn<QString>("program");
        // The position of the map's alternative in the variant, read back through index().
        QTest::addColumn<int>("index"); // in lab::AnyMap
        QTest::addColumn<int>("dimension");
        QTest::newRow("planix") << "planix" << 0 << 2;
        QTest::newRow("pairex") << "pairex" << 1 << 2;
        QTest::newRow("varek") << "varek" << 2 << 2;
        // Both varek programs give the same map alternative and dimension.
        QTest::newRow("varek3") << "varek3" << 2 << 2;
        QTest::newRow("voltaro") << "voltaro" << 3 << 2;
        QTest::newRow("parvola") << "parvola" << 4 << 1;
        QTest::newRow("slopex") << "slopex" << 5 << 1;
    }
    void mapOf()
    {
        QFETCH(QString, program);
        QFETCH(int, index);
        QFETCH(int, dimension);
        Snapshot s;
        s.program = program;
        const QStringList names{"a11", "a12",  "a21",  "a22", "b1", "b2",  "mu1",
                                "mu2", "eps1", "eps2", "a",   "b",  "teta"};
        // Each name gets its own value, 0.5, 1.5 up to 12.5, so a parameter read under a wrong
        // name shows as a mismatch.
        for (int i = 0; i < names.size(); ++i)
            s.parameters[names[i]] = i + 0.5;
        QString error;
        const auto map = lab::mapOf(s, &error);
        QVERIFY2(map, qPrintable(error));
        QCOMPARE(int(map->index()), index);
        QCOMPARE(lab::dimension(*map), dimension);
        // Each parameter the map has, by its name, with the snapshot's value.
        const QMap<QString, double> back = lab::parametersOf(*map);
        // value() yields 0 for a name the snapshot lacks, and no set value is 0, so a name the map
        // has but the snapshot misses fails below as well.
        QVERIFY(!back.isEmpty());
        for (auto it = back.begin(); it != back.end(); ++it)
            QCOMPARE(*it, s.parameters.value(it.key()));
    }

    void mapOfRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("error");
        // A program name the reader does not know is refused by name.
        QTest::newRow("unknown") << "planora"
                                 << "programma sconosciuto «planora»";
        // The snapshot holds only "a", and varek2 also needs "b".
        QTest::newRow("missing parameter") << "varek2"
                                           << "manca il parametro «b»";
    }
    void mapOfRefused()
    {
        QFETCH(QString, program);
        QFETCH(QString, error);
        Snapshot s;
        s.program = program;
        s.parameters = {{"a", 1}};
        QString got;
        QVERIFY(!lab::mapOf(s, &got));
        QCOMPARE(got, error);
    }

    // A text that is not JSON says why in Italian, and where: the characters read before
    // the fault (a character beyond ASCII counting as one).
    void parseReasons_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // Blanks alone read as empty, the same as no text at all.
        QTest::newRow("empty") << QByteArray("") << "il testo è vuoto";
        QTest::newRow("blanks") << QByteArray(" \r\n\t") << "il testo è vuoto";
        QTest::newRow("cut after a comma")
            << QByteArray("{\"formato\": 1,") << "testo interrotto al carattere 14";
        QTest::newRow("cut in a number")
            << QByteArray("{\"formato\": 12") << "testo interrotto al carattere 14";
        // Blanks after the comma do not move the reported place: it stays at 14, as when the text
        // ends right after the comma.
        QTest::newRow("cut after a comma, blanks after it")
            << QByteArray("{\"formato\": 1, \r\n") << "testo interrotto al carattere 14";
        QTest::newRow("cut in a text")
            << QByteArray("{\"programma\": \"plan") << "testo interrotto al carattere 19";
        QTest::newRow("a comma missing between two fields")
            << QByteArray("{\"formato\": 1 \"programma\": \"planix\"}")
            << "virgola o «}» mancante nell'oggetto al carattere 15";
        QTest::newRow("a colon missing") << QByteArray("{\"formato\" 1}")
                                         << "«:» mancante dopo il nome di un campo al carattere 12";
        // The text before the bad word, {"formato": with its blank, is 12 characters, so the word
        // begins at the 13th.
        QTest::newRow("a word that is no value")
            << QByteArray("{\"formato\": tru}") << "valore non valido al carattere 13";
        QTest::newRow("a number without digits after its exponent")
            << QByteArray("{\"formato\": 1.e}") << "numero non valido al carattere 15";
        QTest::newRow("a comma before the end")
            << QByteArray("{\"formato\": 1,}")
            << "valore mancante dopo una virgola al carattere 15";
        QTest::newRow("a comma before the end of a list")
            << QByteArray("{\"inizio\": [1,]}")
            << "valore mancante dopo una virgola al carattere 15";
        QTest::newRow("a list closed by a brace")
            << QByteArray("{\"inizio\": [1}")
            << "virgola o «]» mancante nella lista al carattere 14";
        QTest::newRow("text after the end")
            << QByteArray("{\"formato\": 1} x") << "altro testo dopo la fine al carattere 15";
        QTest::newRow("a byte that is not UTF-8")
            << QByteArray("{\"programma\": \"\xff\"}")
            << "caratteri non validi in UTF-8 al carattere 15";
        // The field name's bytes beyond ASCII count as characters, not bytes, so the bad word is
        // placed by character.
        QTest::newRow("characters beyond ASCII before the fault")
            << QByteArray("{\"\xc3\xa8\xc3\xa0\": tru}") << "valore non valido al carattere 8";
    }
    void parseReasons()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QString got;
        QVERIFY(!Snapshot::fromJsonText(text, &got));
        // Every parse reason comes after a fixed Italian prefix.
        QCOMPARE(got, "testo JSON non valido: " + reason);
        // Qt's own parser reads the same text only to get its English message for the check below.
        QJsonParseError parse;
        QJsonDocument::fromJson(text, &parse);
        QVERIFY(!got.contains(parse.errorString())); // none of the parser's English
    }
};

// Runs the tests without creating an application object, as none of them needs one.
QTEST_APPLESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
