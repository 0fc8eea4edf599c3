#pragma once

// Replacing a piece of text in one field of every row, as the search and
// replace window and the music file path window do it. A row counts, and is
// written, only when the replacement really changes its value (the text is
// found literally, letters compared without regard to case); the count and the
// change go through the one SQL function textreplaced(), so they cannot
// disagree. A change of several fields is one transaction.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

namespace alv {

// A text field of the collection. Table and column are fixed names of the
// program, never text from the user.
struct TextField {
    QString table;
    QString column;
};

// One field the search and replace window offers.
struct ReplaceChoice {
    const char* option; // the option button's name
    const char* caption; // its caption
    const char* table;
    const char* column;
    const char* toolTip; // empty for none
    // The replacement is trimmed (in its box too): the field takes values of a pick list.
    bool trimReplacement;
};

// The sixteen fields, in the order of their option buttons.
const std::array<ReplaceChoice, 16>& ReplaceChoices();

// Error number of a replaced value too long for its field.
constexpr int kFieldTooSmall = 3163;

// The most characters a field takes, as its declaration in the file gives it
// (VARCHAR(n)); none for a field of unlimited text.
std::optional<int> FieldWidth(const QSqlDatabase& db, const TextField& field);

// The rows of the field whose value the replacement changes.
std::optional<Error> CountReplaced(const QSqlDatabase& db, const TextField& field, const QString& find,
    const QString& replacement, qint64& rows);

// Replaces in every given field, in order, in one transaction. A value that
// would grow longer than its field is found before anything is written and
// fails the whole change (kFieldTooSmall); any failure leaves every field as it
// was. `changed` receives the rows written in each field.
std::optional<Error> ReplaceInFields(QSqlDatabase& db, const QList<TextField>& fields, const QString& find,
    const QString& replacement, QList<qint64>* changed = nullptr);

// ---- The search and replace window's messages ----------------------------------------------

Message FieldNotIndicated();
Message ReplaceTextNotSpecified();
Message ReplaceTextNotFound();
// Yes replaces; No is the default.
Message ReplaceConfirmation(const QString& find, const QString& replacement, qint64 rows);
Message UpdateCompleted();

// ---- The music file path window's messages --------------------------------------------------

Message FilePathNotSpecified();
Message FilePathNotFound();
// The texts as typed in the boxes. Yes replaces; No is the default.
Message FilePathConfirmation(
    const QString& typedFind, const QString& typedReplacement, qint64 tracks, qint64 playListSongs);

// The two fields that hold music file names: tracks, then play-list songs.
TextField TrackFileNames();
TextField PlayListFileNames();

} // namespace alv
