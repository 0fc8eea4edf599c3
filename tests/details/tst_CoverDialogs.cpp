/*
 * Checks two dialogs that store print offsets in tblOptions and the editor for an album's spine
 * text. For the offset dialogs, data tables describe a move as typed text and a direction; Enter
 * puts it into the controls, Shown reads it back, and Row shows what was stored. The dialogs are
 * shared instances and the cover offsets also live in global variables, so init and cleanup reset
 * both around every test. Later tests open the dialogs from the details window's buttons and drive
 * them through WhenModal, whose handler must be registered before the call that opens the dialog.
 */
#include "common/Options.h"
#include "covers/PrintOffsets.h"
#include "details/CoverWidgets.h"
#include "details/frmCoverAdjust.h"
#include "details/frmDetails.h"
#include "details/frmSpineAdjust.h"
#include "details/frmSpineEdit.h"
#include "shared/NodeKeys.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace alv;
using namespace alv::test;

// One move as the user leaves it: the box's text and the direction picked
// ("+" right or down, "-" left or up, "" none).
struct Typed {
    QString text;
    QString direction;
};
using TypedMoves = QList<Typed>;
// Lets the list travel in a QVariant, which QTest::addColumn and QFETCH rely on for the data
// tables.
Q_DECLARE_METATYPE(TypedMoves)

// The print offset dialogs and the spine text editor, over a collection of one album.
class tst_CoverDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void spineOffsetsLoad_data();
    void spineOffsetsLoad();
    void spineOffsetsSave_data();
    void spineOffsetsSave();
    void coverOffsetsLoad_data();
    void coverOffsetsLoad();
    void coverOffsetsSave_data();
    void coverOffsetsSave();
    void leavingABoxChecksIt_data();
    void leavingABoxChecksIt();
    void cancelStoresNothing();
    void pageButtonsOpenTheirDialogs_data();
    void pageButtonsOpenTheirDialogs();
    void spineEditor();

private:
    // The option row as SQLite quotes it ('text', whole, real), or "none".
    QString Row(const QString& option)
    {
        // The four values follow the order of the spine dialog's moves: left spine sideways, left
        // spine up or down, right spine sideways, right spine up or down. The cover dialogs use
        // the first two.
        const QStringList rows = RowTexts(mCollection->Db(),
            QStringLiteral(
                "SELECT quote(sValue), quote(lValue), quote(dvalue), quote(svalue2) FROM tblOptions "
                "WHERE Option='%1'")
                .arg(option));
        return rows.isEmpty() ? QStringLiteral("none") : rows.join(QLatin1Char('/'));
    }
    // Takes exactly four values in that same order. A null QVariant leaves its column NULL, which
    // the load tests use as a value that is not a number.
    void StoreRow(const QString& option, const QVariantList& values)
    {
        mCollection->Run(QStringLiteral("INSERT INTO tblOptions (Option, sValue, lValue, dvalue, svalue2) "
                                        "VALUES (?, ?, ?, ?, ?)"),
            QVariantList { option } + values);
    }
    // Returns an empty string when neither button is checked, a state the spine dialog shows for
    // an offset of 0.
    static QString Direction(QRadioButton* plus, QRadioButton* minus)
    {
        return plus->isChecked() ? QStringLiteral("+") : minus->isChecked() ? QStringLiteral("-") : QString();
    }
    // An empty direction leaves both buttons as they are, so a test can type a distance without
    // picking a direction.
    static void Enter(QLineEdit* box, QRadioButton* plus, QRadioButton* minus, const Typed& typed)
    {
        box->setText(typed.text);
        if (typed.direction == QLatin1String("+"))
            plus->setChecked(true);
        else if (typed.direction == QLatin1String("-"))
            minus->setChecked(true);
    }
    // Ties a distance box to its two buttons, with plus for right or down and minus for left or
    // up.
    struct MoveControls {
        QLineEdit* box;
        QRadioButton *plus, *minus;
    };
    // The order matters: it matches the columns of the stored row, the lists in the data tables
    // and the box number in refusedBox.
    static QList<MoveControls> Moves(frmSpineAdjust& w)
    {
        return { { w.txtLeftSpineLeftRight, w.optLeftSpineRight, w.optLeftSpineLeft },
            { w.txtLeftSpineUpDown, w.optLeftSpineDown, w.optLeftSpineUp },
            { w.txtRightSpineLeftRight, w.optRightSpineRight, w.optRightSpineLeft },
            { w.txtRightSpineUpDown, w.optRightSpineDown, w.optRightSpineUp } };
    }
    // The cover dialog has one sideways and one vertical move, in controls with the same names as
    // the left spine's in the other dialog.
    static QList<MoveControls> Moves(frmCoverAdjust& w)
    {
        return { { w.txtLeftSpineLeftRight, w.optLeftSpineRight, w.optLeftSpineLeft },
            { w.txtLeftSpineUpDown, w.optLeftSpineDown, w.optLeftSpineUp } };
    }
    // The type of the window picks the matching Moves overload, so one function serves both
    // dialogs.
    template <typename Window> static TypedMoves Shown(Window& w)
    {
        TypedMoves shown;
        for (const MoveControls& move : Moves(w))
            shown.append({ move.box->text(), Direction(move.plus, move.minus) });
        return shown;
    }
    // One dialog serves both covers, and the argument to Form_Load decides which row and which
    // pair of globals it works on.
    static frmCoverAdjust& CoverDialog(bool back)
    {
        frmCoverAdjust& w = frmCoverAdjust::Instance();
        w.Form_Load(back);
        return w;
    }
    frmDetails& DetailsOn(const QString& caption);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeMainWindow> mMain; // the tree with the album selected
    int mAlbum = 0;
};

