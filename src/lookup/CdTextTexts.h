#pragma once

// The fixed texts of the CD-Text window and the way it shows a drive.

#include <QString>

namespace alv {

inline const QString kCanReadCdText = QStringLiteral("This CD drive can read CD-TEXT");
inline const QString kCannotReadCdText = QStringLiteral("This CD drive can NOT read CD-TEXT");
inline const QString kInsertCdTextDisc
    = QStringLiteral("Insert a CD that contains CD-Text, then press the \"Search CD\" button.");
inline const QString kNoCdTextFound = QStringLiteral("No CD-Text found "); // the blank is part of it

// "vendor name v.revision  (device path)": the first three trimmed, the path as
// given.
QString CdTextDriveText(
    const QString& vendor, const QString& name, const QString& revision, const QString& devicePath);

QString CdTextHelpHeading();
QString CdTextHelpBody();

} // namespace alv
