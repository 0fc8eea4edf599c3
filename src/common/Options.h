#pragma once

// Collection-wide settings kept as rows of tblOptions, found by their Option
// text. Every reader takes the first row of that name.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QSqlDatabase>
#include <QVariant>

#include <optional>

extern QString gCDDrive; // chosen CD drive (device path or image); empty = first drive
extern qint32 gFrontCoverAdjustX; // print offsets in whole millimetres: X right, Y down
extern qint32 gFrontCoverAdjustY;
extern qint32 gBackCoverAdjustX;
extern qint32 gBackCoverAdjustY;
extern QString gUserField1Desc; // captions of the two user fields
extern QString gUserField2Desc;
extern QString gLastMediaType; // defaults for the next new album, kept for the run
extern QString gLastLocation;

namespace alv {

struct OptionRow {
    QVariant sValue;
    QVariant lValue;
    QVariant dvalue;
    QVariant svalue2;
};

// The first row named `option`; none when there is no such row. A failed read
// is returned in `error` when one is passed.
std::optional<OptionRow> ReadOption(const QSqlDatabase& db, const QString& option, std::optional<Error>* error = nullptr);

// Sets the given columns ("sValue", "lValue", "dvalue", "svalue2") of the first
// row named `option`, adding the row when there is none. Values are bound.
std::optional<Error> WriteOption(const QSqlDatabase& db, const QString& option,
                                 const QList<QPair<QString, QVariant>>& columns);

// What the "Font1" row asks of the tree's font; a missing part leaves it as it is.
struct TreeFontOption {
    std::optional<QString> family;
    std::optional<double> pointSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
};

// Opens gDBPath as the collection: opens the file into gDB (replacing the
// collection open before), runs the schema upgrade, and reads the option rows into
// gCDDrive, the cover offsets and the user-field captions. A failure comes back
// as the box to show (LoadRefusal: a damaged or locked file as such, any other
// failure with the step reached); gDB then keeps what it had when the file
// could not be opened. A Null option value reads as blank.
struct OpenDBResult {
    std::optional<Message> error;
    TreeFontOption font;
};
OpenDBResult OpenDBSteps();

// Writes the user-field captions back to the "UserFieldDesc" row.
std::optional<Error> SaveUserFieldDesc(const QSqlDatabase& db);
// The user-field captions an album save has stored, for the rest of the run.
void TakeUserFieldDesc(const QString& first, const QString& second);

// Writes `drive` into the "CD Drive" row of gDB (added when missing, else the
// first one changed) and, once written, into gCDDrive.
[[nodiscard]] std::optional<Error> SaveCdDriveOption(const QString& drive);

} // namespace alv
