#include "catalog/PickLists.h"

#include "catalog/MainWindow.h"
#include "catalog/frmGenre.h"
#include "catalog/frmLocation.h"
#include "catalog/frmMediaType.h"
#include "collection/Database.h"
#include "platform/ui/DataNavigator.h"
#include "platform/ui/Hourglass.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace alv;
using namespace alv::test;

Q_DECLARE_METATYPE(alv::PickListKind)

namespace {

const QString kTwentyFour = QStringLiteral("Basement shelf, left box");
const QString kTwenty = QStringLiteral("Garage rack number 7"); // exactly 20

} // namespace

class tst_PickLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();
    void rowChecks_data();
    void rowChecks();
    void menuOpensEachListOverTheMainWindow_data();
    void menuOpensEachListOverTheMainWindow();
    void rowIsWrittenWhenTheCursorLeavesIt();
    void refusedRowKeepsTheCursorAndWritesNothing();
    void escDropsThePendingChange();
    void closingWritesOrKeepsTheRow();
    void deleteAsksAndMovesTheCursor();
    void identicalRowsAreDeletedOneAtATime();
    void deletingAUsedMediaTypeLeavesAlbumsAlone();
    void failedWriteIsReportedAndKeepsTheRow();
    void closingCollectionEmptiesTheList();

private:
    QStringList Rows(const QString& sql) { return RowTexts(gDB, sql); }
    QList<Message> Messages() const { return mSeams->prompter.messages; }
    // A cell typed and committed as the grid's editor does it.
    static void Type(PickListWindow& w, int row, int column, const QString& text)
    {
        const QModelIndex cell = w.Model().index(row, column);
        w.Grid->setCurrentIndex(cell);
        QVERIFY(w.Model().setData(cell, text));
    }

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_PickLists::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
}

void tst_PickLists::cleanup()
{
    frmGenre::UnloadInstance();
    frmLocation::UnloadInstance();
    frmMediaType::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
    Hourglass::SetNormal();
}

void tst_PickLists::rowChecks_data()
{
    QTest::addColumn<PickListKind>("kind");
    QTest::addColumn<QString>("column0");
    QTest::addColumn<QString>("column1");
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("written"); // the cut column 1, "" when written as typed

    const PickList& media = PickListOf(PickListKind::MediaType);
    const PickList& location = PickListOf(PickListKind::Location);
    const PickList& genre = PickListOf(PickListKind::Genre);
    const QString twentyFive = kTwentyFour + QStringLiteral("!");
    const QString fifty = QString(50, QLatin1Char('g'));
    const QString fiftyOne = fifty + QStringLiteral("g");
    QCOMPARE(twentyFive.size(), 25);

    QTest::newRow("media type without a name") << PickListKind::MediaType << "3"
                                               << "" << QList { media.missingData } << true << "";
    QTest::newRow("media type of blanks only") << PickListKind::MediaType << "3"
                                               << "    " << QList { media.missingData } << true << "";
    QTest::newRow("location without a sort order") << PickListKind::Location << " "
                                                   << "Attic" << QList { location.missingData } << true << "";
    QTest::newRow("genre row of blanks") << PickListKind::Genre << "  "
                                         << "  " << QList { genre.missingData } << true << "";
    QTest::newRow("location of 25 is cut to 20")
        << PickListKind::Location << "3"
        << "  " + twentyFive + " " << QList { location.tooLong } << false << twentyFive.left(20);
    QTest::newRow("location of 20 with outer blanks as typed")
        << PickListKind::Location << "3"
        << " " + kTwenty + " " << QList<Message> {} << false << "";
    QTest::newRow("media type of 21 is cut")
        << PickListKind::MediaType << "1" << kTwenty + "X" << QList { media.tooLong } << false << kTwenty;
    QTest::newRow("genre of 50 each")
        << PickListKind::Genre << fifty << fifty << QList<Message> {} << false << "";
    QTest::newRow("genre of 51") << PickListKind::Genre << fiftyOne << "Pop"
                                 << QList { PickTextTooWide(QStringLiteral("Genre")) } << true << "";
    QTest::newRow("sub-genre of 51 is not cut")
        << PickListKind::Genre << "Rock" << fiftyOne << QList { PickTextTooWide(QStringLiteral("Sub-Genre")) }
        << true << "";
    QTest::newRow("sort order with a fraction") << PickListKind::MediaType << "2.5"
                                                << "DVD" << QList { PickSortOrderNotWhole() } << true << "";
    QTest::newRow("sort order of words") << PickListKind::Location << "first"
                                         << "Attic" << QList { PickSortOrderNotWhole() } << true << "";
    QTest::newRow("sort order beyond 32 bits") << PickListKind::Location << "3000000000"
                                               << "Attic" << QList { PickSortOrderNotWhole() } << true << "";
    QTest::newRow("sort order with blanks") << PickListKind::Location << " 12 "
                                            << "Attic" << QList<Message> {} << false << "";
    QTest::newRow("cut and a bad sort order")
        << PickListKind::Location << "x" << twentyFive << QList { location.tooLong, PickSortOrderNotWhole() }
        << true << twentyFive.left(20);
}

