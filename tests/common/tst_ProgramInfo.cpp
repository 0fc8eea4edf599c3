/*
 * Checks the version text shown to the user. Rows fix the format of VersionText, and a last test
 * splits the build's ALV_VERSION and expects ProgramVersionText to agree with it.
 */
#include "common/ProgramInfo.h"

#include <QTest>

using namespace alv;

class tst_ProgramInfo : public QObject {
    Q_OBJECT

private slots:
    void versionText_data();
    void versionText();
    void buildVersionFollowsTheSameRule();
};

void tst_ProgramInfo::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("text");
    // A period follows the major number only; minor and revision are joined unpadded, so 3, 1, 4
    // gives 3.14 and 3, 10, 2 gives 3.102.
    QTest::newRow("minor and revision run together") << 3 << 1 << 4 << "Version 3.14";
    QTest::newRow("two-digit minor") << 3 << 10 << 2 << "Version 3.102";
    QTest::newRow("zeros are written") << 0 << 1 << 0 << "Version 0.10";
    QTest::newRow("no leading zeros") << 12 << 0 << 7 << "Version 12.07";
}

void tst_ProgramInfo::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, text);
    QCOMPARE(VersionText(major, minor, revision), text);
}

void tst_ProgramInfo::buildVersionFollowsTheSameRule()
{
    const QStringList parts = QStringLiteral(ALV_VERSION).split(QLatin1Char('.'));
    // This has to precede the indexing below: a failed QCOMPARE leaves the test before a part that
    // does not exist is used.
    QCOMPARE(parts.size(), 3);
    QCOMPARE(ProgramVersionText(),
             VersionText(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()));
    QCOMPARE(AboutCaption(), QStringLiteral("About Albumvault"));
}

QTEST_GUILESS_MAIN(tst_ProgramInfo)
#include "tst_ProgramInfo.moc"
