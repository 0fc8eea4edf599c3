/*
 * Gathers music files in a list the user can reorder by dragging, and hands them in list order to
 * CatalogMusicFiles for one album. The opener names the album with SetTarget and fills the list
 * through LoadFileList or AddFolderFiles; both end in AddFiles, which places new names in sorted
 * order and puts a blank item last, so a filled list has one row more than it has files. The
 * cancelled flag belongs to the opener and is held by reference: Cancel sets it, cataloging clears
 * it, and closeEvent reads it to decide whether listed files may be left behind. The opener's flag
 * must therefore outlive the window.
 */
#include "playback/frmMP3FileCatalog.h"

#include "collection/Database.h"
#include "common/MainWindowRoles.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "shared/DragListBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

namespace {

const QString kNoFilesLabel = QStringLiteral("No files selected.  Add files or press Cancel.");
const QString kFilesLabel
    = QStringLiteral("These are the files you selected.  Catalog them or add more files to the list.");

// The comparison is strict: a listed name equal to the added one, case ignored, does not sort
// after it, so the new file lands behind its twin. Duplicates are kept, not merged.
bool SortsAfter(const QString& listed, const QString& added)
{
    return listed.compare(added, Qt::CaseInsensitive) > 0;
}

// Each added file goes before the first listed one that sorts after it, so a
// sorted list stays sorted and files the user dragged keep their places. The
// batch is sorted first, so one pass places it.
QList<DragListItem> WithFilesInserted(const QList<DragListItem>& listed, QStringList added)
{
    // A stable sort keeps names that differ only in case in the order they were handed in.
    std::stable_sort(added.begin(), added.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QList<DragListItem> result;
    result.reserve(listed.size() + added.size());
    qsizetype next = 0;
    // With "b", "d" listed and "c", "a" added, the batch becomes "a", "c". "a" goes in front of
    // "b", "c" waits until "d" is reached, and the result is a, b, c, d. With "d", "a" dragged
    // into that order, an added "b" stops at "d" and gives b, d, a.
    for (const DragListItem& item : listed) {
        while (next < added.size() && SortsAfter(item.text, added.at(next)))
            result.append({ added.at(next++), 0 });
        result.append(item);
    }
    // Whatever is left sorts before no remaining listed file and goes to the end; with an empty
    // list that is the whole batch.
    while (next < added.size())
        result.append({ added.at(next++), 0 });
    return result;
}

} // namespace

frmMP3FileCatalog::frmMP3FileCatalog(ICatalogTree& tree, bool& cancelled, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)), mTree(tree), mCancelled(cancelled)
{
    setObjectName(QStringLiteral("frmMP3FileCatalog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Files to catalog into the ????? album"));

    lblArtist = new QLabel(this);
    lblArtist->setObjectName(QStringLiteral("lblArtist"));
    lblArtist->setWordWrap(true);
    QFont bold = lblArtist->font();
    bold.setBold(true);
    lblArtist->setFont(bold);
    QPalette darkBlue = lblArtist->palette();
    darkBlue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblArtist->setPalette(darkBlue);

    lbFiles = new DragListBox(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));

    cmdCatalog = new QPushButton(QStringLiteral("Catalog &Files"), this);
    cmdCatalog->setObjectName(QStringLiteral("cmdCatalog"));
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    cmdAddFiles = new QPushButton(QStringLiteral("&Add more files"), this);
    cmdAddFiles->setObjectName(QStringLiteral("cmdAddFiles"));
    cmdRemoveFile = new QPushButton(QStringLiteral("&Remove selected file"), this);
    cmdRemoveFile->setObjectName(QStringLiteral("cmdRemoveFile"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them, for instance start the cataloging.
    for (QPushButton* button : { cmdCatalog, CancelButton, cmdAddFiles, cmdRemoveFile })
        button->setAutoDefault(false);

    Label1 = new QLabel(
        QStringLiteral("To change track order, drag and drop file names in this list to a new position."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    cbFileNamesAsTitle = new QCheckBox(this);
    cbFileNamesAsTitle->setObjectName(QStringLiteral("cbFileNamesAsTitle"));
    lblFileNamesAsTitle = new QLabel(
        QStringLiteral(
            "Always use file names for song titles?  Unless this box is checked, ID tags from MP3 and WMA "
            "files will be used for song titles if they exist, and file names will only be used if ID "
            "tags are not found within the file."),
        this);
    lblFileNamesAsTitle->setObjectName(QStringLiteral("lblFileNamesAsTitle"));
    lblFileNamesAsTitle->setWordWrap(true);
    // A QLabel has no clicked signal, so eventFilter watches its mouse events and toggles the
    // check box.
    lblFileNamesAsTitle->installEventFilter(this);
    cbFileNamesAsTitle->setAccessibleName(lblFileNamesAsTitle->text());

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdCatalog);
    buttons->addWidget(cmdAddFiles);
    buttons->addWidget(cmdRemoveFile);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lbFiles, 1);
    listRow->addLayout(buttons);

    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(cbFileNamesAsTitle, 0, Qt::AlignTop);
    checkRow->addWidget(lblFileNamesAsTitle, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblArtist);
    layout->addLayout(listRow, 1);
    layout->addWidget(Label1);
    layout->addLayout(checkRow);
    setFixedSize(620, 440);

    connect(cmdCatalog, &QPushButton::clicked, this, &frmMP3FileCatalog::cmdCatalog_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmMP3FileCatalog::CancelButton_Click);
    connect(cmdAddFiles, &QPushButton::clicked, this, &frmMP3FileCatalog::LoadFileList);
    connect(cmdRemoveFile, &QPushButton::clicked, this, &frmMP3FileCatalog::cmdRemoveFile_Click);
    // This signal also fires when code changes the selection, so lbFiles_Click is entered again by
    // its own corrections and has to settle on the second pass.
    connect(lbFiles, &QListWidget::itemSelectionChanged, this, &frmMP3FileCatalog::lbFiles_Click);

    // The opener showed the hourglass.
    Hourglass::SetNormal();
}

void frmMP3FileCatalog::SetTarget(const MusicCatalogTarget& target)
{
    // Kept until cmdCatalog_Click passes it on, so the target has to be set before the user can
    // catalog.
    mTarget = target;
    setWindowTitle(
        QStringLiteral("Files to catalog into the ") + target.albumTitle + QStringLiteral(" album"));
}

void frmMP3FileCatalog::LoadFileList()
{
    // It opens in the folder the last file dialog opened in.
    const std::optional<CommonDialogAnswer> answer = CmDialog1().Show({ .mode = CommonDialogMode::Open,
        .title = QStringLiteral("Hold down the Shift or Ctrl key and select multiple files to catalog."),
        .filter = QStringLiteral(
            "Music files (*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma|Playlist (*.m3u)|*.m3u|All Files (*.*)|*.*"),
        .initDir = CmDialog1().LastFolder(),
        .flags = CdlFlags::Explorer | CdlFlags::FileMustExist | CdlFlags::AllowMultiselect
            | CdlFlags::HideReadOnly });
    if (!answer) {
        // Cancelling the dialog leaves files from an earlier round listed, with the buttons as
        // they were; the empty state is shown only when there is nothing to catalog.
        if (HasNoFile())
            ShowListState(false, kNoFilesLabel);
        mCancelled = true;
        return;
    }
    AddFiles(answer->files);
    ShowListState(true, kFilesLabel);
}

void frmMP3FileCatalog::AddFolderFiles(const QStringList& paths)
{
    AddFiles(paths);
    ShowListState(true, QString());
}

void frmMP3FileCatalog::AddFiles(const QStringList& paths)
{
    // The blank item may have been dragged anywhere; it comes back last.
    QList<DragListItem> items = lbFiles->Items();
    items.removeIf([](const DragListItem& item) { return item.text.isEmpty(); });
    items = WithFilesInserted(items, paths);
    // The second value is 0 for files and blank alike, because this window works with the text of
    // its items alone.
    items.append({ QString(), 0 });
    lbFiles->SetItems(items);
}

void frmMP3FileCatalog::ShowListState(bool hasFiles, const QString& label)
{
    lblArtist->setText(label);
    cmdCatalog->setEnabled(hasFiles);
    cmdRemoveFile->setEnabled(hasFiles);
}

bool frmMP3FileCatalog::HasNoFile() const
{
    // Looks at the texts rather than the count, since the blank item remains after the last file
    // is gone.
    for (int row = 0; row < lbFiles->count(); ++row)
        if (!lbFiles->item(row)->text().isEmpty())
            return false;
    return true;
}

void frmMP3FileCatalog::cmdRemoveFile_Click()
{
    const QList<QListWidgetItem*> selected = lbFiles->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage(NoFileSelectedMessage());
        return;
    }
    // takeItem gives up the list's ownership of the item, so it has to be deleted here.
    delete lbFiles->takeItem(lbFiles->row(selected.first()));
    // Qt may move the selection to a neighbour of the removed row. Clearing it makes a second
    // press ask for a choice instead of removing the next file.
    lbFiles->clearSelection();
    if (HasNoFile())
        ShowListState(false, kNoFilesLabel);
}

