/*
 * Tests the CD label page by clicking its print command and reading words, images and positions
 * back from the resulting PDF files. Fakes take the place of the dialogs and message boxes, so a
 * test queues the printer choice, clicks, then looks at the recorded requests and messages. Each
 * test opens the details window on one small album through Open, then points the shared printer at
 * a file in a temporary folder through UsePdf before the click. The fixture is built anew in init
 * and taken down in cleanup for every test row.
 */
#include "covers/CdLabelPrint.h"
#include "details/CoverWidgets.h"
#include "details/frmDetails.h"
#include "drawing/CoverPrintJob.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/PdfPrinter.h"
#include "support/PdfTools.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using namespace alv::test;

namespace {

// Matches whole words exactly, so "Yes" is not found on a page that holds "Yesterday".
bool HasWord(const QString& pdf, const QString& text)
{
    for (const PdfWord& word : PdfWords(pdf))
        if (word.text == text)
            return true;
    return false;
}

// Answers like the fake, and clears the way for the next copy after the first message.
class UnblockingPrompter : public FakePrompter {
public:
    QString blocker;
    MsgResult ShowMessage(const Message& message) override
    {
        // rmdir removes an empty directory only, so once a PDF has been written at that path, a
        // later message cannot delete it. The directory has to go before this call returns, since
        // the next copy starts after the message is answered.
        QDir().rmdir(blocker);
        return FakePrompter::ShowMessage(message);
    }
};

} // namespace

// The CD label page's print command, read back from the PDF files it writes.
class tst_PrintCdLabel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void placesByBrand_data();
    void placesByBrand();
    void pictureUnderTheText_data();
    void pictureUnderTheText();
    void hiddenSongTitles();
    void moveWithoutDirectionRefused_data();
    void moveWithoutDirectionRefused();
    void failingCopyReportedNextPrinted();

private:
    frmDetails& Open();
    QString UsePdf(const QString& name);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeMainWindow> mMain; // the tree with the album selected
    std::unique_ptr<QTemporaryDir> mFolder;
    int mAlbum = 0;
};

void tst_PrintCdLabel::initTestCase()
{
    UseTestEnvironment();
}

void tst_PrintCdLabel::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mFolder = std::make_unique<QTemporaryDir>();
    const int artist = mCollection->AddArtist(QStringLiteral("Beatles"));
    mAlbum = mCollection->AddAlbum(
        artist, QStringLiteral("Help!"), { QStringLiteral("Yesterday"), QStringLiteral("Ticket") });
    mMain = std::make_unique<FakeMainWindow>();
    mMain->tree.parents = { { ArtistKey(artist), QString() }, { AlbumKey(mAlbum), ArtistKey(artist) } };
}

void tst_PrintCdLabel::cleanup()
{
    // failingCopyReportedNextPrinted leaves its own local prompter installed, and that object is
    // gone by now. The fixture's prompter goes back in first, so a message raised while the window
    // unloads has a live object to go to.
    SetPrompter(&mSeams->prompter);
    // The window was opened with mMain's roles, so it is unloaded while the main window, the
    // collection and the fakes still exist.
    frmDetails::UnloadInstance();
    mMain.reset();
    mCollection.reset();
    mSeams.reset();
    mFolder.reset();
}

frmDetails& tst_PrintCdLabel::Open()
{
    mMain->tree.selected = AlbumKey(mAlbum);
    frmDetails& window = OpenAlbumDetails(mMain->Roles(), QStringLiteral("CD Label"));
    window.txtAlbumArtist->setText(QStringLiteral("Beatles"));
    window.txtPlayingTime->setText(QStringLiteral(" 4:35 "));
    return window;
}

QString tst_PrintCdLabel::UsePdf(const QString& name)
{
    const QString file = mFolder->filePath(name);
    // Has to run before the print click, because the job writes to the file that the shared
    // printer is set to.
    UsePdfPrinter(SharedPrinter(), file);
    return file;
}

void tst_PrintCdLabel::placesByBrand_data()
{
    QTest::addColumn<QString>("brand"); // the option's name, "" for none
    QTest::addColumn<bool>("right5");
    QTest::addColumn<double>("centreMm");
    QTest::addColumn<double>("topMm");
    QTest::addColumn<int>("songsX");

    QTest::newRow("Ace") << "OptAce" << false << 101.78 << 39.51 << 2800;
    QTest::newRow("Avery") << "optAvery" << false << 101.78 << 30.75 << 2600;
    QTest::newRow("Neato") << "optNeato" << false << 101.78 << 29.99 << 2600;
    // With no brand chosen the label is expected just where Neato puts it.
    QTest::newRow("none") << "" << false << 101.78 << 29.99 << 2600;
    QTest::newRow("Memorex") << "optMemorex" << false << 65.62 << 29.99 << 570;
    QTest::newRow("CD Stomper") << "optCdStomper" << false << 65.62 << 29.99 << 570;
    // 5 mm is 283 whole twips (5 / 25.4 * 1440 = 283.46), and 283 twips are 4.99 mm, so the centre
    // and the songs move by that much. The top stays at Ace's 39.51 because only the sideways move
    // is set.
    QTest::newRow("Ace, Right 5") << "OptAce" << true << 101.78 + 4.99 << 39.51 << 2800 + 283;
}

