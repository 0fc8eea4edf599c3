/*
 * Runs OpenDBSteps on temporary collections and checks the option globals, the tree font it
 * returns and the error it hands back. The table-driven test inserts rows into tblOptions, may
 * preset the globals as if another collection had been open, points gDBPath at the file and
 * compares a one-line summary. Two failure tests tell apart a file that is not accepted, where the
 * open connection and its settings must survive, and one that opens but whose options cannot be
 * read. gDB, the paths and the option globals are shared by the whole process, so they are reset
 * around the tests.
 */
#include "collection/Database.h"
#include "common/Options.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

using OptionRows = QList<QVariantList>; // Option, sValue, lValue, dvalue, svalue2; an invalid QVariant is Null

namespace {

// The three overloads write an absent value as "-", so a property that was left unset can be told
// from one set to 0 or false.
QString Part(const std::optional<QString>& v) { return v ? *v : QStringLiteral("-"); }
QString Part(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("-"); }
// The letter keeps bold and italic apart in the summary: true with 'b' gives "b1", false with 'i'
// gives "i0".
QString Part(const std::optional<bool>& v, char on) { return v ? QString(QLatin1Char(on)) + (*v ? "1" : "0") : "-"; }

// What opening left in the globals and asked of the tree's font, in one line.
QString Summary(const TreeFontOption& font)
{
    // A font with nothing set shrinks to a single "-" instead of "-/-/-/-"; rows that must leave
    // the tree's font alone expect this form.
    const QString fontText = font.family || font.pointSize || font.bold || font.italic
        ? QStringLiteral("%1/%2/%3/%4").arg(Part(font.family), Part(font.pointSize), Part(font.bold, 'b'),
                                             Part(font.italic, 'i'))
        : QStringLiteral("-");
    // The first arg call fills %1 and %2 together, then each later call takes the lowest marker
    // left, so the calls must stay in the order of the markers.
    return QStringLiteral("drive=%1;font=%2;back=%3,%4;front=%5,%6;cap=%7|%8")
        .arg(gCDDrive, fontText)
        .arg(gBackCoverAdjustX)
        .arg(gBackCoverAdjustY)
        .arg(gFrontCoverAdjustX)
        .arg(gFrontCoverAdjustY)
        .arg(gUserField1Desc, gUserField2Desc);
}

void ResetOptionGlobals()
{
    gCDDrive.clear();
    gBackCoverAdjustX = gBackCoverAdjustY = gFrontCoverAdjustX = gFrontCoverAdjustY = 0;
    gUserField1Desc.clear();
    gUserField2Desc.clear();
}

QVariant Null() { return {}; }

} // namespace

class tst_Options : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    // Captions start out empty and offsets at 0, so a default caption seen in a result must have
    // been written by opening the collection.
    void init() { ResetOptionGlobals(); }
    void cleanup();
    void optionRows_data();
    void optionRows();
    void unopenableFileKeepsTheOpenCollection_data();
    void unopenableFileKeepsTheOpenCollection();
    void unreadableOptionTableStopsAtItsStep();
};

// QtTest calls this after a failed check too, so a test that returns early cannot leave its
// database or settings to the next row.
void tst_Options::cleanup()
{
    CloseCollection(gDB);
    gDBPath.clear();
    gPicturesPath.clear();
    ResetOptionGlobals();
}

