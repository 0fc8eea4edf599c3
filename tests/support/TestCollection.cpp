#include "support/TestCollection.h"

#include "collection/ConvertDB.h"
#include "collection/Database.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace alv::test {

TestCollection::TestCollection(bool openIntoGlobals)
    : mGlobals(openIntoGlobals)
{
    mPath = mDir.filePath(QStringLiteral("Albumvault.mdb"));
    QDir(mDir.path()).mkdir(QStringLiteral("Pictures"));
    if (auto error = CreateCollection(mPath))
        qFatal("cannot create test collection: %s", qPrintable(error->description));
    if (auto error = OpenCollection(mPath, mDb))
        qFatal("cannot open test collection: %s", qPrintable(error->description));
    if (auto error = UpgradeSchema(mDb))
        qFatal("cannot upgrade test collection: %s", qPrintable(error->description));
    if (mGlobals) {
        CloseCollection(gDB);
        gDB = mDb;
        mDb = QSqlDatabase();
        gDBPath = mPath;
        gPicturesPath = mDir.filePath(QStringLiteral("Pictures"));
    }
}

TestCollection::~TestCollection()
{
    CloseCollection(Db());
}

int TestCollection::AddArtist(const QString& name, const QString& the, const QString& sortName)
{
    Run(QStringLiteral("INSERT INTO tblArtists (Artist, The, SortName) VALUES (?, ?, ?)"),
        {name, the, sortName.isNull() ? name.toLower() : sortName});
    return Value(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestCollection::AddAlbum(int artistId, const QString& title, const QStringList& tracks, const QString& titleUId)
{
    Run(QStringLiteral("INSERT INTO tblAlbums (ArtistID, Artist, Title, TitleUId, NumTracks, TryLookup, "
                       "DateAdded) VALUES (?, (SELECT Artist FROM tblArtists WHERE ArtistID=?), ?, ?, ?, 0, "
                       "'2026-01-02 03:04:05')"),
        {artistId, artistId, title, titleUId.isNull() ? QVariant(QMetaType::fromType<QString>()) : titleUId,
         static_cast<int>(tracks.size())});
    const int albumId = Value(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    for (qsizetype i = 0; i < tracks.size(); ++i)
        Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistID, Duration) "
                           "VALUES (?, ?, ?, ?, '3:00')"),
            {albumId, static_cast<int>(i + 1), tracks.at(i), artistId});
    return albumId;
}

void TestCollection::Run(const QString& sql, const QVariantList& values)
{
    if (auto error = Exec(Db(), sql, values))
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(sql, error->description)));
}

QVariant TestCollection::Value(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(Db());
    if (Exec(query, sql, values) || !query.next())
        return {};
    return query.value(0);
}

QStringList RowTexts(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return { QStringLiteral("failed") };
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.value(i).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

QStringList Numbered(const QString& stem, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(stem + QString::number(i));
    return names;
}

} // namespace alv::test
