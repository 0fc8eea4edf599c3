/*
 * Drives the program's real message, input, file, print and font dialogs and checks what they show
 * and what they hand back. A dialog call blocks until its dialog closes, so a test first hands
 * WhenModal a callback, then makes the call; the callback plays the user from inside the open
 * dialog. What it reads goes into locals of the test, which outlive the dialog and are compared
 * once the call has returned. The filter conversion is a plain function and is tested without a
 * dialog. State shared between tests, such as the busy pointer and the common dialog backend, is
 * put back by the test that changed it.
 */
#include "platform/ui/Hourglass.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/Seams.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace alv;
using namespace alv::test;

namespace {

// Shows the dialog of `mode` and cancels it; the title it showed, and the name
// a screen reader reads for it.
QPair<QString, QString> ShownTitle(CommonDialog& dialog, const CommonDialogRequest& request)
{
    QPair<QString, QString> shown;
    // Set up before Show, which does not return while the dialog is open. The callback only reads;
    // without an accessible interface the second string stays empty, and a caller expecting a name
    // then fails its comparison.
    WhenModal([&shown](QWidget* widget) {
        shown.first = widget->windowTitle();
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget))
            shown.second = accessible->text(QAccessible::Name);
    });
    // An accepted dialog only draws a warning, so the titles still reach the caller and its
    // comparison decides the test.
    if (dialog.Show(request))
        qWarning("the dialog was not cancelled");
    return shown;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without that ending runs once per row.
class tst_QtSeams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void messageBoxShowsTitleButtonsAndDefault();
    void messageBoxShowsNormalPointerAndRestoresBusy();
    void inputBoxCancelGivesEmptyText();
    void inputBoxWrapsALongPrompt();
    void saveDialogOffersFiltersAndReturnsChoice();
    void saveDialogRefusesReadOnlyTargets_data();
    void saveDialogRefusesReadOnlyTargets();
    void printDialogOffersPageRange();
    void eachCommonDialogHasItsOwnTitle_data();
    void eachCommonDialogHasItsOwnTitle();
    void nameFiltersShowPatternsOnce_data();
    void nameFiltersShowPatternsOnce();
};

// Asks a question whose text holds markup and whose default is not the first button, then answers
// No from inside the box.
void tst_QtSeams::messageBoxShowsTitleButtonsAndDefault()
{
    QtPrompter prompter;
    QString title, text;
    QList<QString> buttons;
    QString defaultText;
    // Starts as AutoText, under which Qt would take the <b> in the message for markup, so
    // PlainText at the end can only have been read from the box.
    Qt::TextFormat format = Qt::AutoText;
    WhenModal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        for (QAbstractButton* button : box->buttons())
            buttons.append(box->buttonRole(button) == QMessageBox::YesRole ? QStringLiteral("yes")
                                                                           : QStringLiteral("other"));
        // Read as text because the label may carry a shortcut mark, as in "&No"; the check below
        // therefore asks only that it contains "No".
        defaultText = box->defaultButton()->text();
        box->button(QMessageBox::No)->click();
    });
    // The closing 2 picks the default button, counted from 1: of Yes, No and Cancel it is No.
    const MsgResult result = prompter.ShowMessage(
        Message{QStringLiteral("Delete Confirmation"), QStringLiteral("Delete <b>x</b>?"), MsgIcon::Question,
                MsgButtons::YesNoCancel, 2});
    QCOMPARE(result, MsgResult::No);
    QCOMPARE(title, QStringLiteral("Delete Confirmation"));
    QCOMPARE(text, QStringLiteral("Delete <b>x</b>?"));
    QCOMPARE(format, Qt::PlainText); // texts from data are never markup
    QCOMPARE(buttons.size(), 3);
    QVERIFY(defaultText.contains(QStringLiteral("No")));
}

