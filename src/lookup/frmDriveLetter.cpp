/*
 * Lets the user pick the CD drive setting from the attached drives or type a path, and saves it
 * only after it passes the checks. Form_Load fills the list and shows the current setting, with
 * each entry carrying its device path as item data. OKButton_Click works from the visible text
 * instead, since the box is editable, and looks up the drives again. An empty path stands for the
 * first drive throughout.
 */
#include "lookup/frmDriveLetter.h"

#include "common/Options.h"
#include "lookup/CdDriveOption.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace alv {

namespace {

// Serves both as the entry's text and as the value OKButton_Click compares with, so the two uses
// must stay the same string.
const QString kFirstDrive = QStringLiteral("(first CD drive)");
} // namespace

void frmDriveLetter::Open(QWidget* owner)
{
    if (RaiseIfShown())
        return;
    Instance().ShowModal(owner);
    UnloadInstance(); // each opening starts afresh and shows the drive in use
}

frmDriveLetter::frmDriveLetter(QWidget* parent) : QDialog(parent, DialogFlags())
{
    setObjectName(QStringLiteral("frmDriveLetter"));
    setWindowTitle(QStringLiteral("Specify CD drive letter"));
    setModal(true);

    lblInstructions = new QLabel(
        QStringLiteral(
            "If you do not choose a specific CD drive, the program will automatically use your first "
            "CD drive.  Specify a drive letter below if you want to use a different drive.  Otherwise "
            "you can leave it blank."),
        this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblInstructions->setTextFormat(Qt::PlainText);

    Label2 = new QLabel(QStringLiteral("Drive Letter:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    cmbDriveLetter = new QComboBox(this);
    cmbDriveLetter->setObjectName(QStringLiteral("cmbDriveLetter"));
    cmbDriveLetter->setEditable(true);
    // A typed path stays in the edit field and is not added to the list when Enter is pressed.
    cmbDriveLetter->setInsertPolicy(QComboBox::NoInsert);
    cmbDriveLetter->setMinimumContentsLength(32);
    Label2->setBuddy(cmbDriveLetter);

    lblChosenDrive = new QLabel(QStringLiteral("Currently using CD drive: (default)"), this);
    lblChosenDrive->setObjectName(QStringLiteral("lblChosenDrive"));
    lblChosenDrive->setTextFormat(Qt::PlainText);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblInstructions, 0, 0, 1, 2);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(cmbDriveLetter, 1, 1);
    layout->addWidget(lblChosenDrive, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons, 3, 0, 1, 2);

    connect(OKButton, &QPushButton::clicked, this, &frmDriveLetter::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmDriveLetter::CancelButton_Click);

    // Runs before the window is measured, because the caption it sets is not wrapped and can widen
    // the minimum size.
    Form_Load();

    // The wrapped instructions need their height at this width: the window opens at it and gets no smaller.
    const int width = minimumSizeHint().width();
    setMinimumSize(width, heightForWidth(width));
    resize(minimumSize());
    KeepFixedSize(*this);
}

void frmDriveLetter::Form_Load()
{
    // One look at the drives serves the list, the choice shown and the caption.
    cmbDriveLetter->addItem(kFirstDrive, QString());
    QStringList paths;
    for (const CdDriveInfo& drive : CdDriveList().Drives()) {
        cmbDriveLetter->addItem(drive.DisplayText(), drive.path);
        paths.append(drive.path);
    }

    // Reduces the setting to a path that can be used now. A blank setting, a single letter such as
    // "D", or a device path absent from the list gives an empty string, which findData matches to
    // entry 0. A listed device gives its own entry, and an existing disc image gives -1 and is
    // shown as typed text.
    const QString current = CdDrivePath(gCDDrive, paths);
    const int index = cmbDriveLetter->findData(current);
    if (index >= 0)
        cmbDriveLetter->setCurrentIndex(index);
    else
        cmbDriveLetter->setEditText(current); // an image, or a drive not attached now
    lblChosenDrive->setText(ChosenDriveCaption(current));
    Hourglass::SetNormal();
}

void frmDriveLetter::OKButton_Click()
{
    const QString text = cmbDriveLetter->currentText();
    // Checked against the drives attached now: one may have gone since the list was made.
    const std::optional<QString> drive = text == kFirstDrive ? std::optional<QString>(QString())
                                                             : ChosenCdDrive(text, CdDriveList().Drives());
    // No value means the text was not accepted, while an empty string is a valid choice, the first
    // drive; the test must therefore be on the optional and not on the text.
    if (!drive) {
        ShowMessage(InvalidDriveMessage());
        cmbDriveLetter->setFocus();
        return;
    }
    // Comes before the save, so a refused image never reaches the stored option. Like the other
    // failures it returns without accept, which keeps the window open with the text for
    // correction.
    if (const std::optional<Message> refusal = ChosenImageRefusal(*drive)) {
        ShowMessage(*refusal);
        cmbDriveLetter->setFocus();
        return;
    }
    // The window closes only once the option is stored; on an error the message is shown and the
    // user can try again or cancel.
    if (const auto error = SaveCdDriveOption(*drive)) {
        MsgBox(error->description);
        return;
    }
    accept();
}

void frmDriveLetter::CancelButton_Click()
{
    reject();
}

} // namespace alv
