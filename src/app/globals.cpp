/*
 * Holds the one definition of each variable globals.h declares extern; the offsets and session ID
 * start at 0.
 */
#include "app/globals.h"

QString gAppName;
QString gCDDrive;
qint32 gFrontCoverAdjustX = 0;
qint32 gFrontCoverAdjustY = 0;
qint32 gBackCoverAdjustX = 0;
qint32 gBackCoverAdjustY = 0;
QString gUserField1Desc;
QString gUserField2Desc;
QString gLastMediaType;
QString gLastLocation;

QString gTotalPlayingTime;

qint32 gLookupSessionID = 0;
