#pragma once

// The CD-Text reader as the CD-Text window drives it: the drives to choose
// from, whether a drive can read CD-Text, its tray, and the CD-Text of the
// disc in it. The real reader is CdioCdTextReader (libcdio); tests use
// FakeCdTextReader.

#include "base/Error.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace alv {

// The capability number asked of a drive: it can read CD-Text.
inline constexpr int kCdTextCapability = 36;

// The disc's own CD-Text: album title, album artist, identification code.
struct DiscCdText {
    QString Name;
    QString Artist;
    QString Id;
    bool operator==(const DiscCdText&) const = default;
};

// A track's CD-Text; a field the disc does not give is empty.
struct TrackCdText {
    QString Name;
    QString Artist;
    QString SongWriter;
    QString Arranger;
    QString Messages;
    bool operator==(const TrackCdText&) const = default;
};

struct CdTextTrack {
    std::optional<TrackCdText> CDText; // none: the disc gives no CD-Text for this track
    int Minutes = 0;
    int Seconds = 0;
    bool IsData = false;
    bool operator==(const CdTextTrack&) const = default;
};

struct CdTextDisc {
    std::optional<DiscCdText> CDText; // none: the disc carries no CD-Text
    QList<CdTextTrack> tracks; // in disc order
    QString toc = {}; // the TOC text, as the player and the lookups read it; empty when there is none
};

class ICdTextDrive {
public:
    virtual ~ICdTextDrive() = default;
    virtual QString Vendor() const = 0;
    virtual QString Name() const = 0;
    virtual QString Revision() const = 0;
    // Where the drive is: a device path such as /dev/sr0, or a disc image's path.
    virtual QString DevicePath() const = 0;
    // kCdTextCapability: whether the drive can read CD-Text. When the drive
    // cannot tell, it says it can and the read decides.
    virtual bool HasCapability(int capability) = 0;
    virtual void OpenTray() = 0;
    virtual void CloseTray(bool wait) = 0;
};

class ICdTextReader {
public:
    virtual ~ICdTextReader() = default;
    // True when ready; nothing else but Uninitialize is called otherwise.
    virtual bool Initialize() = 0;
    virtual void Uninitialize() = 0;
    // Looks for the drives now present; Drives and GetDisc see what it found.
    virtual void Rescan() = 0;
    // In a fixed order; GetDisc takes an index into it.
    virtual QList<std::shared_ptr<ICdTextDrive>> Drives() = 0;
    // The disc in drive `index`, read afresh; none when there is no disc.
    virtual std::optional<CdTextDisc> GetDisc(int index) = 0;
    // Why the disc image of the last GetDisc could not be read, as the user
    // is told it (naming the image); none when that drive is no image, or its
    // image was read.
    virtual std::optional<Error> ImageProblem() const { return std::nullopt; }
};

// A new reader, of the installed factory (the libcdio one until another is
// installed); null when none can be made. `imagePath`, when it names a disc
// image, is offered as the first drive.
std::unique_ptr<ICdTextReader> CreateCdTextReader(const QString& imagePath);
using CdTextReaderFactory = std::function<std::unique_ptr<ICdTextReader>(const QString& imagePath)>;
// An empty factory restores the libcdio one.
void SetCdTextReaderFactory(CdTextReaderFactory factory);

} // namespace alv
