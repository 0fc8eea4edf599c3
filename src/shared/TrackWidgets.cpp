/*
 * Filters the keys typed into track durations, ties a music file box to its Play and Browse
 * buttons, and runs the list from which a track's artist is picked. The controllers are children
 * of the widget they serve and work through its signals and events. A new file name, typed or
 * browsed, reaches MusicFileControls::Refresh through textChanged, which sets the tooltip and the
 * Play button. The artist list is filled from the database each time it opens and emptied when it
 * closes.
 */
#include "shared/TrackWidgets.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/TrackRules.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "shared/MusicFiles.h"
#include "shared/NodeKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

#include <algorithm>

namespace alv {

DurationKeys::DurationKeys(QObject* parent, std::function<bool()> active)
    : QObject(parent), mActive(std::move(active))
{
}

// Returning true swallows the key press, false lets the widget have it. An empty `mActive` means
// that the filter is always on.
bool DurationKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (mActive && !mActive()))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    // These keys pass without a look at their text, which can be a control character such as the
    // carriage return of Return.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    case Qt::Key_Backspace:
        return !DurationCharAllowed(QLatin1Char('\b'));
    default:
        break;
    }
    const QString typed = key->text();
    // Keys without text, such as the arrows, pass because any_of over nothing is false. One
    // refused character stops the whole key press.
    return std::any_of(typed.begin(), typed.end(), [](QChar c) { return !DurationCharAllowed(c); });
}

DurationCellDelegate::DurationCellDelegate(QObject* parent, int durationColumn)
    : QStyledItemDelegate(parent), mDuration(durationColumn)
{
}

QWidget* DurationCellDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The filter is a child of the editor and goes away with it. The base class may return no
    // editor, hence the null test.
    if (editor && index.column() == mDuration)
        editor->installEventFilter(new DurationKeys(editor));
    return editor;
}

namespace {

const QString kMusicFileTip = QStringLiteral("Name of .mp3, .wav, .wma file, etc., containing this song.");
const QString kTrackArtistsTip
    = QStringLiteral("Double-click an artist name to make it the artist for this track.");

// The collection's artists as a track artist is written, in sort order.
std::optional<Error> ReadTrackArtistNames(const QSqlDatabase& db, QStringList& names)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The connection must know the TEXTORDER collation, or the query fails. ArtistID settles the
    // order of equal sort names.
    if (!query.exec(QStringLiteral(
            "Select Artist, The from tblArtists Order by SortName COLLATE TEXTORDER, ArtistID")))
        return ErrorOf(query);
    while (query.next())
        names.append(ArtistNodeText(QString(), query.value(1), query.value(0)));
    return ErrorAfterRows(query);
}

} // namespace

MusicFileControls::MusicFileControls(QLineEdit* fileName, QPushButton* play, QPushButton* browse)
    : QObject(fileName), mFileName(fileName), mPlay(play)
{
    connect(mFileName, &QLineEdit::textChanged, this, &MusicFileControls::Refresh);
    connect(browse, &QPushButton::clicked, this, &MusicFileControls::Browse);
    connect(mPlay, &QPushButton::clicked, this, &MusicFileControls::Play);
    // Sets the button and tooltip for the text already in the box, for which no signal comes.
    Refresh();
}

void MusicFileControls::Refresh()
{
    // The plain tip goes in first, so the tag of the previous file does not linger when the new
    // name is not found.
    mFileName->setToolTip(kMusicFileTip);
    const QString name = mFileName->text();
    const bool found = MusicFileFound(name);
    mPlay->setEnabled(found);
    // Done only for a name that was found, because this tip is made from the file's tag.
    if (found)
        mFileName->setToolTip(MusicFileTooltip(name, kMusicFileTip));
}

void MusicFileControls::Browse()
{
    // It opens where the last file dialog left off, on the last file named.
    CommonDialog& dialog = CmDialog1();
    const std::optional<CommonDialogAnswer> answer = dialog.Show({ .mode = CommonDialogMode::Open,
        .title = QStringLiteral("Select the file (or playlist) containing this song"),
        .filter = QStringLiteral(
            "Music files (*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma|Playlist (*.m3u)|*.m3u|All Files (*.*)|*.*"),
        .initDir = dialog.LastFolder(),
        .fileName = dialog.LastFileName(),
        .flags = CdlFlags::FileMustExist | CdlFlags::HideReadOnly });
    // Cancel leaves the box as it was, without a word.
    if (answer)
        mFileName->setText(answer->files.first());
}

void MusicFileControls::Play()
{
    // The name is judged afresh here, since the file may have gone after Refresh enabled the
    // button.
    if (const std::optional<Message> refusal = PlayMusicFile(mFileName->text()))
        ShowMessage(*refusal);
}

TrackArtistList::TrackArtistList(QListWidget* list, QPushButton* button, QLineEdit* artistBox)
    : QObject(list), mList(list), mArtistBox(artistBox)
{
    mList->setToolTip(kTrackArtistsTip);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry is one line of text: the list need not measure thousands of them.
    mList->setUniformItemSizes(true);
    mList->hide();
    mList->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, &TrackArtistList::Toggle);
    connect(mList, &QListWidget::itemDoubleClicked, this, &TrackArtistList::Choose);
}

// Opens the list, or closes it when it is open. The names are read completely before the list is
// touched, so after an error it stays hidden and only the message appears.
void TrackArtistList::Toggle()
{
    if (IsShown()) {
        Hide();
        return;
    }
    Hourglass::SetBusy();
    QStringList names;
    if (const std::optional<Error> error = ReadTrackArtistNames(gDB, names)) {
        // The pointer must be set back on this way out too, and before the message waits for the
        // user.
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    mList->clear();
    mList->addItems(names);
    mShown = true;
    mList->show();
    Hourglass::SetNormal();
    // The list needs the focus for its key presses to reach eventFilter.
    mList->setFocus();
}

void TrackArtistList::Hide()
{
    mShown = false;
    mList->hide();
    mList->clear();
}

bool TrackArtistList::IsShown() const
{
    // Not the same as isVisible(), which is also false while the window around the list is hidden.
    return mShown;
}

bool TrackArtistList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mList && event->type() == QEvent::KeyPress) {
        // Taken here so that the window's default button and Escape do not act too.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Choose();
            return true;
        case Qt::Key_Escape:
            Hide();
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrackArtistList::Choose()
{
    // Only a selected entry counts: the list's first row is current without
    // being chosen when the list gets the focus.
    const QList<QListWidgetItem*> selected = mList->selectedItems();
    // With nothing selected, or a blank name, the list stays open and the box keeps its text.
    if (selected.isEmpty() || TrimBlanks(selected.first()->text()).isEmpty())
        return;
    // The text must be taken before Hide, which clears the list and deletes the items that
    // `selected` points to.
    mArtistBox->setText(selected.first()->text());
    Hide();
}

} // namespace alv
