/*
 * Works the picture pages of the details window through the clipboard, file dialog and prompter
 * fakes, and compares the picture files on disk before and after. Open() selects the test album
 * and shows a page, Panels() lists the four panels with their controls so that one loop can check
 * them all, and Files() takes a snapshot of the stored bytes. A panel's command changes only the
 * window until a save command or the closing writes or deletes files. The letters F, I, B and C
 * stand for the front, inside, back and label pictures in file names and test data, and T for the
 * thumbnail.
 */
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "covers/PictureFiles.h"
#include "covers/SaveJpg.h"
#include "details/CoverPictures.h"
#include "details/CoverWidgets.h"
#include "details/frmDetails.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

using Steps = std::function<void(frmDetails&)>;
// Lets a std::function be a test data column, so a row can carry the commands it runs and QFETCH
// can take them out again.
Q_DECLARE_METATYPE(Steps)

namespace {

// QMap keeps its keys sorted, so the letters come out in alphabetical order. Expected values have
// to be written that way: back and front files give "BF", never "FB".
QString Letters(const QMap<QChar, QByteArray>& files)
{
    QString letters;
    for (QChar letter : files.keys())
        letters += letter;
    return letters;
}

} // namespace

// The picture pages of the details window: loading, getting, pasting,
// deleting and saving the album's pictures, the popup, and the closing.
class tst_frmDetailsCovers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesLoadStoredPictures_data();
    void pagesLoadStoredPictures();
    void pasteTakesOnlyPictures();
    void getPictureFromFile();
    void refusedPicturesNameTheFile_data();
    void refusedPicturesNameTheFile();
    void showPictureOrText();
    void popupEnabling_data();
    void popupEnabling();
    void popupCommandsActOnTheirPanel();
    void pageSwitchesKeepUnsavedPictures();
    void pageSwitchesKeepDeletedPictures();
    void saves_data();
    void saves();
    void sharedPicturesAskBeforeTheyGo_data();
    void sharedPicturesAskBeforeTheyGo();
    void pictureFilesAreStoredAsColourJpeg_data();
    void pictureFilesAreStoredAsColourJpeg();
    void closing_data();
    void closing();
    void unsafeTitleIdWritesTheAlbumsOwnKey();

private:
    // What one panel's commands switch, for checks over all four.
    struct Panel {
        QString page;
        // Names the panel's file through PicturePath() and picks out the panels that behave
        // differently in the loops.
        QChar letter;
        PictureImage* image;
        PreviewBox* preview;
        QLabel* file;
        // The front and inside panels share one save and one print button, so a change in either
        // enables the same button for both entries.
        QPushButton *clear, *showPicture, *showText, *save, *print;
        // A pointer to the window's paste command, called as (w.*p.paste)().
        void (frmDetails::*paste)();
    };
    static QList<Panel> Panels(frmDetails& w);

    MainWindow& Tree() { return MainWindow::Instance(); }
    // The thumbnail in the main window, found by its object name. Saving or deleting the front
    // picture shows or hides it.
    QLabel* Cover() { return Child<QLabel>(Tree(), QStringLiteral("imgAlbumCover")); }
    // The window open on the album, showing the page of `caption`.
    frmDetails& Open(const QString& caption);
    // Built from mKey, so it is right only while the album's TitleUId is that key; the last test
    // changes the id and builds its file names itself.
    QString PicturePath(QChar letter) const { return PictureFilePath(gPicturesPath, mKey, letter); }
    // A stored picture file of the album, written by Qt.
    void StorePicture(QChar letter, QColor colour = Qt::blue);
    static QImage Picture(QColor colour, QSize size = QSize(8, 6));
    // One pixel is enough to tell pictures apart, as Picture() fills the whole image with a single
    // colour.
    static QColor Centre(const QImage& picture)
    {
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }

    // Every page loaded, as a user who has looked at each.
    frmDetails& OpenAllPages();
    // The album's picture files, by letter, with their bytes.
    QMap<QChar, QByteArray> Files() const;
    // Makes the writes of one picture file fail with "disk full"; the others are written.
    static void FailWritesOf(QChar letter);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    int mArtist = 0, mAlbum = 0;
    // Given to the album as its TitleUId. It contains letters, so another album can have a key
    // that differs from it only in case.
    QString mKey = QStringLiteral("d00d1e");
};

void tst_frmDetailsCovers::initTestCase()
{
    UseTestEnvironment();
}

void tst_frmDetailsCovers::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mArtist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mAlbum = mCollection->AddAlbum(mArtist, QStringLiteral("Help!"), { QStringLiteral("Help!") }, mKey);
    Tree().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Tree()));
}

void tst_frmDetailsCovers::cleanup()
{
    // Takes out an encoder installed by FailWritesOf(), which would otherwise make writes fail in
    // the tests that follow.
    SetJpegEncoder({});
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

// Ties each panel to its widgets in the order F, I, B, C. The names are not uniform: the command
// that shows the text is called cmdDefault... on the covers and cmdShowCDText on the label. The
// pointers belong to the window, so the list must not outlive it.
QList<tst_frmDetailsCovers::Panel> tst_frmDetailsCovers::Panels(frmDetails& w)
{
    return {
        { "Front Cover", 'F', w.imgFrontCover, w.picFrontCover, w.lblFrontCoverFilename, w.cmdClearFrontCover,
            w.cmdShowFrontPicture, w.cmdDefaultFrontCover, w.cmdSaveFrontCover, w.cmdPrintFrontCover,
            &frmDetails::cmdPasteFrontCover_Click },
        { "Front Cover", 'I', w.imgInsideCover, w.picInsideCover, w.lblInsideCoverFileName,
            w.cmdClearInsideCover, w.cmdShowInsidePicture, w.cmdDefaultInsideCover, w.cmdSaveFrontCover,
            w.cmdPrintFrontCover, &frmDetails::cmdPasteInsideCover_Click },
        { "Back Cover", 'B', w.imgBackCover, w.picBackCover, w.lblBackCoverFilename, w.cmdClearBackCover,
            w.cmdShowBackPicture, w.cmdDefaultBackCover, w.cmdSaveBackCover, w.cmdPrintBackCover,
            &frmDetails::cmdPasteBackCover_Click },
        { "CD Label", 'C', w.imgCDLabel, w.picCdLabel, w.lblCDLabelFileName, w.cmdClearCDLabel,
            w.cmdShowCDPicture, w.cmdShowCDText, w.cmdSaveCDLabel, w.cmdPrintCD,
            &frmDetails::cmdPasteCDLabel_Click },
    };
}

frmDetails& tst_frmDetailsCovers::Open(const QString& caption)
{
    // Must come first, as the call below is given no album and works from what is selected in the
    // tree.
    Tree().SelectAndReveal(Tree().Tree().FindByKey(AlbumKey(mAlbum)));
    return OpenAlbumDetails(Tree().Roles(), caption);
}

QImage tst_frmDetailsCovers::Picture(QColor colour, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage of a given size has undefined pixels until it is filled.
    picture.fill(colour);
    return picture;
}

void tst_frmDetailsCovers::StorePicture(QChar letter, QColor colour)
{
    // In a helper QVERIFY returns only to the caller, so the test runs on, but it is already
    // marked as failed.
    QVERIFY(Picture(colour).save(PicturePath(letter), "JPEG"));
}

void tst_frmDetailsCovers::pagesLoadStoredPictures_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("no picture files") << false;
    QTest::newRow("every picture file") << true;
}