// A message can come up in the middle of slow work: the pointer must be normal while the box waits
// for its answer and busy again afterwards.
void tst_QtSeams::messageBoxShowsNormalPointerAndRestoresBusy()
{
    QtPrompter prompter;
    // Starts true, so the check for a normal pointer also fails if the callback never ran.
    bool busyWhileShown = true;
    Hourglass::SetBusy();
    WhenModal([&](QWidget* widget) {
        busyWhileShown = Hourglass::IsBusy();
        qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
    });
    // With no icon, buttons or default given, the message gets an OK button, which the callback
    // relies on finding.
    QCOMPARE(prompter.ShowMessage(Message{QStringLiteral("t"), QStringLiteral("x")}), MsgResult::Ok);
    QVERIFY(!busyWhileShown);
    QVERIFY(Hourglass::IsBusy());
    // The busy state outlives this test's locals, so it is cleared here for the tests that follow.
    Hourglass::SetNormal();
}

// Cancel must give empty text and not the offered "abc". QString compares null and empty as equal,
// so either would pass. The second half shows that "abc" is really offered and that accepted
// typing replaces it.
void tst_QtSeams::inputBoxCancelGivesEmptyText()
{
    QtPrompter prompter;
    WhenModal([](QWidget* widget) { qobject_cast<QInputDialog*>(widget)->reject(); });
    QCOMPARE(prompter.InputBox(QStringLiteral("Name:"), QStringLiteral("T"), QStringLiteral("abc")), QString());
    WhenModal([](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        QCOMPARE(dialog->textValue(), QStringLiteral("abc"));
        dialog->setTextValue(QStringLiteral("typed"));
        dialog->accept();
    });
    QCOMPARE(prompter.InputBox(QStringLiteral("Name:"), QStringLiteral("T"), QStringLiteral("abc")),
             QStringLiteral("typed"));
}

void tst_QtSeams::inputBoxWrapsALongPrompt()
{
    const QString prompt
        = QStringLiteral("Type any part of an artist name, then press the OK button.  Do not "
                         "include the word \"The\" in the artist name; e.g. look for "
                         "\"Copper Lanterns\" rather than \"The Copper Lanterns\".");
    QtPrompter prompter;
    WhenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Find all songs by an artist"));
        QCOMPARE(dialog->textValue(), QStringLiteral("Cop"));
        // Narrow enough for a small screen, and tall enough for every line.
        QVERIFY2(dialog->width() <= 600, qPrintable(QString::number(dialog->width())));
        auto* label = dialog->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), prompt);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->wordWrap());
        QVERIFY(label->width() <= dialog->width());
        // heightForWidth is the height the wrapped text needs at the label's present width; a
        // smaller label would cut off the last lines.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        // More than two lines' height shows that room was made for the wrapped prompt, not just
        // for a line or two.
        QVERIFY(label->height() > 2 * label->fontMetrics().lineSpacing());
        dialog->setTextValue(QStringLiteral("Copper"));
        dialog->accept();
    });
    QCOMPARE(prompter.InputBox(prompt, QStringLiteral("Find all songs by an artist"), QStringLiteral("Cop")),
        QStringLiteral("Copper"));
}

// The filter string holds pairs of description and pattern, parted by bars, so its four pieces
// give two entries in the dialog.
void tst_QtSeams::saveDialogOffersFiltersAndReturnsChoice()
{
    QTemporaryDir dir;
    QtCommonDialog backend;
    CommonDialogRequest request;
    request.mode = CommonDialogMode::Save;
    request.title = QStringLiteral("Export File - Save As");
    request.filter = QStringLiteral("Text (*.txt)|*.txt|Excel (*.csv)|*.csv");
    // Counted from 1, so 2 is the Excel entry. The callback leaves the filter alone, and the same
    // 2 must come back in the answer.
    request.filterIndex = 2;
    request.initDir = dir.path();
    request.fileName = QStringLiteral("Albumvault");
    QStringList filters;
    QString title;
    WhenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->selectFile(dir.filePath(QStringLiteral("out.csv")));
        // QFileDialog makes accept() protected, while in QDialog it is public; the cast reaches
        // the same virtual method.
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<CommonDialogAnswer> answer = backend.Run(request);
    QVERIFY(answer);
    QCOMPARE(title, QStringLiteral("Export File - Save As"));
    QCOMPARE(filters, (QStringList { QStringLiteral("Text (*.txt)"), QStringLiteral("Excel (*.csv)") }));
    QCOMPARE(answer->filterIndex, 2);
    // The file chosen in the dialog replaces the suggested name "Albumvault" and comes back as a
    // full path.
    QCOMPARE(answer->files, QStringList{dir.filePath(QStringLiteral("out.csv"))});
}

