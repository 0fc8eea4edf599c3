/*
 * Reads the CD-Text of a disc and passes it to the album entry window, showing a dialog of its own
 * only when loading finds none. Open builds the window through Load. Form_Load then creates the
 * reader, and LoadCDDrives fills the drive list and picks a drive, whose disc cbCDRoms_Click reads
 * through ReadCDText. That read fills mAlbum and the hidden widgets together, and the line count
 * of List1 decides whether ShowAlbumEntry runs, both after loading and after a search.
 * mInitialized guards the use of the reader, and the combo box index doubles as the index into
 * mDrives.
 */
#include "lookup/frmCDText.h"

#include "common/Options.h"
#include "common/frmHelp.h"
#include "common/frmWait.h"
#include "lookup/CdTextTexts.h"
#include "lookup/frmAlbumAdd.h"
#include "platform/cdtext/ICdTextReader.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace alv {

namespace {

// Changes one role in a copy of the label's own palette, so its other colours stay as they were.
void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Titles from a disc and paths of disc images are shown as they are; with automatic detection,
    // text that looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

void frmCDText::Open(QWidget* owner, ICatalogTree& tree)
{
    // While its album entry is up the window is hidden, not gone.
    if (RaiseIfShown() || frmAlbumAdd::RaiseIfShown())
        return;
    // Form_Load puts the cursor back to normal and unloads the wait window, so neither outlasts
    // the loading.
    Hourglass::SetBusy();
    frmWait::Instance().ShowAndRepaint();
    frmCDText& window = Load(owner, tree);
    // A disc found while loading has been entered already; the window is not needed.
    if (!window.mEntryShown)
        RunModal(window);
    UnloadInstance();
}

frmCDText& frmCDText::Load(QWidget* owner, ICatalogTree& tree)
{
    // Slot() is overwritten on the next line, so an earlier instance has to be unloaded first.
    UnloadInstance();
    Slot() = new frmCDText(tree, owner);
    // Called after Slot() is set and not from the constructor, because loading can already open
    // the album entry and finish this dialog.
    Slot()->Form_Load();
    return *Slot();
}

frmCDText::frmCDText(ICatalogTree& tree, QWidget* parent) : QDialog(parent, DialogFlags()), mTree(tree)
{
    setObjectName(QStringLiteral("frmCDText"));
    setWindowTitle(QStringLiteral("CD-Text"));
    setModal(true);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("CD drive:"));
    cbCDRoms = new QComboBox(this);
    cbCDRoms->setObjectName(QStringLiteral("cbCDRoms"));
    cbCDRoms->setEditable(false);
    cbCDRoms->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbCDRoms->setMinimumContentsLength(40);
    Label1->setBuddy(cbCDRoms);

    lblSupport = MakeLabel(this, "lblSupport", QString(), true);
    lblSupport->setAlignment(Qt::AlignCenter);
    lblSupport->setWordWrap(true); // a refused disc image is named, with why
    lblInsertaCD = MakeLabel(this, "lblInsertaCD", kInsertCdTextDisc, true);
    lblInsertaCD->setAlignment(Qt::AlignCenter);
    lblInsertaCD->setWordWrap(true);
    SetTextColour(lblInsertaCD, QColor(0, 0, 128));
    lblInsertaCD->hide();
    lblNoCdTextFound = MakeLabel(this, "lblNoCdTextFound", kNoCdTextFound, true);
    lblNoCdTextFound->setAlignment(Qt::AlignCenter);
    SetTextColour(lblNoCdTextFound, QColor(255, 0, 0));
    lblNoCdTextFound->hide();

    cmdReTest = MakeButton(this, "cmdReTest", QStringLiteral("&Search CD"));
    cmdReTest->setToolTip(QStringLiteral("Looks for a CD-Text CD in all CD drives."));
    cmdReTest->setDefault(true);
    cmdOpenTray = MakeButton(this, "cmdOpenTray", QStringLiteral("&Open Tray"));
    cmdCloseTray = MakeButton(this, "cmdCloseTray", QStringLiteral("C&lose Tray"));
    cmdHelpCDText = MakeButton(this, "cmdHelpCDText", QStringLiteral("&Help"));
    cmdHelpCDText->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    cmdClose = MakeButton(this, "cmdClose", QStringLiteral("&Close"));
    cmdClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdClose->setToolTip(QStringLiteral("Close this window"));

    // The entry window reads what was found; the user never sees it here.
    lblAlbumName = MakeLabel(this, "lblAlbumName", QString());
    lblArtistName = MakeLabel(this, "lblArtistName", QString());
    lblAlbumCode = MakeLabel(this, "lblAlbumCode", QString());
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // These four are in no layout; left visible, they would lie over the other controls in the
    // window's top left corner.
    for (QWidget* carrier :
        std::initializer_list<QWidget*> { lblAlbumName, lblArtistName, lblAlbumCode, List1 })
        carrier->hide();