// The artist centred on the brand's centre line, its top on the brand's
// first line, the songs at the list's edge plus the indent, the total below.
void tst_PrintCdLabel::placesByBrand()
{
    QFETCH(QString, brand);
    QFETCH(bool, right5);
    QFETCH(double, centreMm);
    QFETCH(double, topMm);
    QFETCH(int, songsX);

    frmDetails& w = Open();
    if (!brand.isEmpty())
        w.findChild<QRadioButton*>(brand)->setChecked(true);
    if (right5) {
        w.txtCdLabelLeftRight->setText(QStringLiteral("5"));
        w.optCdLabelRight->setChecked(true);
    }
    const QString file = UsePdf(QStringLiteral("label.pdf"));
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintCD_Click();

    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(mSeams->dialogs.requests[0].flags, 1310724);
    QCOMPARE(PdfFiles(mFolder->path()), QStringList { QStringLiteral("label.pdf") });
    // PDF boxes are turned into millimetres from the point where painting starts, the zero that
    // the expected positions count from.
    const QPointF origin = PaintOrigin(SharedPrinter());
    const QList<PdfWord> words = PdfWords(file);
    const QRectF artist = MmFrom(PdfFindWord(words, QStringLiteral("Beatles")).box, origin);
    COMPARE_MM(artist.center().x(), centreMm);
    COMPARE_MM(artist.top(), topMm);
    const QRectF song = MmFrom(PdfFindWord(words, QStringLiteral("Yesterday")).box, origin);
    // Ace's 2800 plus the indent of 300 gives 3100 twips, or 54.68 mm.
    COMPARE_MM(song.left(), TwipsToMm(songsX + 300));
    QVERIFY(PdfFindWord(words, QStringLiteral("4:35")).box.top()
        > PdfFindWord(words, QStringLiteral("Ticket")).box.top());
    QVERIFY(PdfPageShapes(file).images.isEmpty());
}

void tst_PrintCdLabel::pictureUnderTheText_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("textOnPicture");
    QTest::addColumn<bool>("printed");

    // A picture prints when there is one and either it is the view on show or text on the picture
    // is ticked. The second row has a picture but meets neither condition, so only text prints;
    // the last row ticks the box with no picture to print.
    QTest::newRow("shown") << true << true << false << true;
    QTest::newRow("behind the text preview") << true << false << false << false;
    QTest::newRow("behind the preview, text on it") << true << false << true << true;
    QTest::newRow("none, text on it checked") << false << false << true << false;
}

