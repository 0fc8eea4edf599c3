/*
 * Tests the window that chooses the CD drive, from what it shows on opening to what OK, Cancel,
 * Esc and the close box leave behind. Fake seams, a fake drive list and, where needed, gCDDrive
 * are set before Instance() is called, because the window takes its entries and current choice
 * from them. Results are read back from gCDDrive, the 'CD Drive' row of tblOptions, the messages
 * the fake prompter recorded and the window itself. That window is one shared instance, so
 * cleanup() unloads it and clears gCDDrive before the next test or data row.
 */
#include "common/Options.h"
#include "lookup/CdDriveOption.h"
#include "lookup/frmDriveLetter.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/ui/Hourglass.h"
#include "shared/DiscImageMessages.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace alv;
using alv::test::FakeCdDriveList;
using alv::test::FakeSeams;
using alv::test::TestCollection;

namespace {
// Vendor, model and path make up the text of a list entry. With both drives listed, kFirst is
// entry 1 and kSecond entry 2, since entry 0 stands for the first CD drive, whichever that is.
const CdDriveInfo kFirst { QStringLiteral("/dev/sr0"), QStringLiteral("HL-DT-ST"),
    QStringLiteral("DVDRAM GH24NSD1") };
const CdDriveInfo kSecond { QStringLiteral("/dev/sr1"), QStringLiteral("ASUS"),
    QStringLiteral("SDRW-08U9M-U") };

// The image typed in the drive window is refused at OK as `refusal` says; the
// drive stays the one chosen before, and the window stays up.
void RefusedAtOk(FakeSeams& seams, const QString& image, const Error& refusal)
{
    // Differs from the refused image, so an image stored in spite of the refusal would show in the
    // comparison below.
    gCDDrive = QStringLiteral("/dev/sr0");
    frmDriveLetter& window = frmDriveLetter::Instance();
    window.show();
    window.cmbDriveLetter->setEditText(image);
    window.OKButton_Click();

    // Comparing the whole list also rules out a second message. A failing QCOMPARE returns from
    // this helper only: the test counts as failed, yet the caller goes on with its own checks.
    QCOMPARE(seams.prompter.messages, QList<Message> { WithTitle(ImageUnreadableMessage(refusal)) });
    QCOMPARE(gCDDrive, QStringLiteral("/dev/sr0"));
    QVERIFY(window.isVisible());
}
} // namespace

// QTest runs a slot once for each row that its namesake ending in _data adds, and once if there is
// no such slot.
class tst_frmDriveLetter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void cleanup();
    void showsTheDriveInUse_data();
    void showsTheDriveInUse();
    void okStoresTheChoice_data();
    void okStoresTheChoice();
    void okChangesTheExistingRow();
    void refusedChoiceChangesNothing_data();
    void refusedChoiceChangesNothing();
    void imageTheReadersRefuseIsRefused_data();
    void imageTheReadersRefuseIsRefused();
    void imageLibcdioCannotReadIsRefused();
    void imageInAFolderThatCannotBeEnteredIsRefused_data();
    void imageInAFolderThatCannotBeEnteredIsRefused();
    void cancelChangesNothing();
    void escAndCloseBoxEndLikeCancel_data();
    void escAndCloseBoxEndLikeCancel();

private:
    // Lives as long as the test object and is deleted with its contents at the end.
    QTemporaryDir mDir;
};

// QTest calls this after each test and each data row, even one that failed. The test's local fakes
// and collection are already gone by then, so the window is unloaded without them.
void tst_frmDriveLetter::cleanup()
{
    frmDriveLetter::UnloadInstance();
    gCDDrive.clear();
}

void tst_frmDriveLetter::showsTheDriveInUse_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first drive") << ""
                                 << "(first CD drive)"
                                 << "Currently using CD drive: (default)";
    // A letter matches no listed drive, so the window falls back to entry 0 and the caption to
    // "(default)".
    QTest::newRow("old drive letter") << "E"
                                      << "(first CD drive)"
                                      << "Currently using CD drive: (default)";
    QTest::newRow("second drive") << "/dev/sr1"
                                  << "ASUS SDRW-08U9M-U (/dev/sr1)"
                                  << "Currently using CD drive: /dev/sr1";
    // The folder is made anew when the row runs, so the test puts the real path in place of
    // "<image>".
    QTest::newRow("disc image") << "<image>"
                                << "<image>"
                                << "Currently using CD drive: <image>";
    // A stored path that is neither a drive nor an image is never opened.
    QTest::newRow("not a drive") << "/dev/sdb"
                                 << "(first CD drive)"
                                 << "Currently using CD drive: (default)";
}