void tst_QtSeams::saveDialogRefusesReadOnlyTargets_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("refusal"); // the message's first lines, empty when taken at once
    const int flags = CdlFlags::OverwritePrompt | CdlFlags::HideReadOnly | CdlFlags::NoReadOnlyReturn;
    // Both this file and its folder are read-only, and the message about the file is the one
    // expected. The refusal starts with a line break because the test puts the chosen path before
    // it.
    QTest::newRow("read-only file")
        << "locked/old.pdf" << flags
        << "\r\nThis file is set to read-only.\r\nTry again with a different file name.";
    // No such file exists, so only the folder can be the reason for refusing.
    QTest::newRow("new file in a read-only folder") << "locked/new.pdf" << flags
                                                    << "\r\nThis folder is read-only, so nothing can be "
                                                       "saved in it.\r\nTry again with a different folder.";
    QTest::newRow("writable file in a writable folder") << "open/old.pdf" << flags << "";
    // Without NoReadOnlyReturn the same read-only file is taken at once. The cast keeps the value
    // an int, as Qt Test checks each value's type against its column.
    QTest::newRow("read-only file, flag not set") << "locked/old.pdf" << int(CdlFlags::OverwritePrompt) << "";
}

// Chooses a name, and where that is refused expects one message and a second request for a name,
// which gets a writable one.
void tst_QtSeams::saveDialogRefusesReadOnlyTargets()
{
    QFETCH(QString, chosen);
    QFETCH(int, flags);
    QFETCH(QString, refusal);
    FakeSeams seams;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    QDir(dir.path()).mkdir(QStringLiteral("open"));
    for (const QString& name : { QStringLiteral("locked/old.pdf"), QStringLiteral("open/old.pdf") }) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Mode bits, as the program may run with rights that ignore them.
    const QFileDevice::Permissions readOnly
        = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked/old.pdf")), readOnly));
    // The folder keeps its execute bit, without which the names inside it could not be reached and
    // old.pdf would seem to be missing rather than read-only.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), readOnly | QFileDevice::ExeOwner));

    QtCommonDialog backend;
    CommonDialogRequest request;
    request.mode = CommonDialogMode::Save;
    request.title = QStringLiteral("Save Report as:");
    request.filter = QStringLiteral("Adobe PDF file (*.pdf)|*.pdf");
    request.initDir = dir.path();
    request.flags = flags;
    int shown = 0;
    // A std::function rather than a plain lambda, because it has to name itself to be set up again
    // for the second showing.
    std::function<void(QWidget*)> choose = [&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        dialog->setOption(QFileDialog::DontConfirmOverwrite); // the overwrite question is Qt's own
        // First the chosen name; asked again, a writable one.
        const QFileInfo name(dir.filePath(++shown == 1 ? chosen : QStringLiteral("open/other.pdf")));
        dialog->setDirectory(name.absolutePath());
        // Typed, as selectFile leaves a focused name box alone.
        auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(typed);
        typed->setText(name.fileName());
        // Must come before accept(), which sets off the refusal and the next showing. When no
        // refusal is expected nothing is set up, as no further dialog would come to use it.
        if (shown == 1 && !refusal.isEmpty())
            WhenModal(choose);
        static_cast<QDialog*>(dialog)->accept();
    };
    WhenModal(choose);
    const std::optional<CommonDialogAnswer> answer = backend.Run(request);
    // Gives the folder its write bit back so that QTemporaryDir can delete what is in it. It
    // stands before the checks, since a failing one returns from the test at once.
    QFile::setPermissions(
        dir.filePath(QStringLiteral("locked")), readOnly | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(answer);
    if (refusal.isEmpty()) {
        QCOMPARE(answer->files, QStringList { dir.filePath(chosen) });
        QVERIFY(seams.prompter.messages.isEmpty());
        return;
    }
    QCOMPARE(shown, 2);
    QCOMPARE(answer->files, QStringList { dir.filePath(QStringLiteral("open/other.pdf")) });
    QCOMPARE(seams.prompter.messages.size(), 1);
    // The message takes the dialog's title as its own, and its text is the full path of the
    // refused choice followed by the reason.
    QCOMPARE(seams.prompter.messages.at(0),
        (Message { QStringLiteral("Save Report as:"), dir.filePath(chosen) + refusal, MsgIcon::Exclamation,
            MsgButtons::OkOnly, 1 }));
}

// Runs four dialogs on one printer, so that anything an earlier one leaves behind in it would show
// in a later one.
void tst_QtSeams::printDialogOffersPageRange()
{
    QtPrintDialog backend;
    QPrinter printer;
    // PDF output needs no installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    WhenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QPrintDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->minPage(), 1);
        QCOMPARE(dialog->maxPage(), 5);
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        dialog->reject();
    });
    // Cancel gives no value at all, which sets it apart from any list of pages. The 5 is the page
    // count and gives the dialog its limits of 1 and 5.
    QCOMPARE(backend.Run(printer, 5, nullptr), std::nullopt);

    WhenModal([](QWidget* widget) { static_cast<QDialog*>(widget)->accept(); });
    QCOMPARE(backend.Run(printer, 5, nullptr), (QList<int> { 1, 2, 3, 4, 5 }));

    // Pages given by the user; the next printout starts from all pages again.
    WhenModal([](QWidget* widget) {
        // These are the object names inside Qt's own print dialog. A name that is not found gives
        // null, which the check below catches before use.
        auto* range = widget->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = widget->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = widget->findChild<QSpinBox*>(QStringLiteral("to"));
        QVERIFY(range && from && to && range->isEnabled());
        QCOMPARE(to->maximum(), 5);
        range->setChecked(true);
        from->setValue(2);
        to->setValue(3);
        static_cast<QDialog*>(widget)->accept();
    });
    QCOMPARE(backend.Run(printer, 5, nullptr), (QList<int> { 2, 3 }));
    WhenModal([](QWidget* widget) {
        auto* all = widget->findChild<QRadioButton*>(QStringLiteral("printAll"));
        QVERIFY(all && all->isChecked());
        static_cast<QDialog*>(widget)->accept();
    });
    // Now a printout of two pages: the range 2 to 3 chosen just before must not carry over, so
    // both pages, 1 and 2, are expected.
    QCOMPARE(backend.Run(printer, 2, nullptr), (QList<int> { 1, 2 }));
}