void tst_PickLists::rowChecks()
{
    QFETCH(PickListKind, kind);
    QFETCH(QString, column0);
    QFETCH(QString, column1);
    QFETCH(QList<Message>, messages);
    QFETCH(bool, refused);
    QFETCH(QString, written);

    const PickRowCheck check = CheckPickRow(PickListOf(kind), column0, column1);
    QCOMPARE(check.messages, messages);
    QCOMPARE(check.refused, refused);
    QCOMPARE(check.column1.value_or(QString()), written);
}

void tst_PickLists::menuOpensEachListOverTheMainWindow_data()
{
    QTest::addColumn<PickListKind>("kind");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("genres by genre and sub-genre")
        << PickListKind::Genre << QStringList { "Jazz|Bop", "Rock|Glam", "Rock|Punk", "Rock|Punk" };
    QTest::newRow("locations by sort order")
        << PickListKind::Location << QStringList { "1|Home", "2|On Loan", "5|Attic" };
    QTest::newRow("media types by sort order") << PickListKind::MediaType << QStringList { "0|LP", "1|CD" };
}

void tst_PickLists::menuOpensEachListOverTheMainWindow()
{
    QFETCH(PickListKind, kind);
    QFETCH(QStringList, rows);
    mCollection->Run(
        QStringLiteral("INSERT INTO tblGenre VALUES ('Rock','Punk'), ('Jazz','Bop'), ('Rock','Glam'), "
                       "('Rock','Punk')"));
    mCollection->Run(QStringLiteral("INSERT INTO tblLocation VALUES (5, 'Attic')"));
    mCollection->Run(QStringLiteral("INSERT INTO tblMediaType VALUES (0, 'LP')"));
    const PickList& list = PickListOf(kind);
    MainWindow& tree = MainWindow::Instance();
    QAction* item = Child<QAction>(tree,
        kind == PickListKind::Genre          ? QStringLiteral("mnuEditGenre")
            : kind == PickListKind::Location ? QStringLiteral("mnuEditLocation")
                                             : QStringLiteral("mnuEditMediaType"));
    QVERIFY(item->isEnabled());

    QStringList shown, texts;
    bool ownedModal = false, busy = true, onFirstRow = false;
    QString navigator;
    WhenModal([&](QWidget* modal) {
        auto* w = qobject_cast<PickListWindow*>(modal);
        QVERIFY(w);
        ownedModal = w->parentWidget() == &tree && w->isModal();
        busy = Hourglass::IsBusy();
        for (int row = 0; row < w->Model().rowCount(); ++row)
            shown.append(w->Model().CellText(row, 0) + "|" + w->Model().CellText(row, 1));
        texts = QStringList { w->windowTitle(), w->Grid->objectName(),
            w->Model().headerData(0, Qt::Horizontal).toString(),
            w->Model().headerData(1, Qt::Horizontal).toString(), w->lblWarning->text(),
            w->lblInstructions->text() };
        navigator = w->Data->objectName() + " " + w->Data->Caption();
        onFirstRow = w->Grid->currentIndex() == w->Model().index(0, 0);
        w->cmdClose->click();
    });
    item->trigger();

    QVERIFY(ownedModal);
    QVERIFY(!busy);
    QVERIFY(onFirstRow);
    QCOMPARE(shown, rows + QStringList { "|" }); // the empty line for a new row
    QCOMPARE(texts,
        (QStringList { list.caption, list.gridName, list.captions[0], list.captions[1], list.warning,
            list.instructions }));
    QCOMPARE(navigator, list.dataName + " " + list.dataName);
    QCOMPARE(Messages(), QList<Message> {});
}

