#include "platform/ui/Hourglass.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/Seams.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace alv;
using namespace alv::test;

namespace {

} // namespace

class tst_QtSeams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void messageBoxShowsTitleButtonsAndDefault();
    void messageBoxShowsNormalPointerAndRestoresBusy();
    void inputBoxCancelGivesEmptyText();
    void saveDialogOffersFiltersAndReturnsChoice();
    void nameFiltersShowPatternsOnce_data();
    void nameFiltersShowPatternsOnce();
};

void tst_QtSeams::messageBoxShowsTitleButtonsAndDefault()
{
    QtPrompter prompter;
    QString title, text;
    QList<QString> buttons;
    QString defaultText;
    WhenModal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons.append(box->buttonRole(button) == QMessageBox::YesRole ? QStringLiteral("yes")
                                                                           : QStringLiteral("other"));
        defaultText = box->defaultButton()->text();
        box->button(QMessageBox::No)->click();
    });
    const MsgResult result = prompter.ShowMessage(
        Message{QStringLiteral("Delete Confirmation"), QStringLiteral("Delete?"), MsgIcon::Question,
                MsgButtons::YesNoCancel, 2});
    QCOMPARE(result, MsgResult::No);
    QCOMPARE(title, QStringLiteral("Delete Confirmation"));
    QCOMPARE(text, QStringLiteral("Delete?"));
    QCOMPARE(buttons.size(), 3);
    QVERIFY(defaultText.contains(QStringLiteral("No")));
}

void tst_QtSeams::messageBoxShowsNormalPointerAndRestoresBusy()
{
    QtPrompter prompter;
    bool busyWhileShown = true;
    Hourglass::SetBusy();
    WhenModal([&](QWidget* widget) {
        busyWhileShown = Hourglass::IsBusy();
        qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(prompter.ShowMessage(Message{QStringLiteral("t"), QStringLiteral("x")}), MsgResult::Ok);
    QVERIFY(!busyWhileShown);
    QVERIFY(Hourglass::IsBusy());
    Hourglass::SetNormal();
}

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

void tst_QtSeams::saveDialogOffersFiltersAndReturnsChoice()
{
    QTemporaryDir dir;
    QtCommonDialog backend;
    CommonDialogRequest request;
    request.mode = CommonDialogMode::Save;
    request.title = QStringLiteral("Export File - Save As");
    request.filter = QStringLiteral("Text (*.txt)|*.txt|Excel (*.csv)|*.csv");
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
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<CommonDialogAnswer> answer = backend.Run(request);
    QVERIFY(answer);
    QCOMPARE(title, QStringLiteral("Export File - Save As"));
    QCOMPARE(filters, (QStringList { QStringLiteral("Text (*.txt)"), QStringLiteral("Excel (*.csv)") }));
    QCOMPARE(answer->filterIndex, 2);
    QCOMPARE(answer->files, QStringList{dir.filePath(QStringLiteral("out.csv"))});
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
    QTest::newRow("description alone") << "Text|*.txt" << QStringList { "Text (*.txt)" };
    QTest::newRow("several patterns")
        << "Pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg" << QStringList { "Pictures (*.jpg *.jpeg)" };
    QTest::newRow("other letter case") << "Text (*.TXT)|*.txt" << QStringList { "Text (*.txt)" };
    // Parentheses that are not the patterns stay, and the patterns follow them.
    QTest::newRow("other parentheses") << "Backup (old)|*.bak" << QStringList { "Backup (old) (*.bak)" };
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

QTEST_MAIN(tst_QtSeams)
#include "tst_QtSeams.moc"
