#include "shared/AsfHeader.h"

#include <QByteArrayView>
#include <QIODevice>

#include <cmath>
#include <limits>

namespace alv {

namespace {

// Object ids as they are stored (the first three fields little-endian).
constexpr QByteArrayView kHeaderId("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
constexpr QByteArrayView kFilePropertiesId(
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
constexpr QByteArrayView kStreamPropertiesId(
    "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65", 16);
constexpr QByteArrayView kContentDescriptionId(
    "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
constexpr QByteArrayView kExtendedContentDescriptionId(
    "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);

// The header object's own head: id, size, number of objects, two reserved bytes.
constexpr qint64 kHeaderHead = 30;
// Every object's head: id and size.
constexpr qint64 kObjectHead = 24;
// Real headers hold about a dozen objects.
constexpr quint32 kMostObjects = 256;
// The descriptions are read whole. Their strings and values are at most
// 64 KiB each; a picture larger than that is kept elsewhere in the header.
constexpr qint64 kLargestDescription = 1024 * 1024;

// A little-endian number of up to eight bytes; bytes missing count as zero.
quint64 LittleEndian(QByteArrayView bytes, qsizetype at, qsizetype width)
{
    quint64 value = 0;
    for (qsizetype i = qMin(width, bytes.size() - at) - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

quint16 Word(QByteArrayView bytes, qsizetype at)
{
    return static_cast<quint16>(LittleEndian(bytes, at, 2));
}

// UTF-16LE text, code unit by code unit (a string may start at an odd offset).
QString Utf16(QByteArrayView bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(Word(bytes, 2 * i));
    return text;
}

// A string as the header stores it, its trailing NUL characters dropped.
QString AsfString(QByteArrayView bytes)
{
    qsizetype size = bytes.size() & ~qsizetype(1);
    while (size >= 2 && bytes[size - 1] == '\0' && bytes[size - 2] == '\0')
        size -= 2;
    return Utf16(bytes.first(size));
}

QString DescriptorText(quint16 type, QByteArrayView value)
{
    switch (type) {
    case 0: // text
        return AsfString(value);
    case 1: { // bytes
        const QString text = Utf16(value);
        return text.left(text.indexOf(QChar(u'\0')));
    }
    case 3: // DWORD
        return QString::number(LittleEndian(value, 0, 4));
    case 4: // QWORD
        return QString::number(LittleEndian(value, 0, 8));
    case 5: // WORD
        return QString::number(LittleEndian(value, 0, 2));
    default: // Boolean, GUID
        return {};
    }
}

// Reads its bytes front to back; a read past their end fails, and so does
// every read after it.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : mBytes(bytes) { }

    QByteArrayView Take(qsizetype size)
    {
        if (!mOk || size > mBytes.size() - mAt) {
            mOk = false;
            return {};
        }
        mAt += size;
        return mBytes.sliced(mAt - size, size);
    }
    quint16 TakeWord() { return Word(Take(2), 0); }
    bool Ok() const { return mOk; }

private:
    QByteArrayView mBytes;
    qsizetype mAt = 0;
    bool mOk = true;
};

// Five string lengths, then the strings: title, author, copyright, comment, rating.
std::optional<QString> ReadContentDescription(QByteArrayView body, AsfHeader& header)
{
    Cursor cursor(body);
    quint16 lengths[5] {};
    for (quint16& length : lengths)
        length = cursor.TakeWord();
    const QByteArrayView title = cursor.Take(lengths[0]);
    const QByteArrayView author = cursor.Take(lengths[1]);
    for (const quint16 length : { lengths[2], lengths[3], lengths[4] })
        cursor.Take(length);
    if (!cursor.Ok())
        return QStringLiteral("its content description runs past its %1 bytes").arg(body.size());
    header.title = AsfString(title);
    header.author = AsfString(author);
    return std::nullopt;
}

// A count, then each descriptor: name length, name, value type, value length, value.
std::optional<QString> ReadDescriptors(QByteArrayView body, const QStringList& wanted, AsfHeader& header)
{
    Cursor cursor(body);
    const int count = cursor.TakeWord();
    for (int i = 0; i < count && cursor.Ok(); ++i) {
        const QString name = AsfString(cursor.Take(cursor.TakeWord()));
        const quint16 type = cursor.TakeWord();
        const QByteArrayView value = cursor.Take(cursor.TakeWord());
        if (cursor.Ok() && wanted.contains(name) && !header.descriptors.contains(name))
            header.descriptors.insert(name, DescriptorText(type, value));
    }
    if (!cursor.Ok())
        return QStringLiteral(
            "its extended content description claims %1 descriptors, more than its %2 bytes hold")
            .arg(count)
            .arg(body.size());
    return std::nullopt;
}

// The play duration in 100 ns units and the preroll in milliseconds; the
// last file properties in the header decide.
void ReadFileProperties(QByteArrayView body, AsfHeader& header)
{
    if (body.size() < 64)
        return;
    const auto duration = static_cast<qint64>(LittleEndian(body, 40, 8));
    const auto preroll = static_cast<qint64>(LittleEndian(body, 56, 8));
    const double ms = std::floor(duration / 10000.0 - preroll + 0.5);
    if (ms > 0 && ms <= std::numeric_limits<int>::max())
        header.lengthMs = static_cast<qint64>(ms);
    else
        header.lengthMs.reset();
}

AsfHeaderRead Damaged(const QString& damage)
{
    return { std::nullopt, damage };
}

} // namespace

AsfHeaderRead ReadAsfHeader(QIODevice& device, const QStringList& wantedDescriptors)
{
    if (!device.seek(0))
        return {};
    const QByteArray head = device.read(kHeaderHead);
    if (head.size() < kHeaderHead || !head.startsWith(kHeaderId))
        return {};
    const quint64 headerSize = LittleEndian(head, 16, 8);
    const auto objects = static_cast<quint32>(LittleEndian(head, 24, 4));
    const qint64 fileSize = device.size();
    if (headerSize < quint64(kHeaderHead) || headerSize > quint64(fileSize))
        return Damaged(
            QStringLiteral("its header claims %1 bytes of a file of %2").arg(headerSize).arg(fileSize));
    if (objects > kMostObjects)
        return Damaged(QStringLiteral("its header claims %1 objects").arg(objects));

    AsfHeader header;
    bool fileProperties = false;
    bool streamProperties = false;
    const auto end = static_cast<qint64>(headerSize);
    qint64 at = kHeaderHead;
    qint64 described = 0; // bytes of descriptions read so far
    for (quint32 i = 0; i < objects; ++i) {
        QByteArray objectHead;
        if (end - at >= kObjectHead && device.seek(at))
            objectHead = device.read(kObjectHead);
        const quint64 size = objectHead.size() == kObjectHead ? LittleEndian(objectHead, 16, 8) : 0;
        if (size < quint64(kObjectHead) || size > quint64(end - at))
            return Damaged(QStringLiteral("object %1 of %2 does not fit in the header's %3 bytes")
                               .arg(i + 1)
                               .arg(objects)
                               .arg(headerSize));
        const QByteArrayView id = QByteArrayView(objectHead).first(16);
        fileProperties = fileProperties || id == kFilePropertiesId;
        streamProperties = streamProperties || id == kStreamPropertiesId;
        const bool wanted
            = id == kFilePropertiesId || id == kContentDescriptionId || id == kExtendedContentDescriptionId;
        if (wanted) {
            const qint64 bodySize = static_cast<qint64>(size) - kObjectHead;
            if (bodySize > kLargestDescription)
                return Damaged(QStringLiteral("object %1 claims %2 bytes, more than any real description")
                                   .arg(i + 1)
                                   .arg(size));
            // Copies of a description each within bounds must not add up to a large read.
            described += bodySize;
            if (described > kLargestDescription)
                return Damaged(QStringLiteral("object %1 would take the descriptions past %2 bytes")
                                   .arg(i + 1)
                                   .arg(kLargestDescription));
            const QByteArray body = device.read(bodySize);
            if (body.size() != bodySize)
                return Damaged(QStringLiteral("object %1 could not be read").arg(i + 1));
            std::optional<QString> damage;
            if (id == kFilePropertiesId)
                ReadFileProperties(body, header);
            else if (id == kContentDescriptionId)
                damage = ReadContentDescription(body, header);
            else
                damage = ReadDescriptors(body, wantedDescriptors, header);
            if (damage)
                return Damaged(*damage);
        }
        at += static_cast<qint64>(size);
    }
    // Every ASF file describes itself and its streams.
    if (!fileProperties || !streamProperties)
        return Damaged(QStringLiteral("its header lacks the file or the stream properties"));
    return { header, QString() };
}

} // namespace alv
