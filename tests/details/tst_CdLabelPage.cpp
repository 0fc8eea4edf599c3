/*
 * Opens the album details window on its CD Label page and checks what a user meets there: offsets
 * and brand written to tblOptions, messages shown, and pixels of the two previews. A test starts
 * from a fresh collection holding one album, opens the window through Open, works the controls,
 * then compares Row, the recorded messages or the preview image. The window is a shared instance,
 * so it has to be unloaded before the fakes and the collection behind it are destroyed. Preview
 * positions are in twips and are scaled by the image's own resolution, so they do not depend on
 * the screen.
 */
#include "collection/Database.h"
#include "covers/LabelSettings.h"
#include "covers/PictureFiles.h"
#include "details/CoverWidgets.h"
#include "details/frmDetails.h"
#include "shared/NodeKeys.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

// The CD Label page: its preview, the label brand and the print offsets kept
// in the collection's option rows.
class tst_CdLabelPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around every test function, and around each row of a
    // data-driven one, so no option row, message or window carries over to the next.
    void init();
    void cleanup();
    void directionsAndBoxesStoreTheOffsets();
    // Qt Test pairs this slot with the one of the same name without _data, which then runs once
    // per row added here.
    void leavingABoxChecksIt_data();
    void leavingABoxChecksIt();
    void eachVisitReadsTheStoredSettings();
    void brandClicksStoreOneRow();
    void sampleClickExplains();
    void previewDrawsTheLabelAndLoadsThePicture();
    void previewListsTheSongsUnlessHidden();

private:
    // Another caption opens the window on that page first, so a test can change something before
    // the CD Label page is shown.
    frmDetails& Open(const QString& caption = QStringLiteral("CD Label"));
    // The option rows as SQLite quotes them ('text'|whole|real|'text', rows joined by "/"), or "none".
    QString Row(const QString& option)
    {
        // Quoting in SQL keeps the text '0', the whole 0 and the real 0.0 apart. All matching rows
        // are joined, so a match with the text of one row also proves that there is no second row.
        const QStringList rows = RowTexts(mCollection->Db(),
            QStringLiteral(
                "SELECT quote(sValue), quote(lValue), quote(dvalue), quote(svalue2) FROM tblOptions "
                "WHERE Option='%1'")
                .arg(option));
        return rows.isEmpty() ? QStringLiteral("none") : rows.join(QLatin1Char('/'));
    }
    // Writes the row directly, as if kept from earlier use. Exactly four values are needed, in the
    // order text, whole, real, text, to fill the placeholders after the option name.
    void StoreRow(const QString& option, const QVariantList& values)
    {
        mCollection->Run(QStringLiteral("INSERT INTO tblOptions (Option, sValue, lValue, dvalue, svalue2) "
                                        "VALUES (?, ?, ?, ?, ?)"),
            QVariantList { option } + values);
    }
    // A user's click on an option's button (its middle may lie past a short caption).
    static void Choose(QRadioButton* option)
    {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    // A pixel of a preview at a point given in twips.
    static QColor PixelAt(PreviewBox* box, QPointF twips)
    {
        const QImage& image = box->Canvas();
        // A twip is 1/1440 inch. At 96 dots per inch the point 150, 350 becomes the pixel 10, 23,
        // with the fraction cut off.
        return image.pixelColor(
            int(twips.x() * image.logicalDpiX() / 1440.0), int(twips.y() * image.logicalDpiY() / 1440.0));
    }

    // Whether a line of `colour` crosses the preview's column at x within two pixels of y (twips).
    static bool LineNear(PreviewBox* box, QPointF twips, QColor colour)
    {
        const QImage& image = box->Canvas();
        const int x = int(twips.x() * image.logicalDpiX() / 1440.0);
        const int y = int(twips.y() * image.logicalDpiY() / 1440.0);
        // The maximum keeps a point close to the top edge from giving a negative row. There is no
        // such leeway in x, so the line has to run roughly level at that column.
        for (int row = std::max(0, y - 2); row <= y + 2; ++row) {
            if (image.pixelColor(x, row) == colour)
                return true;
        }
        return false;
    }

    // Whether text (black ink, not the label's blue) was drawn inside a rectangle given in twips.
    static bool InkIn(PreviewBox* box, QRectF twips)
    {
        const QImage& image = box->Canvas();
        const double x = image.logicalDpiX() / 1440.0, y = image.logicalDpiY() / 1440.0;
        // The right and bottom edges are left out. At 96 dots per inch the rectangle 400, 1650 of
        // size 1400 by 250 covers columns 26 to 119 and rows 110 to 125.
        for (int row = int(twips.top() * y); row < int(twips.bottom() * y); ++row) {
            for (int column = int(twips.left() * x); column < int(twips.right() * x); ++column) {
                const QColor c = image.pixelColor(column, row);
                // All three channels must be dark, which accepts black and dark grey letter edges.
                // The label's blue (0, 0, 128) fails on its third channel, so a circle crossing
                // the rectangle is not taken for text.
                if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                    return true;
            }
        }
        return false;
    }

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeMainWindow> mMain; // the tree with the album selected
    int mAlbum = 0;
    // The album is added with this key and the picture file is saved under it too, so both places
    // must use the same value.
    QString mKey = QStringLiteral("c0ffee");
};

