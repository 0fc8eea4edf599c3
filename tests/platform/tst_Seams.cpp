/*
 * Checks message box, input box, common dialog, desktop opener and hourglass without a real
 * window. Most tests first put a FakeSeams on the stack: from then on the calls under test take
 * their answers from its prompter, dialogs and desktop, and leave there what they were asked.
 * Nothing hands the fake to those calls, so it has to exist before them, and an answer has to be
 * queued before the dialog that uses it. Both the returned value and the recorded request are
 * compared. CommonDialog also remembers values between calls, so the order of the steps matters in
 * its tests.
 */
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using alv::test::FakeSeams;

class tst_Seams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void messageWithoutTitleShowsProductName();
    void defaultResult_data();
    void defaultResult();
    void scriptedAnswersComeInOrder();
    void fallbackPrompterTakesDefaultButton();
    void inputBoxCancelGivesEmptyText();
    void commonDialogKeepsWhatALaterCallerAsksFor();
    void commonDialogCancelKeepsWhatWasOffered();
    void commonDialogMultiSelectAndFilter();
    void openAddress_data();
    void openAddress();
    void openFileOnlyWhenItExists();
    void hourglassIsOnOrOff();
};

void tst_Seams::messageWithoutTitleShowsProductName()
{
    FakeSeams seams;
    MsgBox(QStringLiteral("Disc added."));
    MsgBox(QStringLiteral("Sure?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Delete Confirmation"), 2);
    QCOMPARE(seams.prompter.messages.size(), 2);
    // The title left out was already replaced by the product name when the prompter got the
    // message, and the default button left out became 1.
    QCOMPARE(seams.prompter.messages.at(0),
             (Message{QStringLiteral("Albumvault"), QStringLiteral("Disc added."), MsgIcon::None,
                      MsgButtons::OkOnly, 1}));
    QCOMPARE(seams.prompter.messages.at(1),
             (Message{QStringLiteral("Delete Confirmation"), QStringLiteral("Sure?"), MsgIcon::Question,
                      MsgButtons::YesNo, 2}));
}

void tst_Seams::defaultResult_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<MsgResult>("result");
    QTest::newRow("ok") << MsgButtons::OkOnly << 1 << MsgResult::Ok;
    QTest::newRow("yes/no second") << MsgButtons::YesNo << 2 << MsgResult::No;
    QTest::newRow("yes/no/cancel third") << MsgButtons::YesNoCancel << 3 << MsgResult::Cancel;
    QTest::newRow("abort/retry/ignore second") << MsgButtons::AbortRetryIgnore << 2 << MsgResult::Retry;
    QTest::newRow("retry/cancel") << MsgButtons::RetryCancel << 1 << MsgResult::Retry;
    // A box with two buttons has no third one, so the result falls back to the first button, Ok.
    QTest::newRow("out of range") << MsgButtons::OkCancel << 3 << MsgResult::Ok;
}

void tst_Seams::defaultResult()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(int, defaultButton);
    QFETCH(MsgResult, result);
    // Title and text stay empty: the result must follow from the buttons and the default number
    // alone.
    QCOMPARE(DefaultResult(Message{{}, {}, MsgIcon::None, buttons, defaultButton}), result);
}

void tst_Seams::scriptedAnswersComeInOrder()
{
    FakeSeams seams;
    // No comes first because Yes is the default: a box that ignored the script would answer Yes.
    // The third call finds the list used up.
    seams.prompter.answers = {MsgResult::No, MsgResult::Yes};
    QCOMPARE(MsgBox(QStringLiteral("1"), MsgButtons::YesNo), MsgResult::No);
    QCOMPARE(MsgBox(QStringLiteral("2"), MsgButtons::YesNo), MsgResult::Yes);
    QCOMPARE(MsgBox(QStringLiteral("3"), MsgButtons::YesNo), MsgResult::Yes); // default
}

void tst_Seams::fallbackPrompterTakesDefaultButton()
{
    // There is no FakeSeams here, so the call reaches the fallback prompter, which logs the text
    // as a warning. The expectation must be set before the call, and the test fails if the warning
    // does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("message box:.*Keep it")));
    QCOMPARE(MsgBox(QStringLiteral("Keep it?"), MsgButtons::YesNo, MsgIcon::Question, {}, 2), MsgResult::No);
}

