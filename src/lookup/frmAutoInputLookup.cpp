// The batch window's lookup run and its report of automatically added albums.

#include "lookup/frmAutoInput.h"

#include "base/Procedures.h"
#include "common/MainWindowRoles.h"
#include "lookup/BatchLookup.h"
#include "lookup/BatchSlots.h"
#include "lookup/DiscLookup.h"
#include "lookup/DiscSave.h"
#include "lookup/PendingDisc.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"
#include "reports/ReportCarrier.h"
#include "reports/ReportSources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace alv {

namespace {

constexpr qint64 kRetryWaitMs = 4000;
const QString kCrLf = QStringLiteral("\r\n");

class LookupRun {
public:
    LookupRun(frmAutoInput& window, std::function<bool()> closed)
        : mWindow(window), mClosed(std::move(closed))
    {
    }
    void Run();

private:
    // Appends a line break and `text` to the log.
    void Log(const QString& text) { mWindow.StatusGets(kCrLf + text); }
    // Lets the window paint; false once the window has been closed meanwhile,
    // after which the run touches nothing of it.
    bool Yield();
    // Runs one step. The run's first error is answered by a wait and the step
    // once more; any later error takes the error path and gives false.
    bool Step(const std::function<std::optional<Error>()>& step);
    void ErrorPath(const Error& error);
    // The pending count and the buttons once the run is over.
    void End();
    void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled);

    frmAutoInput& mWindow;
    std::function<bool()> mClosed;
    QString mStatusBefore;
    bool mRetried = false;
};

bool LookupRun::Yield()
{
    ProcessEventsHeld();
    return !mClosed();
}

bool LookupRun::Step(const std::function<std::optional<Error>()>& step)
{
    std::optional<Error> error = step();
    if (error && !mRetried) {
        mRetried = true;
        Clock().Sleep(kRetryWaitMs);
        error = step();
    }
    if (!error)
        return true;
    ErrorPath(*error);
    return false;
}

void LookupRun::ErrorPath(const Error& error)
{
    frmAutoInput& w = mWindow;
    SetEnabled({ w.cmdReport, w.txtSlot, w.cmbLocation, w.cmdClose }, true);
    w.cmdClose->setFocus();
    ShowMessage(LookupErrorMessage(error.description));
    SetEnabled({ w.cmdBatch, w.cmdInternetLookup, w.cmdHelpAutoInput, w.cmdReport, w.cmdClose,
                   w.cmdDeletePendingLookups },
        true);
    w.SetStatusText(mStatusBefore);
}

void LookupRun::SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}

