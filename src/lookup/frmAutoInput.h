#pragma once

#include "platform/cdaudio/ICdDevice.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QEventLoop;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QLineEdit;

namespace alv {

class ICatalogTree;
class IDiscDrive;

class LeaveChecks;

// Batch disc entry: discs inserted one after another are read, stored as
// pending and ejected (cmdBatch, the insert loop); one lookup run then
// identifies every pending disc (cmdInternetLookup). The window drives the
// main window's CD device and has none of its own.
//
// The insert loop keeps the thread inside cmdBatch_Click while it waits for a
// disc; the window's other handlers run nested inside that wait. The loop
// ends once the focus has left the status box (a click on any other control),
// after that control's handler has returned, or when the window closes.
class frmAutoInput : public QDialog, public SingleInstance<frmAutoInput> {
    Q_OBJECT

public:
    QLabel* lblInstructions = nullptr;
    QPlainTextEdit* txtAutoStatus = nullptr; // the log; the loop runs while it has the focus
    QLabel* lblNumberNotLookedUp = nullptr;
    QPushButton* cmdDeletePendingLookups = nullptr;
    QPushButton* cmdBatch = nullptr;
    QPushButton* cmdInternetLookup = nullptr;
    QPushButton* cmdReport = nullptr;
    QPushButton* cmdHelpAutoInput = nullptr;
    QPushButton* cmdClose = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblLocationInstruction = nullptr;
    QLabel* lblLocation = nullptr;
    QComboBox* cmbLocation = nullptr;
    QLabel* lblSlotInstruction = nullptr;
    QLabel* lblSlot = nullptr;
    QLineEdit* txtSlot = nullptr;
    QLabel* lblSlotInstruction2 = nullptr;
    QCheckBox* cbStaticSlot = nullptr;

    // The number of pending discs, as last read by ReadPendingCount.
    qint32 mPendingCount = 0;
    // The insertion number of the disc read last; the next one gets one more.
    qint32 mInsertionOrder = 0;
    // The tree a lookup run rebuilds, and the drive that reads the discs and looks them up.
    ICatalogTree& mTree;
    IDiscDrive& mDrive;

    // The log, lines ended by CR LF; the status box shows it.
    QString StatusText() const { return mStatusText; }
    void SetStatusText(const QString& text);
    // Appends `text` exactly as given (the caller puts the line breaks).
    void StatusGets(const QString& text);
    // Enables the status box, gives it the focus and shows its last line.
    void ScrollStatus();

    // Sets mPendingCount from the collection's pending discs (0 when the
    // count cannot be read).
    void ReadPendingCount();
    // "Total number of CDs waiting to be looked-up on the Internet: " and the
    // count, or with "that need to be looked-up" in place of "waiting to be
    // looked-up" while discs are being inserted.
    void ShowPendingCount(bool whileInserting = false);

    // True while cmdBatch_Click waits for the device or a disc.
    bool InsertLoopRunning() const { return mLoopRunning; }

public slots:
    void cmdBatch_Click();
    void cmdDeletePendingLookups_Click();
    void cmdHelpAutoInput_Click();
    void cmdClose_Click();
    // The lookup run of every pending disc.
    void cmdInternetLookup_Click();
    // The report of the albums added by lookup runs.
    void cmdReport_Click();
    // The first slot must end in at least three digits unless it is blank or
    // static; false (after the message) keeps the focus in txtSlot.
    bool txtSlot_Validate();

protected:
    // Both refuse while a lookup run works: it reads and writes the window's
    // controls as it goes.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    friend class SingleInstance<frmAutoInput>;
    frmAutoInput(ICatalogTree& tree, IDiscDrive& drive, QWidget* parent = nullptr);
    void BuildControls();
    void Form_Load();
    void Form_Unload();

    // How reading a disc left the insert loop.
    enum class ReadOutcome {
        Next, // wait for the next disc
        Ended, // a second error: the loop ends silently
        Gone, // the window is closing: the loop ends without another step
    };

    // Steps of the insert loop. WaitForDevice gives false when the loop must
    // end at once. A disc that could not be read is kept in `unreadable`.
    bool WaitForDevice();
    ReadOutcome ReadDisc(bool& retried, std::optional<CdToc>& unreadable);
    // Appends `text` to the log on a line of its own.
    void LogLine(const QString& text);
    void EndInsertLoop();
    // True when the loop should stop: the window is closing, or its focus has
    // left the status box and no mouse button is down (a click has finished).
    bool StopSignal() const;
    // Lets the event loop run once; false when the window closed or was
    // unloaded meanwhile.
    bool Yield();
    // Sleeps in a local event loop until `ms` have passed, the focus changes,
    // a mouse button is released or the window closes; false when it closed
    // or was unloaded.
    bool Wait(int ms);

    QString mStatusText;
    LeaveChecks* mLeaveChecks = nullptr;
    QEventLoop* mWaitLoop = nullptr; // the insert loop's wait, while it sleeps
    bool mLoopRunning = false;
    bool mRunActive = false; // while cmdInternetLookup_Click works
    bool mClosing = false; // set once the window is closing: waits end at once
};

} // namespace alv
