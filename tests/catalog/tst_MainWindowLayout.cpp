/*
 * Opens the main window at three sizes and measures whether its captions, alphabet letters,
 * instruction line and tree nodes fit in the room they get. Qt Test calls captionsShowWhole once
 * for each row of its data function, with init and cleanup around each call, so a row starts with
 * a new window over a collection of one artist, album and track. The room needed is worked out
 * from the widgets' own fonts, so no caption widths are written down here. CaptionCut returns the
 * reason for a failure as text, which ends up in the test's message.
 */
#include "catalog/MainWindow.h"
#include "common/CaptionButton.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

namespace {

// Takes the caption by value because remove() edits the string in place. The '&' marks a mnemonic
// and is not drawn, so it must not add to a word's measured width.
QString Plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Why a caption does not show whole inside `area`, or empty when it does.
QString CaptionCut(const QFontMetrics& metrics, const QRect& area, const QString& caption)
{
    // Word wrap breaks at spaces and cannot narrow a single word, so words are measured against
    // the width first. A word of 80 px in an area 70 px wide is reported here, before the height
    // is looked at.
    for (const QString& word : Plain(caption).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > area.width())
            return QStringLiteral("\"%1\" is %2 px wide, the room %3 px")
                .arg(word)
                .arg(metrics.horizontalAdvance(word))
                .arg(area.width());
    // The wrapped text keeps to the width but may come out too tall: three lines of 15 px need 45
    // px and are reported when the room is 40 px.
    const QRect needed
        = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
    if (needed.height() > area.height())
        return QStringLiteral("needs %1 px of height, the room %2 px")
            .arg(needed.height())
            .arg(area.height());
    return {};
}

} // namespace

class tst_MainWindowLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void captionsShowWhole_data();
    void captionsShowWhole();

private:
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_MainWindowLayout::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mCollection->AddAlbum(mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The")),
        QStringLiteral("Abbey Road"), { QStringLiteral("Come Together") });
}

void tst_MainWindowLayout::cleanup()
{
    // The window goes first, while the collection and the seams set up for it still exist.
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_MainWindowLayout::captionsShowWhole_data()
{
    QTest::addColumn<QSize>("size"); // empty: as the window opens
    // QSize() has a width and height of -1, so isValid() is false and the test leaves the window
    // at the size it opens with.
    QTest::newRow("default size") << QSize();
    QTest::newRow("smaller") << QSize(420, 300);
    QTest::newRow("larger") << QSize(1000, 760);
}

void tst_MainWindowLayout::captionsShowWhole()
{
    QFETCH(QSize, size);
    MainWindow& window = MainWindow::Instance();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (size.isValid())
        window.resize(size);
    QCoreApplication::processEvents();

    // ALV_GRAB_DIR=folder keeps a picture of each case, to look at.
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!grabs.isEmpty())
        window.grab().save(
            QDir(grabs).filePath(QStringLiteral("MainWindow-%1.png").arg(QTest::currentDataTag())));

    QWidget* central = window.centralWidget();
    const QList<CaptionButton*> buttons = central->findChildren<CaptionButton*>();
    // The exact count keeps the loop from passing on an empty or shortened list; adding or
    // removing a button has to change it.
    QCOMPARE(buttons.size(), 10);
    for (CaptionButton* button : buttons) {
        const QString name = button->objectName();
        // mapTo gives the position in the central widget's coordinates even when the button sits
        // inside a frame, which geometry() would not.
        const QRect place(button->mapTo(central, QPoint()), button->size());
        QVERIFY2(central->rect().contains(place), qPrintable(name + QStringLiteral(" is cut by the window")));
        const QRect area = button->CaptionRect();
        QVERIFY2(button->rect().contains(area), qPrintable(name));
        QVERIFY2(!area.intersects(button->PictureRect()),
            qPrintable(name + QStringLiteral(": picture over caption")));
        QVERIFY2(!button->PictureRect().isEmpty(), qPrintable(name + QStringLiteral(" has no picture")));
        const QString cut = CaptionCut(button->fontMetrics(), area, button->text());
        QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut));
    }

    const QFrame* letters = Child<QFrame>(window, QStringLiteral("FrameAlpha"));
    QVERIFY(central->rect().contains(letters->geometry()));
    for (int i = 0; i < 26; ++i) {
        const QLabel* letter = Child<QLabel>(window, QStringLiteral("Alphabet(%1)").arg(i));
        QVERIFY2(letters->contentsRect().contains(letter->geometry()), qPrintable(letter->text()));
        QVERIFY2(
            letter->contentsRect().height() >= letter->fontMetrics().height(), qPrintable(letter->text()));
        QVERIFY2(letter->contentsRect().width() >= letter->fontMetrics().horizontalAdvance(letter->text()),
            qPrintable(letter->text()));
    }

    QLabel* line = Child<QLabel>(window, QStringLiteral("lblBottomOfScreenInstructions"));
    QVERIFY2(central->rect().contains(line->geometry()), "the instruction line is cut by the window");
    const QRect needed
        = line->fontMetrics().boundingRect(line->contentsRect(), Qt::TextWordWrap, line->text());
    QVERIFY2(line->contentsRect().contains(needed),
        qPrintable(QStringLiteral("the instruction line needs %1 x %2 px, has %3 x %4")
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(line->contentsRect().width())
                       .arg(line->contentsRect().height())));

    // Every node's text shows whole (behind a scroll bar when wider than the
    // tree), and a click beside a short one selects its node.
    QTreeView* tree = Child<QTreeView>(window, QStringLiteral("tvwDB"));
    const QModelIndex root = tree->model()->index(0, 0);
    const QModelIndex artist = tree->model()->index(0, 0, root);
    // An index hidden under a collapsed parent has an empty visualRect, so the artist passes only
    // if the root is expanded as well.
    for (const QModelIndex& node : {root, artist})
        QVERIFY2(tree->visualRect(node).width() >= tree->sizeHintForIndex(node).width(),
            qPrintable(node.data().toString()));
    QVERIFY(tree->header()->sectionSize(0) >= tree->viewport()->width());
    // The point is 4 px inside the right edge, on the artist's row. It still hits the column
    // because the section was just found to be at least as wide as the viewport.
    const QPoint beside(tree->viewport()->width() - 4, tree->visualRect(artist).center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, beside);
    QCOMPARE(tree->currentIndex(), artist);
}

QTEST_MAIN(tst_MainWindowLayout)
#include "tst_MainWindowLayout.moc"
