#pragma once

// The few fields of an ASF (WMA) header that cataloging needs, read with a
// handful of bounded reads: every size and count the header claims is checked
// against what holds it before it is followed, so a damaged or hostile header
// costs no more than a well-formed one.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace alv {

struct AsfHeader {
    QString title; // the content description's, trailing NULs dropped
    QString author;
    // The first value of each wanted descriptor of the extended content
    // description: text as stored, numbers in decimal, byte arrays as the
    // UTF-16LE text that Windows Media stores in them (up to a NUL); Booleans
    // and GUIDs as empty text.
    QHash<QString, QString> descriptors;
    // The file properties' play duration less the preroll; none when they
    // give none.
    std::optional<qint64> lengthMs;
};

struct AsfHeaderRead {
    std::optional<AsfHeader> header; // none for a file that is not ASF or is damaged
    QString damage; // why a damaged header was not read; empty otherwise
};

// Reads the header at the start of `device` (open for reading, seekable).
// A header whose objects, strings or descriptors claim more than their
// container holds is damaged, and so is one without the file and the stream
// properties, or of more objects or larger descriptions than any real file
// has: nothing of it is taken.
AsfHeaderRead ReadAsfHeader(QIODevice& device, const QStringList& wantedDescriptors);

} // namespace alv