// The blank item is only a drop target: a click on it picks the last file.
void frmMP3FileCatalog::lbFiles_Click()
{
    const QList<QListWidgetItem*> selected = lbFiles->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = lbFiles->row(selected.first());
    if (!lbFiles->item(row)->text().isEmpty())
        return;
    // Moving the selection calls this slot again, and that pass returns at once because the row
    // above holds a file. If the blank was dragged to row 0 there is no row above, so nothing
    // stays selected.
    if (row > 0)
        lbFiles->setCurrentRow(row - 1);
    else
        lbFiles->clearSelection();
}

void frmMP3FileCatalog::CancelButton_Click()
{
    // QDialog's reject is called by its qualified name because this class's own reject leads back
    // here and would recurse without end.
    mCancelled = true;
    QDialog::reject();
}

void frmMP3FileCatalog::reject()
{
    CancelButton_Click();
}

void frmMP3FileCatalog::closeEvent(QCloseEvent* event)
{
    // More than one row means at least one file beside the blank. A list holding just the blank,
    // or one emptied after cataloging, closes without a question.
    if (!mCancelled && lbFiles->count() > 1) {
        ShowMessage(FilesNotCatalogedMessage());
        event->ignore();
        return;
    }
    // Not QDialog's, which would answer the close box as a Cancel.
    QWidget::closeEvent(event);
}

