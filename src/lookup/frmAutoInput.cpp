#include "lookup/frmAutoInput.h"

#include "app/globals.h"
#include "catalog/ButtonPictures.h"
#include "catalog/CaptionButton.h"
#include "lookup/AutoInputTexts.h"
#include "lookup/PendingDisc.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace alv {

frmAutoInput::frmAutoInput(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoInput"));
    setWindowTitle(QStringLiteral("Add CDs automatically by looking them up on the Internet"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    BuildControls();
    Form_Load();
}

void frmAutoInput::BuildControls()
{
    const auto label = [this](const char* name, const QString& text, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    };
    const auto button
        = [this](const char* name, const QString& caption, const QString& tip, const char* picture) {
              QPushButton* b = nullptr;
              if (picture) {
                  auto* pictured = new CaptionButton(caption, this);
                  pictured->SetPicture(ButtonPicture(QString::fromLatin1(picture)));
                  b = pictured;
              } else {
                  b = new QPushButton(caption, this);
              }
              b->setObjectName(QString::fromLatin1(name));
              b->setToolTip(tip);
              b->setAutoDefault(false);
              return b;
          };

    lblInstructions = label("lblInstructions",
        QStringLiteral(
            "Each CD you insert is read then ejected.  This allows you to insert many CDs quickly, "
            "usually less than 10 seconds each.  After inserting all the CDs you want, click the "
            "button that looks up the CD information on the Internet.  This will automatically add "
            "these CDs to your database."),
        this);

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
        Frame1);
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
    frameLayout->setRowStretch(6, 1);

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
    mLeaveChecks->Add(txtSlot, [this] { return txtSlot_Validate(); });
}

void frmAutoInput::Form_Load()
{
    gAutoLocation.clear();
    gAutoSlot.clear();
    SetStatusText(kClickButtonsText + QStringLiteral("\r\n"));
    mPendingCount = 0;
    ReadPendingCount();
    gInsertionOrder = mPendingCount;
    ShowPendingCount();
    cmdInternetLookup->setEnabled(mPendingCount > 0);
    cmdDeletePendingLookups->setEnabled(mPendingCount > 0);
    Hourglass::SetNormal();
}

void frmAutoInput::Form_Unload()
{
    gAutoLocation.clear();
    gAutoSlot.clear();
}

void frmAutoInput::SetStatusText(const QString& text)
{
    mStatusText = text;
    txtAutoStatus->setPlainText(mStatusText);
}

void frmAutoInput::StatusGets(const QString& text)
{
    SetStatusText(mStatusText + text);
}

void frmAutoInput::ScrollStatus()
{
    txtAutoStatus->setEnabled(true);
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

void frmAutoInput::cmdBatch_Click() { }

void frmAutoInput::cmdDeletePendingLookups_Click() { }

void frmAutoInput::cmdHelpAutoInput_Click() { }

void frmAutoInput::cmdClose_Click()
{
    close();
}

bool frmAutoInput::txtSlot_Validate()
{
    if (IsCountableSlot(txtSlot->text(), cbStaticSlot->isChecked()))
        return true;
    ShowMessage(InvalidSlotMessage());
    return false;
}

void frmAutoInput::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmAutoInput::done(int result)
{
    mClosing = true;
    QDialog::done(result);
}

} // namespace alv
