/*
 * Checks the fixed help wording with a product name made up for the test. One data-driven test
 * sends a page through the heading and body functions and compares the result with the text
 * function expected for that page. The other calls the text functions directly and checks how many
 * paragraphs each gives, how chosen paragraphs begin and whether the product is named. So the
 * first test proves only the choice of text, the second its content.
 */
#include "details/DetailsHelp.h"

#include <QTest>

using namespace alv;

// Lets the test columns carry a page value. The macro has to stand outside every namespace, so the
// type is written with its full name.
Q_DECLARE_METATYPE(alv::DetailsPage)

// The details window's help: which heading and text each page gives, and the
// sentences the texts must carry word for word.
class tst_DetailsHelp : public QObject {
    Q_OBJECT

private slots:
    void headingAndBodyFollowPage_data();
    void headingAndBodyFollowPage();
    void textsKeepTheirParagraphs_data();
    void textsKeepTheirParagraphs();
};

namespace {

// No help text would hold this name unless it was passed in, so finding it shows that the argument
// was used.
const QString kApp = QStringLiteral("Testvault");

// split keeps empty parts. Four line feeds in a row between two words give three parts, the middle
// one empty, so a doubled break raises the paragraph count.
QStringList ParagraphsOf(const QString& text)
{
    return text.split(QStringLiteral("\n\n"));
}

} // namespace

void tst_DetailsHelp::headingAndBodyFollowPage_data()
{
    QTest::addColumn<DetailsPage>("page");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("body");
    QTest::newRow("Artist") << DetailsPage::Artist << "Artist Help" << ArtistHelpText(kApp);
    QTest::newRow("Album") << DetailsPage::Album << "Album Help" << AlbumHelpText(kApp);
    QTest::newRow("Tracks") << DetailsPage::Tracks << "Tracks Help" << TracksHelpText();
    QTest::newRow("Misc.") << DetailsPage::Misc << "Misc. Help" << MiscHelpText();
    // The two covers share a heading, so only the body column tells a mix-up between them.
    QTest::newRow("Front Cover") << DetailsPage::FrontCover << "Cover Help" << FrontCoverHelpText(kApp);
    QTest::newRow("Back Cover") << DetailsPage::BackCover << "Cover Help" << BackCoverHelpText();
    QTest::newRow("CD Label") << DetailsPage::CdLabel << "CD Label Help" << CdLabelHelpText();
    QTest::newRow("Music Browser") << DetailsPage::MusicBrowser << "Browser Help"
                                   << MusicBrowserHelpText(kApp);
}

void tst_DetailsHelp::headingAndBodyFollowPage()
{
    QFETCH(DetailsPage, page);
    QFETCH(QString, heading);
    QFETCH(QString, body);
    QCOMPARE(DetailsHelpHeading(page), heading);
    // The name goes in for each page, also where the expected text takes none, as for Tracks.
    QCOMPARE(DetailsHelpBody(page, kApp), body);
}

void tst_DetailsHelp::textsKeepTheirParagraphs_data()
{
    using Openings = QList<QPair<int, QString>>;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("paragraphs");
    // Quoted sentences, each with the number of the paragraph (from 1) that starts with it.
    QTest::addColumn<Openings>("openings");
    QTest::addColumn<bool>("namesProduct");

    const QString moving = kApp + QStringLiteral(" lets you move any album between artists very easily.");
    // The quotations are compared character by character: double spaces, spelling and the blank at
    // the end all count.
    const QString fieldTips = QStringLiteral("Pause your mouse pointer briefly over each of the fields to "
                                             "display a tip describing it's function. ");
    const QString buttonTips = QStringLiteral("Pause your mouse pointer briefly over each of the buttons to "
                                              "display a tip describing it's function. ");
    const QString slotNumbers = QStringLiteral(
        "Slot numbers should be the same length to sort properly.  Use leading zeros like 0001, 0002, etc.");
    const QString addTracks = QStringLiteral("TO ADD NEW TRACKS: You must first press the \"Insert track\" "
                                             "button near the bottom of the screen.  ");
    const QString savedAtOnce = QStringLiteral("Any changes made here are saved immediately upon moving to "
                                               "another track, or by clicking another tab or closing this "
                                               "window.");
    const QString fontSizes = QStringLiteral(
        "The font size will adjust automatically based on number of tracks.  Font size 10 is used up to 22 "
        "tracks.  If between 23-29 tracks, font size 8 is used.  If more than 30 tracks, font size 6 is "
        "used.  To force printing in font size 6, place a check mark in the \"Print using small font\" box.");
    const QString checkBoxes = QStringLiteral(
        "The values in the check boxes are not saved.  You must select them before printing each time.");
    const QString oneLabel
        = QStringLiteral("Only one label is printed at a time.  Just the top label is printed.");
    const QString twoLines = QStringLiteral("A maximum of two lines are printed for each song title.");

    QTest::newRow("Artist") << ArtistHelpText(kApp) << 3 << Openings { { 3, moving } } << true;
    QTest::newRow("Album") << AlbumHelpText(kApp) << 6
                           << Openings { { 1, fieldTips }, { 5, moving }, { 6, slotNumbers } } << true;
    QTest::newRow("Tracks") << TracksHelpText() << 6 << Openings { { 1, addTracks }, { 6, savedAtOnce } }
                            << false;
    QTest::newRow("Misc.") << MiscHelpText() << 3
                           << Openings { { 1,
                                  QStringLiteral("Additional album fields are shown on this screen.") } }
                           << false;
    QTest::newRow("Front Cover") << FrontCoverHelpText(kApp) << 6 << Openings { { 6, buttonTips } } << true;
    QTest::newRow("Back Cover") << BackCoverHelpText() << 8
                                << Openings { { 5, fieldTips }, { 7, fontSizes }, { 8, checkBoxes } }
                                << false;
    QTest::newRow("CD Label") << CdLabelHelpText() << 6 << Openings { { 3, oneLabel }, { 4, twoLines } }
                              << false;
    // With no openings the quotation loop has nothing to do; this row checks the count, blank
    // paragraphs and names.
    QTest::newRow("Music Browser") << MusicBrowserHelpText(kApp) << 2 << Openings {} << true;
}

void tst_DetailsHelp::textsKeepTheirParagraphs()
{
    QFETCH(QString, text);
    QFETCH(int, paragraphs);
    using Openings = QList<QPair<int, QString>>;
    // The alias is needed because the comma inside the pair type would split the macro's
    // arguments.
    QFETCH(Openings, openings);
    QFETCH(bool, namesProduct);

    const QStringList parts = ParagraphsOf(text);
    // Comes before the lookups below: a wrong count ends the test here, so at(number - 1) stays in
    // range for the numbers in the table.
    QCOMPARE(parts.size(), paragraphs);
    for (const QString& part : parts)
        QVERIFY2(!part.trimmed().isEmpty(), qPrintable(text));
    // Numbers count from 1 and the list from 0, so opening { 3, moving } is looked up in
    // parts.at(2).
    for (const auto& [number, opening] : openings)
        QVERIFY2(parts.at(number - 1).startsWith(opening), qPrintable(parts.at(number - 1)));
    // The product is named by the name given, and this program has no Windows clipboard.
    QCOMPARE(text.contains(kApp), namesProduct);
    QVERIFY(!text.contains(QStringLiteral("Albumvault")));
    QVERIFY(!text.contains(QStringLiteral("Windows")));
}

// Runs without a GUI application, so the help functions must work without widgets.
QTEST_GUILESS_MAIN(tst_DetailsHelp)
#include "tst_DetailsHelp.moc"