// Each row opens two dialogs in turn, and the second must show its own title or its mode's
// standard one, never what the first was given.
void tst_QtSeams::eachCommonDialogHasItsOwnTitle_data()
{
    QTest::addColumn<CommonDialogMode>("before");
    QTest::addColumn<QString>("beforeTitle");
    QTest::addColumn<CommonDialogMode>("mode");
    QTest::addColumn<QString>("title"); // as its opener sets it, "" for none
    QTest::addColumn<QString>("shown");

    using Mode = CommonDialogMode;
    const QString exportTitle = QStringLiteral("Export File - Save As   (also choose type of export below)");
    const QString reportTitle = QStringLiteral("Save Report as:    (can be saved as HTML or PDF file)");
    QTest::newRow("font after export") << Mode::Save << exportTitle << Mode::Font << ""
                                       << "Select Font";
    QTest::newRow("printer setup after export") << Mode::Save << exportTitle << Mode::PrinterSetup << ""
                                                << "Print";
    QTest::newRow("printer setup after a report's save")
        << Mode::Save << reportTitle << Mode::PrinterSetup << ""
        << "Print";
    QTest::newRow("open without a title after export") << Mode::Save << exportTitle << Mode::Open << ""
                                                       << "Open";
    QTest::newRow("save without a title after an open")
        << Mode::Open << "Open Database File" << Mode::Save << ""
        << "Save As";
    QTest::newRow("open with its own title after export")
        << Mode::Save << exportTitle << Mode::Open << "Open Database File"
        << "Open Database File";
    QTest::newRow("save with its own title after printer setup")
        << Mode::PrinterSetup << "" << Mode::Save << "Save Play List as"
        << "Save Play List as";
    // The same mode twice, neither with a title: the standard one must hold on the second showing
    // too.
    QTest::newRow("font after font") << Mode::Font << "" << Mode::Font << ""
                                     << "Select Font";
}

