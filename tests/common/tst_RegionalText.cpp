/*
 * Checks that numbers, amounts and dates are read and written by the rules of the default QLocale,
 * in US English and German. Each row names a locale, which the test makes the default before it
 * calls the functions, since these take no locale argument. Reading returns an optional that is
 * empty for text that is not a number or date. The writing tests also feed the written text back
 * to the reader and expect the starting value, so the two directions must change together.
 */
#include "common/RegionalText.h"

#include <QLocale>
#include <QTest>

using namespace alv;

// Numbers and dates read and written under the regional settings.
class tst_RegionalText : public QObject {
    Q_OBJECT

private slots:
    // The default locale belongs to the whole process and rows change it, so it is set back to US
    // English before each one.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void readsNumbers_data();
    void readsNumbers();
    void writesNumbersAndAmounts_data();
    void writesNumbersAndAmounts();
    void readsDates_data();
    void readsDates();
    void generalDateReadsBack_data();
    void generalDateReadsBack();
};

namespace {

// "de" selects German as used in Germany; other names give US English.
QLocale LocaleNamed(const QString& name)
{
    return name == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

void tst_RegionalText::readsNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    QTest::newRow("whole") << "en"
                           << "12" << true << 12.0;
    QTest::newRow("blanks around") << "en"
                                   << "  7.5  " << true << 7.5;
    // Under "en" the comma only groups digits, so "1,000" is a thousand. The German rows below
    // turn the roles of comma and period round.
    QTest::newRow("group separator") << "en"
                                     << "1,000" << true << 1000.0;
    QTest::newRow("groups and decimals") << "en"
                                         << "1,234.5" << true << 1234.5;
    QTest::newRow("leading decimal") << "en"
                                     << ".5" << true << 0.5;
    QTest::newRow("sign before") << "en"
                                 << "-3" << true << -3.0;
    // A minus may stand behind the number as well as before it, but not in both places: "-3-" is
    // refused further down.
    QTest::newRow("sign after") << "en"
                                << "3-" << true << -3.0;
    QTest::newRow("plus") << "en"
                          << "+3" << true << 3.0;
    QTest::newRow("currency") << "en"
                              << "$12.50" << true << 12.5;
    QTest::newRow("currency and sign") << "en"
                                       << "-$2" << true << -2.0;
    // Parentheses make an amount negative, as in bookkeeping: "($12.50)" is -12.5.
    QTest::newRow("parentheses") << "en"
                                 << "($12.50)" << true << -12.5;
    QTest::newRow("exponent") << "en"
                              << "1E5" << true << 100000.0;
    QTest::newRow("exponent with sign") << "en"
                                        << "2.5e-1" << true << 0.25;
    QTest::newRow("empty") << "en"
                           << "" << false << 0.0;
    QTest::newRow("blank") << "en"
                           << " " << false << 0.0;
    QTest::newRow("letters") << "en"
                             << "abc" << false << 0.0;
    // The whole text has to be a number. A valid beginning is not enough, so "12abc" does not read
    // as 12.
    QTest::newRow("number and letters") << "en"
                                        << "12abc" << false << 0.0;
    QTest::newRow("two decimal points") << "en"
                                        << "1.2.3" << false << 0.0;
    // An exponent needs digits on both sides, so "E5" and "1E" are refused while "1E5" is 100000.
    QTest::newRow("exponent alone") << "en"
                                    << "E5" << false << 0.0;
    QTest::newRow("exponent without digits") << "en"
                                             << "1E" << false << 0.0;
    QTest::newRow("two signs") << "en"
                               << "-3-" << false << 0.0;
    QTest::newRow("symbol alone") << "en"
                                  << "$" << false << 0.0;
    // Only the current locale's currency sign is accepted. The euro sign fails here but passes in
    // the German amount row.
    QTest::newRow("other currency") << "en"
                                    << "€5" << false << 0.0;
    QTest::newRow("de decimal comma") << "de"
                                      << "1,5" << true << 1.5;
    QTest::newRow("de groups") << "de"
                               << "1.000" << true << 1000.0;
    QTest::newRow("de amount") << "de"
                               << "1.234,50 €" << true << 1234.5;
    QTest::newRow("de exponent") << "de"
                                 << "2,5E3" << true << 2500.0;
    // Once the decimal comma has been read, a group separator may not follow.
    QTest::newRow("de period after comma") << "de"
                                           << "1,5.0" << false << 0.0;
}

void tst_RegionalText::readsNumbers()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);

    QLocale::setDefault(LocaleNamed(locale));
    const std::optional<double> read = ReadNumber(text);
    // A mismatch ends the test here, so the value below is dereferenced only when there is one.
    // The 0.0 in refused rows is a filler that is not compared.
    QCOMPARE(read.has_value(), numeric);
    if (numeric)
        QCOMPARE(*read, value);
}

void tst_RegionalText::writesNumbersAndAmounts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("amount");

    // NumberText writes neither group separators nor padding, CurrencyText both: 1000 becomes
    // "1000" and "$1,000.00".
    QTest::newRow("whole") << "en" << 1000.0 << "1000"
                           << "$1,000.00";
    QTest::newRow("fraction") << "en" << 12.5 << "12.5"
                              << "$12.50";
    QTest::newRow("small") << "en" << 0.1 << "0.1"
                           << "$0.10";
    // The blank before the euro sign is a no-break space, written as an escape because it looks
    // like a plain one. ReadNumber has to accept it, as the amount is read back below.
    QTest::newRow("de") << "de" << 1234.5 << "1234,5" << QStringLiteral("1.234,50\u00A0€");
}