void tst_frmDriveLetter::showsTheDriveInUse()
{
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    QFETCH(QString, caption);

    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("a.cue"));
    // Leaves an empty file behind: showing a stored image takes no readable sheet, only OK is
    // strict about that.
    QFile(image).open(QIODevice::WriteOnly);
    setting.replace(QStringLiteral("<image>"), image);
    shown.replace(QStringLiteral("<image>"), image);
    caption.replace(QStringLiteral("<image>"), image);

    FakeSeams seams;
    FakeCdDriveList drives({ kFirst, kSecond });
    gCDDrive = setting;
    frmDriveLetter& window = frmDriveLetter::Instance();
    QCOMPARE(window.windowTitle(), QStringLiteral("Specify CD drive letter"));
    QCOMPARE(window.cmbDriveLetter->count(), 3);
    QCOMPARE(window.cmbDriveLetter->itemText(1), QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr0)"));
    QCOMPARE(window.cmbDriveLetter->currentText(), shown);
    QCOMPARE(window.lblChosenDrive->text(), caption);
}

void tst_frmDriveLetter::okStoresTheChoice_data()
{
    QTest::addColumn<QString>("typed"); // "#n" picks entry n of the list
    QTest::addColumn<QString>("stored");
    QTest::newRow("listed drive") << "#2"
                                  << "/dev/sr1";
    // gCDDrive already holds this path when the row runs, so here it is the new row in tblOptions
    // that proves the choice was stored.
    QTest::newRow("drive by path") << "/dev/sr0"
                                   << "/dev/sr0";
    QTest::newRow("first drive") << "#0"
                                 << "";
    QTest::newRow("cleared") << ""
                             << "";
    // A blank counts as nothing typed: it is stored as an empty string, like entry 0, and not
    // refused.
    QTest::newRow("a blank") << " "
                             << "";
    QTest::newRow("disc image") << "image"
                                << "image";
}

void tst_frmDriveLetter::okStoresTheChoice()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    FakeSeams seams;
    FakeCdDriveList drives({ kFirst, kSecond });
    TestCollection c;
    // Both get the full path, as an image is stored exactly as it was typed.
    if (typed == QLatin1String("image"))
        typed = stored = test::WriteCueImage(mDir.path(), QStringLiteral("disc"), { { 300 } });
    // A value to be overwritten: without it, the rows that store an empty string would pass even
    // if OK left gCDDrive alone.
    gCDDrive = QStringLiteral("/dev/sr0");

    frmDriveLetter& window = frmDriveLetter::Instance();
    // "#2" loses its first character and becomes index 2, which is /dev/sr1.
    if (typed.startsWith(QLatin1Char('#')))
        window.cmbDriveLetter->setCurrentIndex(typed.mid(1).toInt());
    else
        window.cmbDriveLetter->setEditText(typed);
    window.OKButton_Click();

    QVERIFY(seams.prompter.messages.isEmpty());
    QCOMPARE(gCDDrive, stored);
    // For an empty choice the value alone would say little; the count shows that a row was
    // written, and only one.
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblOptions WHERE Option = 'CD Drive'")).toInt(), 1);
    QCOMPARE(c.Value(QStringLiteral("SELECT sValue FROM tblOptions WHERE Option = 'CD Drive'")).toString(),
        stored);
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

// OK updates a row that is already there: sValue goes from 'E' to /dev/sr0 while lValue keeps its
// 7. Replacing the row by a fresh one would lose the 7, and adding one would make the count 2.
void tst_frmDriveLetter::okChangesTheExistingRow()
{
    FakeSeams seams;
    FakeCdDriveList drives({ kFirst });
    TestCollection c;
    c.Run(QStringLiteral("INSERT INTO tblOptions (Option, sValue, lValue) VALUES ('CD Drive', 'E', 7)"));
    frmDriveLetter& window = frmDriveLetter::Instance();
    window.cmbDriveLetter->setCurrentIndex(1);
    window.OKButton_Click();
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblOptions")).toInt(), 1);
    QCOMPARE(c.Value(QStringLiteral("SELECT sValue || '|' || lValue FROM tblOptions")).toString(),
        QStringLiteral("/dev/sr0|7"));
}