void tst_frmDetailsCovers::pagesLoadStoredPictures()
{
    QFETCH(bool, stored);
    if (stored) {
        // Written before the window opens, because the pages read their files when they are shown.
        for (QChar letter : QStringLiteral("FIBC"))
            StorePicture(letter);
    }
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    ShowPage(w, QStringLiteral("Back Cover"));
    ShowPage(w, QStringLiteral("CD Label"));

    QCOMPARE(w.txtFrontCoverArtist->text(), QStringLiteral("The Beatles"));
    QCOMPARE(w.txtBackCoverAlbum->text(), QStringLiteral("Help!"));
    for (const Panel& p : Panels(w)) {
        const QString where = QString(p.letter);
        // isHidden() tells whether the widget itself was hidden, whatever page is in front.
        // isVisible() would be false for every panel on a page that is not the current one.
        QVERIFY2(p.image->isHidden() == !stored, qPrintable(where));
        QVERIFY2(p.preview->isHidden() == stored, qPrintable(where));
        QCOMPARE(p.image->HasPicture(), stored);
        QCOMPARE(p.file->text(), stored ? PicturePath(p.letter) : QString());
        // A stored picture is no change: only the user's commands mark one.
        QVERIFY(!p.image->Changed());
        QVERIFY(!p.save->isEnabled());
        QVERIFY(!p.showPicture->isEnabled());
        if (p.letter == QLatin1Char('C')) {
            QCOMPARE(p.clear->isEnabled(), stored);
            QCOMPARE(p.showText->isEnabled(), stored);
        } else {
            // Without a file the text preview shows, and Delete offers the empty image.
            QVERIFY(p.clear->isEnabled());
            // The back cover offers its text even without a stored file, while the front and
            // inside panels enable that button only when there is a picture to leave.
            QCOMPARE(p.showText->isEnabled(), stored || p.letter == QLatin1Char('B'));
        }
    }
    QCOMPARE(w.cbBackCoverTextOnPicture->isHidden(), !stored);
    QCOMPARE(w.cbCDTextOnPicture->isHidden(), !stored);
    QVERIFY(!w.mFrontCoverChanged && !w.mBackCoverChanged && !w.mCdLabelChanged);
    QVERIFY(mSeams->prompter.messages.isEmpty());

    // Delete takes a shown picture off the page (a text preview only gives way
    // to the empty image); no file goes before a save.
    w.cmdClearBackCover_Click();
    QVERIFY(!w.imgBackCover->HasPicture() && !w.imgBackCover->isHidden());
    // Deleting marks a change only when there was a picture to lose. Without a file the command
    // merely swaps the text preview for the empty image, and the page stays unchanged.
    QCOMPARE(w.mBackCoverChanged, stored);
    QCOMPARE(w.cmdPrintBackCover->isEnabled(), false);
    QCOMPARE(QFileInfo::exists(PicturePath('B')), stored);
}

// Pastes into all four panels twice, first with text on the clipboard and then with a picture.
// Text must give one message for each panel and change nothing; the picture must show, mark its
// panel and page as changed, and enable save, print and delete.
void tst_frmDetailsCovers::pasteTakesOnlyPictures()
{
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    ShowPage(w, QStringLiteral("Back Cover"));
    ShowPage(w, QStringLiteral("CD Label"));
    mSeams->clipboard.SetText(QStringLiteral("only text"));
    for (const Panel& p : Panels(w)) {
        (w.*p.paste)();
        QVERIFY(!p.image->HasPicture());
        QVERIFY(!p.save->isEnabled());
    }
    QCOMPARE(mSeams->prompter.messages, QList<Message>(4, NothingToPaste()));
    QVERIFY(!w.mFrontCoverChanged && !w.mBackCoverChanged && !w.mCdLabelChanged);

    mSeams->clipboard.SetImage(Picture(Qt::red));
    for (const Panel& p : Panels(w)) {
        (w.*p.paste)();
        QCOMPARE(Centre(p.image->Picture()), QColor(Qt::red));
        QVERIFY(!p.image->isHidden() && p.preview->isHidden());
        QVERIFY(p.image->Changed());
        QVERIFY(p.save->isEnabled() && p.print->isEnabled() && p.clear->isEnabled());
    }
    QVERIFY(w.mFrontCoverChanged && w.mBackCoverChanged && w.mCdLabelChanged);
    QVERIFY(w.cmdShowCDText->isEnabled() && !w.cmdShowCDPicture->isEnabled());
    QVERIFY(!w.cbBackCoverTextOnPicture->isHidden() && !w.cbCDTextOnPicture->isHidden());
    // Still the four refusals from the text: pasting the picture added no message.
    QCOMPARE(mSeams->prompter.messages.size(), 4);
}

