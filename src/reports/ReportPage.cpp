#include "reports/ReportPage.h"

#include <algorithm>
#include <cstring>

namespace alv {

namespace {

// A packed mark starts with a byte: its shape's number in the low four bits
// (15: the number less 15 follows), its place in the next two and its
// outermost group in the top two. What the byte leaves out follows it, each
// number in 7-bit groups, lowest first: the shape's number, the place (x, y),
// the group.
constexpr quint8 kShapeFollows = 15;
constexpr int kPlaceShift = 4;
enum PlaceStep : quint8 { kUnder, kUnderOneUp, kUnderOneDown, kPlaceFollows };
constexpr int kGroupShift = 6;
enum GroupStep : quint8 { kSameGroup, kNextGroup, kGroupFollows };

// Marks are kept in blocks of this size; a page's marks that take more, in
// a block of their own.
constexpr quint32 kBlockSize = 1u << 16;

void PutNumber(QByteArray& codes, quint32 number)
{
    while (number >= 0x80) {
        codes.append(char(0x80 | (number & 0x7F)));
        number >>= 7;
    }
    codes.append(char(number));
}

quint32 TakeNumber(const char*& at, const char* end)
{
    quint32 number = 0;
    for (int shift = 0; at != end && shift < 35; shift += 7) {
        const quint8 byte = quint8(*at++);
        number |= quint32(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return number;
}

quint32 Zigzag(int number)
{
    return (quint32(number) << 1) ^ quint32(number >> 31);
}

int Unzigzag(quint32 number)
{
    return int(number >> 1) ^ -int(number & 1);
}

// Where the band after `band` starts when placed right under it, before the
// place is held to whole twips: the layout places bands at fractions of a
// twip, so the next one can start a twip above or below.
double Under(const ReportBandMark& band)
{
    return double(band.y) + double(band.h);
}

} // namespace

size_t qHash(const ReportBandMarks::Shape& shape, size_t seed)
{
    return qHashMulti(
        seed, int(shape.kind), shape.level, shape.repeated, shape.opCount, double(shape.w), double(shape.h));
}

void ReportBandMarks::StartPage()
{
    mPage.clear();
    mLast = ReportBandMark();
    mFirst = true;
}

void ReportBandMarks::Add(const ReportBandMark& mark)
{
    const Shape shape { mark.kind, mark.level, mark.repeated, mark.opCount, mark.w, mark.h };
    auto known = mShapeIndex.constFind(shape);
    if (known == mShapeIndex.cend()) {
        known = mShapeIndex.insert(shape, quint32(mShapes.size()));
        mShapes.push_back(shape);
    }
    const quint32 number = *known;

    PlaceStep place = kPlaceFollows;
    if (!mFirst && double(mark.x) == double(mLast.x)) {
        const double under = Under(mLast);
        place = double(mark.y) == under   ? kUnder
            : double(mark.y) == under - 1 ? kUnderOneUp
            : double(mark.y) == under + 1 ? kUnderOneDown
                                          : kPlaceFollows;
    }
    const GroupStep group = mark.topGroup == mLast.topGroup ? kSameGroup
        : mark.topGroup == mLast.topGroup + 1               ? kNextGroup
                                                            : kGroupFollows;
    mPage.append(
        char(std::min(number, quint32(kShapeFollows)) | place << kPlaceShift | group << kGroupShift));
    if (number >= kShapeFollows)
        PutNumber(mPage, number - kShapeFollows);
    if (place == kPlaceFollows) {
        PutNumber(mPage, quint32(double(mark.x)));
        PutNumber(mPage, quint32(double(mark.y)));
    }
    if (group == kGroupFollows)
        PutNumber(mPage, Zigzag(mark.topGroup));
    mLast = mark;
    mFirst = false;
}

ReportBandMarks::Place ReportBandMarks::FinishPage()
{
    const auto size = quint32(mPage.size());
    if (mBlocks.empty() || mUsed + size > mBlockSize) {
        mBlockSize = std::max(kBlockSize, size);
        mBlocks.push_back(std::make_unique_for_overwrite<char[]>(mBlockSize));
        mBlockBytes += mBlockSize;
        mUsed = 0;
    }
    const Place place { quint32(mBlocks.size() - 1), mUsed, size };
    if (size > 0)
        std::memcpy(mBlocks.back().get() + mUsed, mPage.constData(), size);
    mUsed += size;
    StartPage();
    return place;
}

void ReportBandMarks::Unpack(Place place, QVector<ReportBandMark>& marks) const
{
    marks.clear();
    if (place.size == 0)
        return;
    ReportBandMark last;
    int nextOp = 0;
    const char* at = mBlocks[place.block].get() + place.at;
    const char* const end = at + place.size;
    while (at != end) {
        const quint8 head = quint8(*at++);
        quint32 number = head & 0x0F;
        if (number == kShapeFollows)
            number += TakeNumber(at, end);
        const Shape& shape = mShapes[std::min<std::size_t>(number, mShapes.size() - 1)];
        ReportBandMark mark;
        mark.kind = shape.kind;
        mark.level = shape.level;
        mark.repeated = shape.repeated;
        mark.opCount = shape.opCount;
        mark.w = shape.w;
        mark.h = shape.h;
        switch ((head >> kPlaceShift) & 0x03) {
        case kUnder:
            mark.x = last.x;
            mark.y = Under(last);
            break;
        case kUnderOneUp:
            mark.x = last.x;
            mark.y = Under(last) - 1;
            break;
        case kUnderOneDown:
            mark.x = last.x;
            mark.y = Under(last) + 1;
            break;
        default:
            mark.x = TakeNumber(at, end);
            mark.y = TakeNumber(at, end);
            break;
        }
        switch (head >> kGroupShift) {
        case kSameGroup:
            mark.topGroup = last.topGroup;
            break;
        case kNextGroup:
            mark.topGroup = last.topGroup + 1;
            break;
        default:
            mark.topGroup = Unzigzag(TakeNumber(at, end));
            break;
        }
        mark.firstOp = nextOp;
        nextOp += mark.opCount;
        marks.append(mark);
        last = mark;
    }
}

qint64 ReportBandMarks::Bytes() const
{
    return mBlockBytes + qint64(mShapes.capacity()) * qint64(sizeof(Shape));
}

} // namespace alv