bool frmMP3FileCatalog::eventFilter(QObject* watched, QEvent* event)
{
    // The release is consumed once it has toggled the box. A disabled check box ignores clicks on
    // its caption too, as a built-in caption would.
    if (watched == lblFileNamesAsTitle && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && cbFileNamesAsTitle->isEnabled()) {
        cbFileNamesAsTitle->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmMP3FileCatalog::cmdCatalog_Click()
{
    // Cleared before anything can fail: after an error the window stays open, and closeEvent again
    // refuses to drop the files still listed.
    mCancelled = false;
    if (lbFiles->count() == 0) {
        ShowMessage(NoFilesToCatalogMessage());
        return;
    }
    Hourglass::SetBusy();
    QStringList files;
    // The row order becomes the track order; the blank is skipped wherever it was dragged.
    for (const DragListItem& item : lbFiles->Items())
        if (!item.text.isEmpty())
            files.append(item.text);
    const MusicCatalogOutcome outcome
        = CatalogMusicFiles(gDB, mTarget, files, cbFileNamesAsTitle->isChecked());
    if (outcome.error) {
        // The hourglass ends before the message on both paths, so the user never answers a box
        // under a busy pointer.
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*outcome.error));
        return;
    }
    // The tree is rebuilt only if tracks were added and it is loaded; otherwise there is nothing
    // new to show or nowhere to show it.
    if (outcome.added > 0 && mTree.IsLoaded())
        mTree.ReloadTree();
    Hourglass::SetNormal();
    ShowMessage(TracksAddedMessage(outcome.added));
    // Emptied before accept, so closeEvent finds no uncataloged files and cannot hold the window
    // open.
    lbFiles->clear();
    accept();
}

} // namespace alv