void tst_frmDetailsCovers::getPictureFromFile()
{
    frmDetails& w = Open(QStringLiteral("Back Cover"));
    // It offers the last file chosen, but on the picture files whatever type was chosen last.
    mSeams->dialogs.UsedBefore(
        {}, CommonDialogAnswer { .files = { QStringLiteral("/somewhere/last.gif") }, .filterIndex = 2 });

    mSeams->dialogs.Cancel();
    // The dialog is cancelled here, so this call only lets the request be looked at and must leave
    // the panel alone. The filter index is back at 1 although 2 was used last, while the last file
    // name is offered again.
    w.cmdGetBackCoverFromFile_Click();
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    const CommonDialogRequest request = mSeams->dialogs.requests.first();
    QCOMPARE(request.title, QStringLiteral("Insert image from a file"));
    QCOMPARE(request.filter,
        QStringLiteral("Image Files (*.jpg;*.jpe;*.jpeg;*.bmp;*.gif)|*.jpg;*.jpe;*.jpeg;*.bmp;*.gif|All "
                       "Files (*.*)|*.*"));
    QCOMPARE(request.flags, CdlFlags::FileMustExist);
    QCOMPARE(request.fileName, QStringLiteral("/somewhere/last.gif"));
    QCOMPARE(request.filterIndex, 1);
    QVERIFY(!w.imgBackCover->HasPicture() && !w.mBackCoverChanged);

    // A file the reader cannot read: its error, no title, and the panel as it was.
    const QString bad = QDir(mCollection->Folder()).filePath(QStringLiteral("bad.jpg"));
    WriteBytes(bad, "not a picture");
    mSeams->dialogs.Choose({ bad });
    w.cmdGetBackCoverFromFile_Click();
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    QVERIFY(!shown.text.isEmpty());
    // The reader's wording is not fixed by the test. The shown text is put into an expected
    // message, so only the form of the message is compared, after checking that the text is not
    // empty.
    QCOMPARE(shown, WithTitle(ErrorMessage({ 0, shown.text })));
    QVERIFY(!w.imgBackCover->HasPicture() && !w.mBackCoverChanged && !w.cmdSaveBackCover->isEnabled());

    const QString good = QDir(mCollection->Folder()).filePath(QStringLiteral("good.png"));
    QVERIFY(Picture(Qt::green).save(good));
    mSeams->dialogs.Choose({ good });
    w.cmdGetBackCoverFromFile_Click();
    QCOMPARE(Centre(w.imgBackCover->Picture()), QColor(Qt::green));
    QVERIFY(w.mBackCoverChanged && w.cmdSaveBackCover->isEnabled() && w.cmdPrintBackCover->isEnabled());
    QVERIFY(!w.cbBackCoverTextOnPicture->isHidden());
    // The chosen file is remembered by the dialog and will be offered the next time.
    QCOMPARE(CmDialog1().LastFileName(), good);
}

namespace {

// A picture with detail in every row, so that each part of its file matters.
QByteArray Encoded(const char* format, QSize size = QSize(300, 200), bool progressive = false)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Colour depends on both coordinates, with remainders to keep it in range: at x 10, y 20
        // red is 90, green is 260 % 256 = 4 and blue is 200. A plain picture would compress to so
        // little that cutting its file proves less.
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

} // namespace

// Each row is the bytes of a picture file, the name it gets and the expected refusal. The rows
// fall into damaged files, which share one text, a picture over the memory limit, files the reader
// rejects in its own words, and whole pictures that must be accepted in spite of extra bytes, a
// missing last byte or a wrong suffix.
void tst_frmDetailsCovers::refusedPicturesNameTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("stored"); // the album's own front picture, else got from a file
    QTest::addColumn<int>("limit"); // the readers' memory limit in MB, 0 as it is
    QTest::addColumn<QString>("refusal"); // the text with %1 for the file; "" taken

    const QString cut = QStringLiteral(
        "The picture file '%1' is damaged or incomplete: only part of the picture could be read.");
    const QByteArray jpeg = Encoded("jpeg");
    const QByteArray gif = Bytes(FixturePath(QStringLiteral("Grey4x4.gif")));
    const QByteArray progressive = Encoded("jpeg", QSize(300, 200), true);
    // Guards the rows below: if the writer ignored the progressive setting, they would only repeat
    // the ordinary JPEG cases. The length is given because the bytes are not text.
    QVERIFY(progressive.contains(QByteArray("\xFF\xC2", 2))); // a progressive frame
    QTest::newRow("JPEG cut to a third") << jpeg.left(jpeg.size() / 3) << "jpg" << false << 0 << cut;
    QTest::newRow("progressive JPEG cut short")
        << progressive.left(progressive.size() * 2 / 3) << "jpg" << false << 0 << cut;
    QTest::newRow("stored JPEG cut short") << jpeg.left(jpeg.size() / 2) << "jpg" << true << 0 << cut;
    // Closed again with an end marker: the decoder fills the rest with grey and only warns.
    const QByteArray endMarker("\xFF\xD9", 2);
    // The end marker makes the file look finished, so the missing part can no longer be noticed by
    // the data running out.
    QTest::newRow("JPEG cut to a third and closed")
        << jpeg.left(jpeg.size() / 3) + endMarker << "jpg" << false << 0 << cut;
    QTest::newRow("progressive JPEG cut and closed")
        << progressive.left(progressive.size() / 2) + endMarker << "jpg" << false << 0 << cut;
    QTest::newRow("stored JPEG cut and closed")
        << jpeg.left(jpeg.size() / 2) + endMarker << "jpg" << true << 0 << cut;
    // Beginning and end are left whole and 3000 bytes from the middle on are replaced, so neither
    // a check of the header nor one of the end marker would find the damage.
    QTest::newRow("JPEG with random bytes in its middle")
        << Overwritten(jpeg, jpeg.size() / 2, 3000) << "jpg" << false << 0 << cut;
    QTest::newRow("progressive JPEG with random bytes in its middle")
        << Overwritten(progressive, progressive.size() / 2, 3000) << "jpg" << false << 0 << cut;
    // A JPEG under another name is still read as one.
    QTest::newRow("JPEG named .png cut and closed")
        << jpeg.left(jpeg.size() / 3) + endMarker << "png" << false << 0 << cut;
    QTest::newRow("GIF cut short") << gif.left(gif.size() * 4 / 5) << "gif" << false << 0 << cut;
    const QByteArray bmp = Encoded("bmp");
    QTest::newRow("BMP cut short") << bmp.left(bmp.size() / 2) << "bmp" << false << 0 << cut;
    const QByteArray png = Encoded("png");
    QTest::newRow("PNG cut short") << png.left(png.size() / 2) << "png" << false << 0 << cut;
    // At four bytes a pixel 1000 x 600 needs 2,400,000 bytes, more than the 1 MB set for this row.
    // The file itself is whole, so the refusal gives the size and does not speak of damage.
    QTest::newRow("too large") << Encoded("jpeg", QSize(1000, 600)) << "jpg" << false << 1
                               << "The picture in the file '%1' is too large to use: 1000 x 600 pixels.";
    // Whatever else the reader refuses, in its own words after the file's name.
    const auto unreadable = [](QStringView reason) {
        return QStringLiteral("The picture file '%1' cannot be read: ") + reason.toString()
            + QLatin1Char('.');
    };
    QTest::newRow("12-bit JPEG") << As12BitJpeg(jpeg) << "jpg" << false << 0
                                 << unreadable(u"Unsupported JPEG data precision 12");
    QTest::newRow("stored 12-bit JPEG")
        << As12BitJpeg(jpeg) << "jpg" << true << 0 << unreadable(u"Unsupported JPEG data precision 12");
    // The same bytes as in the next row but another suffix: the reader's reason differs with the
    // name, and the message has to pass on whichever it gave.
    QTest::newRow("text named .jpg") << QByteArray("not a picture\n") << "jpg" << false << 0
                                     << unreadable(u"Unsupported image format");
    QTest::newRow("text named .bmp") << QByteArray("not a picture\n") << "bmp" << false << 0
                                     << unreadable(u"Unable to read image data");
    // Whole pictures with something after their end, or without the GIF's closing byte.
    QTest::newRow("JPEG followed by other bytes") << jpeg + QByteArray(100, 'x') << "jpg" << false << 0 << "";
    QTest::newRow("progressive JPEG followed by other bytes")
        << progressive + QByteArray(3000, '\xFF') << "jpg" << false << 0 << "";
    QTest::newRow("GIF without its last byte") << gif.chopped(1) << "gif" << false << 0 << "";
    QTest::newRow("whole BMP") << bmp << "bmp" << false << 0 << "";
    // The suffix does not decide: a PNG called .jpg has to be read by its content.
    QTest::newRow("PNG named .jpg") << png << "jpg" << false << 0 << "";
}

