#pragma once

#include "platform/cdtext/ICdTextReader.h"

namespace alv {

// The CD-Text reader on libcdio. Its drives are those of CdDriveList(), and
// first, when `imagePath` names a .cue or .toc disc image, that image (vendor
// "Disc image", name its file name): a CD-Text image can be entered without
// a drive. libcdio reads a disc once per handle, so each GetDisc opens afresh.
class CdioCdTextReader : public ICdTextReader {
public:
    explicit CdioCdTextReader(QString imagePath = {});

    bool Initialize() override;
    void Uninitialize() override;
    void Rescan() override;
    QList<std::shared_ptr<ICdTextDrive>> Drives() override;
    std::optional<CdTextDisc> GetDisc(int index) override;
    std::optional<Error> ImageProblem() const override { return mImageProblem; }

private:
    QString mImagePath;
    QList<std::shared_ptr<ICdTextDrive>> mDrives;
    std::optional<Error> mImageProblem;
};

// Whether a drive's answer to MMC GET CONFIGURATION (`reply`, `size` bytes,
// asked for the "CD Read" feature only) says it reads CD-Text.
bool ConfigurationReadsCdText(const unsigned char* reply, int size);

} // namespace alv
