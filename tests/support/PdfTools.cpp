#include "support/PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace alv::test {

namespace {

// The tool's standard output; a tool that is missing or fails fails the test.
QString Run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForStarted(10000)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 cannot be run (poppler-utils missing?): %2")
                                    .arg(tool, process.errorString())),
            __FILE__, __LINE__);
        return {};
    }
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 %2 failed: %3")
                                    .arg(tool, arguments.join(QLatin1Char(' ')),
                                        QString::fromLocal8Bit(process.readAllStandardError()))),
            __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList PdfPages(const QString& pdf, int first, int last)
{
    QStringList arguments { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first) };
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    arguments << pdf << QStringLiteral("-");
    QStringList pages = Run(QStringLiteral("pdftotext"), arguments).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

QString PdfInfo(const QString& pdf, const QString& field)
{
    const QStringList lines = Run(QStringLiteral("pdfinfo"), { pdf }).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

int PdfPageCount(const QString& pdf)
{
    return PdfInfo(pdf, QStringLiteral("Pages")).toInt();
}

int PdfImageCount(const QString& pdf)
{
    // Two heading lines, then one line an image.
    const QStringList lines = Run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf })
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return std::max(0, int(lines.size()) - 2);
}

QStringList TextLines(const QString& text, bool squeeze)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (squeeze)
            line = line.trimmed().replace(blanks, QStringLiteral(" "));
        lines.append(line);
    }
    return lines;
}

} // namespace alv::test
