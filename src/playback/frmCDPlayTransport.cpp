// The player's transport: the status notification, the time display, the
// buttons, the scan and the position slider.

#include "playback/frmCDPlay.h"

namespace alv {

void frmCDPlay::StatusUpdate() { }

void frmCDPlay::DisplayTimes() { }

void frmCDPlay::cmdPlay_Click() { }

void frmCDPlay::cmdPause_Click() { }

void frmCDPlay::cmdStop_Click() { }

void frmCDPlay::cmdNext_Click() { }

void frmCDPlay::cmdPrev_Click() { }

void frmCDPlay::cmdForward_Click() { }

void frmCDPlay::cmdBack_Click() { }

void frmCDPlay::cmdEject_Click() { }

void frmCDPlay::cmdScan_Click() { }

void frmCDPlay::Slider1_MouseDown(double xTwips)
{
    Q_UNUSED(xTwips);
}

void frmCDPlay::Slider1_Scroll() { }

void frmCDPlay::Slider1_MouseUp() { }

} // namespace alv
