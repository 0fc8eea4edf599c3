#include "playback/frmDirChoose.h"

#include "app/globals.h"
#include "playback/DirChoose.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

namespace {

void ProcessDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

} // namespace

class tst_frmDirChoose : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnCurrentFolderAndFollowsTheFolderList();
    void okEnabledOnlyWhileFolderNotBlank_data();
    void okEnabledOnlyWhileFolderNotBlank();
    void cancelSetsCancelledAndUnloads();
    void catalogControlsOnlyForCatalogCaption_data();
    void catalogControlsOnlyForCatalogCaption();
    void unreadableDriveKeepsFolderAndRereadsDrives();
    void backupClosesOnlyWhenMade_data();
    void backupClosesOnlyWhenMade();

private:
    QTemporaryDir mDir;
    QString mOldCurrent;
};

void tst_frmDirChoose::initTestCase()
{
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
    for (const char* name : {"beta", "Alpha", "gamma"})
        QVERIFY(QDir(mDir.path()).mkdir(QLatin1String(name)));
    mOldCurrent = QDir::currentPath();
}

void tst_frmDirChoose::init()
{
    QVERIFY(QDir::setCurrent(mDir.path()));
    gCatalogCancelled = false;
}

void tst_frmDirChoose::cleanup()
{
    frmDirChoose::UnloadInstance();
    ProcessDeletes();
    QDir::setCurrent(mOldCurrent);
}

void tst_frmDirChoose::startsOnCurrentFolderAndFollowsTheFolderList()
{
    const QString start = QDir::currentPath();
    frmDirChoose& window = frmDirChoose::Instance();
    QCOMPARE(window.windowTitle(), QStringLiteral("Choose a destination for these files"));
    QCOMPARE(window.txtFolder->text(), start);
    QCOMPARE(window.DirectoryBox->SubFolders(),
             (QStringList{start + "/Alpha", start + "/beta", start + "/gamma"}));
    QCOMPARE(window.DriveBox->currentData().toString(), QStorageInfo(start).rootPath());
    QVERIFY(window.OKButton->isEnabled());

    // A single click does not open a folder; a double click does.
    QTreeWidgetItem* beta = FindItem(window.DirectoryBox, QStringLiteral("beta"));
    QVERIFY(beta);
    window.DirectoryBox->setCurrentItem(beta);
    QCOMPARE(window.txtFolder->text(), start);
    emit window.DirectoryBox->itemDoubleClicked(beta, 0);
    QCOMPARE(window.txtFolder->text(), start + "/beta");
    QVERIFY(window.DirectoryBox->SubFolders().isEmpty());

    // Going back up through the folder chain.
    QTreeWidgetItem* parent = FindItem(window.DirectoryBox, QFileInfo(start).fileName());
    QVERIFY(parent);
    emit window.DirectoryBox->itemDoubleClicked(parent, 0);
    QCOMPARE(window.txtFolder->text(), start);

    // Typing does not move the folder list.
    window.txtFolder->setText(QStringLiteral("/elsewhere"));
    QCOMPARE(window.DirectoryBox->Path(), start);
}

void tst_frmDirChoose::okEnabledOnlyWhileFolderNotBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one blank") << " " << false;
    QTest::newRow("two blanks") << "  " << true;
    QTest::newRow("folder") << "/tmp" << true;
}

void tst_frmDirChoose::okEnabledOnlyWhileFolderNotBlank()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    frmDirChoose& window = frmDirChoose::Instance();
    window.txtFolder->setText(QStringLiteral("x"));
    window.txtFolder->setText(text);
    QCOMPARE(window.OKButton->isEnabled(), enabled);
}

void tst_frmDirChoose::cancelSetsCancelledAndUnloads()
{
    test::FakeSeams seams;
    frmDirChoose& window = frmDirChoose::Instance();
    window.setWindowTitle(DirChooseBackupCaption());
    window.show();
    window.CancelButton->click();
    ProcessDeletes();
    QVERIFY(gCatalogCancelled);
    QVERIFY(!frmDirChoose::IsLoaded());
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmDirChoose::catalogControlsOnlyForCatalogCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shown");
    QTest::newRow("catalog") << DirChooseCatalogCaption() << true;
    QTest::newRow("backup") << DirChooseBackupCaption() << false;
    QTest::newRow("copy") << DirChooseDesignCaption() << false;
}

void tst_frmDirChoose::catalogControlsOnlyForCatalogCaption()
{
    QFETCH(QString, caption);
    QFETCH(bool, shown);
    frmDirChoose& window = frmDirChoose::Instance();
    window.setWindowTitle(caption);
    window.show();
    QCOMPARE(window.cbIncludeSubfolders->isVisible(), shown);
    QCOMPARE(window.lblFileType->isVisible(), shown);
    QCOMPARE(window.cmbFileType->isVisible(), shown);
    QCOMPARE(window.lblFolderName->text(), QStringLiteral("Folder to copy file into:"));
}

void tst_frmDirChoose::unreadableDriveKeepsFolderAndRereadsDrives()
{
    test::FakeSeams seams;
    frmDirChoose& window = frmDirChoose::Instance();
    const QString start = window.DirectoryBox->Path();
    const int drives = window.DriveBox->count();
    const QVariant startDrive = window.DriveBox->currentData();

    window.DriveBox->addItem(QStringLiteral("gone"), QStringLiteral("/no/such/volume"));
    window.DriveBox->setCurrentIndex(window.DriveBox->count() - 1);

    QCOMPARE(seams.prompter.messages,
             QList<Message>{(Message{QStringLiteral("Error"), QStringLiteral("Device unavailable"),
                                     MsgIcon::Exclamation, MsgButtons::OkOnly, 1})});
    QCOMPARE(window.DirectoryBox->Path(), start);
    QCOMPARE(window.txtFolder->text(), start);
    QCOMPARE(window.DriveBox->count(), drives);
    QCOMPARE(window.DriveBox->currentData(), startDrive);
}

void tst_frmDirChoose::backupClosesOnlyWhenMade_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<bool>("made");
    QTest::newRow("declined") << true << QList<MsgResult>{MsgResult::Cancel} << false;
    QTest::newRow("made") << true << QList<MsgResult>{MsgResult::Ok} << true;
    QTest::newRow("typed folder missing") << false << QList<MsgResult>{MsgResult::Ok} << false;
}

void tst_frmDirChoose::backupClosesOnlyWhenMade()
{
    QFETCH(bool, folderExists);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, made);
    test::FakeSeams seams;
    seams.prompter.answers = answers;
    test::TestCollection collection;
    QTemporaryDir target;
    const QString folder = folderExists ? target.path() : target.path() + QStringLiteral("/missing");

    frmDirChoose& window = frmDirChoose::Instance();
    window.setWindowTitle(DirChooseBackupCaption());
    window.show();
    QVERIFY(window.cbIncludeSubfolders->isHidden());
    window.txtFolder->setText(folder);
    window.OKButton->click();
    ProcessDeletes();

    QVERIFY(!seams.prompter.messages.isEmpty());
    QCOMPARE(seams.prompter.messages.first().title, QStringLiteral("Create backup file?"));
    const QString backup = QDir(folder).filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    QCOMPARE(QFileInfo::exists(backup), made);
    QCOMPARE(frmDirChoose::IsLoaded(), !made);
    QVERIFY(gDB.isOpen());
    QVERIFY(!gCatalogCancelled);
}

QTEST_MAIN(tst_frmDirChoose)
#include "tst_frmDirChoose.moc"