void tst_RegionalText::writesNumbersAndAmounts()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, number);
    QFETCH(QString, amount);

    QLocale::setDefault(LocaleNamed(locale));
    QCOMPARE(NumberText(value), number);
    QCOMPARE(CurrencyText(value), amount);
    // What is shown reads back as the same value.
    QCOMPARE(ReadNumber(NumberText(value)), value);
    QCOMPARE(ReadNumber(CurrencyText(value)), value);
}

void tst_RegionalText::readsDates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value"); // invalid: not a date

    // A default-constructed QDateTime is invalid and marks the rows that must be refused.
    const QDateTime none;
    QTest::newRow("short date") << "en"
                                << "1/2/2026" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    QTest::newRow("dashes") << "en"
                            << "1-2-2026" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    QTest::newRow("year first") << "en"
                                << "2026-01-02" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    // Two-digit years turn at 30: 29 becomes 2029, while 30 becomes 1930.
    QTest::newRow("year 29 is 2029") << "en"
                                     << "1/2/29" << QDateTime(QDate(2029, 1, 2), QTime(0, 0));
    QTest::newRow("year 30 is 1930") << "en"
                                     << "1/2/30" << QDateTime(QDate(1930, 1, 2), QTime(0, 0));
    // The missing year is taken from the reference day that readsDates passes, 1 June 2025, hence
    // 15 August 2025.
    QTest::newRow("day and month: this year") << "en"
                                              << "8/15" << QDateTime(QDate(2025, 8, 15), QTime(0, 0));
    // 2001 cannot be a day, so the pair is read as month and year and the day becomes the 1st.
    QTest::newRow("month and year") << "en"
                                    << "8/2001" << QDateTime(QDate(2001, 8, 1), QTime(0, 0));
    QTest::newRow("month named") << "en"
                                 << "January 2, 2026" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    QTest::newRow("short month name") << "en"
                                      << "2 Jan 2026" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    QTest::newRow("day name first") << "en"
                                    << "Friday, January 2, 2026" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    QTest::newRow("date and time") << "en"
                                   << "1/2/2026 3:04:05 PM" << QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5));
    // A time without a date is placed on NoDateDay(), the day that GeneralDateText in turn leaves
    // out when writing.
    QTest::newRow("time alone") << "en"
                                << "15:04" << QDateTime(NoDateDay(), QTime(15, 4));
    QTest::newRow("hour and AM") << "en"
                                 << "12 AM" << QDateTime(NoDateDay(), QTime(0, 0));
    // A day the month does not have is refused; it does not roll over into March.
    QTest::newRow("no such day") << "en"
                                 << "2/30/2026" << none;
    QTest::newRow("one number") << "en"
                                << "5" << none;
    QTest::newRow("letters") << "en"
                             << "soon" << none;
    // A good date does not rescue a bad time: hour 25 makes the whole text invalid.
    QTest::newRow("bad time") << "en"
                              << "1/2/2026 25:00" << none;
    QTest::newRow("empty") << "en"
                           << "" << none;
    // German puts the day first, so "2.1.2026" is 2 January, the same day as "1/2/2026" in US
    // English.
    QTest::newRow("de order") << "de"
                              << "2.1.2026" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    QTest::newRow("de month named") << "de"
                                    << "2. Januar 2026" << QDateTime(QDate(2026, 1, 2), QTime(0, 0));
}

void tst_RegionalText::readsDates()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, value);

    QLocale::setDefault(LocaleNamed(locale));
    // The fixed reference day keeps the rows without a year independent of the date on which the
    // tests run.
    const std::optional<QDateTime> read = ReadDate(text, QDate(2025, 6, 1));
    QCOMPARE(read.has_value(), value.isValid());
    if (read)
        QCOMPARE(*read, value);
}

void tst_RegionalText::generalDateReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("date and time") << "en" << QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5))
                                   << "1/2/2026 3:04:05 PM";
    // Midnight is not written, so a date at 0:00 and a date without a time give the same text.
    QTest::newRow("midnight: date only") << "en" << QDateTime(QDate(1925, 1, 2), QTime(0, 0)) << "1/2/1925";
    // On NoDateDay() the date part is dropped and the time stands alone, with its seconds.
    QTest::newRow("time only") << "en" << QDateTime(NoDateDay(), QTime(9, 30)) << "9:30:00 AM";
    QTest::newRow("de") << "de" << QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5)) << "02.01.2026 15:04:05";
}

void tst_RegionalText::generalDateReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, value);
    QFETCH(QString, text);

    QLocale::setDefault(LocaleNamed(locale));
    // The reading below gets no reference day, which does no harm: each text holds either a full
    // date or a time alone.
    QCOMPARE(GeneralDateText(value), text);
    // A four-digit year, so a date before 1930 survives being shown and read again.
    QCOMPARE(ReadDate(text), value);
}

QTEST_GUILESS_MAIN(tst_RegionalText)
#include "tst_RegionalText.moc"