// Reaches the reader in two ways. A stored row puts the bytes in the album's own front picture
// file, so opening the page reads them; the others choose the file in the dialog. Either way a
// refusal must name the file and leave the panel empty, unchanged and without an enabled save
// button.
void tst_frmDetailsCovers::refusedPicturesNameTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(bool, stored);
    QFETCH(int, limit);
    QFETCH(QString, refusal);
    const int defaultLimit = QImageReader::allocationLimit();
    if (limit)
        QImageReader::setAllocationLimit(limit);
    // The limit holds for the whole process, and a failed check or the early return below leaves
    // the function at once. The guard puts the old value back in each case.
    const auto restore = qScopeGuard([defaultLimit] { QImageReader::setAllocationLimit(defaultLimit); });

    // A stored row always gets the album's front file name, so its suffix column has no effect.
    const QString path = stored ? PicturePath('F') : QDir(mCollection->Folder()).filePath("chosen." + suffix);
    WriteBytes(path, bytes);
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    if (!stored) {
        mSeams->dialogs.Choose({ path });
        w.cmdGetFrontCoverFromFile_Click();
    }

    if (refusal.isEmpty()) {
        QVERIFY(mSeams->prompter.messages.isEmpty());
        QVERIFY(w.imgFrontCover->HasPicture());
        return;
    }
    QCOMPARE(Described(mSeams->prompter.messages),
        Described({ WithTitle(ErrorMessage({ 0, refusal.arg(path) })) }));
    QVERIFY(!w.imgFrontCover->HasPicture() && !w.imgFrontCover->Changed());
    QVERIFY(!w.mFrontCoverChanged && !w.cmdSaveFrontCover->isEnabled());
    // The refused file must still have exactly the bytes it had, also when it is the album's own.
    QCOMPARE(Bytes(path), bytes);
}

// Switches panels between picture and text. With no picture the three show commands only give a
// message; after a paste each switch must hide one side, show the other and leave enabled only the
// button that leads back.
void tst_frmDetailsCovers::showPictureOrText()
{
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    ShowPage(w, QStringLiteral("Back Cover"));
    ShowPage(w, QStringLiteral("CD Label"));
    w.cmdShowFrontPicture_Click();
    w.cmdShowBackPicture_Click();
    w.cmdShowCDPicture_Click();
    QCOMPARE(mSeams->prompter.messages,
        (QList<Message> { NoImageToDisplay(CoverPanel::Front), NoImageToDisplay(CoverPanel::Back),
            NoImageToDisplay(CoverPanel::Label) }));
    QCOMPARE(mSeams->prompter.messages.at(1).text,
        QStringLiteral("No picture to display.  Get or paste a graphic image first."));

    mSeams->clipboard.SetImage(Picture(Qt::red));
    w.cmdPasteCDLabel_Click();
    w.cmdShowCDText_Click();
    QVERIFY(w.imgCDLabel->isHidden() && !w.picCdLabel->isHidden());
    QVERIFY(w.cmdShowCDPicture->isEnabled() && !w.cmdShowCDText->isEnabled());
    w.cmdShowCDPicture_Click();
    QVERIFY(!w.imgCDLabel->isHidden() && w.picCdLabel->isHidden() && !w.cbCDTextOnPicture->isHidden());

    // The label's Delete leaves the text preview and nothing to switch to.
    w.cmdClearCDLabel_Click();
    // Deleting works differently on the label: it goes straight to the text preview, where the
    // covers show an empty image, so both switch buttons end up disabled.
    QVERIFY(w.imgCDLabel->isHidden() && !w.picCdLabel->isHidden());
    QVERIFY(!w.cmdShowCDPicture->isEnabled() && !w.cmdShowCDText->isEnabled());
    QVERIFY(!w.lblShowCDPictureOrText->isEnabled() && w.cbCDTextOnPicture->isHidden());
    QVERIFY(w.mCdLabelChanged && w.cmdSaveCDLabel->isEnabled() && !w.cmdClearCDLabel->isEnabled());

    // The front's text and back to its picture.
    w.cmdPasteFrontCover_Click();
    w.cmdDefaultFrontCover_Click();
    QVERIFY(w.imgFrontCover->isHidden() && w.cmdShowFrontPicture->isEnabled()
        && !w.cmdDefaultFrontCover->isEnabled());
    w.cmdShowFrontPicture_Click();
    QVERIFY(!w.imgFrontCover->isHidden() && !w.cmdShowFrontPicture->isEnabled()
        && w.cmdDefaultFrontCover->isEnabled());
    // The three messages from the start; none of the switching since then has added another.
    QCOMPARE(mSeams->prompter.messages.size(), 3);
}

