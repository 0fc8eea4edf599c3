#pragma once

// The three pick lists the album windows offer (media types, locations,
// genres), kept by one window class over one table model. The tables have
// no key, so a row is addressed by SQLite's rowid: two identical rows stay
// two rows, and deleting one leaves the other.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QVariant>

#include <array>
#include <optional>

namespace alv {

enum class PickListKind { MediaType, Location, Genre };

// What differs between the three lists.
struct PickList {
    PickListKind kind = PickListKind::MediaType;
    QString windowName; // "frmMediaType"
    QString caption; // the window's title
    QString dataName; // the navigator's caption, "DataMediaType"
    QString gridName; // "MediaTypeGrid"
    QString table; // "tblMediaType"
    std::array<QString, 2> fields; // ListOrder, MediaType
    std::array<QString, 2> captions; // "Sort Order", "Media Type"
    QString orderBy; // the fields the rows are shown in order of
    QString warning;
    QString instructions;
    Message missingData;
    // Column 1 is cut to this many characters after `tooLong`; 0 = no cut.
    int cutColumn1At = 0;
    Message tooLong;
    // Column 0 holds a whole number (the list's order), not text.
    bool wholeNumberColumn0 = false;
};

const PickList& PickListOf(PickListKind kind);

// The text below each list's grid.
QString PickListFooter();

// The widest text a pick-list column holds.
constexpr int kPickTextWidth = 50;

// Checks of a changed or new row before it is written, given both cells as
// typed. Every message is shown in order; a refused row is not written and
// stays in editing. `column1` is the text to write in place of the typed one
// (the cut value).
struct PickRowCheck {
    QList<Message> messages;
    bool refused = false;
    std::optional<QString> column1;
};
PickRowCheck CheckPickRow(const PickList& list, const QString& column0, const QString& column1);

// Column 0 when it holds a whole number: the typed number, or none.
std::optional<qint32> PickListOrder(const QString& text);

Message PickSortOrderNotWhole();
Message PickTextTooWide(const QString& columnCaption);

// The delete question for a row, with the value the list shows for it.
Message ConfirmPickRowDeletion(const PickList& list, const QString& column0, const QString& column1);

// The rows of one pick list on the collection connection, read at Load, in
// the list's order, with one empty line after them where a new row is typed.
// An edit stays pending on its row until WritePending (after the row's
// checks) or RevertPending; the model never writes by itself. Changed and new
// rows keep their place until the next Load.
class PickListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    PickListModel(const PickList& list, QSqlDatabase& db, QObject* parent = nullptr);

    const PickList& List() const { return mList; }

    std::optional<Error> Load();

    // The rows of the table (the empty line not counted).
    int RecordCount() const { return static_cast<int>(mRows.size()); }
    bool IsAddLine(int row) const { return row == RecordCount(); }

    int PendingRow() const { return mPendingRow; }
    bool HasPending() const { return mPendingRow >= 0; }
    // A row's cell text as the grid shows it (with a pending change).
    QString CellText(int row, int column) const;
    // The stored text, before any pending change.
    QString StoredText(int row, int column) const;

    // Writes the pending row with bound values (an UPDATE by rowid of the
    // changed cells, or an INSERT for the empty line). A new row is kept
    // above the empty line. Nothing pending: nothing to do.
    std::optional<Error> WritePending();
    void RevertPending();

    std::optional<Error> DeleteRow(int row);

    // Lets go of the rows when the collection closes under the window.
    void Release();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        qint64 rowId = 0;
        std::array<QVariant, 2> values;
    };

    QVariant Bound(int column, const QString& text) const;
    void EmitRowChanged(int row);

    PickList mList;
    QSqlDatabase& mDb;
    QList<Row> mRows;
    int mPendingRow = -1;
    std::array<std::optional<QString>, 2> mPending;
};

} // namespace alv