// QCOMPARE on two lists of moves compares them element by element and needs this operator.
bool operator==(const Typed& a, const Typed& b)
{
    return a.text == b.text && a.direction == b.direction;
}

namespace QTest {
// Makes a failed comparison readable: 5 to the left and 3 down print as "-[5] +[3]". The
// specialization has to come before the first QCOMPARE that uses the type.
template <> char* toString(const TypedMoves& moves)
{
    QStringList texts;
    for (const Typed& move : moves)
        texts.append(move.direction + QLatin1Char('[') + move.text + QLatin1Char(']'));
    // Qt Test releases the returned text itself, so it must be a copy made with qstrdup.
    return qstrdup(qPrintable(texts.join(QLatin1Char(' '))));
}
} // namespace QTest

void tst_CoverDialogs::initTestCase()
{
    UseTestEnvironment();
    // A fixed locale keeps the results the same on machines with other regional settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_CoverDialogs::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    const int artist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mAlbum = mCollection->AddAlbum(artist, QStringLiteral("Help!"), { QStringLiteral("Help!") });
    mMain = std::make_unique<FakeMainWindow>();
    mMain->tree.parents = { { ArtistKey(artist), QString() }, { AlbumKey(mAlbum), ArtistKey(artist) } };
    // 7 serves as a marker: a global that still holds it after a test was not written.
    gBackCoverAdjustX = gBackCoverAdjustY = gFrontCoverAdjustX = gFrontCoverAdjustY = 7;
}