void tst_CdLabelPage::initTestCase()
{
    UseTestEnvironment();
}

void tst_CdLabelPage::init()
{
    // The fakes are set up before the collection and the tree, and the artist and album must exist
    // before their ids can be made into tree keys.
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    const int artist = mCollection->AddArtist(QStringLiteral("Kinks"), QStringLiteral("The"));
    mAlbum = mCollection->AddAlbum(artist, QStringLiteral("Arthur"),
        { QStringLiteral("Victoria"), QStringLiteral("Yes Sir, No Sir") }, mKey);
    mMain = std::make_unique<FakeMainWindow>();
    // An entry pairs a node with its parent: the artist stands at the top with an empty parent,
    // and the album lies under the artist.
    mMain->tree.parents = { { ArtistKey(artist), QString() }, { AlbumKey(mAlbum), ArtistKey(artist) } };
}

void tst_CdLabelPage::cleanup()
{
    // The window goes first because it was opened with roles taken from mMain. The rest is
    // released in the reverse of the order in init.
    frmDetails::UnloadInstance();
    mMain.reset();
    mCollection.reset();
    mSeams.reset();
}

frmDetails& tst_CdLabelPage::Open(const QString& caption)
{
    // The selection has to be in place before the window opens, since the tree tells it which
    // album to show.
    mMain->tree.selected = AlbumKey(mAlbum);
    return OpenAlbumDetails(mMain->Roles(), caption);
}

void tst_CdLabelPage::directionsAndBoxesStoreTheOffsets()
{
    frmDetails& w = Open();
    // Opening the page must not write an offset row by itself.
    QCOMPARE(Row(CdLabelAdjustOption()), QStringLiteral("none"));

    // Clicking a direction stores the offsets as the boxes stand.
    w.txtCdLabelLeftRight->setText(QStringLiteral("2.5"));
    // The box holds the distance and the button gives the sign, so 2.5 with Left is stored as the
    // text -2.5. The vertical value is still 0.
    Choose(w.optCdLabelLeft);
    QCOMPARE(Row(CdLabelAdjustOption()), QStringLiteral("'-2.5'|0|0.0|'0'"));
    w.txtCdLabelUpDown->setText(QStringLiteral("12.4"));
    // The vertical offset goes into the whole-number column, so 12.4 is stored as 12. Both offsets
    // share one row, and the earlier -2.5 must survive this write.
    Choose(w.optCdLabelDown);
    QCOMPARE(Row(CdLabelAdjustOption()), QStringLiteral("'-2.5'|12|0.0|'0'"));
    Choose(w.optCdLabelUp);
    QCOMPARE(Row(CdLabelAdjustOption()), QStringLiteral("'-2.5'|-12|0.0|'0'"));

    // An accepted box stores too; a box that does not fit a whole number is no move.
    w.txtCdLabelUpDown->setText(QStringLiteral("99999"));
    // Unlike Choose, setChecked sends no clicked signal, so the directions change here without a
    // user's click and the accepted box is what is being tested.
    w.optCdLabelUp->setChecked(false);
    w.optCdLabelDown->setChecked(true);
    w.txtCdLabelLeftRight->setText(QStringLiteral("5"));
    w.optCdLabelRight->setChecked(true);
    QVERIFY(w.txtCdLabelLeftRight_Validate());
    // 99999 counts as 0 and replaces the earlier -12, and no message is shown for it.
    QCOMPARE(Row(CdLabelAdjustOption()), QStringLiteral("'5'|0|0.0|'0'"));
    QCOMPARE(mSeams->prompter.messages, QList<Message> {});
}

