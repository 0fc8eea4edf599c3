/*
 * Checks that DesignFont maps a face named in the design to the family Qt really draws with,
 * keeping the requested point size and bold. The rows pass only where the Liberation and DejaVu
 * fonts are installed.
 */
#include "common/DesignUnits.h"

#include <QFontInfo>
#include <QTest>

using namespace alv;

class tst_DesignUnits : public QObject {
    Q_OBJECT

private slots:
    void designFacesDrawInInstalledFaces_data();
    void designFacesDrawInInstalledFaces();
};

void tst_DesignUnits::designFacesDrawInInstalledFaces_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("installed");
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Small Fonts") << "Small Fonts"
                                 << "DejaVu Sans Condensed";
    QTest::newRow("sans serif falls back") << "MS Sans Serif"
                                           << "Liberation Sans";
    QTest::newRow("serif falls back") << "Times New Roman"
                                      << "Liberation Serif";
}

void tst_DesignUnits::designFacesDrawInInstalledFaces()
{
    QFETCH(QString, design);
    QFETCH(QString, installed);
    const QFont font = DesignFont(design, 8, true);
    // QFontInfo tells which family the system matched, while font.family() would merely return the
    // name that was asked for.
    QCOMPARE(QFontInfo(font).family(), installed);
    QCOMPARE(font.pointSizeF(), 8.0);
    QVERIFY(font.bold());
}

QTEST_MAIN(tst_DesignUnits)
#include "tst_DesignUnits.moc"