void tst_CoverDialogs::cleanup()
{
    // All windows are unloaded before the tree, the collection and the fakes they work with are
    // released.
    frmSpineAdjust::UnloadInstance();
    frmCoverAdjust::UnloadInstance();
    frmSpineEdit::UnloadInstance();
    frmDetails::UnloadInstance();
    mMain.reset();
    mCollection.reset();
    mSeams.reset();
    // Repeated here because one test switches to German, and a failed check leaves that test
    // early.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

frmDetails& tst_CoverDialogs::DetailsOn(const QString& caption)
{
    mMain->tree.selected = AlbumKey(mAlbum);
    return OpenAlbumDetails(mMain->Roles(), caption);
}

void tst_CoverDialogs::spineOffsetsLoad_data()
{
    QTest::addColumn<QVariantList>("row"); // empty: no row
    QTest::addColumn<TypedMoves>("shown");
    // In the spine dialog an offset of 0 shows neither direction, unlike the cover dialog, where 0
    // shows right or down.
    const Typed none { QStringLiteral("0"), QString() };
    QTest::newRow("no row") << QVariantList {} << TypedMoves { none, none, none, none };
    QTest::newRow("no moves") << QVariantList { "0", 0, 0.0, "0" } << TypedMoves { none, none, none, none };
    // The sign selects the button and the box shows the distance without it. Halves go to the even
    // number, so 2.5 shows as 2 and -3.5 as 4 with the minus direction.
    QTest::newRow("each direction, rounded half to even") << QVariantList { "-5", 3, 2.5,
        "-3.5" } << TypedMoves { { "5", "-" }, { "3", "+" }, { "2", "+" }, { "4", "-" } };
    // Text that is no number, NULL and an empty string count as 0, and 0.4 rounds to 0, so none of
    // them selects a direction.
    QTest::newRow("not numbers") << QVariantList { "abc", QVariant(), 0.4, "" }
                                 << TypedMoves { none, none, none, none };
}

void tst_CoverDialogs::spineOffsetsLoad()
{
    QFETCH(QVariantList, row);
    QFETCH(TypedMoves, shown);
    if (!row.isEmpty())
        StoreRow(QStringLiteral("Spine"), row);
    frmSpineAdjust& w = frmSpineAdjust::Instance();
    w.Form_Load();
    QCOMPARE(Shown(w), shown);
}

void tst_CoverDialogs::spineOffsetsSave_data()
{
    QTest::addColumn<TypedMoves>("typed");
    QTest::addColumn<QString>("row"); // "none" when nothing was written
    QTest::addColumn<int>("refusedBox"); // -1: no message
    QTest::addColumn<bool>("german");
    const Typed zero { QStringLiteral("0"), QString() };
    // OK writes a row of zeros even when nothing was changed.
    QTest::newRow("nothing changed") << TypedMoves { zero, zero, zero, zero } << "'0'|0|0.0|'0'" << -1
                                     << false;
    // The first and last columns hold text, the second a whole number and the third a real one. So
    // 12.4 is stored as 12, while 2.5 to the left gives the real -2.5 and 2.5 up gives the text
    // '-2.5'.
    QTest::newRow("right and down keep the text, left and up negate")
        << TypedMoves { { "5", "+" }, { "12.4", "+" }, { "2.5", "-" }, { "2.5", "-" } }
        << "'5'|12|-2.5|'-2.5'" << -1 << false;
    // German writes fractions with a comma, yet the stored text must keep the point so that it
    // reads back the same under another locale.
    QTest::newRow("negated with a point in any locale") << TypedMoves { { "5", "-" }, { "3", "-" }, zero,
        { "2.5", "-" } } << "'-5'|-3|0.0|'-2.5'" << -1 << true;
    // Text starting with a minus sign or a blank counts as 0 and needs no direction. The 0.4 is a
    // move down, but its column takes whole numbers and so gets 0.
    QTest::newRow("minus sign, blank, fraction and empty are no moves")
        << TypedMoves { { "-5", "" }, { "0.4", "+" }, { "", "" }, { " 5", "" } } << "'0'|0|0.0|'0'" << -1
        << false;
    // Nothing is written, not even the moves that are valid, and the number in refusedBox names
    // the box at fault.
    QTest::newRow("a move without a direction")
        << TypedMoves { zero, { "5", "" }, zero, zero } << "none" << 1 << false;
    // 0.4 already counts as a move here, although it would round to 0. Boxes 2 and 3 both lack a
    // direction, and only box 2 is reported.
    QTest::newRow("the first of two without a direction")
        << TypedMoves { zero, zero, { "0.4", "" }, { "5", "" } } << "none" << 2 << false;
}

void tst_CoverDialogs::spineOffsetsSave()
{
    QFETCH(TypedMoves, typed);
    QFETCH(QString, row);
    QFETCH(int, refusedBox);
    QFETCH(bool, german);
    // The locale is switched before the dialog is loaded, so loading, typing and saving all happen
    // under it.
    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmSpineAdjust& w = frmSpineAdjust::Instance();
    // The dialog has to be visible beforehand, or the check that OK closed it would prove nothing.
    w.show();
    w.Form_Load();
    const QList<MoveControls> moves = Moves(w);
    for (int i = 0; i < moves.size(); ++i)
        Enter(moves[i].box, moves[i].plus, moves[i].minus, typed[i]);

    w.OKButton_Click();

    QCOMPARE(Row(QStringLiteral("Spine")), row);
    if (refusedBox < 0) {
        QCOMPARE(mSeams->prompter.messages, QList<Message> {});
        QVERIFY(!w.isVisible());
    } else {
        QCOMPARE(mSeams->prompter.messages, QList<Message> { SpineNoDirectionMessage(refusedBox) });
        QVERIFY(w.isVisible());
        // The focus goes to the box that needs a direction, so the user can put it right at once.
        QCOMPARE(w.focusWidget(), moves[refusedBox].box);
    }
}

void tst_CoverDialogs::coverOffsetsLoad_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<QVariantList>("row"); // of the cover adjusted; empty: none
    QTest::addColumn<TypedMoves>("shown");
    // With no row, or one without usable numbers, the dialog shows 0 with right and down selected.
    const TypedMoves start { { "0", "+" }, { "0", "+" } };
    QTest::newRow("front, no row") << false << QVariantList {} << start;
    QTest::newRow("back, no row") << true << QVariantList {} << start;
    QTest::newRow("front right 10, down 5")
        << false << QVariantList { "10", 5, 0, "0" } << TypedMoves { { "10", "+" }, { "5", "+" } };
    // -2.5 shows as 2 to the left, rounded half to even.
    QTest::newRow("back left 3, up 2, rounded")
        << true << QVariantList { "-2.5", -2, 0, "0" } << TypedMoves { { "2", "-" }, { "2", "-" } };
    QTest::newRow("not a number") << false << QVariantList { "x", QVariant(), 0, "0" } << start;
}