void tst_QtSeams::eachCommonDialogHasItsOwnTitle()
{
    QFETCH(CommonDialogMode, before);
    QFETCH(QString, beforeTitle);
    QFETCH(CommonDialogMode, mode);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QtCommonDialog backend;
    SetCommonDialogBackend(&backend);
    // Resets the backend even when a comparison returns early. Being declared after the backend,
    // the guard runs before that is destroyed, so no pointer to a dead object stays set.
    const auto restore = qScopeGuard([] { SetCommonDialogBackend(nullptr); });
    QTemporaryDir dir;
    CommonDialog dialog;

    // One CommonDialog serves both showings, so a title kept from the first could reach the
    // second.
    const QString beforeShown
        = ShownTitle(dialog, { .mode = before, .title = beforeTitle, .initDir = dir.path() }).first;
    // The table holds no standard title for the first dialog, so it is checked only when the row
    // gives it one.
    if (!beforeTitle.isEmpty())
        QCOMPARE(beforeShown, beforeTitle);
    // The window title and the name a screen reader gets must both match, hence the same text
    // twice.
    QCOMPARE(ShownTitle(dialog, { .mode = mode, .title = title, .initDir = dir.path() }),
        qMakePair(shown, shown));
}

void tst_QtSeams::nameFiltersShowPatternsOnce_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("description with its pattern")
        << "Database Files (*.mdb)|*.mdb|All Files (*.*)|*.*"
        << QStringList { "Database Files (*.mdb)", "All Files (*.*)" };
    QTest::newRow("a file name as the pattern") << "Backup File (AlbumvaultBackup.BAK)|AlbumvaultBackup.BAK"
                                                << QStringList { "Backup File (AlbumvaultBackup.BAK)" };
    // With no patterns in the description they are added in parentheses, as Qt reads a filter's
    // patterns from there.
    QTest::newRow("description alone") << "Text|*.txt" << QStringList { "Text (*.txt)" };
    // Semicolons part the patterns in the program's filters, spaces in Qt's.
    QTest::newRow("several patterns")
        << "Pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg" << QStringList { "Pictures (*.jpg *.jpeg)" };
    // Letter case is ignored when the two are matched, and the spelling after the bar is the one
    // shown.
    QTest::newRow("other letter case") << "Text (*.TXT)|*.txt" << QStringList { "Text (*.txt)" };
    // Parentheses that are not the patterns stay, and the patterns follow them.
    QTest::newRow("other parentheses") << "Backup (old)|*.bak" << QStringList { "Backup (old) (*.bak)" };
    // Parentheses naming only some of the patterns are replaced by the full list, so *.mp3 is not
    // shown twice.
    QTest::newRow("fewer patterns named")
        << "Music (*.mp3)|*.mp3;*.wma" << QStringList { "Music (*.mp3 *.wma)" };
    QTest::newRow("no filter") << "" << QStringList();
}

void tst_QtSeams::nameFiltersShowPatternsOnce()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    QCOMPARE(QtNameFilters(filter), names);
}

// The class with Q_OBJECT is defined in a .cpp file, so moc's output for it has to be included
// here, after the class.
QTEST_MAIN(tst_QtSeams)
#include "tst_QtSeams.moc"
