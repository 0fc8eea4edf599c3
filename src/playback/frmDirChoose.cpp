/*
 * Lets the user pick a folder and then runs one of three jobs on it: a backup of the collection,
 * the cataloguing of the files in it, or a copy of a play list's files into it. A static Open
 * function sets the mode and that job's data before the window is shown, and OK picks the job by
 * the mode. DirListBox holds the current folder; a change there rebuilds its tree and then emits
 * PathChanged, which puts the path into txtFolder, whose own change enables or greys OK. The jobs
 * run inside the click, so progress is painted by hand.
 */
#include "playback/frmDirChoose.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "collection/DatabaseCommands.h"
#include "collection/Paths.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/frmMP3FileCatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace alv {

namespace {


// The item data under which each tree item keeps its full path, as its text is the bare folder
// name.
constexpr int kPathRole = Qt::UserRole;

} // namespace

// ---- DirListBox -----------------------------------------------------------

DirListBox::DirListBox(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The tree cannot be folded: it shows the open chain down to the current folder and that
    // folder's children. With expanding on a double click turned off as well, a double click only
    // chooses a folder.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { Item_DoubleClick(item); });
}

QString DirListBox::Path() const
{
    return mPath;
}

// Makes the path absolute and clean before comparing, so two spellings of one folder count as the
// same: "/data/music/../video" becomes "/data/video". An unchanged path neither rebuilds nor
// signals. The signal comes last, so a slot that asks for Path or SubFolders gets the new state.
void DirListBox::SetPath(const QString& path)
{
    const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
    if (cleaned == mPath)
        return;
    mPath = cleaned;
    Rebuild();
    emit PathChanged();
}

QStringList DirListBox::SubFolders() const
{
    return mSubFolders;
}

// Throws the tree away and builds it anew from mPath. For "/data/music" the items are "/", "/data"
// and "/data/music", each inside the one before, and then the sub-folders of "/data/music" with
// closed icons. Item pointers held from before are dead after this.
void DirListBox::Rebuild()
{
    clear();
    mSubFolders.clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain of folders from the root down to the path, each open.
    QStringList chain;
    // Climbs from the path and prepends each folder, so the chain ends up with the root first. It
    // stops at the root, or earlier where a parent cannot be entered.
    for (QDir dir(mPath);; ) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    QTreeWidgetItem* parentItem = nullptr;
    for (const QString& folder : chain) {
        // A root has no file name, so it is shown by its whole path; otherwise its item would be
        // empty.
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, name);
        item->setIcon(0, openIcon);
        item->setData(0, kPathRole, folder);
        item->setExpanded(true);
        parentItem = item;
    }
    // After the loop parentItem is the last of the chain, the current folder itself; the
    // sub-folders below hang on it.
    setCurrentItem(parentItem);

    // Sorted without regard to case. Hidden folders stay out, because QDir lists them only when
    // asked to.
    const QFileInfoList subFolders = QDir(mPath).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : subFolders) {
        auto* item = new QTreeWidgetItem(parentItem);
        item->setText(0, info.fileName());
        item->setIcon(0, closedIcon);
        item->setData(0, kPathRole, info.absoluteFilePath());
        mSubFolders.append(info.absoluteFilePath());
    }
    if (parentItem)
        parentItem->setExpanded(true);
}

// The path is taken out of the item before SetPath runs, since Rebuild deletes this very item. A
// double click on the current folder changes nothing; one on a folder higher in the chain goes
// back up to it.
void DirListBox::Item_DoubleClick(QTreeWidgetItem* item)
{
    if (item)
        SetPath(item->data(0, kPathRole).toString());
}

// ---- frmDirChoose ---------------------------------------------------------