void tst_CoverDialogs::coverOffsetsLoad()
{
    QFETCH(bool, back);
    QFETCH(QVariantList, row);
    QFETCH(TypedMoves, shown);
    // The other cover's row is never read.
    StoreRow(CoverAdjustOption(!back), { "-9", 9, 0, "0" });
    if (!row.isEmpty())
        StoreRow(CoverAdjustOption(back), row);
    QCOMPARE(Shown(CoverDialog(back)), shown);
}

void tst_CoverDialogs::coverOffsetsSave_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<TypedMoves>("typed");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("warned");
    QTest::newRow("first use") << false << TypedMoves { { "0", "+" }, { "0", "+" } } << "'0'|0|0.0|'0'" << 0
                               << 0 << false;
    QTest::newRow("front right 10, down 5")
        << false << TypedMoves { { "10", "+" }, { "5", "+" } } << "'10'|5|0.0|'0'" << 10 << 5 << false;
    // A move to the left or up brings the warning whatever its size, but the values are stored and
    // used all the same.
    QTest::newRow("back left 3") << true << TypedMoves { { "3", "-" }, { "0", "+" } } << "'-3'|0|0.0|'0'"
                                 << -3 << 0 << true;
    QTest::newRow("up 4") << false << TypedMoves { { "0", "+" }, { "4", "-" } } << "'0'|-4|0.0|'0'" << 0 << -4
                          << true;
    // These are the largest moves to the right and down without a warning; the next two rows go
    // one beyond, to 121 and 151.
    QTest::newRow("right 120, down 150") << true << TypedMoves { { "120", "+" }, { "150", "+" } }
                                         << "'120'|150|0.0|'0'" << 120 << 150 << false;
    QTest::newRow("right 121") << true << TypedMoves { { "121", "+" }, { "0", "+" } } << "'121'|0|0.0|'0'"
                               << 121 << 0 << true;
    QTest::newRow("down 151") << false << TypedMoves { { "0", "+" }, { "151", "+" } } << "'0'|151|0.0|'0'"
                              << 0 << 151 << true;
    // A minus direction with 0 must not produce "-0" or a warning.
    QTest::newRow("left and up by 0")
        << false << TypedMoves { { "0", "-" }, { "0", "-" } } << "'0'|0|0.0|'0'" << 0 << 0 << false;
    // A typed minus sign is not combined with the direction: -5 counts as 0 with either button.
    QTest::newRow("a typed minus sign")
        << false << TypedMoves { { "-5", "+" }, { "-5", "-" } } << "'0'|0|0.0|'0'" << 0 << 0 << false;
    // The sideways column keeps the text 2.5 while the global gets 2. The vertical column takes
    // whole numbers, so 3.5 becomes 4 in both places.
    QTest::newRow("fractions: the text kept, the whole value used")
        << true << TypedMoves { { "2.5", "+" }, { "3.5", "+" } } << "'2.5'|4|0.0|'0'" << 2 << 4 << false;
}