// Copy needs a picture shown under the mouse and paste needs one on the clipboard, independently
// of each other. Print is always on for the front and inside panels, but off for an empty back
// image.
void tst_frmDetailsCovers::popupEnabling_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("clipboardPicture");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("print");

    QTest::newRow("front picture") << "imgFrontCover" << true << false << "Front" << true << false << true;
    QTest::newRow("front image, empty")
        << "imgFrontCover" << false << true << "Front" << false << true << true;
    QTest::newRow("inside picture") << "imgInsideCover" << true << true << "Inside" << true << true << true;
    QTest::newRow("back picture") << "imgBackCover" << true << false << "Back" << true << false << true;
    QTest::newRow("back image, empty")
        << "imgBackCover" << false << false << "Back" << false << false << false;
    // The front has a picture in this row, yet copy is off, because the click lands on the text
    // preview and not on the image.
    QTest::newRow("front text") << "picFrontCover" << true << true << "Front" << false << true << true;
    QTest::newRow("inside text") << "picInsideCover" << false << false << "Inside" << false << false << true;
    QTest::newRow("back text, no picture")
        << "picBackCover" << false << true << "Back" << false << true << true;
}

void tst_frmDetailsCovers::popupEnabling()
{
    QFETCH(QString, over);
    QFETCH(bool, picture);
    QFETCH(bool, clipboardPicture);
    QFETCH(QString, cover);
    QFETCH(bool, copy);
    QFETCH(bool, paste);
    QFETCH(bool, print);

    frmDetails& w
        = Open(cover == QLatin1String("Back") ? QStringLiteral("Back Cover") : QStringLiteral("Front Cover"));
    PictureImage* image = cover == QLatin1String("Front") ? w.imgFrontCover
        : cover == QLatin1String("Inside")                ? w.imgInsideCover
                                                          : w.imgBackCover;
    // Set on the widget directly, so neither the clipboard nor a file takes part and the clipboard
    // can be set up separately below.
    if (picture)
        image->SetPicture(Picture(Qt::red));
    if (clipboardPicture)
        mSeams->clipboard.SetImage(Picture(Qt::green));
    else
        mSeams->clipboard.SetText(QStringLiteral("text"));
    QWidget* source = w.findChild<QWidget*>(over);
    QVERIFY(source);

    // Only the right button opens it.
    QTest::mouseClick(source, Qt::LeftButton);
    QVERIFY(!w.mnuDetailsCoverPopup->isVisible());
    // Empty means that no panel was recorded; the popup commands read this field to find the panel
    // they act on.
    QVERIFY(w.mPopupCover.isEmpty());

    QTest::mouseClick(source, Qt::RightButton);
    // The menu does not hold up the click: control comes back while it is open, which lets the
    // test look at its entries.
    QVERIFY(w.mnuDetailsCoverPopup->isVisible());
    QCOMPARE(w.mPopupCover, cover);
    QCOMPARE(w.mnuPopupCoverCopy->isEnabled(), copy);
    QCOMPARE(w.mnuPopupCoverPaste->isEnabled(), paste);
    QVERIFY(w.mnuPopupCoverGetFile->isEnabled());
    QCOMPARE(w.mnuPopupCoverPrint->isEnabled(), print);
    w.mnuDetailsCoverPopup->hide();
}

void tst_frmDetailsCovers::popupCommandsActOnTheirPanel()
{
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    w.imgInsideCover->SetPicture(Picture(Qt::red));
    // Stands in for the right click that would record the panel. Each command below is run after
    // setting this field, so a command that used another panel would show up in the colours.
    w.mPopupCover = QStringLiteral("Inside");
    mSeams->clipboard.SetText(QStringLiteral("text"));
    w.mnuPopupCoverCopy_Click();
    QCOMPARE(Centre(mSeams->clipboard.image), QColor(Qt::red));
    // Copying replaces what the clipboard held, so the text put there before must be gone.
    QVERIFY(mSeams->clipboard.text.isEmpty());

    mSeams->clipboard.SetImage(Picture(Qt::green));
    w.mPopupCover = QStringLiteral("Front");
    w.mnuPopupCoverPaste_Click();
    QCOMPARE(Centre(w.imgFrontCover->Picture()), QColor(Qt::green));
    QCOMPARE(Centre(w.imgInsideCover->Picture()), QColor(Qt::red));

    w.mPopupCover = QStringLiteral("Back");
    w.mnuPopupCoverGetFile_Click();
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(mSeams->dialogs.requests.first().title, QStringLiteral("Insert image from a file"));
}