void tst_PickLists::rowIsWrittenWhenTheCursorLeavesIt()
{
    frmLocation& w = frmLocation::Instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Typed through the grid's editor, then the cursor moves down off the row.
    const QModelIndex onLoan = w.Model().index(1, 1);
    w.Grid->setCurrentIndex(onLoan);
    w.Grid->edit(onLoan);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Lent out"));
    QCOMPARE(Rows("SELECT Location FROM tblLocation ORDER BY rowid"), (QStringList { "Home", "On Loan" }));
    QTest::keyClick(editor, Qt::Key_Down);
    QTRY_COMPARE(Rows("SELECT ListOrder, Location FROM tblLocation ORDER BY rowid"),
        (QStringList { "1|Home", "2|Lent out" }));
    QCOMPARE(w.Grid->currentIndex().row(), 2);

    // A new row on the empty line: a number typed with blanks, a 25-character name cut to 20.
    const QString twentyFive = kTwentyFour + QStringLiteral("!");
    Type(w, 2, 0, QStringLiteral(" 7 "));
    Type(w, 2, 1, twentyFive);
    w.Data->MoveFirst();
    QCOMPARE(Messages(), QList<Message> { PickListOf(PickListKind::Location).tooLong });
    QCOMPARE(Rows("SELECT ListOrder, typeof(ListOrder), Location FROM tblLocation ORDER BY rowid"),
        (QStringList { "1|integer|Home", "2|integer|Lent out", "7|integer|" + twentyFive.left(20) }));
    QCOMPARE(w.Model().rowCount(), 4); // the new row above a fresh empty line
    QCOMPARE(w.Model().CellText(2, 1), twentyFive.left(20));
    QCOMPARE(w.Grid->currentIndex().row(), 0);

    // 20 characters are written as typed, outer blanks and all; nothing else in the row changes.
    Type(w, 0, 1, " " + kTwenty + " ");
    w.Data->MoveLast();
    QCOMPARE(Rows("SELECT ListOrder, Location FROM tblLocation WHERE rowid=1"),
        QStringList { "1| " + kTwenty + " " });
    QCOMPARE(w.Grid->currentIndex().row(), 2); // the last row, not the empty line
    QCOMPARE(Messages().size(), 1);
}

void tst_PickLists::refusedRowKeepsTheCursorAndWritesNothing()
{
    frmMediaType& w = frmMediaType::Instance();
    const QStringList before = Rows("SELECT ListOrder, MediaType FROM tblMediaType ORDER BY rowid");

    // A sort order without a media type, on the empty line.
    Type(w, 1, 0, QStringLiteral("2"));
    w.Grid->setCurrentIndex(w.Model().index(0, 1));
    QCOMPARE(w.Grid->currentIndex(), w.Model().index(1, 0));
    QCOMPARE(w.Model().PendingRow(), 1);
    // A sort order that is no whole number, on an existing row.
    Type(w, 1, 1, QStringLiteral("DVD"));
    Type(w, 1, 0, QStringLiteral("2,5x"));
    w.Data->MoveFirst();
    QCOMPARE(w.Grid->currentIndex().row(), 1);
    QCOMPARE(Rows("SELECT ListOrder, MediaType FROM tblMediaType ORDER BY rowid"), before);
    QCOMPARE(Messages(),
        (QList<Message> { PickListOf(PickListKind::MediaType).missingData, PickSortOrderNotWhole() }));

    // Completed, the same row goes in.
    Type(w, 1, 0, QStringLiteral("2"));
    w.Data->MoveFirst();
    QCOMPARE(Rows("SELECT ListOrder, MediaType FROM tblMediaType ORDER BY rowid"),
        before + QStringList { "2|DVD" });
    QCOMPARE(w.Grid->currentIndex().row(), 0);
    QCOMPARE(Messages().size(), 2);
}