void tst_CoverDialogs::coverOffsetsSave()
{
    QFETCH(bool, back);
    QFETCH(TypedMoves, typed);
    QFETCH(QString, row);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, warned);
    // Starts from a row with other values in all four columns, so the test also shows that the
    // last two are reset and that the row is replaced, not doubled.
    StoreRow(CoverAdjustOption(back), { "33", 33, 1.5, "x" });
    frmCoverAdjust& w = CoverDialog(back);
    const QList<MoveControls> moves = Moves(w);
    for (int i = 0; i < moves.size(); ++i)
        Enter(moves[i].box, moves[i].plus, moves[i].minus, typed[i]);

    w.OKButton_Click();

    QCOMPARE(Row(CoverAdjustOption(back)), row);
    QCOMPARE(Row(CoverAdjustOption(!back)), QStringLiteral("none"));
    QCOMPARE(back ? gBackCoverAdjustX : gFrontCoverAdjustX, x);
    QCOMPARE(back ? gBackCoverAdjustY : gFrontCoverAdjustY, y);
    // The other cover's global must still hold the marker set in init.
    QCOMPARE(back ? gFrontCoverAdjustX : gBackCoverAdjustX, 7);
    QCOMPARE(
        mSeams->prompter.messages, warned ? QList<Message> { CoverOffPageMessage() } : QList<Message> {});
    // Opened again, it shows the stored moves.
    frmCoverAdjust::UnloadInstance();
    // The sign of the stored value has to come back as the direction: an x of -3 shows as 3 with
    // minus, and 0 as plus. The extra parentheses keep the commas of the list from splitting the
    // macro's arguments.
    QCOMPARE(Shown(CoverDialog(back)),
        (TypedMoves { { QString::number(std::abs(x)), x < 0 ? "-" : "+" },
            { QString::number(std::abs(y)), y < 0 ? "-" : "+" } }));
}

void tst_CoverDialogs::leavingABoxChecksIt_data()
{
    QTest::addColumn<bool>("cover");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("kept"); // the box's text after leaving it
    QTest::newRow("spine: letters") << false << "1a" << true << "1a";
    // The leading blank passes this check and stays in the box, though the save test treats such
    // text as no move.
    QTest::newRow("spine: a number") << false << " 2.5" << false << " 2.5";
    QTest::newRow("spine: empty passes") << false << "" << false << "";
    QTest::newRow("cover: letters") << true << "x" << true << "x";
    // The cover dialog replaces a blank entry by 0, whereas the spine dialog leaves an empty box
    // empty.
    QTest::newRow("cover: blank becomes 0") << true << "  " << false << "0";
}