    auto* drive = new QHBoxLayout;
    drive->addWidget(Label1);
    drive->addWidget(cbCDRoms, 1);
    auto* trays = new QHBoxLayout;
    trays->addStretch();
    trays->addWidget(cmdOpenTray);
    trays->addWidget(cmdCloseTray);
    trays->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReTest);
    buttons->addStretch();
    buttons->addWidget(cmdHelpCDText);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(drive);
    layout->addLayout(trays);
    layout->addWidget(lblSupport);
    layout->addWidget(lblInsertaCD);
    layout->addWidget(lblNoCdTextFound);
    layout->addStretch();
    layout->addLayout(buttons);

    // The activated signal comes only from a choice by the user, so filling the list in code does
    // not start a read for each change of index.
    connect(cbCDRoms, &QComboBox::activated, this, &frmCDText::cbCDRoms_Click);
    connect(cmdReTest, &QPushButton::clicked, this, &frmCDText::cmdReTest_Click);
    connect(cmdOpenTray, &QPushButton::clicked, this, &frmCDText::cmdOpenTray_Click);
    connect(cmdCloseTray, &QPushButton::clicked, this, &frmCDText::cmdCloseTray_Click);
    connect(cmdHelpCDText, &QPushButton::clicked, this, &frmCDText::cmdHelpCDText_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCDText::cmdClose_Click);

    // The instruction and the "no CD-Text" line keep their room while hidden, so
    // the window is tall enough for both and nothing moves when they appear.
    for (QLabel* label : { lblInsertaCD, lblNoCdTextFound }) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    // At least 460 pixels wide: a minimum hint of 380 gives 460, while 520 stays 520. The height
    // depends on that width because labels wrap, so it is worked out second.
    const int width = qMax(minimumSizeHint().width(), 460);
    setMinimumSize(width, qMax(heightForWidth(width), sizeHint().height()));
    resize(minimumSize());
    KeepFixedSize(*this);
}

frmCDText::~frmCDText()
{
    // The reader is null when none could be created. Uninitialize runs while mDrives still holds
    // its drives; afterwards the members go in reverse order of declaration, mDrives before
    // mReader.
    if (mReader)
        mReader->Uninitialize();
}

void frmCDText::Form_Load()
{
    Hourglass::SetNormal();
    mInitialized = false;
    mReader = CreateCdTextReader(gCDDrive);
    // Without a working reader the window still opens, with an empty drive list, and the search
    // and tray buttons do nothing.
    if (mReader) {
        mInitialized = mReader->Initialize();
        if (mInitialized)
            LoadCDDrives();
    }
    // Unloaded on every path, a failed reader included, and before the album entry can open.
    frmWait::UnloadInstance();
    // List1 gets a line only for a track with CD-Text, so a disc with nothing but an album title
    // does not open the entry.
    if (List1->count() > 0)
        ShowAlbumEntry();
}

void frmCDText::LoadCDDrives()
{
    if (!mInitialized)
        return;
    // Rescanned before the drives are fetched, so that a search also works on the drives present
    // now.
    mReader->Rescan();
    cbCDRoms->clear();
    mDrives = mReader->Drives();
    for (const auto& drive : std::as_const(mDrives))
        cbCDRoms->addItem(
            CdTextDriveText(drive->Vendor(), drive->Name(), drive->Revision(), drive->DevicePath()));
    if (mDrives.isEmpty())
        return;
    // The first drive with the capability is chosen, or entry 0 when none has it: for no, yes, yes
    // the loop stops at index 1.
    int chosen = 0;
    for (int i = 0; i < mDrives.size(); ++i) {
        if (mDrives[i]->HasCapability(kCdTextCapability)) {
            chosen = i;
            break;
        }
    }
    cbCDRoms->setCurrentIndex(chosen);
    // setCurrentIndex does not emit activated, so the handler is called directly to show the
    // support text and read the disc.
    cbCDRoms_Click();
}

ICdTextDrive* frmCDText::SelectedDrive() const
{
    // The index is -1 while the list is empty, which gives null. The pointer is borrowed from
    // mDrives and must not be kept past the next LoadCDDrives, which replaces that list.
    const int index = cbCDRoms->currentIndex();
    return index >= 0 && index < mDrives.size() ? mDrives[index].get() : nullptr;
}