void tst_PrintCdLabel::pictureUnderTheText()
{
    QFETCH(bool, present);
    QFETCH(bool, shown);
    QFETCH(bool, textOnPicture);
    QFETCH(bool, printed);

    frmDetails& w = Open();
    if (present) {
        // The picture is 50 by 30, yet it is expected to come out 120.56 mm both ways, so the test
        // also shows that it is stretched to a square and not fitted in proportion.
        QImage picture(50, 30, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        w.imgCDLabel->SetPicture(picture);
    }
    if (shown)
        w.cmdShowCDPicture_Click();
    else
        w.cmdShowCDText_Click();
    w.cbCDTextOnPicture->setChecked(textOnPicture);
    w.optAvery->setChecked(true);
    w.txtCdLabelUpDown->setText(QStringLiteral("2"));
    w.optCdLabelUp->setChecked(true);
    const QString file = UsePdf(QStringLiteral("picture.pdf"));
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintCD_Click();

    const PdfShapes shapes = PdfPageShapes(file);
    QCOMPARE(shapes.images.size(), printed ? 1 : 0);
    QVERIFY(HasWord(file, QStringLiteral("Yesterday")));
    if (!printed)
        return;
    // Avery's corner (2220, 683) moved up 2 mm (113 twips).
    const QRectF image = MmFrom(shapes.images[0], PaintOrigin(SharedPrinter()));
    COMPARE_MM(image.left(), TwipsToMm(2220));
    COMPARE_MM(image.top(), TwipsToMm(683 - 113));
    COMPARE_MM(image.width(), 120.56);
    COMPARE_MM(image.height(), 120.56);
}

void tst_PrintCdLabel::hiddenSongTitles()
{
    frmDetails& w = Open();
    // Ticking this box takes the songs off the label, and the total with them, while the album
    // title stays.
    w.cbSongTitles->setChecked(true);
    const QString file = UsePdf(QStringLiteral("hidden.pdf"));
    mSeams->dialogs.ChoosePrinter(2);
    w.cmdPrintCD_Click();

    // The two copies come out as separate files, and "hidden-2.pdf" leads the list because '-'
    // sorts before '.'.
    QCOMPARE(PdfFiles(mFolder->path()), QStringList({ "hidden-2.pdf", "hidden.pdf" }));
    for (const QString& name : { QStringLiteral("hidden.pdf"), QStringLiteral("hidden-2.pdf") }) {
        const QString pdf = mFolder->filePath(name);
        QVERIFY(HasWord(pdf, QStringLiteral("Help!")));
        QVERIFY(!HasWord(pdf, QStringLiteral("Yesterday")));
        QVERIFY(!HasWord(pdf, QStringLiteral("Total")));
    }
}

void tst_PrintCdLabel::moveWithoutDirectionRefused_data()
{
    QTest::addColumn<QString>("leftRight");
    QTest::addColumn<QString>("upDown");
    QTest::addColumn<QString>("refusedBox"); // "" when the label prints

    QTest::newRow("across, no direction") << "5"
                                          << "0"
                                          << "txtCdLabelLeftRight";
    QTest::newRow("down, no direction") << "0"
                                        << "12"
                                        << "txtCdLabelUpDown";
    // With both distances lacking a direction, the across box is refused first and the down box is
    // not mentioned: one message, one focused box.
    QTest::newRow("both: across first") << "1"
                                        << "1"
                                        << "txtCdLabelLeftRight";
    QTest::newRow("0 and empty print") << "0"
                                       << ""
                                       << "";
    // A leading minus or space keeps the text from counting as a distance, so no direction is
    // needed and the label prints without a message.
    QTest::newRow("a sign is no move") << "-5"
                                       << " 3"
                                       << "";
}

void tst_PrintCdLabel::moveWithoutDirectionRefused()
{
    QFETCH(QString, leftRight);
    QFETCH(QString, upDown);
    QFETCH(QString, refusedBox);

    frmDetails& w = Open();
    QApplication::setActiveWindow(&w);
    w.txtCdLabelLeftRight->setText(leftRight);
    w.txtCdLabelUpDown->setText(upDown);
    UsePdf(QStringLiteral("label.pdf"));
    // A printer choice is queued even for the refused rows, so an empty request list proves that
    // the refusal came before the dialog.
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintCD_Click();

    if (refusedBox.isEmpty()) {
        QVERIFY(mSeams->prompter.messages.isEmpty());
        QCOMPARE(PdfFiles(mFolder->path()).size(), 1);
        return;
    }
    const bool upDownBox = refusedBox == QLatin1String("txtCdLabelUpDown");
    QCOMPARE(mSeams->prompter.messages, QList<Message> { CdLabelNoDirectionMessage(upDownBox) });
    QCOMPARE(mSeams->prompter.messages[0].icon, MsgIcon::Exclamation);
    QVERIFY(mSeams->dialogs.requests.isEmpty());
    QVERIFY(PdfFiles(mFolder->path()).isEmpty());
    QCOMPARE(w.focusWidget() ? w.focusWidget()->objectName() : QString(), refusedBox);
}

// The first copy cannot begin its document: its error is shown under the
// print title, and the second copy still prints.
void tst_PrintCdLabel::failingCopyReportedNextPrinted()
{
    frmDetails& w = Open();
    const QString file = UsePdf(QStringLiteral("copy.pdf"));
    // A directory with the PDF's own name stops the first copy from opening its file, and
    // UnblockingPrompter removes it when the error is shown.
    QVERIFY(QDir().mkdir(file));
    UnblockingPrompter prompter;
    prompter.blocker = file;
    SetPrompter(&prompter);
    mSeams->dialogs.ChoosePrinter(2);
    w.cmdPrintCD_Click();

    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages[0].title, QStringLiteral("There was a problem printing to your printer."));
    QCOMPARE(prompter.messages[0].text, QStringLiteral("The printer could not begin a document."));
    QCOMPARE(PdfFiles(mFolder->path()), QStringList { QStringLiteral("copy.pdf") });
    QVERIFY(HasWord(file, QStringLiteral("Yesterday")));
}

QTEST_MAIN(tst_PrintCdLabel)
#include "tst_PrintCdLabel.moc"
