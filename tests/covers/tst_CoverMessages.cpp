/*
 * Guards the exact wording and settings of the message boxes around cover printing. The data
 * function pairs a freshly built Message with literal title, text, icon and buttons, and the test
 * compares them field by field. No box is opened; the messages are checked purely as values.
 */
#include "covers/FrontCoverLayout.h"
#include "covers/PrintOffsets.h"

#include <QTest>

using namespace alv;

// Data columns are held by Qt's meta-type system, so both enums are registered with it, at global
// scope and under their full names.
Q_DECLARE_METATYPE(alv::MsgIcon)
Q_DECLARE_METATYPE(alv::MsgButtons)

// The boxes of the cover printing and its offset dialogs, word for word as the
// user reads them, typed out here rather than taken from the code that builds them.
class tst_CoverMessages : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds this function by the suffix _data and runs it ahead of wording(); renaming one
    // without the other would leave the test without its rows.
    void wording_data();
    void wording();
};

void tst_CoverMessages::wording_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<MsgButtons>("buttons");

    // Spacing is part of the comparison: two blanks after a full stop and \r\n line ends must
    // match exactly. Adjacent literals are joined without a separator, so the blank at the end of
    // a piece matters.
    QTest::newRow("portrait")
        << PortraitQuestion() << "Print Front Cover in Portrait Orientation?"
        << "Since you are printing ONLY the Front Cover, you can print in either Portrait or "
           "Landscape orientation.  Clicking the Yes button will print Portrait; clicking "
           "the No button will print Landscape.\r\n\r\nDo you want to print in PORTRAIT "
           "orientation?"
        << MsgIcon::None << MsgButtons::YesNoCancel;
    QTest::newRow("next page")
        << PrintNextPageQuestion() << "Print next page?"
        << "Press the OK button to print the next page of this cover.  This pause gives "
           "you the opportunity to flip the same sheet of paper over to print the opposite "
           "side."
        << MsgIcon::None << MsgButtons::OkCancel;
    // Indexed by box number: left spine sideways, left spine up or down, then the same for the
    // right spine. The order must agree with the numbering that SpineNoDirectionMessage uses.
    const char* const spines[] = {
        "You must indicate if you want to move the Left Spine to the Left or Right, or else make it 0 "
        "millimeters.",
        "You must indicate if you want to move the Left Spine Up or Down, or else make it 0 millimeters.",
        "You must indicate if you want to move the Right Spine to the Left or Right, or else make it 0 "
        "millimeters.",
        "You must indicate if you want to move the Right Spine Up or Down, or else make it 0 millimeters.",
    };
    for (int box = 0; box < 4; ++box) {
        // addRow formats the row name in printf style, so a failure tells which of the four boxes
        // is wrong.
        QTest::addRow("spine box %d", box) << SpineNoDirectionMessage(box) << "No direction indicated"
                                           << spines[box] << MsgIcon::Exclamation << MsgButtons::OkOnly;
    }
    QTest::newRow("not numeric") << OffsetNotNumericMessage() << "Invalid value"
                                 << "Value must be numeric" << MsgIcon::Exclamation << MsgButtons::OkOnly;
    QTest::newRow("off the page")
        << CoverOffPageMessage() << "You have set the cover to print outside the margins of a normal page"
        << "WARNING!  The settings you have chosen will move at least some of the print "
           "completely off the page."
        << MsgIcon::Exclamation << MsgButtons::OkOnly;
}

void tst_CoverMessages::wording()
{
    QFETCH(Message, message);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(MsgIcon, icon);
    QFETCH(MsgButtons, buttons);
    // Separate comparisons let a failure name the field and show both values.
    QCOMPARE(message.title, title);
    QCOMPARE(message.text, text);
    QCOMPARE(message.icon, icon);
    QCOMPARE(message.buttons, buttons);
    // Common to all rows, so it is not a column: the first button is the default, which is Yes for
    // the portrait question and OK for the others.
    QCOMPARE(message.defaultButton, 1);
}

// Comparing values needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(tst_CoverMessages)
#include "tst_CoverMessages.moc"