void tst_CdLabelPage::leavingABoxChecksIt_data()
{
    QTest::addColumn<bool>("upDown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("row");

    // The numeric rows stand on both sides of a limit: 50 to the left is stored and 51 is not, 37
    // up is stored and 38 is not. A warning still lets the focus move on, while text that is no
    // number holds it in the box.
    QTest::newRow("not numeric: the focus stays") << false << "5a" << true << "Value must be numeric"
                                                  << "none";
    QTest::newRow("left 51: warned, not stored")
        << false << "51" << false
        << "Moving the text left or right more than 50 millimeters will move some of it off the page."
        << "none";
    QTest::newRow("left 50: stored") << false << "50" << false << ""
                                     << "'-50'|0|0.0|'0'";
    QTest::newRow("up 38: warned, not stored")
        << true << "38" << false
        << "Moving the text up more than 37 millimeters will move some of it off the page."
        << "none";
    QTest::newRow("up 37: stored") << true << "37" << false << ""
                                   << "'0'|-37|0.0|'0'";
}

void tst_CdLabelPage::leavingABoxChecksIt()
{
    QFETCH(bool, upDown);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    QFETCH(QString, row);

    frmDetails& w = Open();
    w.activateWindow();
    // Focus changes are delivered only in an active window, and the check depends on the box
    // losing the focus, so the test waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit* box = upDown ? w.txtCdLabelUpDown : w.txtCdLabelLeftRight;
    (upDown ? w.optCdLabelUp : w.optCdLabelLeft)->setChecked(true);
    box->setFocus();
    box->setText(typed);

    w.cbSmallSongFont->setFocus(); // the user moves on
    // Lets queued work run before the result is read, such as the focus returning to a refused
    // box.
    QCoreApplication::processEvents();

    // The count is compared first: a failed QCOMPARE leaves the function, so the first message is
    // read only when there is one.
    QCOMPARE(mSeams->prompter.messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(mSeams->prompter.messages[0].text, message);
    QCOMPARE(w.focusWidget(), refused ? static_cast<QWidget*>(box) : w.cbSmallSongFont);
    // The typed text must stay as it was even when it was refused or not stored.
    QCOMPARE(box->text(), typed);
    QCOMPARE(Row(CdLabelAdjustOption()), row);
}

void tst_CdLabelPage::eachVisitReadsTheStoredSettings()
{
    // The text -2.5 selects Left and shows as 2, since a half is rounded to the even number. The
    // whole 12 selects Down.
    StoreRow(CdLabelAdjustOption(), { "-2.5", 12, 0, "0" });
    // The 7 and the x are there to be overwritten: finding 0 and '0' in their place below shows
    // that the visit wrote the row again.
    StoreRow(CdLabelBrandOption(), { "CD Stomper", 7, 0, "x" });
    frmDetails& w = Open();

    QVERIFY(w.optCdLabelLeft->isChecked());
    QCOMPARE(w.txtCdLabelLeftRight->text(), QStringLiteral("2"));
    QVERIFY(w.optCdLabelDown->isChecked());
    QCOMPARE(w.txtCdLabelUpDown->text(), QStringLiteral("12"));
    QVERIFY(w.optCdStomper->isChecked());
    // The Memorex sheet is drawn (its top label lies left of the others'), and the row written again.
    const QColor face = w.palette().color(QPalette::Button);
    QCOMPARE(PixelAt(w.picCdLabelSample, { 150, 350 }), face);
    QCOMPARE(Row(CdLabelBrandOption()), QStringLiteral("'CD Stomper'|0|0.0|'0'"));

    // The next visit reads the rows again; a move stored as none leaves the page as it is.
    ShowPage(w, QStringLiteral("Album"));
    // With the text 0 the Left button and the 2 remain from the first visit, while -3 changes the
    // vertical pair to Up and 3.
    mCollection->Run(
        QStringLiteral("UPDATE tblOptions SET sValue='0', lValue=-3 WHERE Option='CdLabelAdjust'"));
    mCollection->Run(QStringLiteral("UPDATE tblOptions SET sValue='Avery' WHERE Option='CdLabelBrand'"));
    ShowPage(w, QStringLiteral("CD Label"));
    QVERIFY(w.optCdLabelLeft->isChecked());
    QCOMPARE(w.txtCdLabelLeftRight->text(), QStringLiteral("2"));
    QVERIFY(w.optCdLabelUp->isChecked());
    QCOMPARE(w.txtCdLabelUpDown->text(), QStringLiteral("3"));
    QVERIFY(w.optAvery->isChecked());
    // The point that had the button colour for CD Stomper is white for Avery, so the sample was
    // drawn again for the new brand.
    QCOMPARE(PixelAt(w.picCdLabelSample, { 150, 350 }), QColor(Qt::white));
    QCOMPARE(mSeams->prompter.messages, QList<Message> {});
}

void tst_CdLabelPage::brandClicksStoreOneRow()
{
    StoreRow(CdLabelBrandOption(), { "0", 0, 0, "0" });
    frmDetails& w = Open();
    // "0" selects no brand and draws no sample.
    for (QRadioButton* option : { w.OptAce, w.optAvery, w.optCdStomper, w.optMemorex, w.optNeato })
        QVERIFY(!option->isChecked());
    QCOMPARE(PixelAt(w.picCdLabelSample, { 500, 350 }), QColor(Qt::white));

    Choose(w.optNeato);
    QCOMPARE(Row(CdLabelBrandOption()), QStringLiteral("'Neato'|0|0.0|'0'"));
    QCOMPARE(PixelAt(w.picCdLabelSample, { 500, 150 }), w.palette().color(QPalette::Button));
    Choose(w.OptAce);
    // A second click on the brand already chosen must not add a row; Row would then return two
    // texts joined by a slash.
    Choose(w.OptAce);
    QCOMPARE(Row(CdLabelBrandOption()), QStringLiteral("'Ace'|0|0.0|'0'"));
}

void tst_CdLabelPage::sampleClickExplains()
{
    frmDetails& w = Open();
    QTest::mouseClick(w.picCdLabelSample, Qt::LeftButton);
    const Message expected { "Information",
        "Only the top label gets printed.  Turn over and feed through printer again to print the 2nd label.",
        MsgIcon::Information };
    // Comparing the whole list checks title, text and icon, and also that one click shows one
    // message.
    QCOMPARE(mSeams->prompter.messages, QList<Message> { expected });
}

void tst_CdLabelPage::previewDrawsTheLabelAndLoadsThePicture()
{
    frmDetails& w = Open();
    // The label's edge and its hole, in dark blue.
    const QColor blue(0, 0, 128);
    // The circles are centred on 2540, 2540. The edge, with radius 2500, crosses this column at 40
    // and the hole, with radius 700, at 1840. Both run level there, as LineNear needs.
    QVERIFY(LineNear(w.picCdLabel, { 2540, 40 }, blue));
    QVERIFY(LineNear(w.picCdLabel, { 2540, 2540 - 700 }, blue));
    QCOMPARE(PixelAt(w.picCdLabel, { 2540, 2540 }), QColor(Qt::white));
    // Unloading makes the next Open start with a new window, which then meets the picture saved
    // below on its first load.
    frmDetails::UnloadInstance();

    // With the song titles hidden the stored picture still loads.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(PictureFilePath(gPicturesPath, mKey, QLatin1Char('C')), "JPEG"));
    // Opening on the Album page allows the box to be ticked before the CD Label page is shown.
    frmDetails& again = Open(QStringLiteral("Album"));
    again.cbSongTitles->setChecked(true);
    ShowPage(again, QStringLiteral("CD Label"));
    QVERIFY(again.imgCDLabel->HasPicture());
    QVERIFY(!again.imgCDLabel->isHidden());
    QVERIFY(again.cmdPrintCD->isEnabled());
}

void tst_CdLabelPage::previewListsTheSongsUnlessHidden()
{
    frmDetails& w = Open();
    // The artist line, then two songs: the second starts the right-hand column, level with the first.
    const QRectF artist(400, 450, 4300, 300), firstSong(400, 1650, 1400, 250),
        secondSong(3500, 1650, 1200, 250);
    QVERIFY(InkIn(w.picCdLabel, artist));
    QVERIFY(InkIn(w.picCdLabel, firstSong));
    QVERIFY(InkIn(w.picCdLabel, secondSong));
    // Nothing may be drawn below the second song, as two songs leave one in each column.
    QVERIFY(!InkIn(w.picCdLabel, QRectF(3500, 2000, 1200, 400)));

    // The click lands near the left edge for the same reason as in Choose. A ticked box hides the
    // titles but must leave the artist line.
    QTest::mouseClick(w.cbSongTitles, Qt::LeftButton, {}, QPoint(6, w.cbSongTitles->height() / 2));
    QVERIFY(w.cbSongTitles->isChecked());
    QVERIFY(InkIn(w.picCdLabel, artist));
    QVERIFY(!InkIn(w.picCdLabel, firstSong));
    QVERIFY(!InkIn(w.picCdLabel, secondSong));
}

// Supplies the main function, which creates the application object that widgets need and runs the
// private slots as tests.
QTEST_MAIN(tst_CdLabelPage)
#include "tst_CdLabelPage.moc"