// Stored pictures are blue and pasted ones red, so a page that reloaded its file on being shown
// again would give itself away by its colour. No inside file is stored, which leaves that panel
// for the case of an emptied one.
void tst_frmDetailsCovers::pageSwitchesKeepUnsavedPictures()
{
    for (QChar letter : QStringLiteral("FBC"))
        StorePicture(letter, Qt::blue);
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    mSeams->clipboard.SetImage(Picture(Qt::red));
    w.cmdPasteFrontCover_Click();
    ShowPage(w, QStringLiteral("Back Cover"));
    w.cmdPasteBackCover_Click();
    ShowPage(w, QStringLiteral("CD Label"));
    w.cmdPasteCDLabel_Click();
    // An emptied inside panel is a change too.
    ShowPage(w, QStringLiteral("Front Cover"));
    w.cmdClearInsideCover_Click();
    // Needed twice: the first call only swaps the text preview for the empty image, and the second
    // one marks the emptied image as changed.
    w.cmdClearInsideCover_Click();
    QVERIFY(w.imgInsideCover->Changed());

    // Leaves and revisits each picture page, and ends on the label for a second time after a page
    // without pictures.
    for (const QString page : { "Album", "Front Cover", "Back Cover", "CD Label", "Tracks", "CD Label" })
        ShowPage(w, page);
    for (const Panel& p : Panels(w)) {
        if (p.letter == QLatin1Char('I')) {
            QVERIFY(!p.image->HasPicture() && p.image->Changed());
            continue;
        }
        QCOMPARE(Centre(p.image->Picture()), QColor(Qt::red));
        QVERIFY(p.image->Changed() && p.save->isEnabled());
    }
    QVERIFY(w.mFrontCoverChanged && w.mBackCoverChanged && w.mCdLabelChanged);
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// A stored picture deleted but not saved is no empty panel to load again.
void tst_frmDetailsCovers::pageSwitchesKeepDeletedPictures()
{
    for (QChar letter : QStringLiteral("FIBC"))
        StorePicture(letter, Qt::blue);
    frmDetails& w = OpenAllPages();
    ShowPage(w, QStringLiteral("Front Cover"));
    w.cmdClearFrontCover_Click();
    ShowPage(w, QStringLiteral("Back Cover"));
    w.cmdClearBackCover_Click();
    ShowPage(w, QStringLiteral("CD Label"));
    w.cmdClearCDLabel_Click();

    for (const QString page : { "Album", "Front Cover", "Back Cover", "CD Label", "Tracks", "CD Label" })
        ShowPage(w, page);
    for (const Panel& p : Panels(w)) {
        // Only the inside picture was left alone, so it is the one panel that must still hold its
        // picture and be unchanged.
        const bool deleted = p.letter != QLatin1Char('I');
        QVERIFY2(p.image->HasPicture() == !deleted, qPrintable(QString(p.letter)));
        QCOMPARE(p.image->Changed(), deleted);
        // Holds for the inside panel too, because it shares its save button with the deleted front
        // picture.
        QVERIFY(p.save->isEnabled());
    }
    QVERIFY(w.mFrontCoverChanged && w.mBackCoverChanged && w.mCdLabelChanged);
    for (QChar letter : QStringLiteral("FIBC"))
        QVERIFY(QFileInfo::exists(PicturePath(letter)));
}

// A page reads its pictures when it is first shown, so each one has to be visited before a test
// edits or saves on all of them.
frmDetails& tst_frmDetailsCovers::OpenAllPages()
{
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    ShowPage(w, QStringLiteral("Back Cover"));
    ShowPage(w, QStringLiteral("CD Label"));
    return w;
}

// A letter without a file gets no entry, and value() then returns an empty array. Comparing two
// snapshots therefore shows files that appeared or went as well as those rewritten.
QMap<QChar, QByteArray> tst_frmDetailsCovers::Files() const
{
    QMap<QChar, QByteArray> files;
    for (QChar letter : kPictureLetters) {
        if (QFileInfo::exists(PicturePath(letter)))
            files.insert(letter, Bytes(PicturePath(letter)));
    }
    return files;
}

void tst_frmDetailsCovers::FailWritesOf(QChar letter)
{
    // Setting an empty encoder hands back the one in use, which the wrapper below keeps and calls
    // for all other files. It is captured by value, since the wrapper lives on after this function
    // returns.
    const JpegEncoder real = SetJpegEncoder({});
    SetJpegEncoder(
        [real, letter](const QImage& picture, QIODevice& device, const QString& fileName, int quality) {
            // The returned text is the error. Matching is by the end of the name, so for 'F' the
            // file d00d1eF.jpg fails while d00d1eT.jpg is still written.
            if (fileName.endsWith(letter + QStringLiteral(".jpg")))
                return QStringLiteral("disk full");
            return real(picture, device, fileName, quality);
        });
}

// Each row gives the files before, the commands, a write that may fail, and then what must be on
// disk, which files got new bytes, which pages are still unsaved and whether the main window's
// thumbnail shows.
void tst_frmDetailsCovers::saves_data()
{
    QTest::addColumn<QString>("stored"); // picture files before
    QTest::addColumn<Steps>("steps"); // the user's commands
    QTest::addColumn<QString>("failing"); // the file whose write fails
    QTest::addColumn<QString>("files"); // picture files after
    QTest::addColumn<QString>("rewritten"); // files whose bytes changed
    QTest::addColumn<QString>("unsaved"); // pages still changed: F, B, C
    QTest::addColumn<QString>("thumbnail"); // "shown", "hidden"

    const auto paste = [](std::initializer_list<void (frmDetails::*)()> commands) {
        // Copied into a list because the array behind an initializer_list ends with the calling
        // expression, while the step runs much later. Despite the name it runs whatever commands
        // it is given, deletes included.
        return Steps([commands = QList(commands)](frmDetails& w) {
            for (auto command : commands)
                (w.*command)();
        });
    };
    // Saving a front picture writes the thumbnail with it, so one paste gives the two files F and
    // T.
    QTest::newRow("new front picture") << "" << paste({ &frmDetails::cmdPasteFrontCover_Click }) << ""
                                       << "FT"
                                       << "FT"
                                       << ""
                                       << "shown";
    // The thumbnail goes together with the front picture, while the inside picture saved by the
    // same button stays.
    QTest::newRow("emptied front, files stored")
        << "FIT" << paste({ &frmDetails::cmdClearFrontCover_Click }) << ""
        << "I"
        << ""
        << ""
        << "hidden";
    // The first Delete leaves the text preview for the empty image, the second empties it.
    QTest::newRow("emptied front, no files")
        << "" << paste({ &frmDetails::cmdClearFrontCover_Click, &frmDetails::cmdClearFrontCover_Click }) << ""
        << ""
        << ""
        << ""
        << "hidden";
    // The failing front write stops the whole page: the old F and T keep their bytes, and the
    // pasted inside picture is not written either, although its own write would have worked.
    QTest::newRow("front write fails")
        << "FT" << paste({ &frmDetails::cmdPasteFrontCover_Click, &frmDetails::cmdPasteInsideCover_Click })
        << "F"
        << "FT"
        << ""
        << "F"
        << "hidden";
    // The front is unchanged, so neither its file nor the thumbnail is written again.
    QTest::newRow("only the inside changed")
        << "FT" << paste({ &frmDetails::cmdPasteInsideCover_Click }) << ""
        << "FIT"
        << "I"
        << ""
        << "hidden";
    // The front was written with its thumbnail before the inside write failed. Those files stay,
    // but the page still counts as unsaved because one of its two panels is.
    QTest::newRow("inside write fails after the front")
        << "" << paste({ &frmDetails::cmdPasteFrontCover_Click, &frmDetails::cmdPasteInsideCover_Click })
        << "I"
        << "FT"
        << "FT"
        << "F"
        << "shown";
    QTest::newRow("new back picture") << "F" << paste({ &frmDetails::cmdPasteBackCover_Click }) << ""
                                      << "BF"
                                      << "B"
                                      << ""
                                      << "hidden";
    QTest::newRow("emptied back") << "B" << paste({ &frmDetails::cmdClearBackCover_Click }) << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "hidden";
    QTest::newRow("back write fails") << "B" << paste({ &frmDetails::cmdPasteBackCover_Click }) << "B"
                                      << "B"
                                      << ""
                                      << "B"
                                      << "hidden";
    QTest::newRow("new label picture") << "" << paste({ &frmDetails::cmdPasteCDLabel_Click }) << ""
                                       << "C"
                                       << "C"
                                       << ""
                                       << "hidden";
    QTest::newRow("emptied label") << "C" << paste({ &frmDetails::cmdClearCDLabel_Click }) << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "hidden";
    QTest::newRow("label write fails") << "C" << paste({ &frmDetails::cmdPasteCDLabel_Click }) << "C"
                                       << "C"
                                       << ""
                                       << "C"
                                       << "hidden";
}

// Runs a row's commands and then all three save commands, so pages that were not edited are
// covered too: their files must keep their bytes.
void tst_frmDetailsCovers::saves()
{
    QFETCH(QString, stored);
    QFETCH(Steps, steps);
    QFETCH(QString, failing);
    QFETCH(QString, files);
    QFETCH(QString, rewritten);
    QFETCH(QString, unsaved);
    QFETCH(QString, thumbnail);

    for (QChar letter : stored)
        StorePicture(letter);
    const QMap<QChar, QByteArray> before = Files();
    frmDetails& w = OpenAllPages();
    mSeams->clipboard.SetImage(Picture(Qt::red, QSize(30, 20)));
    steps(w);
    if (!failing.isEmpty())
        FailWritesOf(failing.at(0));

    // The single & is needed: && would stop at the first failed save and leave the remaining pages
    // unsaved and unchecked.
    const bool saved = w.cmdSaveFrontCover_Click() & w.cmdSaveBackCover_Click() & w.cmdSaveCDLabel_Click();

    const QMap<QChar, QByteArray> after = Files();
    QCOMPARE(Letters(after), files);
    // A new file has no bytes in the first snapshot and so counts as rewritten.
    for (QChar letter : after.keys())
        QCOMPARE(after.value(letter) != before.value(letter), rewritten.contains(letter));
    for (QChar letter : rewritten) {
        const QImage written(PicturePath(letter));
        // The thumbnail must be 97 x 97 whatever the picture's shape, while the others keep the 30
        // x 20 of the pasted one.
        QCOMPARE(written.size(), letter == QLatin1Char('T') ? QSize(97, 97) : QSize(30, 20));
        QCOMPARE(JpegComponents(after.value(letter)), 3);
    }
    QCOMPARE(saved, failing.isEmpty());
    if (failing.isEmpty()) {
        QVERIFY(mSeams->prompter.messages.isEmpty());
    } else {
        const QChar letter = failing.at(0);
        const CoverPanel panel = letter == QLatin1Char('F') ? CoverPanel::Front
            : letter == QLatin1Char('I')                    ? CoverPanel::Inside
            : letter == QLatin1Char('B')                    ? CoverPanel::Back
                                                            : CoverPanel::Label;
        // A failed write gives two messages: first the encoder's error, then which panel's picture
        // could not be saved and under what file name.
        QCOMPARE(Described(mSeams->prompter.messages),
            Described({ WithTitle(SaveJpgFailedMessage(QStringLiteral("disk full"))),
                WithTitle(PictureSaveFailed(panel, PicturePath(letter))) }));
    }

    const QString flags = QString(w.mFrontCoverChanged ? "F" : "") + (w.mBackCoverChanged ? "B" : "")
        + (w.mCdLabelChanged ? "C" : "");
    QCOMPARE(flags, unsaved);
    for (const Panel& p : Panels(w)) {
        // The inside panel has no flag or save button of its own and is judged by the front
        // page's.
        const QChar page = p.letter == QLatin1Char('I') ? QLatin1Char('F') : p.letter;
        QCOMPARE(p.save->isEnabled(), unsaved.contains(page));
        if (!unsaved.contains(page))
            QVERIFY(!p.image->Changed());
        // The file label names what the panel holds on disk.
        if (p.image->HasPicture() && !p.image->Changed())
            QCOMPARE(p.file->text(), PicturePath(p.letter));
        if (!p.image->HasPicture())
            QCOMPARE(p.file->text(), QString());
        if (!p.image->HasPicture() && !p.image->isHidden())
            QVERIFY(!p.clear->isEnabled());
    }
    QCOMPARE(Cover()->isVisible(), thumbnail == QLatin1String("shown"));
}

// An album can share its TitleUId with others, and then they use the same picture files. Deleting
// one has to ask first; the answer decides whether the files go, and each panel has its own title
// for the question.
void tst_frmDetailsCovers::sharedPicturesAskBeforeTheyGo_data()
{
    QTest::addColumn<QString>("stored"); // picture files before
    QTest::addColumn<Steps>("clear"); // empties one panel
    QTest::addColumn<QStringList>("others"); // TitleUIds of other albums, "" for the album's own key
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("title"); // of the question; "" none asked
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("files"); // picture files after

    const auto step
        = [](void (frmDetails::*command)()) { return Steps([command](frmDetails& w) { (w.*command)(); }); };
    const QString both = QStringLiteral(
        "The picture is also used by the album \"Help! (mono)\". Delete it for both albums?");
    QTest::newRow("front, No keeps the files")
        << "FIT" << step(&frmDetails::cmdClearFrontCover_Click) << QStringList { "" } << MsgResult::No
        << "Front cover picture shared" << both << "FIT";
    // Yes on the front removes the picture and its thumbnail, and the inside file stays.
    QTest::newRow("front, Yes deletes them")
        << "FIT" << step(&frmDetails::cmdClearFrontCover_Click) << QStringList { "" } << MsgResult::Yes
        << "Front cover picture shared" << both << "I";
    QTest::newRow("inside, No") << "FI" << step(&frmDetails::cmdClearInsideCover_Click) << QStringList { "" }
                                << MsgResult::No << "Inside cover picture shared" << both << "FI";
    QTest::newRow("back, No") << "B" << step(&frmDetails::cmdClearBackCover_Click) << QStringList { "" }
                              << MsgResult::No << "Back cover picture shared" << both << "B";
    QTest::newRow("label, No") << "C" << step(&frmDetails::cmdClearCDLabel_Click) << QStringList { "" }
                               << MsgResult::No << "CD label picture shared" << both << "C";
    // The question names one of the other albums and counts the rest: two others give one name and
    // "1 more".
    QTest::newRow("three albums") << "B" << step(&frmDetails::cmdClearBackCover_Click)
                                  << QStringList { "", "" } << MsgResult::Yes << "Back cover picture shared"
                                  << "The picture is also used by the album \"Help! (mono)\" and 1 more "
                                     "album. Delete it for all of them?"
                                  << "";
    // Other file names: nothing of theirs goes, so nothing is asked.
    QTest::newRow("key differs in case") << "FT" << step(&frmDetails::cmdClearFrontCover_Click)
                                         << QStringList { "D00D1E" } << MsgResult::No << ""
                                         << ""
                                         << "";
    QTest::newRow("no other album") << "B" << step(&frmDetails::cmdClearBackCover_Click) << QStringList {}
                                    << MsgResult::No << ""
                                    << ""
                                    << "";
}

void tst_frmDetailsCovers::sharedPicturesAskBeforeTheyGo()
{
    QFETCH(QString, stored);
    QFETCH(Steps, clear);
    QFETCH(QStringList, others);
    QFETCH(MsgResult, answer);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(QString, files);

    // An empty entry stands for the test album's own key, which makes the new album share its
    // pictures.
    for (const QString& key : others)
        mCollection->AddAlbum(mArtist, QStringLiteral("Help! (mono)"), {}, key.isEmpty() ? mKey : key);
    for (QChar letter : stored)
        StorePicture(letter);
    const QMap<QChar, QByteArray> before = Files();
    frmDetails& w = OpenAllPages();
    // Shown by hand, so that the last check can tell a thumbnail hidden by the save from one that
    // was never shown.
    Cover()->show();
    clear(w);
    mSeams->prompter.answers = { answer };
    // All three must report success even after No: keeping a shared file is a finished save and
    // not a failed one.
    QVERIFY(w.cmdSaveFrontCover_Click() && w.cmdSaveBackCover_Click() && w.cmdSaveCDLabel_Click());

    const QList<Message> asked { { title, question, MsgIcon::Question, MsgButtons::YesNo, 2 } };
    QCOMPARE(Described(mSeams->prompter.messages), Described(title.isEmpty() ? QList<Message> {} : asked));
    const QMap<QChar, QByteArray> after = Files();
    QCOMPARE(Letters(after), files);
    for (QChar letter : after.keys())
        QCOMPARE(after.value(letter), before.value(letter));
    // The kept file is the album's picture still: the panel shows it, with nothing left to save.
    QVERIFY(!w.mFrontCoverChanged && !w.mBackCoverChanged && !w.mCdLabelChanged);
    for (const Panel& p : Panels(w)) {
        QVERIFY(!p.save->isEnabled() && !p.image->Changed());
        QCOMPARE(p.image->HasPicture(), files.contains(p.letter));
        QCOMPARE(p.file->text(), files.contains(p.letter) ? PicturePath(p.letter) : QString());
    }
    // The main window's thumbnail goes only with its file.
    QCOMPARE(Cover()->isVisible(), files.contains(QLatin1Char('T')) || !stored.contains('T'));
}

void tst_frmDetailsCovers::pictureFilesAreStoredAsColourJpeg_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("16-colour BMP") << "Colours16_4x4.bmp";
    QTest::newRow("grey GIF") << "Grey4x4.gif";
}

