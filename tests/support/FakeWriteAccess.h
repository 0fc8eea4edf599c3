#pragma once

#include "collection/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace alv::test {

// Plays a user who may not write the denied files and folders and may write
// everything else, whatever the permission bits say, for the lifetime of the
// object.
class FakeWriteAccess {
public:
    FakeWriteAccess()
    {
        mPrevious
            = SetWriteAccessQuery([this](const QString& path) { return !mDenied.contains(Clean(path)); });
    }
    ~FakeWriteAccess() { SetWriteAccessQuery(mPrevious); }
    FakeWriteAccess(const FakeWriteAccess&) = delete;
    FakeWriteAccess& operator=(const FakeWriteAccess&) = delete;

    void Deny(const QString& path) { mDenied.append(Clean(path)); }

private:
    static QString Clean(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
    QStringList mDenied;
    WriteAccessQuery mPrevious;
};

} // namespace alv::test