void tst_Options::optionRows_data()
{
    QTest::addColumn<OptionRows>("rows");
    QTest::addColumn<bool>("previous"); // a collection with other settings was open before
    QTest::addColumn<QString>("expected");

    // With no option rows and blank globals, opening still supplies the two default captions; the
    // rest stays blank or 0.
    const QString fresh = QStringLiteral("drive=;font=-;back=0,0;front=0,0;cap=User Field 1:|User Field 2:");
    QTest::newRow("no rows") << OptionRows{} << false << fresh;
    // optionRows presets the drive to /dev/sr1, yet it must come back blank, while offsets 7, 8,
    // 9, 10 and both old captions survive a missing row.
    QTest::newRow("missing rows keep the previous values but the drive")
        << OptionRows{} << true << "drive=;font=-;back=7,8;front=9,10;cap=Old 1:|Old 2:";
    QTest::newRow("cd drive") << OptionRows{{"CD Drive", "/dev/sr0", 0, 0, "0"}} << true
                              << "drive=/dev/sr0;font=-;back=7,8;front=9,10;cap=Old 1:|Old 2:";
    QTest::newRow("null drive reads blank and the rest loads")
        << OptionRows{{"CD Drive", Null(), Null(), Null(), Null()}, {"UserFieldDesc", "Mood:", Null(), Null(), "Shelf:"}}
        << false << "drive=;font=-;back=0,0;front=0,0;cap=Mood:|Shelf:";
    // Option names match regardless of case, and of two matching rows the first inserted one
    // counts: /dev/sr3, not /dev/sr4.
    QTest::newRow("first of two rows, name in any case")
        << OptionRows{{"cd drive", "/dev/sr3", 0, 0, "0"}, {"CD Drive", "/dev/sr4", 0, 0, "0"}} << false
        << "drive=/dev/sr3;font=-;back=0,0;front=0,0;cap=User Field 1:|User Field 2:";

    // Font1 spreads over the columns: sValue is the family, lValue -1 means bold, dvalue is the
    // point size and svalue2 "True" means italic.
    QTest::newRow("font") << OptionRows{{"Font1", "Arial", -1, 12.5, "True"}} << false
                          << "drive=;font=Arial/12.5/b1/i1;back=0,0;front=0,0;cap=User Field 1:|User Field 2:";
    QTest::newRow("font without a name changes nothing") << OptionRows{{"Font1", "", -1, 12, "True"}} << false << fresh;
    QTest::newRow("font named one blank changes nothing") << OptionRows{{"Font1", " ", -1, 12, "True"}} << false << fresh;
    QTest::newRow("font with a null name changes nothing")
        << OptionRows{{"Font1", Null(), -1, 12, "True"}} << false << fresh;
    // Bold knows -1 as on and 0 as off. The value 1 is neither, so bold stays unset and shows as
    // "-".
    QTest::newRow("font bold 1 leaves bold") << OptionRows{{"Font1", "Arial", 1, 10, "False"}} << false
                                             << "drive=;font=Arial/10/-/i0;back=0,0;front=0,0;cap=User Field 1:|User Field 2:";
    // Size 0 counts as no size, while bold 0 is a real "off" and gives b0. Italic is compared with
    // exact case, so "true" leaves it unset.
    QTest::newRow("font size 0, italic neither True nor False")
        << OptionRows{{"Font1", "Arial", 0, 0, "true"}} << false
        << "drive=;font=Arial/-/b0/-;back=0,0;front=0,0;cap=User Field 1:|User Field 2:";
    QTest::newRow("font with nulls") << OptionRows{{"Font1", "Arial", Null(), Null(), Null()}} << false
                                     << "drive=;font=Arial/-/-/-;back=0,0;front=0,0;cap=User Field 1:|User Field 2:";

    // The horizontal offset is text in sValue and the vertical one a number in lValue, and each is
    // taken by itself: 7,8 with "-3" and Null becomes -3,8.
    QTest::newRow("back cover -3 with a null vertical keeps it")
        << OptionRows{{"BackCoverAdjust", "-3", Null(), 0, "0"}} << true
        << "drive=;font=-;back=-3,8;front=9,10;cap=Old 1:|Old 2:";
    QTest::newRow("back cover horizontal not a number keeps it")
        << OptionRows{{"BackCoverAdjust", "abc", 4, 0, "0"}} << true
        << "drive=;font=-;back=7,4;front=9,10;cap=Old 1:|Old 2:";
    // The text is rounded, not cut off, so 3.6 becomes 4.
    QTest::newRow("front cover rounded") << OptionRows{{"FrontCoverAdjust", "3.6", -2, 0, "0"}} << false
                                         << "drive=;font=-;back=0,0;front=4,-2;cap=User Field 1:|User Field 2:";

    // An empty caption in an existing row yields the default and not the earlier "Old 1:", unlike
    // a missing row, which keeps the old captions.
    QTest::newRow("user field empty caption gets the default")
        << OptionRows{{"UserFieldDesc", "", 0, 0, "Condition:"}} << true
        << "drive=;font=-;back=7,8;front=9,10;cap=User Field 1:|Condition:";
    QTest::newRow("user field null caption gets the default")
        << OptionRows{{"UserFieldDesc", "Mine:", Null(), Null(), Null()}} << true
        << "drive=;font=-;back=7,8;front=9,10;cap=Mine:|User Field 2:";
}

