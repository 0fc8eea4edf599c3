/*
 * Checks that the private temporary folder is used only when it is a real folder belonging to the
 * current user, and that it is then open to its owner alone. init() points TMPDIR at a fresh
 * directory before each row, so nothing stands at the tested path until the test puts it there.
 * The test plants one case, asks for the folder, then compares the answer, the mode bits and a
 * neighbouring folder.
 */
#include "base/PrivateFolder.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace alv;

namespace {

enum class Before { Missing, OpenFolder, LinkToFolder, File, OthersFolder };

// lstat reports on a link itself and not on its target. The mask drops the file type and keeps the
// permission bits.
mode_t ModeOf(const QString& path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

Q_DECLARE_METATYPE(Before)

class tst_PrivateFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void onlyAFolderOfOursIsUsed_data();
    void onlyAFolderOfOursIsUsed();

private:
    // Read once, before init() redirects TMPDIR; otherwise the next row's directory would be made
    // inside the previous one and be deleted with it when mTemp is replaced.
    QString mSystemTemp = QDir::tempPath();
    std::unique_ptr<QTemporaryDir> mTemp;
};

void tst_PrivateFolder::init()
{
    // A temporary location of the test's own, so the private folder starts afresh.
    mTemp = std::make_unique<QTemporaryDir>(mSystemTemp + QStringLiteral("/private-XXXXXX"));
    QVERIFY(mTemp->isValid());
    qputenv("TMPDIR", QFile::encodeName(mTemp->path()));
}

void tst_PrivateFolder::onlyAFolderOfOursIsUsed_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("used");
    QTest::newRow("missing: made owner-only") << Before::Missing << true;
    QTest::newRow("ours but open to others: closed") << Before::OpenFolder << true;
    QTest::newRow("a link to a folder") << Before::LinkToFolder << false;
    QTest::newRow("a file") << Before::File << false;
    QTest::newRow("another user's folder") << Before::OthersFolder << false;
}

void tst_PrivateFolder::onlyAFolderOfOursIsUsed()
{
    QFETCH(Before, before);
    QFETCH(bool, used);
    const QString path = PrivateTempFolderPath();
    QCOMPARE(path, mTemp->filePath(QStringLiteral("Albumvault-%1").arg(::getuid())));
    const QString elsewhere = mTemp->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // Mode 0705 differs from the 0700 expected of the private folder, so a chmod that went through
    // the link would show in the last checks.
    QVERIFY(QFile::setPermissions(elsewhere,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    switch (before) {
    case Before::Missing:
        break;
    case Before::OpenFolder:
        QVERIFY(QDir().mkdir(path));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
        break;
    case Before::LinkToFolder:
        QVERIFY(QFile::link(elsewhere, path));
        break;
    case Before::File: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    case Before::OthersFolder:
        if (::getuid() != 0)
            QSKIP("only root can give a folder to another user");
        QVERIFY(QDir().mkdir(path));
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        break;
    }

    const std::optional<QString> folder = PrivateTempFolder();
    QCOMPARE(folder.has_value(), used);
    // Asked after PrivateTempFolder(), so in the missing case the folder has just been made.
    QCOMPARE(IsOwnFolder(path), used);
    if (used) {
        QCOMPARE(*folder, path);
        QCOMPARE(ModeOf(path), mode_t(0700));
    }
    // What was there is left as it was; the folder a link points at is not touched.
    QCOMPARE(ModeOf(elsewhere), mode_t(0705));
    if (before == Before::LinkToFolder)
        QVERIFY(QFileInfo(path).isSymLink());
}

QTEST_GUILESS_MAIN(tst_PrivateFolder)
#include "tst_PrivateFolder.moc"