void tst_Seams::inputBoxCancelGivesEmptyText()
{
    FakeSeams seams;
    // A string is text that was entered, std::nullopt is a Cancel. QCOMPARE takes a null and an
    // empty QString as equal, so either may come back for the Cancel.
    seams.prompter.typed = {QStringLiteral("Beatles"), std::nullopt};
    QCOMPARE(InputBox(QStringLiteral("Artist name:"), {}, QStringLiteral("The")), QStringLiteral("Beatles"));
    QCOMPARE(InputBox(QStringLiteral("Again:"), QStringLiteral("Find")), QString());
    QCOMPARE(seams.prompter.inputs.size(), 2);
    QCOMPARE(seams.prompter.inputs.at(0).title, QStringLiteral("Albumvault"));
    QCOMPARE(seams.prompter.inputs.at(0).defaultText, QStringLiteral("The"));
    QCOMPARE(seams.prompter.inputs.at(1).title, QStringLiteral("Find"));
}

void tst_Seams::commonDialogKeepsWhatALaterCallerAsksFor()
{
    FakeSeams seams;
    CommonDialog dialog;
    // Answers the next dialog with this file and file type 2. Types count from 1, so 2 is the
    // second pair of the filter below, Excel (*.csv), while the request itself leaves its index at
    // the default of 1.
    seams.dialogs.Choose({ QStringLiteral("/music/out.csv") }, 2);
    const std::optional<CommonDialogAnswer> answer = dialog.Show({ .mode = CommonDialogMode::Save,
        .title = QStringLiteral("Export"),
        .filter = QStringLiteral("Text (*.txt)|*.txt|Excel (*.csv)|*.csv"),
        .initDir = QStringLiteral("/music"),
        .fileName = QStringLiteral("Albumvault"),
        .flags = CdlFlags::OverwritePrompt });
    QVERIFY(answer);
    QCOMPARE(answer->files, QStringList { QStringLiteral("/music/out.csv") });
    QCOMPARE(answer->filterIndex, 2);

    // A font dialog between leaves what the file dialog was left with.
    QVERIFY(!dialog.Show({ .mode = CommonDialogMode::Font, .flags = 1025 }));
    // Nothing was queued for the font dialog, so it gave no answer, yet its flags 1025 are kept as
    // the last ones. File name, type and folder still come from the Save.
    QCOMPARE(dialog.LastFileName(), QStringLiteral("/music/out.csv"));
    QCOMPARE(dialog.LastFilterIndex(), 2);
    QCOMPARE(dialog.LastFolder(), QStringLiteral("/music"));
    QCOMPARE(dialog.LastFlags(), 1025);

    // The next caller is shown only what it hands over.
    seams.dialogs.Choose({ QStringLiteral("/music/a.mdb") });
    QVERIFY(dialog.Show({ .title = QStringLiteral("Open Database") }));
    // The fake records requests of different modes in one list: 0 is the Save, 1 the font dialog,
    // 2 this one. The default values below show that nothing remembered is filled in for the
    // caller.
    const CommonDialogRequest& second = seams.dialogs.requests.at(2);
    QCOMPARE(second.mode, CommonDialogMode::Open);
    QCOMPARE(second.filter, QString());
    QCOMPARE(second.filterIndex, 1);
    QCOMPARE(second.initDir, QString());
    QCOMPARE(second.fileName, QString());
    QCOMPARE(second.flags, 0);
}

