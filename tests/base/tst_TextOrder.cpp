// The program's order of texts: the quick comparison, of UTF-16 and of
// UTF-8 texts, must agree with the collator it stands in for, and a letter
// must gather the texts the order puts under it.
#include "base/TextOrder.h"

#include <QRandomGenerator>
#include <QTest>

using namespace alv;

class tst_TextOrder : public QObject {
    Q_OBJECT

private slots:
    void quickComparisonAgreesWithTheCollator();
    void sortsAsBytes_data();
    void sortsAsBytes();
    void sortsUnderLetter_data();
    void sortsUnderLetter();
};

void tst_TextOrder::quickComparisonAgreesWithTheCollator()
{
    // Texts mixing what the quick path decides (blanks, digits, ASCII
    // letters) with what it must leave to the collator: marks, accents as
    // letters and as combining marks, ligatures, a letter past Z, and U+FEFF,
    // whose UTF-8 at the start is also a byte-order mark.
    const QStringList pieces { QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("z"),
        QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral(":"),
        QStringLiteral("_"), QStringLiteral("\""), QStringLiteral("&"), QStringLiteral("\u00e9"),
        QStringLiteral("\u00c9"), QStringLiteral("e\u0301"), QStringLiteral("\u00e6"),
        QStringLiteral("\u00fe"), QStringLiteral("\u00df"), QStringLiteral("\u0001"),
        QStringLiteral("\ufeff") };
    QRandomGenerator random(45);
    const auto text = [&] {
        QString made;
        const int length = random.bounded(6);
        for (int i = 0; i < length; ++i)
            made += pieces.at(random.bounded(int(pieces.size())));
        return made;
    };
    const QCollator collator = TextCollator();
    const auto sign = [](int order) { return order < 0 ? -1 : order > 0 ? 1 : 0; };
    for (int i = 0; i < 20000; ++i) {
        const QString a = text();
        // Alike at the start half the time, as neighbours in a sorted list are.
        const QString b = random.bounded(2) ? a.left(random.bounded(int(a.size()) + 1)) + text() : text();
        const int order = sign(collator.compare(a, b));
        QVERIFY2(sign(CompareTexts(collator, a, b)) == order,
            qPrintable(QStringLiteral("\"%1\" against \"%2\"").arg(a, b)));
        // The same from the UTF-8 that SQLite holds, as the SQL collation reads it.
        QVERIFY2(sign(CompareUtf8Texts(collator, a.toUtf8(), b.toUtf8())) == order,
            qPrintable(QStringLiteral("\"%1\" against \"%2\" in UTF-8").arg(a, b)));
    }
}

void tst_TextOrder::sortsAsBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asBytes");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("letters, digits, blanks") << QStringLiteral("Abba 1974 gold") << true;
    QTest::newRow("a mark") << QStringLiteral("\"little\" bob") << false;
    QTest::newRow("an underscore") << QStringLiteral("_under") << false;
    QTest::newRow("an accent") << QStringLiteral("\u00e9dith piaf") << false;
    QTest::newRow("a combining accent") << QStringLiteral("e\u0301dith") << false;
}

void tst_TextOrder::sortsAsBytes()
{
    QFETCH(QString, text);
    QFETCH(bool, asBytes);
    QCOMPARE(SortsAsBytes(text), asBytes);
}

void tst_TextOrder::sortsUnderLetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letter"); // empty: under none
    QTest::newRow("small letter") << QStringLiteral("e:    eagles") << QStringLiteral("E");
    QTest::newRow("accented capital") << QStringLiteral("\u00c9:    \u00e9dith piaf") << QStringLiteral("E");
    QTest::newRow("accented small letter") << QStringLiteral("\u00f3lafur") << QStringLiteral("O");
    QTest::newRow("combining accent") << QStringLiteral("e\u0301lan") << QStringLiteral("E");
    QTest::newRow("ligature") << QStringLiteral("\u00c6:    \u00e6on") << QStringLiteral("A");
    QTest::newRow("caron on the last letter") << QStringLiteral("\u017di\u017eek") << QStringLiteral("Z");
    QTest::newRow("a letter past Z") << QStringLiteral("\u00de:    \u00feorri") << QString();
    QTest::newRow("digit") << QStringLiteral("9:    9 lives") << QString();
    QTest::newRow("mark") << QStringLiteral("\":    \"little\" bob") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_TextOrder::sortsUnderLetter()
{
    QFETCH(QString, text);
    QFETCH(QString, letter);
    const QCollator collator = TextCollator();
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        QVERIFY2(SortsUnderLetter(collator, text, QChar(c)) == (letter == QString(QChar(c))),
            qPrintable(QString(QChar(c))));
}

QTEST_GUILESS_MAIN(tst_TextOrder)
#include "tst_TextOrder.moc"
