/*
 * Loads and saves the collection's settings as rows of tblOptions. OpenDBSteps opens the file at
 * gDBPath, makes it gDB, upgrades its schema, then reads the option rows into the globals below,
 * while the font wishes go back in its result. ReadOption and WriteOption settle on the same row,
 * the lowest rowid of that name, so what is written is what the next read finds. The save
 * functions work through WriteOption. The globals are plain shared state with no locking.
 */
#include "common/Options.h"

#include "base/Procedures.h"
#include "collection/CollectionMessages.h"
#include "collection/ConvertDB.h"
#include "collection/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString gCDDrive;
qint32 gFrontCoverAdjustX = 0;
qint32 gFrontCoverAdjustY = 0;
qint32 gBackCoverAdjustX = 0;
qint32 gBackCoverAdjustY = 0;
QString gUserField1Desc;
QString gUserField2Desc;
QString gLastMediaType;
QString gLastLocation;

namespace alv {

namespace {
// WriteOption pastes column names into its SQL, since names cannot be bound as values can; only
// names in this list get that far. The comparison ignores case.
const QStringList kValueColumns = {QStringLiteral("sValue"), QStringLiteral("lValue"), QStringLiteral("dvalue"),
                                   QStringLiteral("svalue2")};
}

// No row and a failed read both give no value, so a caller that must tell them apart passes
// `error`. It is set only on failure and never cleared, so it should be empty beforehand. Null
// columns come back as Null variants.
std::optional<OptionRow> ReadOption(const QSqlDatabase& db, const QString& option, std::optional<Error>* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto failed = Exec(query, QStringLiteral("SELECT sValue, lValue, dvalue, svalue2 FROM tblOptions "
                                                 "WHERE Option=? ORDER BY rowid LIMIT 1"),
                           {option})) {
        if (error)
            *error = failed;
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return OptionRow{query.value(0), query.value(1), query.value(2), query.value(3)};
}

// Looks for the row first, then updates it by rowid or inserts a new one. Columns not passed keep
// their values on an update and take the table's defaults on an insert. An unknown column ends the
// call before any SQL runs. `columns` must not be empty, as an UPDATE needs at least one
// assignment.
std::optional<Error> WriteOption(const QSqlDatabase& db, const QString& option,
                                 const QList<QPair<QString, QVariant>>& columns)
{
    QStringList sets;
    QVariantList values;
    for (const auto& [column, value] : columns) {
        if (!kValueColumns.contains(column, Qt::CaseInsensitive))
            return Error{DbError::Failed, QStringLiteral("No option column %1.").arg(column)};
        sets.append(column + QStringLiteral("=?"));
        values.append(value);
    }
    QSqlQuery query(db);
    if (auto error = Exec(query, QStringLiteral("SELECT rowid FROM tblOptions WHERE Option=? ORDER BY rowid LIMIT 1"),
                          {option}))
        return error;
    if (query.next()) {
        // The rowid goes last to match the last "?" of the UPDATE, after one mark for each column.
        // Using it instead of the name leaves later rows of the same name untouched.
        values.append(query.value(0));
        return Exec(db, QStringLiteral("UPDATE tblOptions SET %1 WHERE rowid=?").arg(sets.join(QLatin1Char(','))),
                    values);
    }
    QStringList names{QStringLiteral("Option")};
    QStringList marks{QStringLiteral("?")};
    for (const auto& column : columns) {
        names.append(column.first);
        marks.append(QStringLiteral("?"));
    }
    // Option is the first name in the INSERT, so its value has to be first too. For sValue alone
    // the statement is "(Option,sValue) VALUES (?,?)".
    values.prepend(option);
    return Exec(db, QStringLiteral("INSERT INTO tblOptions (%1) VALUES (%2)")
                        .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
}

// Steps run in a fixed order: the upgrade comes before the first option read, and the first
// failure ends the run. Globals set by earlier steps keep their new values then.
OpenDBResult OpenDBSteps()
{
    OpenDBResult result;
    // The file is opened, and checked as a collection, before the open one is
    // let go; then upgraded on that same connection, once. Damage a read finds
    // past the pages the opening checked, or a lock another program took since,
    // is told as that of the file, at any step.
    QSqlDatabase db;
    if (auto error = OpenCollection(gDBPath, db)) {
        result.error = LoadRefusal(
            gDBPath, *error, QStringLiteral(" - Error 002 - after CDDB initialized successfully."));
        return result;
    }
    UseAsOpenCollection(db);
    // Drops the local handle; from here on the work goes through gDB.
    db = QSqlDatabase();
    QString progress = QStringLiteral(" - Error 003 - after database opened.");

    std::optional<Error> error = ConvertDB(gDB);
    // Reads `*error`, so it may be called only once `error` is set. One `error` serves all the
    // reads below, which works because each failure returns at once.
    auto fail = [&](const QString& step) {
        result.error = LoadRefusal(gDBPath, *error, step);
        return result;
    };
    if (error)
        return fail(progress);

    const std::optional<OptionRow> drive = ReadOption(gDB, QStringLiteral("CD Drive"), &error);
    if (error)
        return fail(progress);
    gCDDrive = drive ? NullToBlankText(drive->sValue) : QString();

    const std::optional<OptionRow> font = ReadOption(gDB, QStringLiteral("Font1"), &error);
    if (error)
        return fail(progress);
    // A blank family skips the whole row, so size, bold and italic count only together with a
    // family name.
    if (font && !IsBlank(NullToBlankText(font->sValue))) {
        result.font.family = font->sValue.toString();
        // A Null or non-numeric size converts to 0 and so leaves the size unset.
        if (font->dvalue.toDouble() > 0)
            result.font.pointSize = font->dvalue.toDouble();
        // Bold only from a Yes/No value: 0 or -1.
        const QString bold = NullToBlankText(font->lValue).trimmed();
        if (bold == QLatin1String("0") || bold == QLatin1String("-1"))
            result.font.bold = bold == QLatin1String("-1");
        // The match is exact, case included; other text leaves italic unset.
        const QString italic = NullToBlankText(font->svalue2);
        if (italic == QLatin1String("True"))
            result.font.italic = true;
        else if (italic == QLatin1String("False"))
            result.font.italic = false;
    }
    progress = QStringLiteral(" - Error 005 - after font check.");

    // Each axis is taken on its own: a missing row, or text that is not a whole number, leaves
    // that offset as it was. A failed read also returns here without a row, so `error` is checked
    // after each call.
    auto readAdjust = [&](const QString& option, qint32& x, qint32& y) {
        const std::optional<OptionRow> row = ReadOption(gDB, option, &error);
        if (!row)
            return;
        if (const auto value = TextToWhole(NullToBlankText(row->sValue)))
            x = *value;
        if (const auto value = TextToWhole(NullToBlankText(row->lValue)))
            y = *value;
    };
    readAdjust(QStringLiteral("BackCoverAdjust"), gBackCoverAdjustX, gBackCoverAdjustY);
    if (error)
        return fail(progress);
    readAdjust(QStringLiteral("FrontCoverAdjust"), gFrontCoverAdjustX, gFrontCoverAdjustY);
    if (error)
        return fail(progress);
    progress = QStringLiteral(" - Error 006 - after cover adjust check.");

    const std::optional<OptionRow> captions = ReadOption(gDB, QStringLiteral("UserFieldDesc"), &error);
    if (error)
        return fail(progress);
    if (captions) {
        gUserField1Desc = NullToBlankText(captions->sValue);
        gUserField2Desc = NullToBlankText(captions->svalue2);
    }
    if (gUserField1Desc.isEmpty())
        gUserField1Desc = QStringLiteral("User Field 1:");
    if (gUserField2Desc.isEmpty())
        gUserField2Desc = QStringLiteral("User Field 2:");
    return result;
}

// Stores the captions as they stand in the globals; the row's lValue and dvalue are not touched.
std::optional<Error> SaveUserFieldDesc(const QSqlDatabase& db)
{
    return WriteOption(db, QStringLiteral("UserFieldDesc"),
                       {{QStringLiteral("sValue"), gUserField1Desc}, {QStringLiteral("svalue2"), gUserField2Desc}});
}

void TakeUserFieldDesc(const QString& first, const QString& second)
{
    gUserField1Desc = first;
    gUserField2Desc = second;
}

std::optional<Error> SaveCdDriveOption(const QString& drive)
{
    // The global changes only after the write succeeds, so on an error gCDDrive still matches what
    // was in use before.
    if (auto error = WriteOption(gDB, QStringLiteral("CD Drive"), { { QStringLiteral("sValue"), drive } }))
        return error;
    gCDDrive = drive;
    return std::nullopt;
}

} // namespace alv