void tst_PickLists::escDropsThePendingChange()
{
    mCollection->Run(QStringLiteral("INSERT INTO tblGenre VALUES ('Rock','Punk')"));
    frmGenre& w = frmGenre::Instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Esc in an open editor drops only that cell's typing.
    Type(w, 0, 0, QStringLiteral("Pop"));
    const QModelIndex child = w.Model().index(0, 1);
    w.Grid->setCurrentIndex(child);
    w.Grid->edit(child);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(QStringLiteral("Disco"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!w.Grid->findChild<QLineEdit*>() || !w.Grid->findChild<QLineEdit*>()->isVisible());
    QCOMPARE(w.Model().CellText(0, 0), QStringLiteral("Pop"));
    QCOMPARE(w.Model().CellText(0, 1), QStringLiteral("Punk"));

    // Esc again drops the row's change; leaving the row then writes nothing, and the window stays.
    QTest::keyClick(w.Grid, Qt::Key_Escape);
    QCOMPARE(w.Model().CellText(0, 0), QStringLiteral("Rock"));
    QVERIFY(!w.Model().HasPending());
    w.Data->MoveLast();
    w.Grid->setCurrentIndex(w.Model().index(1, 0));
    QCOMPARE(Rows("SELECT GenreParent, GenreChild FROM tblGenre"), QStringList { "Rock|Punk" });
    QTest::keyClick(w.Grid, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(Messages(), QList<Message> {});
}

void tst_PickLists::closingWritesOrKeepsTheRow()
{
    frmGenre& w = frmGenre::Instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Type(w, 0, 0, QStringLiteral("Rock"));
    w.cmdClose->click();
    QVERIFY(w.isVisible()); // the half-filled row keeps the window open
    QCOMPARE(Messages(), QList<Message> { PickListOf(PickListKind::Genre).missingData });

    Type(w, 0, 1, QStringLiteral("Glam"));
    w.cmdClose->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(Rows("SELECT GenreParent, GenreChild FROM tblGenre"), QStringList { "Rock|Glam" });

    // The close box takes the text still in an open cell box too.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Type(w, 1, 0, QStringLiteral("Jazz"));
    const QModelIndex cell = w.Model().index(1, 1);
    w.Grid->setCurrentIndex(cell);
    w.Grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(w.Grid->indexWidget(cell));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Bop"));
    QVERIFY(w.close());
    QCOMPARE(Rows("SELECT GenreParent, GenreChild FROM tblGenre ORDER BY rowid"),
        (QStringList { "Rock|Glam", "Jazz|Bop" }));
}

void tst_PickLists::deleteAsksAndMovesTheCursor()
{
    mCollection->Run(
        QStringLiteral("INSERT INTO tblGenre VALUES ('Jazz','Bop'), ('Rock','Glam'), ('Rock','Punk')"));
    frmGenre& w = frmGenre::Instance();
    const PickList& genre = PickListOf(PickListKind::Genre);

    // No: nothing goes. The question shows genre, four blanks and sub-genre.
    w.Grid->setCurrentIndex(w.Model().index(1, 1));
    mSeams->prompter.answers = { MsgResult::No };
    w.cmdDelete->click();
    QCOMPARE(Messages(), QList<Message> { ConfirmPickRowDeletion(genre, "Rock", "Glam") });
    QCOMPARE(Messages().first().text,
        QStringLiteral("Rock    Glam\r\nAre you sure you want to delete this record?"));
    QCOMPARE(Messages().first().title, QStringLiteral("Delete Confirmation"));
    QCOMPARE(Messages().first().buttons, MsgButtons::YesNo);
    QCOMPARE(Rows("SELECT count(*) FROM tblGenre"), QStringList { "3" });

    // A middle row: the cursor goes to the next one, in the same column.
    mSeams->prompter.answers = { MsgResult::Yes };
    w.cmdDelete->click();
    QCOMPARE(Rows("SELECT GenreParent, GenreChild FROM tblGenre ORDER BY rowid"),
        (QStringList { "Jazz|Bop", "Rock|Punk" }));
    QCOMPARE(w.Grid->currentIndex(), w.Model().index(1, 1));
    QCOMPARE(w.Model().CellText(1, 1), QStringLiteral("Punk"));

    // The last row: the cursor goes to the new last row.
    mSeams->prompter.answers = { MsgResult::Yes };
    w.cmdDelete->click();
    QCOMPARE(w.Model().RecordCount(), 1);
    QCOMPARE(w.Grid->currentIndex().row(), 0);

    // The only row: an empty list, the cursor on the empty line; Delete there asks nothing.
    mSeams->prompter.answers = { MsgResult::Yes };
    w.cmdDelete->click();
    QCOMPARE(Rows("SELECT count(*) FROM tblGenre"), QStringList { "0" });
    QCOMPARE(w.Model().rowCount(), 1);
    QCOMPARE(w.Grid->currentIndex().row(), 0);
    const qsizetype asked = Messages().size();
    w.cmdDelete->click();
    QCOMPARE(Messages().size(), asked);
    QCOMPARE(asked, 4);
    QCOMPARE(Messages().last(), ConfirmPickRowDeletion(genre, "Jazz", "Bop"));
}

void tst_PickLists::identicalRowsAreDeletedOneAtATime()
{
    mCollection->Run(QStringLiteral("INSERT INTO tblLocation VALUES (3, 'Car'), (3, 'Car')"));
    frmLocation& w = frmLocation::Instance();
    const PickList& location = PickListOf(PickListKind::Location);
    w.Grid->setCurrentIndex(w.Model().index(2, 0));
    mSeams->prompter.answers = { MsgResult::Yes, MsgResult::Yes };
    w.cmdDelete->click();
    QCOMPARE(Rows("SELECT ListOrder, Location FROM tblLocation ORDER BY rowid"),
        (QStringList { "1|Home", "2|On Loan", "3|Car" }));
    QCOMPARE(w.Grid->currentIndex().row(), 2);
    w.cmdDelete->click();
    QCOMPARE(Rows("SELECT ListOrder, Location FROM tblLocation ORDER BY rowid"),
        (QStringList { "1|Home", "2|On Loan" }));
    QCOMPARE(Messages(),
        (QList<Message> {
            ConfirmPickRowDeletion(location, "3", "Car"), ConfirmPickRowDeletion(location, "3", "Car") }));
    QCOMPARE(Messages().first().text, QStringLiteral("Car\r\nAre you sure you want to delete this record?"));

    // A changed twin is written to its own row only.
    mCollection->Run(QStringLiteral("INSERT INTO tblLocation VALUES (2, 'On Loan')"));
    w.Model().Load();
    Type(w, 2, 1, QStringLiteral("Away"));
    w.Data->MoveFirst();
    QCOMPARE(Rows("SELECT ListOrder, Location FROM tblLocation ORDER BY rowid"),
        (QStringList { "1|Home", "2|On Loan", "2|Away" }));
}

void tst_PickLists::deletingAUsedMediaTypeLeavesAlbumsAlone()
{
    const int artist = mCollection->AddArtist(QStringLiteral("Zed"));
    const int album = mCollection->AddAlbum(artist, QStringLiteral("First"));
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET MediaType='CD' WHERE AlbumID=?"), { album });
    frmMediaType& w = frmMediaType::Instance();
    w.Grid->setCurrentIndex(w.Model().index(0, 1));
    mSeams->prompter.answers = { MsgResult::Yes };
    w.cmdDelete->click();
    QCOMPARE(Rows("SELECT count(*) FROM tblMediaType"), QStringList { "0" });
    QCOMPARE(Rows("SELECT MediaType FROM tblAlbums"), QStringList { "CD" });
}

void tst_PickLists::failedWriteIsReportedAndKeepsTheRow()
{
    mCollection->Run(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tblLocation "
                                    "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    frmLocation& w = frmLocation::Instance();
    Type(w, 2, 0, QStringLiteral("3"));
    Type(w, 2, 1, QStringLiteral("Attic"));
    w.Data->MoveFirst();
    QCOMPARE(Messages().size(), 1);
    QVERIFY2(Messages().first().text.contains(QStringLiteral("disk is full")),
        qPrintable(Describe(Messages().first())));
    QCOMPARE(w.Grid->currentIndex().row(), 2);
    QCOMPARE(w.Model().CellText(2, 1), QStringLiteral("Attic"));
    QCOMPARE(Rows("SELECT count(*) FROM tblLocation"), QStringList { "2" });

    mCollection->Run(QStringLiteral("DROP TRIGGER temp.refuse"));
    w.Data->MoveFirst();
    QCOMPARE(Rows("SELECT ListOrder, Location FROM tblLocation WHERE Location='Attic'"),
        QStringList { "3|Attic" });
}

void tst_PickLists::closingCollectionEmptiesTheList()
{
    frmMediaType& w = frmMediaType::Instance();
    Type(w, 0, 1, QStringLiteral("LP"));
    emit CollectionSignals::Instance().AboutToClose(gDB.connectionName());
    QCOMPARE(w.Model().rowCount(), 1);
    QVERIFY(!w.Model().HasPending());
    w.cmdClose->click();
    QCOMPARE(Rows("SELECT MediaType FROM tblMediaType"), QStringList { "CD" });
}

QTEST_MAIN(tst_PickLists)
#include "tst_PickLists.moc"