void LookupRun::Run()
{
    frmAutoInput& w = mWindow;
    mStatusBefore = w.StatusText();
    w.SetStatusText(InitiatingLookupText(w.mPendingCount));
    w.txtAutoStatus->repaint();
    w.repaint();
    w.ScrollStatus();
    if (!Yield())
        return;

    ICddbControl& control = Control();
    if (control.CheckRegistration(0) == 0) {
        ShowMessage(FirstTimeCddbMessage());
        control.CheckRegistration(1);
    }
    if (control.CheckRegistration(0) == 0) {
        ShowMessage(BatchNotRegisteredMessage());
        w.SetStatusText(mStatusBefore);
        return;
    }

    SetEnabled({ w.cmdInternetLookup, w.cmdBatch, w.cmdHelpAutoInput, w.cmdClose, w.cmdReport, w.txtSlot,
                   w.cmbLocation, w.cmdDeletePendingLookups },
        false);

    // The session number goes only to the saves of this run, however it ends.
    BatchSlot slot;
    if (!Step([&slot] { return NextLookupSession(slot.session); }))
        return;
    // The list's blank entry is a single blank, which the albums keep.
    slot.location = w.cmbLocation->currentText();

    // Read whole before the first lookup, which changes the rows it saves.
    QList<PendingLookup> pending;
    if (!Step([&pending] { return ReadPendingLookups(pending); }))
        return;

    if (pending.isEmpty()) {
        Log(QStringLiteral("No discs to look up."));
        w.txtAutoStatus->setEnabled(true);
        w.txtAutoStatus->repaint();
        w.ScrollStatus();
        if (!Yield())
            return;
        End();
        return;
    }

    int notFound = 0;
    int result = 0;
    // One slot more than discs: the one after the last disc's, for the slot box.
    const QStringList slotTexts
        = BatchSlots(w.txtSlot->text(), w.cbStaticSlot->isChecked(), static_cast<int>(pending.size()) + 1);
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const PendingLookup& disc = pending.at(i);
        // Given out before the lookup: a disc not found still uses up its slot.
        slot.slot = slotTexts.at(i);
        w.mDrive.SetTOC(disc.toc, disc.length);
        QString addedAlbum;
        LookupFailure failure = LookupFailure::None;
        result = w.mDrive.GetDiscInfoCDDB(InsertionNumberOf(disc.fileName), slot, &failure, &addedAlbum);
        if (result == static_cast<int>(LookupResult::Failed)) {
            Log(QStringLiteral("A critical error interrupted Internet lookup."));
            SetEnabled({ w.cmdReport, w.cmdBatch, w.txtSlot, w.cmbLocation }, true);
            // An unreachable service says nothing about the disc, which the next
            // run can look up; any other failure would stop every later run here.
            if (failure != LookupFailure::Unreachable
                && !Step([&disc] { return DeletePendingLookup(disc.albumId); }))
                return;
            break;
        }
        if (result > 0 && result < static_cast<int>(LookupResult::Failed)) {
            Log(QStringLiteral("No match found for this disc"));
            ++notFound;
        } else if (result == 0 && !IsBlank(addedAlbum)) {
            Log(addedAlbum + kCrLf);
            // A later run goes on after the slot just stored instead of giving it again.
            if (!IsBlank(slot.slot))
                w.txtSlot->setText(slotTexts.at(i + 1));
        } else if (result == 0) {
            if (!Step([&disc] { return ClearPendingMark(disc.albumId); }))
                return;
        }
        w.ScrollStatus();
        if (!Yield())
            return;
    }

    if (notFound > 0 && result != static_cast<int>(LookupResult::Failed)) {
        Log(QStringLiteral("Total discs not found: ") + QString::number(notFound) + QStringLiteral("."));
        if (!Step([] { return DiscardPendingDiscs(); }))
            return;
    }

    Log(QStringLiteral("Wrapping Up...please wait."));
    // New discs are numbered after those still pending (none when the run went through).
    qint32 highest = 0;
    if (!Step([&highest] { return HighestPendingInsertion(highest); }))
        return;
    w.mInsertionOrder = highest;
    w.ScrollStatus();
    w.mTree.ReloadTree();
    Log(QStringLiteral("Finished."));
    w.txtAutoStatus->setEnabled(true);
    w.cmdReport->setEnabled(true);
    w.ScrollStatus();
    if (!Yield())
        return;
    End();
}

void LookupRun::End()
{
    frmAutoInput& w = mWindow;
    w.ReadPendingCount();
    w.ShowPendingCount();
    const bool pending = w.mPendingCount > 0;
    SetEnabled({ w.cmdInternetLookup, w.cmdDeletePendingLookups }, pending);
    if (!pending)
        w.cmdBatch->setEnabled(true);
    SetEnabled({ w.cmdHelpAutoInput, w.cmdClose }, true);
    w.cmdClose->setFocus();
}

} // namespace

void frmAutoInput::cmdInternetLookup_Click()
{
    LookupRun run(*this, [this] { return mClosing || IsGoing(this); });
    mRunActive = true;
    run.Run();
    mRunActive = false;
}

void frmAutoInput::cmdReport_Click()
{
    RunReport(this, QStringLiteral("Automatically Added Albums"), AutoAddedAlbumsSource());
}

} // namespace alv