void tst_CoverDialogs::leavingABoxChecksIt()
{
    QFETCH(bool, cover);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, kept);
    // The two dialogs have no common class with these members, so the controls needed are picked
    // here and the steps below are shared.
    QDialog* w = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* ok = nullptr;
    if (cover) {
        frmCoverAdjust& dialog = CoverDialog(false);
        w = &dialog;
        box = dialog.txtLeftSpineUpDown;
        ok = dialog.OKButton;
    } else {
        frmSpineAdjust& dialog = frmSpineAdjust::Instance();
        dialog.Form_Load();
        w = &dialog;
        box = dialog.txtRightSpineUpDown;
        ok = dialog.OKButton;
    }
    w->show();
    w->activateWindow();
    // The box is checked when it loses the focus, which happens only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(w));
    box->setFocus();
    box->setText(typed);

    ok->setFocus(); // the user moves on
    // Lets a queued return of the focus to the refused box take place before it is read.
    QCoreApplication::processEvents();

    QCOMPARE(mSeams->prompter.messages,
        refused ? QList<Message> { OffsetNotNumericMessage() } : QList<Message> {});
    QCOMPARE(w->focusWidget(), refused ? static_cast<QWidget*>(box) : ok);
    QCOMPARE(box->text(), kept);
    // OK pressed from the keyboard in the refused box checks it again and stores nothing.
    if (refused) {
        // Return works the dialog's OK button without taking the focus from the box, so the check
        // on leaving does not run. The second message shows that OK checks the box by itself.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QCOMPARE(mSeams->prompter.messages.size(), 2);
        QCOMPARE(Row(cover ? CoverAdjustOption(false) : QStringLiteral("Spine")), QStringLiteral("none"));
    }
}

void tst_CoverDialogs::cancelStoresNothing()
{
    StoreRow(QStringLiteral("Spine"), { "4", 0, 0, "0" });
    frmSpineAdjust& spine = frmSpineAdjust::Instance();
    spine.Form_Load();
    spine.txtLeftSpineLeftRight->setText(QStringLiteral("9"));
    spine.optLeftSpineLeft->setChecked(true);
    // The row must keep its 4 although both the distance and the direction were changed.
    spine.CancelButton->click();
    QCOMPARE(Row(QStringLiteral("Spine")), QStringLiteral("'4'|0|0.0|'0'"));

    frmCoverAdjust& cover = CoverDialog(true);
    cover.txtLeftSpineLeftRight->setText(QStringLiteral("9"));
    cover.CancelButton->click();
    QCOMPARE(Row(CoverAdjustOption(true)), QStringLiteral("none"));
    // Cancel must leave the global alone as well as the row, so the marker from init is still
    // there.
    QCOMPARE(gBackCoverAdjustX, 7);
    QCOMPARE(mSeams->prompter.messages, QList<Message> {});
}

void tst_CoverDialogs::pageButtonsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("option"); // the row OK writes
    // Both cover buttons open the same dialog, so only the option row written by OK shows that the
    // right cover was passed to it.
    QTest::newRow("front cover") << "Front Cover"
                                 << "cmdAdjustFrontCover"
                                 << "frmCoverAdjust"
                                 << "FrontCoverAdjust";
    QTest::newRow("back cover") << "Back Cover"
                                << "cmdAdjustBackCover"
                                << "frmCoverAdjust"
                                << "BackCoverAdjust";
    QTest::newRow("spine") << "Back Cover"
                           << "cmdAdjustSpine"
                           << "frmSpineAdjust"
                           << "Spine";
}

