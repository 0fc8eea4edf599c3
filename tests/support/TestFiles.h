#pragma once

// Small helpers for tests that look at files, pictures and collection files on disk.

#include "platform/ui/Message.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QStringList>

class QImage;

namespace alv::test {

// Each message in its readable form, for comparing lists with clear failures.
QStringList Described(const QList<Message>& messages);

// A file's bytes, or "<missing>".
QByteArray Bytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& content);
// Writes `content` to a file at `path`, making its folders first.
void Touch(const QString& path, const QByteArray& content = {});

// The bytes with `count` of them from `at` on replaced by noise that is the
// same on every run: in a JPEG's picture data, noise that Qt's reader decodes
// to the end without a failure.
QByteArray Overwritten(QByteArray bytes, qsizetype at, qsizetype count);

// A baseline JPEG of a picture with detail in every row, so that each part
// of its file matters.
QByteArray DetailedJpeg(QSize size);
// The JPEG with its frame header saying 12 bits a sample, as a 12-bit JPEG's
// does: a decoder built for 8 bits refuses it there, before its data.
QByteArray As12BitJpeg(QByteArray jpeg);
// The number of colour components in a JPEG's frame header, -1 without one.
int JpegComponents(const QByteArray& jpeg);

// The bounding box of a picture's darkest pixels, in pixels.
QRect Ink(const QImage& image);

// The first column of every row of `sql` on a collection file, read on a
// connection of its own ("<error>" for a failed statement).
QStringList CollectionRows(const QString& path, const QString& sql);

// The artist names of a collection file in the order they were added, joined by ",".
QString ArtistsIn(const QString& path);

// A new collection file holding the named artists, then running `statements`.
void MakeCollection(const QString& path, const QStringList& artists, const QStringList& statements = {});

// A database file held locked by a second connection, as by another program
// in the middle of a change (BEGIN EXCLUSIVE and a write, never committed),
// until this goes; the file's own bytes stay as they were.
class HeldLock {
public:
    explicit HeldLock(const QString& path);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Held() const { return mHeld; }

private:
    QString mConnection;
    bool mHeld = false;
};

// The page of a database file on which the table or index `name` begins (1 is the first).
int RootPageOf(const QString& path, const QString& name);

} // namespace alv::test