void frmCDText::cbCDRoms_Click()
{
    lblNoCdTextFound->hide();
    if (ICdTextDrive* drive = SelectedDrive()) {
        const bool canRead = drive->HasCapability(kCdTextCapability);
        ShowSupport(canRead ? kCanReadCdText : kCannotReadCdText, canRead);
    }
    // The disc is read even when the drive lacks the capability. mImageProblem belongs to this
    // read only once it returns, so the capability text is set before and replaced after it.
    ReadCDText();
    // A disc image the program refuses says why in place of what the drive can do.
    if (mImageProblem)
        ShowSupport(mImageProblem->description, false);
}

void frmCDText::ShowSupport(const QString& text, bool canRead)
{
    lblSupport->setText(text);
    SetTextColour(lblSupport, canRead ? QColor(0, 128, 0) : QColor(255, 0, 0));
    lblInsertaCD->setVisible(canRead);
    // The layout does not ask a wrapped label how tall it is, and a word too
    // long for a line (a disc image's path) would be cut: the label gets the
    // width of its longest word and the height of its lines, and the window
    // grows to them.
    const QFontMetrics metrics(lblSupport->font());
    int longest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = qMax(longest, metrics.horizontalAdvance(word) + 1);
    const QMargins margins = layout()->contentsMargins();
    // The height must be measured at the width the label will really get. In a window 460 wide
    // with side margins of 9, that is 442, but a path 600 pixels long raises it to 600.
    const int width = qMax(this->width() - margins.left() - margins.right(), longest);
    lblSupport->setMinimumSize(longest, lblSupport->heightForWidth(width));
}

void frmCDText::ReadCDText()
{
    if (!mInitialized)
        return;
    // Everything from the previous read is emptied first, so each early return below leaves an
    // empty album and no image problem.
    lblAlbumName->clear();
    lblArtistName->clear();
    lblAlbumCode->clear();
    List1->clear();
    mAlbum = CdTextAlbum {};
    mImageProblem.reset();
    if (!SelectedDrive())
        return;
    const std::optional<CdTextDisc> disc = mReader->GetDisc(cbCDRoms->currentIndex());
    // Fetched before the test for a missing disc, as that test returns and the reason for a
    // refusal would be lost.
    mImageProblem = mReader->ImageProblem();
    if (!disc || !disc->CDText)
        return;
    mAlbum.title = disc->CDText->Name;
    mAlbum.artist = disc->CDText->Artist;
    mAlbum.code = disc->CDText->Id;
    mAlbum.toc = disc->toc;
    lblAlbumName->setText(mAlbum.title);
    lblArtistName->setText(mAlbum.artist);
    lblAlbumCode->setText(mAlbum.code);
    for (const CdTextTrack& track : disc->tracks) {
        if (!track.CDText)
            continue; // no line and no number
        const TrackCdText& text = *track.CDText;
        // The number counts the tracks kept so far: if the second of three tracks has no CD-Text,
        // the third gets number 2. The TOC in mAlbum is still the one of the whole disc.
        mAlbum.tracks.append(MakeCdTextTrack(mAlbum.tracks.size() + 1, track.IsData, text.Name, text.Artist,
            text.SongWriter, track.Minutes, track.Seconds, text.Arranger, text.Messages));
        List1->addItem(CdTextTrackLine(mAlbum.tracks.last()));
    }
}

void frmCDText::cmdReTest_Click()
{
    if (!mInitialized)
        return;
    // Goes through cbCDRoms_Click, so List1 and mImageProblem describe the newly chosen drive when
    // they are tested below.
    LoadCDDrives();
    if (List1->count() == 0) {
        // A refused disc image has said why already.
        lblNoCdTextFound->setVisible(!mImageProblem);
        return;
    }
    lblNoCdTextFound->hide();
    ShowAlbumEntry();
}

void frmCDText::ShowAlbumEntry()
{
    // Open tests this after Load and then skips the modal display, so it must be set on the
    // loading path too.
    mEntryShown = true;
    hide();
    // Over this window's owner: this window hides itself.
    frmAlbumAdd::OpenFromCdText(parentWidget(), mTree, mAlbum);
    // Ends the modal display when the search button led here. During loading none has begun yet,
    // and Open goes by mEntryShown instead.
    done(QDialog::Accepted);
}

void frmCDText::cmdOpenTray_Click()
{
    // The drive is null without a working reader or a selection, and the click then does nothing.
    // Moving the tray does not read the disc; that takes a search or a new choice in the list.
    if (ICdTextDrive* drive = mInitialized ? SelectedDrive() : nullptr)
        drive->OpenTray();
}

void frmCDText::cmdCloseTray_Click()
{
    if (ICdTextDrive* drive = mInitialized ? SelectedDrive() : nullptr)
        drive->CloseTray(true);
}

void frmCDText::cmdHelpCDText_Click()
{
    frmHelp::ShowText(this, CdTextHelpHeading(), CdTextHelpBody());
}

void frmCDText::cmdClose_Click()
{
    reject();
}

} // namespace alv
