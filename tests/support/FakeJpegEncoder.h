#pragma once

#include "covers/SaveJpg.h"

#include <QFileInfo>
#include <QIODevice>
#include <QStringList>

namespace alv::test {

// Plays an encoder that fails for the chosen files (after writing a few bytes,
// as a full disk would) and hands every other write to the real one, for the
// lifetime of the object.
class FakeJpegEncoder {
public:
    FakeJpegEncoder()
    {
        mPrevious = SetJpegEncoder([this](const QImage& picture, QIODevice& device, const QString& fileName,
                                       int quality) -> QString {
            requested.append(QFileInfo(fileName).fileName());
            if (failAll || failing.contains(QFileInfo(fileName).fileName())) {
                device.write("\xFF\xD8partial");
                return error;
            }
            return mPrevious(picture, device, fileName, quality);
        });
    }
    ~FakeJpegEncoder() { SetJpegEncoder(mPrevious); }
    FakeJpegEncoder(const FakeJpegEncoder&) = delete;
    FakeJpegEncoder& operator=(const FakeJpegEncoder&) = delete;

    QStringList failing; // file names without their folder, e.g. "M7F.jpg"
    bool failAll = false;
    QString error = QStringLiteral("Disk full");
    QStringList requested; // every file asked for, in order, without its folder

private:
    JpegEncoder mPrevious;
};

} // namespace alv::test