void tst_frmDriveLetter::refusedChoiceChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("driveGone");
    QTest::newRow("unknown device") << "/dev/sr9" << false;
    // Ends in .cue, but without a full path it is refused as an invalid drive, not as an
    // unreadable image.
    QTest::newRow("relative path") << "disc.cue" << false;
    QTest::newRow("not an image") << "/etc/hostname" << false;
    QTest::newRow("drive gone since listing") << "#2" << true;
}

void tst_frmDriveLetter::refusedChoiceChangesNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, driveGone);

    FakeSeams seams;
    FakeCdDriveList drives({ kFirst, kSecond });
    TestCollection c;
    gCDDrive = QStringLiteral("/dev/sr0");
    frmDriveLetter& window = frmDriveLetter::Instance();
    window.show();
    if (typed.startsWith(QLatin1Char('#')))
        window.cmbDriveLetter->setCurrentIndex(typed.mid(1).toInt());
    else
        window.cmbDriveLetter->setEditText(typed);
    // The drive must go after the window has filled its list, or there would be no entry 2 to
    // pick. OK therefore has to look at the drives again and not rely on the list it shows.
    if (driveGone)
        drives.drives.removeLast();
    window.OKButton_Click();

    QCOMPARE(seams.prompter.messages, QList<Message> { WithTitle(InvalidDriveMessage()) });
    // The comparison above takes its text from InvalidDriveMessage() itself, so this one pins the
    // wording. first() is reached only if the list holds a message, since a failed QCOMPARE
    // returns.
    QCOMPARE(seams.prompter.messages.first().text, QStringLiteral("Invalid drive letter for CD-ROM."));
    QCOMPARE(gCDDrive, QStringLiteral("/dev/sr0"));
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblOptions WHERE Option = 'CD Drive'")).toInt(), 0);
    QVERIFY(window.isVisible());
}

// As every reader of the image would refuse it, naming the sheet once, and
// a track file it names that is gone.
void tst_frmDriveLetter::imageTheReadersRefuseIsRefused_data()
{
    test::BrokenSheetRows();
}

void tst_frmDriveLetter::imageTheReadersRefuseIsRefused()
{
    QFETCH(int, kind);

    FakeSeams seams;
    FakeCdDriveList drives({ kFirst });
    TestCollection c;
    QTemporaryDir folder;
    // Yields the path together with the refusal to expect, or nothing when the fault cannot be
    // staged, as with a file root can read anyway.
    const std::optional<test::BrokenImage> image
        = test::WriteBrokenImage(folder.path(), test::BrokenSheet(kind));
    if (!image)
        QSKIP("root reads every file");
    RefusedAtOk(seams, image->path, image->refusal);
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblOptions WHERE Option = 'CD Drive'")).toInt(), 0);
}

// A sheet libcdio itself stops at is refused at OK too, naming the line.
void tst_frmDriveLetter::imageLibcdioCannotReadIsRefused()
{
    FakeSeams seams;
    FakeCdDriveList drives({ kFirst });
    TestCollection c;
    QTemporaryDir folder;
    const QString image = test::WriteCueImage(folder.path(), QStringLiteral("disc"), { { 4500 } });
    QFile sheet(image);
    QVERIFY(sheet.open(QIODevice::Append));
    sheet.write("BOGUS\n");
    // Closing writes out the buffered line before the file is read back here and by the window.
    sheet.close();
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    // The bad line is the last and ends in a newline, so the number of newlines is its line
    // number: after five good lines it is the sixth, and the count is 6.
    const int line = sheet.readAll().count('\n');
    RefusedAtOk(seams, image, ImageUnreadableError(image, QStringLiteral("libcdio cannot read its line %1").arg(line)));
}

// An image whose folder cannot be looked into is refused as unreadable, not
// taken for a drive name nor passed over for the first drive.
void tst_frmDriveLetter::imageInAFolderThatCannotBeEnteredIsRefused_data()
{
    QTest::addColumn<bool>("closed"); // a folder closed to its owner, or links that go round
    QTest::addColumn<QString>("reason");
    // The reasons are the system's own texts for EACCES and ELOOP.
    QTest::newRow("folder without permission") << true << "Permission denied";
    QTest::newRow("links in a loop") << false << "Too many levels of symbolic links";
}