frmDirChoose::frmDirChoose(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmDirChoose"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DirChooseDesignCaption());

    lblInstructions = new QLabel(
        QStringLiteral("You must DOUBLE click on a folder name to select it.  A single click won't do it."), this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);

    DriveBox = new QComboBox(this);
    DriveBox->setObjectName(QStringLiteral("DriveBox"));

    DirectoryBox = new DirListBox(this);
    DirectoryBox->setObjectName(QStringLiteral("DirectoryBox"));

    lblFolderName = new QLabel(QStringLiteral("Folder to copy file into:"), this);
    lblFolderName->setObjectName(QStringLiteral("lblFolderName"));

    txtFolder = new QLineEdit(this);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setToolTip(QStringLiteral("Copies sound files to the folder shown below."));
    // Enter in the folder field presses OK.
    OKButton->setDefault(true);

    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    cbIncludeSubfolders = new QCheckBox(QStringLiteral("Include sub-folders"), this);
    cbIncludeSubfolders->setObjectName(QStringLiteral("cbIncludeSubfolders"));
    cbIncludeSubfolders->setToolTip(QStringLiteral(
        "This allows you to catalog all MP3 (or other type) files on an entire disk if you want."));

    lblFileType = new QLabel(QStringLiteral("File type to catalog:"), this);
    lblFileType->setObjectName(QStringLiteral("lblFileType"));

    cmbFileType = new QComboBox(this);
    cmbFileType->setObjectName(QStringLiteral("cmbFileType"));
    cmbFileType->setEditable(true);
    cmbFileType->addItems({QStringLiteral("All File Types"), QStringLiteral("MP3"), QStringLiteral("WAV"),
                           QStringLiteral("WMA"), QStringLiteral("TXT"), QStringLiteral("DOC"),
                           QStringLiteral("AVI"), QStringLiteral("MID"), QStringLiteral("MOV"),
                           QStringLiteral("MPG"), QStringLiteral("WMV")});
    cmbFileType->setCurrentText(QStringLiteral("All File Types"));
    cmbFileType->setToolTip(QStringLiteral(
        "You are not limited to the listed file types.  You can catalog any type of file.  "
        "Just type the file name extension here."));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QPalette darkBlue = lblStatus->palette();
    darkBlue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblStatus->setPalette(darkBlue);
    // The label takes its width from the layout and not from its text, so a long path cannot
    // stretch it and ShowStatus has a settled width to shorten to.
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Working lists of the sub-folder walk; never shown.
    listDirs = new QListWidget(this);
    listDirs->setObjectName(QStringLiteral("listDirs"));
    listDirs->hide();
    dirTemp = new DirListBox(this);
    dirTemp->setObjectName(QStringLiteral("dirTemp"));
    dirTemp->hide();

    // Only cataloguing uses these three; Form_Activate shows them once the mode is known.
    cbIncludeSubfolders->hide();
    lblFileType->hide();
    cmbFileType->hide();

    auto* catalogRow = new QHBoxLayout;
    catalogRow->addWidget(cbIncludeSubfolders);
    catalogRow->addStretch(1);
    catalogRow->addWidget(lblFileType);
    catalogRow->addWidget(cmbFileType);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(DriveBox);
    layout->addWidget(DirectoryBox, 1);
    layout->addWidget(lblFolderName);
    layout->addWidget(txtFolder);
    layout->addLayout(catalogRow);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);
    setFixedSize(480, 460);

    connect(DriveBox, &QComboBox::currentIndexChanged, this, &frmDirChoose::DriveBox_Change);
    connect(DirectoryBox, &DirListBox::PathChanged, this, &frmDirChoose::DirectoryBox_Change);
    connect(txtFolder, &QLineEdit::textChanged, this, &frmDirChoose::txtFolder_Change);
    connect(OKButton, &QPushButton::clicked, this, &frmDirChoose::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmDirChoose::CancelButton_Click);

    // Comes after the connections, so the first SetPath already reaches txtFolder and OK through
    // the signals.
    Form_Load();
}

void frmDirChoose::Form_Load()
{
    // The folder comes before the drives, because RefreshDrives selects the drive that holds it.
    DirectoryBox->SetPath(QDir::currentPath());
    RefreshDrives();
    txtFolder->setText(DirectoryBox->Path());
    // textChanged is emitted only when the text differs, so the state of OK is settled here in
    // either case.
    txtFolder_Change();
}

void frmDirChoose::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// The constructor runs before SetMode, so what depends on the mode has to wait until the window is
// shown.
void frmDirChoose::Form_Activate()
{
    if (mMode == DirChooseMode::Catalog) {
        cbIncludeSubfolders->show();
        lblFileType->show();
        cmbFileType->show();
        // Placed now, not at the next pass of the event loop, so they never
        // show for a moment at the window's corner.
        layout()->activate();
    }
}