void tst_Seams::commonDialogCancelKeepsWhatWasOffered()
{
    FakeSeams seams;
    CommonDialog dialog;
    seams.dialogs.Cancel();
    QVERIFY(!dialog.Show(
        { .mode = CommonDialogMode::Save, .filterIndex = 3, .fileName = QStringLiteral("Albumvault") }));
    // After a Cancel the offered name is kept but the offered type 3 is not; a new CommonDialog
    // starts with type 1.
    QCOMPARE(dialog.LastFileName(), QStringLiteral("Albumvault"));
    QCOMPARE(dialog.LastFilterIndex(), 1); // the type last returned
    // An open answered without a file is a Cancel too.
    seams.dialogs.Choose({});
    QVERIFY(!dialog.Show({ .fileName = QStringLiteral("other.mp3") }));
    QCOMPARE(dialog.LastFileName(), QStringLiteral("other.mp3"));

    // The printer dialog keeps the copies offered on Cancel, those asked for on OK.
    seams.dialogs.Cancel();
    QVERIFY(!dialog.Show({ .mode = CommonDialogMode::PrinterSetup, .copies = 4 }));
    QCOMPARE(dialog.LastCopies(), 4);
    seams.dialogs.ChoosePrinter(2);
    QVERIFY(dialog.Show({ .mode = CommonDialogMode::PrinterSetup, .copies = 4 }));
    QCOMPARE(dialog.LastCopies(), 2);
    // The two printer dialogs in between leave the remembered file name alone.
    QCOMPARE(dialog.LastFileName(), QStringLiteral("other.mp3"));
}

void tst_Seams::commonDialogMultiSelectAndFilter()
{
    FakeSeams seams;
    CommonDialog dialog;
    seams.dialogs.Choose({ QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3") });
    const std::optional<CommonDialogAnswer> answer
        = dialog.Show({ .flags = CdlFlags::AllowMultiselect });
    QVERIFY(answer);
    QCOMPARE(answer->files, (QStringList { QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3") }));
    // Of several chosen files, the first is the one remembered.
    QCOMPARE(dialog.LastFileName(), QStringLiteral("/m/1.mp3"));

    // The bars split this text into five parts, read in pairs of description and pattern. The
    // fifth, "odd", has no pattern and is dropped; the semicolon stays inside its pattern.
    const auto pairs = CommonDialog::ParseFilter(QStringLiteral("Pictures (*.jpg;*.bmp)|*.jpg;*.bmp|All|*.*|odd"));
    QCOMPARE(pairs.size(), 2);
    QCOMPARE(pairs.at(0).second, QStringLiteral("*.jpg;*.bmp"));
    QCOMPARE(pairs.at(1).first, QStringLiteral("All"));
}

void tst_Seams::openAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    // The accepted rows are http, https and mailto with something after the scheme, in either
    // letter case. A scheme with nothing behind it, a local file, a script and a bare host name
    // are refused.
    QTest::newRow("http") << "http://example.org/a" << true;
    QTest::newRow("https") << "https://example.org" << true;
    QTest::newRow("mailto") << "mailto:someone@example.org" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no scheme") << "example.org" << false;
    QTest::newRow("empty mailto") << "mailto:" << false;
    QTest::newRow("http without host") << "http://" << false;
}

void tst_Seams::openAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    FakeSeams seams;
    QCOMPARE(bool(OpenAddressWithDesktop(address)), opened);
    // A refused address must not reach the desktop at all; returning false is not enough.
    QCOMPARE(seams.desktop.opened.size(), opened ? 1 : 0);
}

void tst_Seams::openFileOnlyWhenItExists()
{
    FakeSeams seams;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("HelpALV.htm"));
    // Nothing exists at this path until the open below creates an empty file.
    QVERIFY(!OpenFileWithDesktop(file));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    QVERIFY(!OpenFileWithDesktop(dir.path())); // a folder is not a file
    QVERIFY(OpenFileWithDesktop(file));
    QVERIFY(OpenFolderWithDesktop(dir.path()));
    // Only the two accepted calls left a URL, in call order; the two refused ones left none.
    QCOMPARE(seams.desktop.opened,
             (QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.path())}));
}

void tst_Seams::hourglassIsOnOrOff()
{
    // The state belongs to the class and not to an object, so it must be back to normal when the
    // test ends.
    Hourglass::SetBusy();
    Hourglass::SetBusy();
    QVERIFY(Hourglass::IsBusy());
    Hourglass::SetNormal(); // one call ends it however often it was set
    QVERIFY(!Hourglass::IsBusy());
}

// Starts with a QCoreApplication and no GUI. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(tst_Seams)
#include "tst_Seams.moc"
