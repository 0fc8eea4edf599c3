#pragma once

// The program's settings and the state several windows share for the whole
// run; windows hand each other requests and results themselves. All start
// empty, 0 or false; none is saved here.

#include <QList>
#include <QString>
#include <QVariantList>

// Files and settings
extern QString gAppName;          // "Albumvault", set once at start
extern QString gCDDrive;          // chosen CD drive (device path or image); empty = first drive
extern qint32 gFrontCoverAdjustX; // print offsets in whole millimetres: X right, Y down
extern qint32 gFrontCoverAdjustY;
extern qint32 gBackCoverAdjustX;
extern qint32 gBackCoverAdjustY;
extern QString gUserField1Desc;   // captions of the two user fields
extern QString gUserField2Desc;
extern QString gLastMediaType;    // defaults for the next new album
extern QString gLastLocation;

// The disc in the drive and the batch lookup run
extern QString gTotalPlayingTime; // length of the disc in the drive, "m:ss"
extern qint32 gLookupSessionID;
