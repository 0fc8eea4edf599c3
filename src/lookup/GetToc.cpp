#include "lookup/GetToc.h"

#include "app/globals.h"
#include "lookup/TocText.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/ui/Seams.h"

namespace alv {

namespace {

constexpr qint64 kRetryWaitMs = 4000;

// Measured as elapsed time, so a wait begun just before midnight still ends.
void WaitBeforeRetry()
{
    const qint64 start = Clock().ElapsedMs();
    for (qint64 waited = 0; waited < kRetryWaitMs; waited = Clock().ElapsedMs() - start)
        Clock().Sleep(kRetryWaitMs - waited);
}

} // namespace

int GetTOC(ICdDevice& device, QString& toc)
{
    if (!gCDDrive.isEmpty())
        device.SetFileName(CdDrivePath(gCDDrive));

    // Opened on demand: nothing else guarantees the device is open here.
    if (device.DeviceID() == 0) {
        if (const auto error = OpenCdDevice(device))
            return error->number;
    }

    toc = ReadTocText(device);
    if (toc.isEmpty()) {
        WaitBeforeRetry();
        if (const auto error = device.Command(QStringLiteral("Close")))
            return error->number;
        if (const auto error = OpenCdDevice(device))
            return error->number;
        // Through the new handle: the one read before the wait saw no disc.
        toc = ReadTocText(device);
    }

    if (toc.isEmpty()) {
        gTotalPlayingTime.clear();
        return static_cast<int>(GetTocResult::None);
    }
    gTotalPlayingTime = DiscLengthText(device.Length());
    return static_cast<int>(GetTocResult::Read);
}

} // namespace alv
