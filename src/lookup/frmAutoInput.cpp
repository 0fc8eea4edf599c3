/*
 * Runs batch disc entry. The insert loop in cmdBatch_Click polls the drive, hands each new disc to
 * ReadDisc to be stored as pending and ejected, and waits again until StopSignal ends it. It runs
 * on the window's own thread, so Yield and Wait turn the event loop in between, and other handlers
 * may run or the window may close inside either of them. After either gives false, the loop's
 * steps return without touching a control. The log is kept in mStatusText and copied whole to the
 * status box, whose focus also keeps the loop running.
 */
#include "lookup/frmAutoInput.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/ButtonPictures.h"
#include "common/CaptionButton.h"
#include "common/MainWindowRoles.h"
#include "common/Options.h"
#include "common/frmHelp.h"
#include "lookup/AutoInputTexts.h"
#include "lookup/BatchLookup.h"
#include "lookup/GetToc.h"
#include "lookup/PendingDisc.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace alv {

namespace {

// Line ending of the stored log. LogLine tests for exactly this ending, so text added with a bare
// line feed would not count there as a finished line.
const QString kCrLf = QStringLiteral("\r\n");
// How often the drive's state is looked at again. A disc put in is noticed after about half a
// second at the latest, as nothing in the loop waits for a signal from the device.
constexpr int kPollMs = 500;
// Pause between a failed eject or pending count in ReadDisc and its single retry.
constexpr qint64 kRetryWaitMs = 4000;

// Ends a wait when a mouse button is released anywhere in the program.
class ReleaseWatch : public QObject {
public:
    // Keeps only a reference, so the loop must outlive the watch. Wait declares the loop first,
    // which destroys the watch before it and so takes the filter off the application in time.
    explicit ReleaseWatch(QEventLoop& loop) : mLoop(loop) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // quit() only marks the loop to end once the current event has been dealt with. The event
        // is then passed on unchanged, so the released button still gets its click and its handler
        // runs before the wait returns.
        if (event->type() == QEvent::MouseButtonRelease)
            mLoop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& mLoop;
};

} // namespace

frmAutoInput::frmAutoInput(ICatalogTree& tree, IDiscDrive& drive, QWidget* parent)
    : QDialog(parent), mTree(tree), mDrive(drive)
{
    setObjectName(QStringLiteral("frmAutoInput"));
    setWindowTitle(QStringLiteral("Add CDs automatically by looking them up on the Internet"));
    setWindowFlags(DialogFlags());
    setModal(true);
    // The window is deleted after it closes, which is why code that resumes after an event loop
    // has to check for closing before it uses a member.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls have to exist before Form_Load, which fills the log, the count and the location
    // list.
    BuildControls();
    Form_Load();

    // Wide enough for the log's lines, and never so small that a wrapped text is cut.
    const int width = qMax(minimumSizeHint().width(), txtAutoStatus->fontMetrics().averageCharWidth() * 60);
    // The wrapped labels need more height the narrower the window is, so the minimum height is
    // worked out for this very width.
    setMinimumSize(width, heightForWidth(width));
    // Opens four log lines taller than the minimum. The status box has the stretch in the main
    // layout, so the extra height goes to it.
    resize(width, heightForWidth(width) + txtAutoStatus->fontMetrics().lineSpacing() * 4);
    KeepFixedSize(*this);
}