// The fixtures are a 16-colour bitmap and a grey GIF, neither of them full colour. The saved front
// must still be a JPEG with three components, where a grey JPEG would have one, and keep its size
// of 4 x 4.
void tst_frmDetailsCovers::pictureFilesAreStoredAsColourJpeg()
{
    QFETCH(QString, fixture);
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    mSeams->dialogs.Choose({ FixturePath(fixture) });
    w.cmdGetFrontCoverFromFile_Click();
    QVERIFY(w.cmdSaveFrontCover_Click());
    const QByteArray front = Bytes(PicturePath('F'));
    QCOMPARE(QImage::fromData(front, "JPEG").size(), QSize(4, 4));
    QCOMPARE(JpegComponents(front), 3);
    QCOMPARE(w.lblFrontCoverFilename->text(), PicturePath('F'));
}

void tst_frmDetailsCovers::closing_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("Yes saves what changed") << false;
    QTest::newRow("a failed save keeps the window") << true;
}

// Changes only the back picture and closes with Yes. The other files must keep their bytes in both
// rows; the window closes if the back was written, and otherwise stays open with the change still
// marked.
void tst_frmDetailsCovers::closing()
{
    QFETCH(bool, failing);
    for (QChar letter : QStringLiteral("FTBC"))
        StorePicture(letter);
    const QMap<QChar, QByteArray> before = Files();
    frmDetails& w = OpenAllPages();
    mSeams->clipboard.SetImage(Picture(Qt::red));
    w.cmdPasteBackCover_Click();
    if (failing)
        FailWritesOf('B');

    mSeams->prompter.answers = { MsgResult::Yes };
    w.close();
    const QMap<QChar, QByteArray> after = Files();
    for (QChar letter : QStringLiteral("FTC"))
        QCOMPARE(after.value(letter), before.value(letter));
    QCOMPARE(after.value('B') == before.value('B'), failing);
    QCOMPARE(w.isVisible(), failing);
    // Success shows just the question about saving. A failure adds the encoder's error and the
    // panel's message, which makes three.
    QCOMPARE(mSeams->prompter.messages.size(), failing ? 3 : 1);
    if (failing)
        QVERIFY(w.mBackCoverChanged && w.cmdSaveBackCover->isEnabled() && w.imgBackCover->Changed());
}

