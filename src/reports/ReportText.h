#pragma once

// Fonts of a report and the measuring of its texts, in twips. Fonts are
// sized in twips with hinting and kerning off, so a text measures the same
// on the screen, on paper and in a PDF, and the sum of its characters'
// advances is its width.

#include "reports/ReportDefinition.h"
#include "reports/ReportPage.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

namespace alv {

QFont ReportFont(const ReportFontSpec& spec);
std::shared_ptr<const ReportFonts> MakeReportFonts(const std::vector<ReportFontSpec>& specs);

class ReportTextMeasure {
public:
    explicit ReportTextMeasure(const ReportFonts& fonts);

    double Width(int font, QStringView text);
    // A character's own advance, for characters below U+0300: the sum of a
    // text's advances is its width when no character needs shaping.
    double Advance(int font, char16_t c) { return Advance(*mMetrics[std::size_t(font)], c); }
    // How many characters of `text` fit in `width` (whole characters only),
    // and their width.
    qsizetype FitLength(int font, QStringView text, double width, double& fitWidth);
    // The same in one pass for a text of characters from U+0020 to U+02FF,
    // which also works out the key ReportTexts::Add finds the fitted part
    // by; false, with nothing set, for any other text.
    bool FitPlainLength(int font, QStringView text, double width, qsizetype& fit, double& fitWidth,
        ReportTextKey& key);
    // `text` broken into lines no wider than `width`, at blanks where it can,
    // and at its own line ends; at most `maxLines` lines.
    QStringList Wrap(int font, QStringView text, double width, int maxLines);

private:
    struct Metrics {
        explicit Metrics(const QFont& font) : metrics(font) { advances.fill(-1); }
        QFontMetricsF metrics;
        // Advances of the characters below U+0300, found as they are met.
        std::array<float, 0x300> advances;
    };
    float Advance(Metrics& m, char16_t c);

    std::vector<std::unique_ptr<Metrics>> mMetrics;
};

} // namespace alv