void frmAutoInput::BuildControls()
{
    const auto label = [](const char* name, const QString& text, QWidget* parent, bool wrap = false) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        // Plain text keeps Qt from taking a text that looks like markup for rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(wrap);
        return l;
    };
    const auto button
        = [this](const char* name, const QString& caption, const QString& tip, const char* picture) {
              QPushButton* b = nullptr;
              // A null picture name gives an ordinary push button; with a name, the button is a
              // CaptionButton carrying that picture.
              if (picture) {
                  auto* pictured = new CaptionButton(caption, this);
                  pictured->SetPicture(ButtonPicture(QString::fromLatin1(picture)));
                  b = pictured;
              } else {
                  b = new QPushButton(caption, this);
              }
              b->setObjectName(QString::fromLatin1(name));
              b->setToolTip(tip);
              // In a dialog, push buttons are auto-default unless told otherwise, and Enter in the
              // slot box would then press one of them.
              b->setAutoDefault(false);
              return b;
          };

    lblInstructions = label("lblInstructions",
        QStringLiteral(
            "Each CD you insert is read then ejected.  This allows you to insert many CDs quickly, "
            "usually less than 10 seconds each.  After inserting all the CDs you want, click the "
            "button that looks up the CD information on the Internet.  This will automatically add "
            "these CDs to your database."),
        this, true);

    txtAutoStatus = new QPlainTextEdit(this);
    txtAutoStatus->setObjectName(QStringLiteral("txtAutoStatus"));
    txtAutoStatus->setReadOnly(true);
    txtAutoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only, yet the caret shows where the log ends.
    txtAutoStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont statusFont = txtAutoStatus->font();
    statusFont.setPointSize(12);
    statusFont.setBold(true);
    txtAutoStatus->setFont(statusFont);
    QPalette statusColours = txtAutoStatus->palette();
    statusColours.setColor(QPalette::Text, QColor(0, 0, 0x80));
    txtAutoStatus->setPalette(statusColours);

    lblNumberNotLookedUp = label("lblNumberNotLookedUp", QString(), this);
    QFont countFont = lblNumberNotLookedUp->font();
    countFont.setPointSizeF(9.75);
    lblNumberNotLookedUp->setFont(countFont);

    cmdDeletePendingLookups = button("cmdDeletePendingLookups", QStringLiteral("&Delete all pending lookups"),
        QStringLiteral("Clears the pending lookup of all inserted CDs."), nullptr);
    cmdBatch = button("cmdBatch", QStringLiteral("&Start inserting CDs for lookup"),
        QStringLiteral("Start the process of entering CDs for future lookup on the Internet database."),
        "autoinput");
    cmdInternetLookup = button("cmdInternetLookup", QStringLiteral("&Look up CDs on the Internet"),
        QStringLiteral("Look up information on the Internet for each CD you inserted."), "resort");
    cmdReport = button("cmdReport", QStringLiteral("&View Log of CDs Already Looked Up"),
        QStringLiteral("Shows a report of all albums added during each lookup session."), "print");
    cmdHelpAutoInput = button("cmdHelpAutoInput", QStringLiteral("Help"), QString(), "details");
    cmdClose = button("cmdClose", QStringLiteral("&Close"), QStringLiteral("Close this screen."), "close");

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblLocationInstruction = label(
        "lblLocationInstruction", QStringLiteral("Assign new albums the following location:"), Frame1);
    lblLocation = label("lblLocation", QStringLiteral("Location"), Frame1);
    cmbLocation = new QComboBox(Frame1);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    cmbLocation->setToolTip(QStringLiteral("Location to be assigned to new albums automatically added."));
    // Reserves width for 20 characters, since the list is still empty when the window is laid out
    // and its entries may be short.
    cmbLocation->setMinimumContentsLength(20);
    lblLocation->setBuddy(cmbLocation);
    lblSlotInstruction
        = label("lblSlotInstruction", QStringLiteral("Assign new Slot numbers starting with:"), Frame1);
    lblSlot = label("lblSlot", QStringLiteral("Slot"), Frame1);
    txtSlot = new QLineEdit(Frame1);
    txtSlot->setObjectName(QStringLiteral("txtSlot"));
    txtSlot->setMaxLength(20);
    txtSlot->setToolTip(QStringLiteral(
        "Can be left blank.  If used, last part of slot MUST be a number in order to increment, unless box "
        "below is checked.  Use leading zeros in number. "));
    lblSlot->setBuddy(txtSlot);
    lblSlotInstruction2 = label("lblSlotInstruction2",
        QStringLiteral(
            "For example, putting A0005 in here assigns slots as A0005, A0006, etc...  Leading zeros "
            "are required, otherwise \"10\" will sort before \"2\" in the Slot report."),
        Frame1, true);
    cbStaticSlot = new QCheckBox(QStringLiteral("Assign same slot value; don't increment."), Frame1);
    cbStaticSlot->setObjectName(QStringLiteral("cbStaticSlot"));
    cbStaticSlot->setToolTip(
        QStringLiteral("Placing a check mark in this box will assign the same slot value to "
                       "all albums looked up, without incrementing the number."));

    auto* frameLayout = new QGridLayout(Frame1);
    frameLayout->addWidget(lblLocationInstruction, 0, 0, 1, 2);
    frameLayout->addWidget(lblLocation, 1, 0);
    frameLayout->addWidget(cmbLocation, 1, 1);
    frameLayout->addWidget(lblSlotInstruction, 2, 0, 1, 2);
    frameLayout->addWidget(lblSlot, 3, 0);
    frameLayout->addWidget(txtSlot, 3, 1);
    frameLayout->addWidget(lblSlotInstruction2, 4, 0, 1, 2);
    frameLayout->addWidget(cbStaticSlot, 5, 0, 1, 2);
    frameLayout->setColumnStretch(1, 1);
    // Row 6 holds nothing and takes the spare height, so the rows above stay together at the top
    // of the frame.
    frameLayout->setRowStretch(6, 1);

    // Some room beyond the longest caption, so that none wraps at a slightly different font.
    int buttonWidth = 0;
    for (QPushButton* b : { cmdBatch, cmdInternetLookup, cmdReport, cmdHelpAutoInput })
        buttonWidth = qMax(buttonWidth, b->sizeHint().width() + fontMetrics().averageCharWidth() * 2);
    // Needs a second pass because the widest button is known only after all four have been
    // measured. With a widest hint of 200 and an average character of 7, each gets 214.
    for (QPushButton* b : { cmdBatch, cmdInternetLookup, cmdReport, cmdHelpAutoInput })
        b->setMinimumWidth(buttonWidth);

    auto* buttons = new QGridLayout;
    buttons->addWidget(cmdBatch, 0, 0);
    buttons->addWidget(cmdInternetLookup, 0, 1);
    buttons->addWidget(cmdReport, 1, 0);
    buttons->addWidget(cmdHelpAutoInput, 1, 1);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(lblNumberNotLookedUp, 1);
    countRow->addWidget(cmdDeletePendingLookups);

    auto* lower = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(buttons);
    left->addStretch(1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(cmdClose);
    left->addLayout(closeRow);
    lower->addLayout(left);
    lower->addWidget(Frame1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(txtAutoStatus, 1);
    layout->addLayout(countRow);
    layout->addLayout(lower);

    connect(cmdBatch, &QPushButton::clicked, this, &frmAutoInput::cmdBatch_Click);
    connect(
        cmdDeletePendingLookups, &QPushButton::clicked, this, &frmAutoInput::cmdDeletePendingLookups_Click);
    connect(cmdHelpAutoInput, &QPushButton::clicked, this, &frmAutoInput::cmdHelpAutoInput_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAutoInput::cmdClose_Click);
    connect(cmdInternetLookup, &QPushButton::clicked, this, &frmAutoInput::cmdInternetLookup_Click);
    connect(cmdReport, &QPushButton::clicked, this, &frmAutoInput::cmdReport_Click);

    mLeaveChecks = new LeaveChecks(this);
    // The slot is checked when the user leaves the box; a false result keeps the focus there.
    mLeaveChecks->Add(txtSlot, [this] { return txtSlot_Validate(); });
}

// Sets the starting state: the device opened afresh, the pending count and insertion number read
// back, and the locations listed. Failures here do not stop the window from opening; each falls
// back to a usable value.
void frmAutoInput::Form_Load()
{
    // A failed opening leaves the device closed; the insert loop waits for it.
    ICdDevice& device = mDrive.CdDevice();
    (void)device.Command(QStringLiteral("Close"));
    (void)OpenCdDevice(device, gCDDrive);

    SetStatusText(kClickButtonsText + kCrLf);
    mPendingCount = 0;
    ReadPendingCount();
    // Discs a failed lookup left pending keep their numbers: go on after them.
    qint32 highest = 0;
    // HighestPendingInsertion gives an error or fills `highest`. With 3 discs pending and a
    // highest number of 7, the next disc gets 8. If the number cannot be read, the count stands in
    // for it and the next disc gets 4.
    mInsertionOrder = HighestPendingInsertion(highest) ? mPendingCount : qMax(mPendingCount, highest);
    ShowPendingCount();
    cmdInternetLookup->setEnabled(mPendingCount > 0);
    cmdDeletePendingLookups->setEnabled(mPendingCount > 0);

    QSqlQuery locations(gDB);
    locations.setForwardOnly(true);
    // Exec returns an error when it fails, so the negated result means success. After a failure
    // the list holds only the blank entry added below.
    if (!Exec(locations, QStringLiteral("SELECT Location FROM tblLocation ORDER BY ListOrder"))) {
        while (locations.next())
            cmbLocation->addItem(NullToBlankText(locations.value(0)));
    }
    // Gives -1 when there is no entry spelled exactly like this. The blank entry is appended at
    // the end, so the index found here stays right.
    const int home = cmbLocation->findText(QStringLiteral("Home"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cmbLocation->addItem(QStringLiteral(" "));
    // With -1 nothing is selected, which also undoes the selection a combo box makes by itself
    // when its first item is added.
    cmbLocation->setCurrentIndex(home);
    Hourglass::SetNormal();
}

// Called from both closeEvent and done, and one closing can pass through both, so it must stay
// harmless when repeated.
void frmAutoInput::Form_Unload()
{
    // The insert loop may be waiting: it wakes and ends without touching the window.
    mClosing = true;
    // Set only while Wait sleeps; at other times the flag alone ends the loop at its next check.
    if (mWaitLoop)
        mWaitLoop->quit();
}

void frmAutoInput::SetStatusText(const QString& text)
{
    mStatusText = text;
    // Replacing the whole text puts the caret back at the start, so callers that want the last
    // line in view call ScrollStatus or move the caret afterwards.
    txtAutoStatus->setPlainText(mStatusText);
}

void frmAutoInput::StatusGets(const QString& text)
{
    SetStatusText(mStatusText + text);
}

void frmAutoInput::ScrollStatus()
{
    // A disabled widget cannot take the focus, so enabling comes first.
    txtAutoStatus->setEnabled(true);
    // More than a convenience for the reader: StopSignal ends the insert loop when the focus is
    // elsewhere, so this call is what lets the loop begin and go on.
    txtAutoStatus->setFocus();
    txtAutoStatus->moveCursor(QTextCursor::End);
    txtAutoStatus->ensureCursorVisible();
}

void frmAutoInput::ReadPendingCount()
{
    qint32 count = 0;
    // An unreadable count shows as none pending; the next read tries again.
    (void)CountPendingDiscs(count);
    mPendingCount = count;
}

void frmAutoInput::ShowPendingCount(bool whileInserting)
{
    lblNumberNotLookedUp->setText(PendingCountText(mPendingCount, whileInserting));
}

// Does not return until the insert loop has ended. The batch button is disabled first, so the
// handlers that run inside the waits cannot start a second loop.
void frmAutoInput::cmdBatch_Click()
{
    ICdDevice& device = mDrive.CdDevice();
    cmdBatch->setEnabled(false);
    cmdReport->setEnabled(false);
    if (mPendingCount < 1) {
        txtSlot->setEnabled(false);
        cmbLocation->setEnabled(false);
    }
    SetStatusText(QString());
    mLoopRunning = true;
    // A false result means WaitForDevice has already restored the controls, or the window is
    // closing. Either way nothing is left to do here.
    if (device.Mode() == CdMode::NotOpen && !WaitForDevice())
        return;
    StatusGets(QStringLiteral("Waiting for you to insert a disc for lookup..."));
    // Must come before the first StopSignal, because the click that started the loop left the
    // focus outside the status box.
    ScrollStatus();
    if (!Yield())
        return;

    bool retried = false; // one retry after an error for each run of the loop
    // A disc that could not be read stays in the drive; it is not read again
    // (nor its box shown again) until the drive is empty or holds another disc.
    std::optional<CdToc> unreadable;
    // A disc image that stops being readable meanwhile is named, once for each reason.
    QString imageProblemTold;
    // Each round handles one disc: the inner loop waits for a disc worth reading, then ReadDisc
    // deals with it.
    while (!StopSignal()) {
        if (!Yield())
            return;
        while (!StopSignal()) {
            const CdMode mode = device.Mode();
            // An empty drive forgets the failed disc, so taking it out and putting the same one
            // back has it read again.
            if (mode == CdMode::NoDisc)
                unreadable.reset();
            const std::optional<Error> imageProblem = device.ImageProblem();
            // The drive is polled twice a second; comparing with the reason last told keeps the
            // same line from filling the log.
            if (imageProblem && imageProblem->description != imageProblemTold) {
                imageProblemTold = imageProblem->description;
                LogLine(imageProblemTold + kCrLf + kCrLf
                    + QStringLiteral("Waiting for the disc image to become readable..."));
                ScrollStatus();
            }
            // Only a stopped disc is taken. After a failed read the contents table must also
            // differ from the stored one, so the failed disc still in the drive is passed over
            // while another is accepted, even if no poll saw the drive empty.
            if (mode == CdMode::Stopped && (!unreadable || device.Toc() != *unreadable))
                break;
            if (!Wait(kPollMs))
                return;
        }
        // The inner loop also ends when the user has stopped it. Without this second check a disc
        // would be read after the stop.
        if (StopSignal())
            break;
        unreadable.reset();
        // ReadDisc puts the disc's contents table into `unreadable` when the read fails, which is
        // why it is cleared just before.
        switch (ReadDisc(retried, unreadable)) {
        case ReadOutcome::Next:
            break;
        case ReadOutcome::Gone:
            return;
        case ReadOutcome::Ended:
            // A second error ends the loop silently; the batch button stays off.
            mLoopRunning = false;
            cmdReport->setEnabled(true);
            txtSlot->setEnabled(true);
            cmbLocation->setEnabled(true);
            return;
        }
    }
    // While closing, the controls are left alone; on an ordinary stop they are enabled again and
    // the log says what to do next.
    if (!mClosing)
        EndInsertLoop();
}

// Tries to open the device at each poll until it succeeds, the user stops the loop or the window
// closes. Only the user's stop goes through EndInsertLoop; a closing window just gives false.
bool frmAutoInput::WaitForDevice()
{
    ICdDevice& device = mDrive.CdDevice();
    PrepareCdDevice(device, gCDDrive);
    bool told = false;
    if (IsDiscImagePath(device.FileName())) {
        // No other program holds a disc image: the user is told at once why it cannot be read.
        const std::optional<Error> error = device.Command(QStringLiteral("Open"));
        // The mode decides, not the returned error: the wait goes on only if the device is still
        // not open.
        if (device.Mode() == CdMode::NotOpen) {
            StatusGets((error ? error->description : CdErrorText(static_cast<int>(CdError::ImageUnreadable)))
                + kCrLf + kCrLf + QStringLiteral("Waiting for the disc image to become readable..."));
            // The reason is already in the log, so the loop below must not add it a second time.
            told = true;
        }
    } else {
        StatusGets(QStringLiteral(
                       "Your CD device is not available for use.  It is probably in use by another program.")
            + kCrLf + kCrLf + QStringLiteral("Waiting for device to become available..."));
    }
    ScrollStatus();
    while (device.Mode() == CdMode::NotOpen) {
        // An opening may fail for good (no drive, no permission): say why once.
        if (const auto error = device.Command(QStringLiteral("Open")); error && !told) {
            StatusGets(kCrLf + error->description);
            ScrollStatus();
            told = true;
        }
        // Leaves as soon as the opening has worked, without sleeping for another poll.
        if (device.Mode() != CdMode::NotOpen)
            break;
        if (!Wait(kPollMs))
            return false;
        if (StopSignal()) {
            EndInsertLoop();
            return false;
        }
    }
    // Set here because the device has only now been opened; positions are then given as track,
    // minute, second and frame.
    device.SetTimeFormat(CdTimeFormat::Tmsf);
    StatusGets(kCrLf + QStringLiteral("CD Device is now available for use.") + kCrLf + kCrLf);
    return true;
}

frmAutoInput::ReadOutcome frmAutoInput::ReadDisc(bool& retried, std::optional<CdToc>& unreadable)
{
    // The first error waits and runs its step again; a second one ends the
    // loop, with its reason in the log (a refused eject: the disc is mounted).
    const auto attempt = [this, &retried](const auto& step) {
        // A step returns an error or nothing. `retried` belongs to cmdBatch_Click and lasts for
        // the whole run: if an eject fails on the second disc and its retry works, a failure on
        // the fifth ends the loop at once.
        auto error = step();
        if (error && !retried) {
            retried = true;
            Clock().Sleep(kRetryWaitMs);
            error = step();
        }
        if (!error)
            return true;
        LogLine(error->description);
        return false;
    };

    // The buttons stay off while the disc is read and stored, since Yield lets clicks through. The
    // window can still be closed by its frame, so each Yield is checked all the same.
    cmdInternetLookup->setEnabled(false);
    cmdClose->setEnabled(false);
    cmdReport->setEnabled(false);
    txtSlot->setEnabled(false);
    cmbLocation->setEnabled(false);
    SetStatusText(QStringLiteral("Retrieving the unique ID off the disc...") + kCrLf);
    txtAutoStatus->moveCursor(QTextCursor::End);

    // Any result other than Read is the reason of the failure and goes on to the message shown
    // below.
    const int read = mDrive.GetTOC();
    if (read == static_cast<int>(GetTocResult::Read)) {
        txtSlot->setEnabled(true);
        cmbLocation->setEnabled(true);
        StatusGets(QStringLiteral("...Retrieved the unique ID.") + kCrLf);
        ScrollStatus();
        if (!Yield())
            return ReadOutcome::Gone;
        // Counted up before the disc is stored and not taken back if it is refused. If a disc
        // tried as 5 turns out to be identified already, the next one is 6: numbers may have gaps
        // but keep the order of insertion.
        ++mInsertionOrder;
        QString loadedAlbum;
        const int added = mDrive.AddTOC(mInsertionOrder, loadedAlbum);
        switch (added) {
        case static_cast<int>(AddTocResult::Added):
            StatusGets(QStringLiteral("Added this disc's ID to your database."));
            break;
        case static_cast<int>(AddTocResult::Requeued):
            StatusGets(QStringLiteral("This disc's ID is already in your database, and is pending to be "
                                      "looked-up on the Internet."));
            break;
        case static_cast<int>(AddTocResult::AlreadyIdentified):
            // `loadedAlbum` is filled by AddTOC and joined straight onto the sentence, so it has
            // to bring its own leading space.
            StatusGets(QStringLiteral("The information for this disc") + loadedAlbum
                + QStringLiteral(" has already been loaded into your database.  If you want to look it up "
                                 "again, delete this album first."));
            break;
        default:
            StatusGets(QStringLiteral("Did not add this disc's unique ID to your database.  Error number:")
                + QString::number(added) + QStringLiteral("."));
        }
        StatusGets(kCrLf);
        ScrollStatus();
        if (!Yield())
            return ReadOutcome::Gone;
        // Reached whatever AddTOC answered, so a disc that was not stored is ejected as well.
        if (!attempt([this] { return mDrive.CdDevice().Command(QStringLiteral("Eject")); }))
            return ReadOutcome::Ended;
        StatusGets(kCrLf
            + QStringLiteral("Insert the next disc that you want to catalog, or press another button.")
            + kCrLf + QStringLiteral("I'm waiting..."));
        ScrollStatus();
        if (!Yield())
            return ReadOutcome::Gone;
        // Relies on the order of the AddTocResult values: only a code below AlreadyIdentified
        // leads to a new count, so a value added to that enum must respect this.
        if (added < static_cast<int>(AddTocResult::AlreadyIdentified)) {
            // Unlike ReadPendingCount, a failed count is not taken as none here: it uses up the
            // retry or ends the loop.
            if (!attempt([this] { return CountPendingDiscs(mPendingCount); }))
                return ReadOutcome::Ended;
            cmdInternetLookup->setEnabled(mPendingCount > 0);
            cmdDeletePendingLookups->setEnabled(mPendingCount > 0);
            ShowPendingCount(true);
            // Paints the new count at once instead of at the next turn of the event loop.
            lblNumberNotLookedUp->repaint();
        }
    } else {
        StatusGets(QStringLiteral("Could not retrieve the disc's unique ID."));
        ScrollStatus();
        if (!Yield())
            return ReadOutcome::Gone;
        // The disc stays in the drive.
        unreadable = mDrive.CdDevice().Toc();
        ShowMessage(CouldNotReadCdMessage(read));
    }
    cmdInternetLookup->setEnabled(mPendingCount > 0);
    cmdClose->setEnabled(true);
    Hourglass::SetNormal();
    return ReadOutcome::Next;
}

void frmAutoInput::LogLine(const QString& text)
{
    StatusGets(mStatusText.isEmpty() || mStatusText.endsWith(kCrLf) ? text : kCrLf + text);
}

// The ordinary end of the loop, shared by cmdBatch_Click and WaitForDevice. It writes to the
// controls, so callers reach it only while the window is not closing.
void frmAutoInput::EndInsertLoop()
{
    mLoopRunning = false;
    cmdBatch->setEnabled(true);
    cmdReport->setEnabled(true);
    txtSlot->setEnabled(true);
    cmbLocation->setEnabled(true);
    StatusGets(kCrLf + kClickButtonsText);
    txtAutoStatus->repaint();
    Hourglass::SetNormal();
}

bool frmAutoInput::StopSignal() const
{
    // focusWidget() is the focus within this window, so switching to another program does not stop
    // the loop. A press moves the focus before the click happens at the release; waiting for the
    // button to come up lets the clicked control's handler run before the loop ends and changes
    // the controls.
    return mClosing || (focusWidget() != txtAutoStatus && QGuiApplication::mouseButtons() == Qt::NoButton);
}

bool frmAutoInput::Yield()
{
    ProcessEventsHeld();
    return !mClosing && !IsGoing(this);
}

bool frmAutoInput::Wait(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A move by keyboard wakes the wait too, so the loop can check its stop condition without
    // sleeping out the poll.
    connect(qApp, &QApplication::focusChanged, &loop, &QEventLoop::quit);
    // A click ends with the release: its handler runs, then the loop looks again.
    ReleaseWatch watch(loop);
    qApp->installEventFilter(&watch);
    // Lets Form_Unload end the sleep when the window closes.
    mWaitLoop = &loop;
    timer.start(ms);
    {
        // Scoped to the sleep alone: it is gone before the closing checks below run.
        const NestedWait wait;
        loop.exec();
    }
    // The loop is a local object, so the pointer must not outlive this call.
    mWaitLoop = nullptr;
    return !mClosing && !IsGoing(this);
}

// May run inside the insert loop's wait; the loop looks at its stop condition again only after
// this handler has returned.
void frmAutoInput::cmdDeletePendingLookups_Click()
{
    SetStatusText(QString());
    cmdBatch->setEnabled(false);
    cmdReport->setEnabled(false);
    txtSlot->setEnabled(false);
    cmbLocation->setEnabled(false);
    if (mPendingCount <= 0) {
        ShowMessage(NoPendingDiscsMessage());
    } else if (ShowMessage(DiscardPendingMessage(mPendingCount)) == MsgResult::Yes) {
        // On an error the count and the numbering stay as they were, as the discs may still be
        // pending.
        if (const auto error = DiscardPendingDiscs()) {
            ShowMessage(ErrorMessage(*error));
        } else {
            mPendingCount = 0;
            // With nothing pending, no earlier number has to be kept clear of, so the next disc
            // gets 1.
            mInsertionOrder = 0;
            ShowPendingCount();
            cmdReport->setEnabled(true);
            txtSlot->setEnabled(true);
            cmbLocation->setEnabled(true);
            cmdClose->setEnabled(true);
            // Moves the focus on purpose before the delete button, which was just clicked, is
            // disabled below.
            cmdClose->setFocus();
            cmdInternetLookup->setEnabled(false);
            cmdDeletePendingLookups->setEnabled(false);
        }
    }
    // Reached by every answer, so the controls switched off above come back after a refusal or an
    // error as well.
    cmdBatch->setEnabled(true);
    cmdReport->setEnabled(true);
    txtSlot->setEnabled(true);
    cmbLocation->setEnabled(true);
    SetStatusText(kClickButtonsText);
    txtAutoStatus->repaint();
}

void frmAutoInput::cmdHelpAutoInput_Click()
{
    SetStatusText(QString());
    frmHelp::ShowText(this, AutoInputHelpHeading(), AutoInputHelpBody());
    SetStatusText(kClickButtonsText);
    txtAutoStatus->repaint();
}

void frmAutoInput::cmdClose_Click()
{
    // Goes through closeEvent, which refuses while a lookup run works.
    close();
}

bool frmAutoInput::txtSlot_Validate()
{
    // The check box is read at each check, so ticking it lets through a slot that could not be
    // counted up.
    if (IsCountableSlot(txtSlot->text(), cbStaticSlot->isChecked()))
        return true;
    ShowMessage(InvalidSlotMessage());
    return false;
}

void frmAutoInput::closeEvent(QCloseEvent* event)
{
    if (mRunActive) {
        // An ignored close event leaves the window open.
        event->ignore();
        return;
    }
    // Before the base class, so that the insert loop's wait is already told to end when the dialog
    // goes away.
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmAutoInput::reject()
{
    // Escape calls reject without a close event, so the lookup run needs this guard besides the
    // one in closeEvent.
    if (!mRunActive)
        QDialog::reject();
}

void frmAutoInput::done(int result)
{
    // A dialog can end through done without closeEvent having run first; the insert loop has to be
    // woken on this path too.
    Form_Unload();
    QDialog::done(result);
}

} // namespace alv