void frmDirChoose::RefreshDrives()
{
    // Clearing and filling the box moves its current index. Unblocked, that would call
    // DriveBox_Change, which would report an empty drive as an error or throw the folder list back
    // to a drive's root.
    const QSignalBlocker blocker(DriveBox);
    DriveBox->clear();
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // A root that is mounted more than once is listed once.
        if (!volume.isValid() || !volume.isReady() || roots.contains(root))
            continue;
        const QFileInfo info(root);
        if (!info.isDir() || !info.isReadable())
            continue;
        roots.append(root);
    }
    roots.sort();
    for (const QString& root : roots) {
        const QString name = QStorageInfo(root).displayName();
        // A volume "D:/" named "Music" reads "D:/  [Music]"; one without a name of its own shows
        // just the root. The bare root goes along as item data, which is what DriveBox_Change
        // reads.
        const QString text = (name.isEmpty() || name == root) ? root : root + QStringLiteral("  [") + name + QLatin1Char(']');
        DriveBox->addItem(text, root);
    }
    // When the folder's volume is not in the list, findData gives -1 and no drive is selected.
    DriveBox->setCurrentIndex(DriveBox->findData(QStorageInfo(DirectoryBox->Path()).rootPath()));
}

void frmDirChoose::OpenForBackup(QWidget* owner)
{
    if (RaiseIfShown())
        return;
    // Must come before Instance: a newly built window starts in the current directory, which
    // Form_Load reads.
    QDir::setCurrent(ProgramFolder());
    frmDirChoose& chooser = Instance();
    chooser.SetMode(DirChooseMode::Backup);
    // Closing drops it.
    chooser.ShowModal(owner);
}

void frmDirChoose::OpenForCatalog(
    QWidget* owner, ICatalogTree& tree, const MusicCatalogTarget& target, bool& cancelled)
{
    if (RaiseIfShown())
        return;
    frmDirChoose& chooser = Instance();
    chooser.SetMode(DirChooseMode::Catalog);
    chooser.lblFolderName->setText(QStringLiteral("Folder containing music files:"));
    chooser.SetCatalogTarget(target, tree, cancelled);
    chooser.ShowModal(owner);
    UnloadInstance();
}

void frmDirChoose::OpenForCopy(QWidget* owner, qint32 listId, int songCount)
{
    if (RaiseIfShown())
        return;
    frmDirChoose& chooser = Instance();
    chooser.SetMode(DirChooseMode::Copy);
    chooser.lblFolderName->setText(QStringLiteral("Folder to copy music files into:"));
    chooser.SetCopySource(listId, songCount);
    chooser.ShowModal(owner);
    UnloadInstance();
}

// Copy has no caption of its own and keeps the design one.
void frmDirChoose::SetMode(DirChooseMode mode)
{
    mMode = mode;
    setWindowTitle(mode == DirChooseMode::Catalog ? DirChooseCatalogCaption()
            : mode == DirChooseMode::Backup       ? DirChooseBackupCaption()
                                                  : DirChooseDesignCaption());
}

// Keeps the addresses of the tree and the flag, so both must outlive the window's use of them: OK
// hands them to the catalog window, and Cancel writes the flag.
void frmDirChoose::SetCatalogTarget(const MusicCatalogTarget& target, ICatalogTree& tree, bool& cancelled)
{
    mCatalogTarget = target;
    mCatalogTree = &tree;
    mCatalogCancelled = &cancelled;
}

// The list id picks the files to copy; the count serves only the question asked beforehand.
void frmDirChoose::SetCopySource(qint32 listId, int songCount)
{
    mCopyListId = listId;
    mCopySongCount = songCount;
}

void frmDirChoose::DriveBox_Change()
{
    const QString root = DriveBox->currentData().toString();
    const QFileInfo info(root);
    if (root.isEmpty() || !info.isDir() || !info.isReadable()) {
        // The folder list stays where it was; the drive list is read again.
        ShowMessage(DriveErrorMessage(QStringLiteral("Device unavailable")));
        // This also moves the selection back to the drive of the folder still shown. Its signals
        // are blocked, so it does not lead back here.
        RefreshDrives();
        return;
    }
    DirectoryBox->SetPath(root);
}

// The link runs one way: text typed into txtFolder does not move the folder list.
void frmDirChoose::DirectoryBox_Change()
{
    txtFolder->setText(DirectoryBox->Path());
}

// Only blank text greys OK; whether the folder exists is not looked at here.
void frmDirChoose::txtFolder_Change()
{
    OKButton->setEnabled(!IsBlank(txtFolder->text()));
}