void tst_frmDriveLetter::imageInAFolderThatCannotBeEnteredIsRefused()
{
    QFETCH(bool, closed);
    QFETCH(QString, reason);
    if (closed && ::geteuid() == 0)
        QSKIP("root enters every folder");

    FakeSeams seams;
    FakeCdDriveList drives({ kFirst });
    TestCollection c;
    QTemporaryDir folder;
    const QString inside = folder.filePath(QStringLiteral("inside"));
    QVERIFY(QDir().mkpath(inside));
    // Written before the folder is closed, since no file can be created in it afterwards.
    QString image = test::WriteCueImage(inside, QStringLiteral("disc"), { { 300 } });
    if (closed) {
        // Without the execute bit a folder cannot be entered, so even looking up disc.cue in it
        // fails.
        QVERIFY(QFile::setPermissions(inside, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else {
        // The first link, "here", points to "there" before that exists, which a symbolic link
        // allows; the second closes the circle. Resolving here/disc.cue then never reaches a
        // folder.
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("there")), folder.filePath(QStringLiteral("here"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("here")), folder.filePath(QStringLiteral("there"))));
        image = folder.filePath(QStringLiteral("here/disc.cue"));
    }
    // Declared after `folder`, so it runs before the folder's destructor, which could not empty a
    // closed directory. It also runs when a check returns early.
    const auto reopen = qScopeGuard([&] { QFile::setPermissions(inside, QFileDevice::ReadOwner
        | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    RefusedAtOk(seams, image, ImageUnreadableError(image, reason));
}

void tst_frmDriveLetter::cancelChangesNothing()
{
    FakeSeams seams;
    FakeCdDriveList drives({ kFirst, kSecond });
    TestCollection c;
    frmDriveLetter& window = frmDriveLetter::Instance();
    // Picks something other than the drive in use, so that Cancel has a choice to drop.
    window.cmbDriveLetter->setCurrentIndex(2);
    window.CancelButton_Click();
    QCOMPARE(gCDDrive, QString());
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblOptions WHERE Option = 'CD Drive'")).toInt(), 0);
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void tst_frmDriveLetter::escAndCloseBoxEndLikeCancel_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("close box") << false;
}

void tst_frmDriveLetter::escAndCloseBoxEndLikeCancel()
{
    QFETCH(bool, byEsc);
    FakeSeams seams;
    FakeCdDriveList drives({ kFirst, kSecond });
    TestCollection c;
    gCDDrive = QStringLiteral("/dev/sr0");

    Hourglass::SetBusy(); // as the menu command does
    bool closed = false;
    // Has to be set up before Open(), which returns only once the window is closed. A QVERIFY
    // failing in here leaves just the callback; `closed` then stays false and is caught after
    // Open().
    test::WhenModal([&](QWidget* modal) {
        auto* window = qobject_cast<frmDriveLetter*>(modal);
        QVERIFY(window);
        window->cmbDriveLetter->setCurrentIndex(2);
        if (byEsc)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
        closed = !window->isVisible();
    });
    frmDriveLetter::Open(nullptr);
    QVERIFY(closed);
    QCOMPARE(gCDDrive, QStringLiteral("/dev/sr0"));
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblOptions WHERE Option = 'CD Drive'")).toInt(), 0);
    // Open() must unload the window when it ends, or Instance() below would return the old one
    // with its abandoned choice.
    QVERIFY(!frmDriveLetter::IsLoaded());

    // The next opening starts afresh: the drive in use, the normal pointer.
    gCDDrive = QStringLiteral("/dev/sr1");
    Hourglass::SetBusy();
    frmDriveLetter& again = frmDriveLetter::Instance();
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(again.cmbDriveLetter->currentIndex(), 2);
    QCOMPARE(again.lblChosenDrive->text(), QStringLiteral("Currently using CD drive: /dev/sr1"));
}

// Widgets need a full application object, which QTEST_MAIN creates.
QTEST_MAIN(tst_frmDriveLetter)
#include "tst_frmDriveLetter.moc"