void tst_Options::optionRows()
{
    QFETCH(OptionRows, rows);
    QFETCH(bool, previous);
    QFETCH(QString, expected);

    test::TestCollection c(false);
    for (const QVariantList& row : rows)
        c.Run(QStringLiteral("INSERT INTO tblOptions (Option, sValue, lValue, dvalue, svalue2) VALUES (?,?,?,?,?)"),
              row);
    // Only the globals are preset, which is enough to see which of them opening overwrites and
    // which it leaves alone.
    if (previous) {
        gCDDrive = QStringLiteral("/dev/sr1");
        gBackCoverAdjustX = 7;
        gBackCoverAdjustY = 8;
        gFrontCoverAdjustX = 9;
        gFrontCoverAdjustY = 10;
        gUserField1Desc = QStringLiteral("Old 1:");
        gUserField2Desc = QStringLiteral("Old 2:");
    }
    gDBPath = c.Path();

    test::FakeSeams seams;
    const OpenDBResult result = OpenDBSteps();
    // The text is read only when there is an error, because the message argument can be evaluated
    // even if the check passes.
    QVERIFY2(!result.error, result.error ? qPrintable(result.error->text) : "");
    QCOMPARE(seams.prompter.messages.size(), 0);
    QVERIFY(gDB.isOpen());
    QCOMPARE(Summary(result.font), expected);
}

void tst_Options::unopenableFileKeepsTheOpenCollection_data()
{
    // True writes a plain text file; false builds a real collection and then drops its option
    // table. Both must be turned away at the same step.
    QTest::addColumn<bool>("text");
    QTest::newRow("text file") << true;
    QTest::newRow("collection lacking its option table") << false;
}

void tst_Options::unopenableFileKeepsTheOpenCollection()
{
    QFETCH(bool, text);
    test::TestCollection open; // in gDB
    // The connection name identifies the open database, so comparing it later shows that gDB was
    // not swapped for another connection.
    const QString connection = gDB.connectionName();
    gUserField1Desc = QStringLiteral("Kept:");
    QTemporaryDir dir;
    gDBPath = dir.filePath(QStringLiteral("Broken.mdb"));
    if (text)
        test::WriteBytes(gDBPath, "not a database, only text\n");
    else
        test::MakeCollection(gDBPath, {}, { QStringLiteral("DROP TABLE tblOptions") });

    test::FakeSeams seams;
    const OpenDBResult result = OpenDBSteps();
    // Neither opened nor upgraded: the one box is the one handed back.
    QCOMPARE(seams.prompter.messages.size(), 0);
    QVERIFY(result.error);
    // No title, OK only: "(", number, ")  ", description, one blank, the step reached.
    QCOMPARE(result.error->title, QString());
    QCOMPARE(result.error->icon, MsgIcon::None);
    QCOMPARE(result.error->buttons, MsgButtons::OkOnly);
    // The error number may vary, so any digits will do, and the description need only start and
    // end with a non-blank. The tail is fixed and names the last step that succeeded.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\(\\d+\\)  \\S.*\\S  - Error 002 - after CDDB initialized "
                                               "successfully\\.$"))
                 .match(result.error->text)
                 .hasMatch(),
             qPrintable(result.error->text));
    QVERIFY(result.error->text.contains(gDBPath));
    QCOMPARE(gDB.connectionName(), connection);
    QVERIFY(gDB.isOpen());
    QCOMPARE(gUserField1Desc, QStringLiteral("Kept:"));
}

void tst_Options::unreadableOptionTableStopsAtItsStep()
{
    test::TestCollection c(false);
    // An option table without the value columns: the file opens, its first read fails.
    c.Run(QStringLiteral("DROP TABLE tblOptions"));
    // The table exists, so the file passes the step that refuses a collection without one (Error
    // 002). Reading the absent value columns then fails one step later, as Error 003.
    c.Run(QStringLiteral("CREATE TABLE tblOptions (Option TEXT)"));
    gDBPath = c.Path();
    test::FakeSeams seams;
    const OpenDBResult result = OpenDBSteps();
    QVERIFY(result.error);
    QVERIFY2(result.error->text.startsWith(QLatin1Char('('))
                 && result.error->text.endsWith(QStringLiteral("  - Error 003 - after database opened.")),
             qPrintable(result.error->text));
    QVERIFY(gDB.isOpen()); // the file itself did open
    QCOMPARE(gUserField1Desc, QString()); // the later steps were skipped
}

// Runs without a QApplication, so a widget created on the way through these tests would abort the
// program.
QTEST_GUILESS_MAIN(tst_Options)
#include "tst_Options.moc"