void tst_CoverDialogs::pageButtonsOpenTheirDialogs()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, option);
    frmDetails& w = DetailsOn(page);
    // The button is looked up by its object name, since the data table can carry a name but not a
    // member.
    auto* command = w.findChild<QPushButton*>(button);
    QVERIFY(command);
    QVERIFY(command->isVisible());
    QString opened;
    // The handler is set first because the click below does not return until the dialog has
    // closed.
    WhenModal([&](QWidget* modal) {
        opened = modal->objectName();
        QCOMPARE(modal->parentWidget(), &w);
        // OK is pressed on an untouched dialog, which writes the row of zeros compared at the end.
        modal->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    command->click();
    QCOMPARE(opened, dialog);
    QCOMPARE(Row(option), QStringLiteral("'0'|0|0.0|'0'"));
}

void tst_CoverDialogs::spineEditor()
{
    frmDetails& w = DetailsOn(QStringLiteral("Back Cover"));
    // As the album's load left it.
    w.mSpineText = QStringLiteral("The Beatles - Help!");
    QCOMPARE(w.mAlbumKey, QStringLiteral("AlbumID=%1").arg(mAlbum));
    // A first Delete leaves the (empty) picture in the preview's place.
    w.cmdClearBackCover_Click();
    QVERIFY(w.imgBackCover->isVisibleTo(&w) && !w.picBackCover->isVisibleTo(&w));
    // Reads the album's two spine columns straight from the database, joined by a bar, so text and
    // edit mark are compared together.
    const auto spine = [this] {
        return RowTexts(mCollection->Db(),
            QStringLiteral("SELECT SpineText, SpineEdit FROM tblAlbums WHERE AlbumID=%1").arg(mAlbum));
    };
    const QStringList before = spine();

    // Cancel keeps everything.
    WhenModal([](QWidget* modal) {
        // The cast is not checked at run time and relies on EditSpineText opening this editor and
        // no other window.
        auto& editor = static_cast<frmSpineEdit&>(*modal);
        QCOMPARE(editor.txtSpineText->text(), QStringLiteral("The Beatles - Help!"));
        editor.txtSpineText->setText(QStringLiteral("Other"));
        editor.cmdCancel->click();
    });
    w.EditSpineText();
    QCOMPARE(spine(), before);
    QCOMPARE(w.mSpineText, QStringLiteral("The Beatles - Help!"));

    // Save stores the trimmed text, marked as edited, and redraws the preview.
    const QString longText = QStringLiteral("  Help! ") + QString(90, QLatin1Char('x'));
    WhenModal([&](QWidget* modal) {
        auto& editor = static_cast<frmSpineEdit&>(*modal);
        QCOMPARE(modal->parentWidget(), &w);
        editor.txtSpineText->setText(longText);
        editor.cmdSave->click();
    });
    w.EditSpineText();
    const QString saved = QStringLiteral("Help! ") + QString(72, QLatin1Char('x'));
    // The -1 after the bar is the mark that the text was edited by the user.
    QCOMPARE(spine(), QStringList { saved + QStringLiteral("|-1") });
    QCOMPARE(w.mSpineText, saved);
    QVERIFY(w.picBackCover->isVisibleTo(&w));
    QVERIFY(!w.imgBackCover->isVisibleTo(&w));

    // A key that is not an album's names no album row, even when its number
    // is that album's id.
    const QString albumKey = w.mAlbumKey;
    // Both keys contain the album's number, so code that took just the number from the key would
    // overwrite this album's text.
    for (const QString& key : { ArtistKey(mAlbum), TrackKey(mAlbum, mAlbum + 1) }) {
        w.mAlbumKey = key;
        WhenModal([](QWidget* modal) {
            auto& editor = static_cast<frmSpineEdit&>(*modal);
            editor.txtSpineText->setText(QStringLiteral("Wrong"));
            editor.cmdSave->click();
        });
        w.EditSpineText();
        QCOMPARE(spine(), QStringList { saved + QStringLiteral("|-1") });
        // The window's own copy must stay unchanged too, or it would differ from the stored text.
        QCOMPARE(w.mSpineText, saved);
    }
    // The album's key is put back so that the last step depends only on the missing row.
    w.mAlbumKey = albumKey;

    // An album row gone: nothing is saved and the editor closes.
    mCollection->Run(QStringLiteral("DELETE FROM tblAlbums WHERE AlbumID=?"), { mAlbum });
    WhenModal([](QWidget* modal) {
        auto& editor = static_cast<frmSpineEdit&>(*modal);
        editor.txtSpineText->setText(QStringLiteral("Gone"));
        editor.cmdSave->click();
        // Checked inside the handler, right after the click, since the editor must close even when
        // there was no row to save to.
        QVERIFY(!editor.isVisible());
    });
    w.EditSpineText();
    QCOMPARE(w.mSpineText, saved);
    // Covers the whole test: neither the foreign keys nor the deleted album may bring up a
    // message.
    QCOMPARE(mSeams->prompter.messages, QList<Message> {});
}

QTEST_MAIN(tst_CoverDialogs)
#include "tst_CoverDialogs.moc"
