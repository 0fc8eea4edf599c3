/*
 * Builds the wording of the batch disc entry window and holds the one rule behind its slot box.
 * The text functions depend only on their arguments, apart from the description of a device error,
 * which is fetched by number, and they return plain text or a Message for the caller to show.
 * IsCountableSlot decides whether a typed first slot can be counted up, and InvalidSlotMessage
 * puts the same condition into words, so the two have to change together.
 */
#include "lookup/AutoInputTexts.h"

#include "base/Procedures.h"
#include "platform/cdaudio/CdAudio.h"

#include <QStringList>

namespace alv {

namespace {

// One line end; two in a row leave an empty line between the paragraphs of a box or help text.
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

// The flag changes only the wording, never the number. Both wordings end in a colon and a blank
// because the count is appended directly, and QString::number writes it without group separators,
// so 1200 shows as "1200".
QString PendingCountText(qint32 count, bool whileInserting)
{
    return (whileInserting ? QStringLiteral("Total number of CDs that need to be looked-up on the Internet: ")
                           : QStringLiteral("Total number of CDs waiting to be looked-up on the Internet: "))
        + QString::number(count);
}

Message CouldNotReadCdMessage(int errorNumber)
{
    // Numbers the device does not describe (1 for a disc without audio) get
    // the generic text of an error raised by the program itself.
    QString description = CdErrorText(errorNumber);
    // An empty description is the sign that the number is unknown, so the box never ends right
    // after the number. Number 1 then reads "Error number:1.  Application-defined or
    // object-defined error".
    if (description.isEmpty())
        description = QStringLiteral("Application-defined or object-defined error");
    return { QStringLiteral("Could not read CD"),
        QStringLiteral("Error number:") + QString::number(errorNumber) + QStringLiteral(".  ") + description,
        MsgIcon::Exclamation };
}

Message NoPendingDiscsMessage()
{
    return { QStringLiteral("No CDs pending lookup"),
        QStringLiteral("You don't have any CDs pending lookup."), MsgIcon::Information };
}

Message DiscardPendingMessage(qint32 count)
{
    // Noun, pronoun and verb phrase all hang on this one flag so that they agree: 1 gives "The 1
    // CD" and "this CD again", while 2 gives "The 2 CDs" and "these CDs again". A count of 0 takes
    // the plural as well.
    const bool one = count == 1;
    return { QStringLiteral("Delete Confirmation"),
        QStringLiteral("The ") + QString::number(count)
            + (one ? QStringLiteral(" CD") : QStringLiteral(" CDs"))
            + QStringLiteral(
                " that you inserted but have not yet looked up on the Internet will be discarded.  "
                "If you want to identify ")
            + (one ? QStringLiteral("this CD again, you must re-insert it")
                   : QStringLiteral("these CDs again, you must re-insert them"))
            + QStringLiteral(" into the computer.") + kCrLf + kCrLf
            + QStringLiteral("Are you SURE you want to discard pending CDs?"),
        MsgIcon::Question, MsgButtons::YesNo, 2 };
}

// The three digits named here are the limit IsCountableSlot tests. The order of steps in the text
// matters to the user: the box is blanked first because a blank slot passes that test whatever the
// check box says.
Message InvalidSlotMessage()
{
    return { QStringLiteral("Invalid Slot Value - cannot be incremented"),
        QStringLiteral("Slot value must end with at least three numeric digits, such as \"001\" in order to "
                       "increment.  To assign a static value that does not have to end with a number, blank "
                       "out this field, then place a check mark in the check box below this field, THEN "
                       "specify a static Slot value.") };
}

// Measures how much of the end of the text reads as a number and asks for three characters or
// more. "A001" grows through "1", "01" and "001", stops at "A001" and passes with 3; "A01" stops
// at 2 and is refused.
bool IsCountableSlot(const QString& slot, bool staticSlot)
{
    // Neither case is ever counted up, so the ending of the text does not matter here.
    if (IsBlank(slot) || staticSlot)
        return true;
    qsizetype digits = 0;
    if (IsNumericText(slot)) {
        // A text that is a number as a whole counts with its full length, so "12" is refused and
        // "012" passes.
        digits = slot.size();
    } else {
        // The longest tail that reads as a number, grown from the end until
        // a tail does not.
        while (digits < slot.size() && IsNumericText(slot.right(digits + 1)))
            ++digits;
    }
    return digits >= 3;
}

QString AutoInputHelpHeading()
{
    return QStringLiteral("Identifying CDs and Adding To Your Database");
}

QString AutoInputHelpBody()
{
    // The pieces below are joined with nothing between them, so each piece that continues a
    // sentence or paragraph has to carry its own blank at the end. Dropping one when rewording
    // runs two words together.
    const QString paragraph = kCrLf + kCrLf;
    return QStringLiteral("Most audio CDs do not contain any information ")
        + QStringLiteral("about the album.  They contain only a series of numbers indicating the starting ")
        + QStringLiteral(" position of each track on the CD.  ")
        + QStringLiteral(
            "These numbers are used as a unique ID to identify the album to an Internet database.")
        + paragraph
        + QStringLiteral("When you insert a CD, this unique ID is saved in your database.  Albumvault can ")
        + QStringLiteral(
            "then look up (and save) the information about the album from the Internet database.  ")
        + QStringLiteral("This includes album title, artist, and song titles. ")
        + QStringLiteral("There are almost 1 million CDs in this Internet database, and it is constantly ")
        + QStringLiteral("kept up to date.  You will have a tough time finding one it does not know about.")
        + paragraph
        + QStringLiteral("Start the process of cataloging your music collection by pressing the button ")
        + QStringLiteral(
            "that says: START INSERTING CDs FOR LOOKUP.  You then need to put the first CD into ")
        + QStringLiteral(
            "your computer's CD-ROM drive.  Once the disc spins up to speed, that CD's unique ID ")
        + QStringLiteral(
            "will be saved, and the CD will automatically eject, ready for you to insert the next ")
        + QStringLiteral(
            "one.  Continue this process with all CDs you want to catalog.  Do this in small batches of ")
        + QStringLiteral(
            "no more than about 50 CDs each and keep track of the order they were inserted.  You will "
            "notice a counter ")
        + QStringLiteral("that tells how many CDs are waiting to be looked up on the Internet. ") + paragraph
        + QStringLiteral(
            "When you are ready, press the button that says: LOOK UP CDs ON THE INTERNET.  Once an "
            "Internet connection is present, each CD will be ")
        + QStringLiteral(
            "identified and added to your database.  In some cases an exact match will not be found "
            "and you will be asked to choose from a short list of possible albums.")
        + paragraph
        + QStringLiteral(
            "If your Internet access goes through a proxy server, you must select SET PROXY SERVER "
            "from the Options menu (on the previous screen) in order for Internet access to work.");
}

} // namespace alv