void tst_frmDetailsCovers::unsafeTitleIdWritesTheAlbumsOwnKey()
{
    // Set before the window opens, so that the page already works with this id. Put in front of a
    // file name it would lead out of the pictures folder, so the files must be named by "M" and
    // the album's id: album 1 gives M1F.jpg and M1T.jpg.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET TitleUId='../x' WHERE AlbumID=?"), { mAlbum });
    frmDetails& w = Open(QStringLiteral("Front Cover"));
    mSeams->clipboard.SetImage(Picture(Qt::red));
    w.cmdPasteFrontCover_Click();
    QVERIFY(w.cmdSaveFrontCover_Click());

    const QDir pictures(gPicturesPath);
    const QString key = QStringLiteral("M%1").arg(mAlbum);
    // The folder is compared as a whole, in entryList()'s order by name, so a file under any other
    // name would fail the test as well.
    QCOMPARE(pictures.entryList(QDir::Files), (QStringList { key + "F.jpg", key + "T.jpg" }));
    QVERIFY(!QFileInfo::exists(QDir(mCollection->Folder()).filePath(QStringLiteral("xF.jpg"))));
}

// As the test class is declared in this source file, its generated .moc has to be included here,
// after the class.
QTEST_MAIN(tst_frmDetailsCovers)
#include "tst_frmDetailsCovers.moc"
