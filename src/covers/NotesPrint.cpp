#include "covers/NotesPrint.h"

#include "base/Procedures.h"
#include "drawing/Canvas.h"

namespace alv {

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Up to two line-break characters off each end.
QString StripLineBreaks(QString line)
{
    for (int i = 0; i < 2 && !line.isEmpty() && IsLineBreak(line.front()); ++i)
        line.remove(0, 1);
    for (int i = 0; i < 2 && !line.isEmpty() && IsLineBreak(line.back()); ++i)
        line.chop(1);
    return line;
}

// Page layout in twips.
constexpr double kLeft = 450;
constexpr double kRight = 10900;
constexpr double kUpperRule = 685;
constexpr double kHeaderY = 700;
constexpr double kSecondRule = 930;
constexpr double kDateX = 9900;
constexpr double kDateY = 400;
constexpr double kLabelX = 600;
constexpr double kTextX = 1370;
constexpr int kTextWidth = 9530;
constexpr double kBreakBelow = 14100;
constexpr double kLowerRule = 14300;
constexpr double kPageNumberX = 9900;
constexpr double kPageNumberY = 14400;

class NotesPages {
public:
    NotesPages(Canvas& page, const NotesLyricsText& track) : mPage(page), mTrack(track) { }

    void FirstPage(const QString& today)
    {
        mPage.SetFont(QStringLiteral("Arial"), 10);
        mPage.SetPosition(kDateX, kDateY);
        mPage.PrintLine(today);
        Header(QString());
        // The title line, then one empty line.
        mPage.SetX(kLabelX);
        mPage.SetBold(true);
        mPage.Print(QStringLiteral("Title: ") + mTrack.title);
        mPage.SetBold(false);
        if (!IsBlank(mTrack.duration))
            mPage.Print(QStringLiteral("       (") + mTrack.duration + u')');
        mPage.PrintLine();
        mPage.PrintLine();
    }

    void Section(const QString& label, const QString& text)
    {
        QString rest = TrimBlanks(text);
        if (rest.isEmpty())
            return;
        // A section starting at the foot of a page starts on the next one.
        if (mPage.CurrentY() > kBreakBelow) {
            ContinuationPage(label);
        } else {
            mPage.SetX(kLabelX);
            mPage.Print(label);
        }
        while (!rest.isEmpty()) {
            const QString line = NextPrintLine(
                rest, kTextWidth, [this](const QString& part) { return mPage.TextWidth(part); });
            mPage.SetX(kTextX);
            mPage.PrintLine(line);
            // A rest that only holds line breaks prints nothing more, so it
            // does not start a page; any other rest does, whatever it begins with.
            if (mPage.CurrentY() > kBreakBelow && HasTextLeft(rest))
                ContinuationPage(label);
        }
        mPage.PrintLine();
    }

    void LastFooter() { Footer(); }

private:
    static bool HasTextLeft(const QString& rest)
    {
        for (QChar c : rest)
            if (!IsLineBreak(c))
                return true;
        return false;
    }

    // The two rules with the album between them, then a new line.
    void Header(const QString& suffix)
    {
        mPage.Line(QPointF(kLeft, kUpperRule), QPointF(kRight, kUpperRule));
        mPage.SetPosition(kLeft, kHeaderY);
        mPage.PrintLine(mTrack.albumArtist + QStringLiteral(" - ") + mTrack.albumTitle + suffix);
        mPage.Line(QPointF(kLeft, kSecondRule), QPointF(kRight, kSecondRule));
        mPage.PrintLine();
    }

    void Footer()
    {
        mPage.Line(QPointF(kLeft, kLowerRule), QPointF(kRight, kLowerRule));
        mPage.SetPosition(kPageNumberX, kPageNumberY);
        mPage.PrintLine(QStringLiteral("Page ") + QString::number(mPageNumber));
    }

    void ContinuationPage(const QString& label)
    {
        Footer();
        mPage.NewPage();
        Header(QStringLiteral(" (cont.);"));
        mPage.SetX(kLabelX);
        mPage.SetBold(true);
        mPage.Print(QStringLiteral("Title: ") + mTrack.title + QStringLiteral(" (cont.)"));
        mPage.SetBold(false);
        mPage.PrintLine();
        mPage.PrintLine();
        // The next text line goes on the label's line.
        mPage.SetX(kLabelX);
        mPage.Print(label);
        ++mPageNumber;
    }

    Canvas& mPage;
    const NotesLyricsText& mTrack;
    int mPageNumber = 1;
};

} // namespace

QString NextPrintLine(QString& text, int maxWidth, const TextMeasure& measure)
{
    const qsizetype n = text.size();
    if (!text.isEmpty() && IsLineBreak(text.front()))
        text.remove(0, 1);
    text = RTrimBlanks(text);

    // Built character by character up to the length as passed; positions
    // past the shortened text add nothing.
    QString built;
    qsizetype lastBreak = 0;
    qsizetype cut = 0;
    qsizetype stoppedAt = 0;
    for (qsizetype i = 1; i <= n && i <= text.size(); ++i) {
        const QChar c = text.at(i - 1);
        built.append(c);
        if (c == u' ' || IsLineBreak(c) || c == u'-' || c == u')')
            lastBreak = i;
        if (IsLineBreak(c) || measure(built) > maxWidth) {
            cut = lastBreak > 0 ? lastBreak : i;
            stoppedAt = i;
            break;
        }
    }
    if (stoppedAt == 0 || stoppedAt == n)
        cut = n;

    const QString line = RTrimBlanks(built.left(cut));
    text = text.mid(cut);
    return StripLineBreaks(line);
}

void PrintNotesLyrics(Canvas& page, const NotesLyricsText& track, const QString& today)
{
    NotesPages pages(page, track);
    pages.FirstPage(today);
    pages.Section(QStringLiteral("Notes:"), track.notes);
    pages.Section(QStringLiteral("Lyrics:"), track.lyrics);
    pages.LastFooter();
}

} // namespace alv