// Each job settles for itself whether the window closes: a backup when it was made, a catalog
// after its own window, a copy not at all.
void frmDirChoose::OKButton_Click()
{
    switch (mMode) {
    case DirChooseMode::Backup:
        MakeBackup();
        break;
    case DirChooseMode::Catalog:
        CatalogFolder();
        break;
    case DirChooseMode::Copy:
        CopyMusicFiles();
        break;
    }
}

// The plain listing reads the folder named in txtFolder. The walk starts from the folder chosen in
// DirectoryBox, while txtFolder shows each folder it reports; the repaint is needed because no
// events are handled meanwhile.
FolderListing frmDirChoose::CatalogListing()
{
    const QString fileType = cmbFileType->currentText();
    if (!cbIncludeSubfolders->isChecked())
        return ListFolderFiles(txtFolder->text(), fileType);
    return ListFolderTree(DirectoryBox->Path(), fileType, [this](const QString& folder) {
        txtFolder->setText(folder);
        txtFolder->repaint();
    });
}

// The files found go to the catalog window, which is shown even when there are
// none; this window closes after it.
void frmDirChoose::CatalogFolder()
{
    // Asked before the folder is read, which can take long with sub-folders.
    if (frmMP3FileCatalog::RaiseIfShown())
        return;
    Hourglass::SetBusy();
    const FolderListing listing = CatalogListing();
    Hourglass::SetNormal();
    // An error ends the job and leaves this window open, whereas a reached limit only gives a
    // message and the files found so far still go on.
    if (listing.error) {
        ShowMessage(DirChooseErrorMessage(*listing.error));
        return;
    }
    if (listing.limitReached)
        ShowMessage(FolderLimitMessage());
    // Both pointers are dereferenced unchecked: catalog mode relies on SetCatalogTarget having run
    // before the window is shown, as OpenForCatalog does.
    frmMP3FileCatalog& catalog = frmMP3FileCatalog::Instance(*mCatalogTree, *mCatalogCancelled);
    catalog.SetTarget(mCatalogTarget);
    catalog.AddFolderFiles(listing.files);
    catalog.ShowModal(this);
    accept();
}

// The window stays open after a copy, whatever its outcome, for another try.
void frmDirChoose::CopyMusicFiles()
{
    // Read once, so the question, the copy and the closing message all name the same folder.
    const QString folder = txtFolder->text();
    if (ShowMessage(CopyFilesQuestion(mCopySongCount, folder)) != MsgResult::Yes)
        return;
    Hourglass::SetBusy();
    const PlayListCopy copy = CopyPlayListFiles(gDB, mCopyListId, folder,
        [this](const QString& target) { ShowStatus(QStringLiteral("Copying file ") + target); });
    Hourglass::SetNormal();
    if (copy.noFiles) {
        ShowMessage(NoSoundFilesMessage());
        return;
    }
    if (copy.error) {
        ShowMessage(DirChooseErrorMessage(*copy.error));
        return;
    }
    ShowStatus(QStringLiteral("Done."));
    ShowMessage(CopyFinishedMessage(folder, copy.copied));
    ShowStatus(QString());
}

// Shown at once: the copy does not return to the event loop until it ends. A
// path too long for the window loses its middle; the tool tip holds it whole.
void frmDirChoose::ShowStatus(const QString& text)
{
    lblStatus->setToolTip(text);
    lblStatus->setText(lblStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, lblStatus->width()));
    lblStatus->repaint();
}

// The backup asks, copies and reports by itself; a backup that was made closes
// the window, a declined or failed one leaves it open for another try.
void frmDirChoose::MakeBackup()
{
    if (BackupCollection(txtFolder->text()))
        accept();
}

void frmDirChoose::CancelButton_Click()
{
    // Only SetCatalogTarget gives the flag an address, so the other modes have no one to tell.
    if (mCatalogCancelled)
        *mCatalogCancelled = true;
    // Named by its class on purpose: a plain reject() would be the override below, which calls
    // this method again without end.
    QDialog::reject();
}

// Escape and the window's close button arrive here, so they set the cancelled flag just as the
// Cancel button does. accept() does not pass this way and leaves the flag alone.
void frmDirChoose::reject()
{
    CancelButton_Click();
}

} // namespace alv
