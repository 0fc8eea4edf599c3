#include "lookup/GetToc.h"

#include "common/Options.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/ui/Seams.h"
#include "shared/TocText.h"

namespace alv {

namespace {

constexpr qint64 kRetryWaitMs = 4000;

} // namespace

int GetTOC(ICdDevice& device, QString& toc, QString& length)
{
    // Opened on demand: nothing else guarantees the device is open here.
    if (device.DeviceID() == 0) {
        if (const auto error = OpenCdDevice(device, gCDDrive))
            return error->number;
    }

    // The text and the length both come from one reading of the disc.
    CdToc disc = device.Toc();
    toc = TocTextOf(disc);
    if (toc.isEmpty()) {
        // A duration, not a time of day: a wait begun just before midnight still ends.
        Clock().Sleep(kRetryWaitMs);
        if (const auto error = device.Command(QStringLiteral("Close")))
            return error->number;
        if (const auto error = OpenCdDevice(device, gCDDrive))
            return error->number;
        // Through the new handle: the one read before the wait saw no disc.
        disc = device.Toc();
        toc = TocTextOf(disc);
    }

    if (toc.isEmpty()) {
        length.clear();
        return static_cast<int>(GetTocResult::None);
    }
    length = DiscLengthText(LengthOf(disc));
    return static_cast<int>(GetTocResult::Read);
}

} // namespace alv
