// The CD Label page: the label's text preview, the label brand with its
// sample, and the print offsets kept for the whole collection.

#include "details/frmDetails.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/Options.h"
#include "covers/CdLabelLayout.h"
#include "covers/CoverText.h"
#include "covers/CoverTracks.h"
#include "covers/LabelSettings.h"
#include "details/CoverWidgets.h"
#include "details/DetailsWidgets.h"
#include "details/OffsetWidgets.h"
#include "drawing/DeviceCanvas.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace alv {

namespace {

// Builds the CD label page, draws a preview of the label and a small picture of the chosen brand's
// sheet, and keeps the brand and the print offsets as option rows in the database.
// BuildCdLabelSettings has to run first, since it creates the buttons, boxes and sample that the
// settings methods use. GetCdLabel clears the preview, draws the disc, has DrawCdLabelText add the
// texts and then loads the stored picture. The brand handlers draw the sample and store the
// checked option, while offset changes reach SaveCDLabelAdjust from the direction buttons or the
// leave checks. ReadCdLabelSettings fills the page from the stored rows.
const QColor kLabelBlue(0, 0, 128);

// A circle of `radius` twips around `centre` (twips) on an image, at its resolution.
void Circle(QPainter& painter, const QImage& image, QPointF centre, double radius)
{
    // An inch has 1440 twips, so at 96 dpi a radius of 2500 becomes about 167 pixels. Separate
    // factors keep the proportions when the two resolutions differ.
    const double x = image.logicalDpiX() / 1440.0;
    const double y = image.logicalDpiY() / 1440.0;
    painter.drawEllipse(QPointF(centre.x() * x, centre.y() * y), radius * x, radius * y);
}

// Centres and common radius, in twips, of the two labels inside the 1050 by 1410 sample box.
struct SampleDiscs {
    QPointF top, bottom;
    double radius;
};

// Where the brand's sheet holds its two labels.
SampleDiscs SampleOf(const QString& brand)
{
    // The numbers keep the discs apart: here the centres are 620 twips from each other and the
    // radii take up 600, which leaves a gap of 20.
    if (brand == QLatin1String("Ace"))
        return { { 500, 365 }, { 500, 985 }, 300 };
    if (brand == QLatin1String("Avery"))
        return { { 500, 350 }, { 500, 1000 }, 300 };
    if (brand == QLatin1String("Neato"))
        return { { 500, 340 }, { 500, 1000 }, 310 };
    // Also the answer for any name not matched above. These two labels are staggered, 335 twips
    // apart across and 650 down.
    return { { 325, 350 }, { 660, 1000 }, 300 }; // Memorex and CD Stomper
}

} // namespace

// Creates the page's widgets and returns a layout that has no parent yet, so the caller has to
// install it.
QLayout* frmDetails::BuildCdLabelSettings()
{
    QWidget* page = frameCDLabel;
    // The coordinates in SampleOf assume this size in twips; change one and the other has to
    // follow.
    const QSize sample(TwipsToPixels(1050, logicalDpiX()), TwipsToPixels(1410, logicalDpiY()));
    picCdLabelSample = new PreviewBox(page, QStringLiteral("picCdLabelSample"), sample);
    picCdLabelSample->setToolTip(
        QStringLiteral("Only the top label gets printed.  Turn over and feed through "
                       "printer again to print the 2nd label. "));

    FrameLabelBrand = Named(new QGroupBox(QStringLiteral("Label Type"), page), "FrameLabelBrand");
    auto* brands = new QVBoxLayout(FrameLabelBrand);
    // The caption is data as well as text: SaveCDLabelBrand stores it and ReadCdLabelSettings
    // compares it with the stored brand. A reworded or translated caption would no longer match
    // rows already written.
    const auto brand = [&](const char* name, const QString& caption, void (frmDetails::*handler)()) {
        auto* option = Named(new QRadioButton(caption, FrameLabelBrand), name);
        brands->addWidget(option);
        // Qt emits clicked for a user's click but not for setChecked, which is why
        // ReadCdLabelSettings calls the handler itself.
        connect(option, &QRadioButton::clicked, this, [this, handler] { (this->*handler)(); });
        return option;
    };
    OptAce = brand("OptAce", QStringLiteral("Ace"), &frmDetails::OptAce_Click);
    optAvery = brand("optAvery", QStringLiteral("Avery"), &frmDetails::optAvery_Click);
    optCdStomper = brand("optCdStomper", QStringLiteral("CD Stomper"), &frmDetails::optCdStomper_Click);
    optMemorex = brand("optMemorex", QStringLiteral("Memorex"), &frmDetails::optMemorex_Click);
    optNeato = brand("optNeato", QStringLiteral("Neato"), &frmDetails::optNeato_Click);

    cbSongTitles = Named(new QCheckBox(QStringLiteral("Hide song titles"), page), "cbSongTitles");
    cbSmallFontCdTitle
        = Named(new QCheckBox(QStringLiteral("Use smaller title font"), page), "cbSmallFontCdTitle");
    cbSmallFontCdTitle->setToolTip(
        QStringLiteral("Print artist name and album title using smaller characters, since some names or "
                       "titles may not fit on the label if they are too long."));
    cbSmallSongFont = Named(new QCheckBox(QStringLiteral("Use smaller song font"), page), "cbSmallSongFont");
    cbSmallSongFont->setToolTip(QStringLiteral("Print songs using smaller characters, since some songs may "
                                               "not fit on the label if they are too long."));
    lblCDlabelInstructions = WrappedLabel(page, "lblCDlabelInstructions",
        QStringLiteral("Print 1 label at a time. More text fits on the printed label than is shown in this "
                       "example. Print on regular paper to test."));

    lblAdjust = MakeLabel(page, "lblAdjust", QStringLiteral("Print position adjustments"));
    QFont underlined = lblAdjust->font();
    underlined.setUnderline(true);
    lblAdjust->setFont(underlined);
    lblAdjust->setToolTip(QStringLiteral(
        "Fine-tune the print position if necessary.  You can adjust to print ANY type label, not just the "
        "ones listed."));
    optCdLabelLeft = DirectionButton(page, "optCdLabelLeft", QStringLiteral("Left"));
    optCdLabelRight = DirectionButton(page, "optCdLabelRight", QStringLiteral("Right"));
    optCdLabelUp = DirectionButton(page, "optCdLabelUp", QStringLiteral("Up"));
    optCdLabelDown = DirectionButton(page, "optCdLabelDown", QStringLiteral("Down"));
    txtCdLabelLeftRight = MillimetreBox(page, "txtCdLabelLeftRight", 4);
    txtCdLabelUpDown = MillimetreBox(page, "txtCdLabelUpDown", 5);
    frameCdLabelLeftRight
        = MoveFrame(page, "frameCdLabelLeftRight", optCdLabelLeft, optCdLabelRight, txtCdLabelLeftRight);
    frameCdLabelUpDown
        = MoveFrame(page, "frameCdLabelUpDown", optCdLabelUp, optCdLabelDown, txtCdLabelUpDown);

    // Each check returns true when the focus may leave its box; an accepted value may be stored at
    // the same moment.
    mLeaveChecks->Add(txtCdLabelLeftRight, [this] { return txtCdLabelLeftRight_Validate(); });
    mLeaveChecks->Add(txtCdLabelUpDown, [this] { return txtCdLabelUpDown_Validate(); });
    // A direction chosen by the user stores the offsets; the page filling them from the row does not.
    for (QRadioButton* direction : { optCdLabelLeft, optCdLabelRight, optCdLabelUp, optCdLabelDown })
        connect(direction, &QRadioButton::clicked, this, &frmDetails::SaveCDLabelAdjust);
    connect(cbSongTitles, &QCheckBox::clicked, this, &frmDetails::cbSongTitles_Click);
    connect(picCdLabelSample, &PreviewBox::MouseUp, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            picCdLabelSample_Click();
    });

    auto* brandRow = new QHBoxLayout;
    brandRow->addWidget(FrameLabelBrand);
    brandRow->addWidget(picCdLabelSample, 0, Qt::AlignTop);
    brandRow->addStretch();
    auto* moves = new QHBoxLayout;
    moves->addWidget(frameCdLabelLeftRight);
    moves->addWidget(frameCdLabelUpDown);
    auto* column = new QVBoxLayout;
    column->addLayout(brandRow);
    column->addWidget(cbSongTitles);
    column->addWidget(cbSmallFontCdTitle);
    column->addWidget(cbSmallSongFont);
    column->addWidget(lblCDlabelInstructions);
    column->addWidget(lblAdjust);
    column->addLayout(moves);
    column->addStretch();
    return column;
}

// ---- Preview ----------------------------------------------------------------------------

void frmDetails::GetCdLabel()
{
    // A reference to the box's own image, so the drawing below changes it directly and update() is
    // needed to show the result.
    QImage& image = picCdLabel->Canvas();
    image.fill(Qt::white);
    {
        // The block ends this painter before ImageCanvas takes the same image, because Qt allows
        // one active painter per paint device.
        QPainter painter(&image);
        painter.setPen(kLabelBlue);
        painter.setBrush(Qt::NoBrush);
        // Disc and hole share the centre 2540, so the disc spans 40 to 5040 twips and the hole
        // 1840 to 3240. The text positions in DrawCdLabelText depend on these edges.
        Circle(painter, image, { 2540, 2540 }, 2500);
        Circle(painter, image, { 2540, 2540 }, 700);
    }
    std::optional<Error> error;
    {
        ImageCanvas label(image);
        error = DrawCdLabelText(label);
    }
    // Runs before the error check, so after a failed read the disc and the texts drawn so far
    // still appear behind the message.
    picCdLabel->update();
    if (error) {
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // The stored picture loads whether or not the songs are drawn.
    LoadCdLabelPicture();
}

// The label's texts on the preview, in twips: the artist and the title, then
// the songs in three columns around the hole and the total time.
std::optional<Error> frmDetails::DrawCdLabelText(Canvas& label)
{
    // Measures in whatever font the canvas has at the time of the call, so SetFont must come
    // before any line is measured or broken.
    const TwipsMeasure measure = [&label](const QString& text) { return label.TextWidth(text); };
    // A line centred on the label when it fits, else broken to two lines at `first` and `second`.
    const auto centredOrBroken = [&](const QString& text, double limit, double first, double second) {
        const double width = label.TextWidth(text);
        if (width <= limit) {
            // Half the width to the left of the disc's centre: a text 2000 twips wide starts at
            // 1540.
            label.SetX(2540 - width / 2);
            label.PrintLine(text);
            return;
        }
        const LabelLines lines = BreakLabelLine(text, limit, 0, measure);
        label.SetX(first);
        label.PrintLine(lines.first);
        label.SetX(second);
        label.PrintLine(lines.second);
    };
    const QString albumArtist = txtAlbumArtist->text();
    label.SetFont(QStringLiteral("Arial"), 8);
    label.SetBold(true);
    label.SetCurrentY(500);
    // At 500 twips from the top the disc is about 2890 wide and begins near 1095, hence the limit
    // 2900 and the start at 1100. The disc widens further down, so second lines start further left
    // and the title gets a higher limit.
    centredOrBroken(albumArtist, 2900, 1100, 900);
    centredOrBroken(txtTitle->text(), 3400, 900, 700);
    // Hiding the songs also leaves out the total time, which is printed after them.
    if (cbSongTitles->isChecked())
        return std::nullopt;

    QList<CoverTrack> tracks;
    // A key without an id leaves the list empty, and the preview then ends with artist and title.
    if (const std::optional<qint64> id = IdOfKey(mAlbumKey)) {
        if (auto error = ReadCoverTracks(gDB, *id, tracks))
            return error;
    }
    if (tracks.isEmpty())
        return std::nullopt;
    label.SetFont(QStringLiteral("Small Fonts"), 5);
    label.SetCurrentY(1700);
    // Left edge of the current column: 0, then 1600, then 3200. Numbers go 200 twips to its right
    // and songs 400.
    double column = 0;
    for (const CoverTrack& track : tracks) {
        label.SetX(column + 200);
        label.Print(TrackNumberText(track.number));
        const QString song = LabelSongText(track.title, track.artist, albumArtist);
        label.SetX(column + 400);
        // The width 1420 keeps the left column clear of the hole: its songs run from 400 to at
        // most 1820, and the hole begins at 1840. In the right column they end at 5020, just
        // inside the disc's edge at 5040.
        if (label.TextWidth(song) <= 1420) {
            label.PrintLine(TrimBlanks(song));
        } else {
            const LabelLines lines = BreakLabelLine(song, 1420, 0, measure);
            label.PrintLine(lines.first);
            label.SetX(column + 400);
            // The second line is cut by a count of characters, not by width, and what remains of
            // the song is dropped.
            label.PrintLine(lines.second.left(kSongSecondLineLength));
        }
        // Asked after each track with the track's own number, not its place in the list; no value
        // means the next song stays in this column.
        if (const std::optional<LabelColumn> next = LabelColumnAfter(track.number, int(tracks.size()))) {
            column = *next == LabelColumn::Middle ? 1600 : 3200;
            // The middle column starts at 3400, below the hole's lower edge at 3240, while the
            // outer columns pass beside the hole and start at 1700.
            label.SetCurrentY(*next == LabelColumn::Middle ? 3400 : 1700);
        }
    }
    // Goes 50 twips below the current position, in the column the loop ended with.
    if (const std::optional<QString> total = LabelTotalLine(txtPlayingTime->text())) {
        label.SetX(column + 200);
        label.SetCurrentY(label.CurrentY() + 50);
        label.Print(*total);
    }
    return std::nullopt;
}

void frmDetails::cbSongTitles_Click()
{
    // Redraws everything, since GetCdLabel starts from a white image; that is how songs already
    // drawn disappear.
    GetCdLabel();
}

// ---- Brand ------------------------------------------------------------------------------

void frmDetails::DrawCdLabelSample(const QString& brand)
{
    // The top label is filled and has a thicker blue outline because it is the one that gets
    // printed; the bottom one is only outlined.
    const SampleDiscs discs = SampleOf(brand);
    QImage& image = picCdLabelSample->Canvas();
    image.fill(Qt::white);
    {
        const QColor foreground = palette().color(QPalette::WindowText);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kLabelBlue, 2));
        painter.setBrush(palette().color(QPalette::Button));
        Circle(painter, image, discs.top, discs.radius);
        painter.setPen(QPen(foreground, 1));
        // The white hole has to follow the filled disc, which would otherwise cover it.
        painter.setBrush(Qt::white);
        Circle(painter, image, discs.top, 100);
        painter.setBrush(Qt::NoBrush);
        Circle(painter, image, discs.bottom, discs.radius);
        Circle(painter, image, discs.bottom, 100);
    }
    picCdLabelSample->update();
}

// Like the other brand handlers, expects its option to be checked already: the name given here
// picks the drawing, while SaveCDLabelBrand stores the checked option's caption.
void frmDetails::OptAce_Click()
{
    DrawCdLabelSample(QStringLiteral("Ace"));
    SaveCDLabelBrand();
}

void frmDetails::optAvery_Click()
{
    DrawCdLabelSample(QStringLiteral("Avery"));
    SaveCDLabelBrand();
}

void frmDetails::optCdStomper_Click()
{
    // Memorex's sheet; the brand stored is the option selected.
    optMemorex_Click();
}

void frmDetails::optMemorex_Click()
{
    DrawCdLabelSample(QStringLiteral("Memorex"));
    SaveCDLabelBrand();
}

void frmDetails::optNeato_Click()
{
    DrawCdLabelSample(QStringLiteral("Neato"));
    SaveCDLabelBrand();
}

void frmDetails::picCdLabelSample_Click()
{
    ShowMessage(CdLabelSampleMessage());
}

void frmDetails::SaveCDLabelBrand()
{
    // Stays empty when no option is checked, and is then passed on like that. The buttons share
    // one parent and exclude each other, so the order of the list doesn't matter.
    QString brand;
    for (QRadioButton* option : { OptAce, optAvery, optCdStomper, optNeato, optMemorex }) {
        if (option->isChecked()) {
            brand = option->text();
            break;
        }
    }
    if (auto error = WriteOption(gDB, CdLabelBrandOption(), CdLabelBrandColumns(brand)))
        ShowMessage(ErrorMessage(*error));
}

// ---- Offsets ----------------------------------------------------------------------------

namespace {

// Right and down count as plus, left and up as minus; None means that neither button is checked.
MoveDirection DirectionOf(const QRadioButton* minus, const QRadioButton* plus)
{
    if (plus->isChecked())
        return MoveDirection::Plus;
    return minus->isChecked() ? MoveDirection::Minus : MoveDirection::None;
}

// Shows the check's message; true when the focus may leave.
bool Apply(const LabelOffsetCheck& check, frmDetails& window)
{
    if (check.message)
        ShowMessage(*check.message);
    // A message alone doesn't stop the store: the two are decided separately, and storing also
    // requires that the value was accepted.
    if (check.accept && check.store)
        window.SaveCDLabelAdjust();
    return check.accept;
}

void ShowMove(const OffsetBox& box, QLineEdit* text, QRadioButton* minus, QRadioButton* plus)
{
    text->setText(box.text);
    // With None both buttons keep their state. Checking one here doesn't emit clicked, so showing
    // a row doesn't write it back.
    if (box.direction != MoveDirection::None)
        (box.direction == MoveDirection::Minus ? minus : plus)->setChecked(true);
}

} // namespace

// Writes both offsets together, whichever box or button led here. The order is across, then down,
// and ReadCdLabelSettings relies on it when it takes shown[0] and shown[1].
void frmDetails::SaveCDLabelAdjust()
{
    const LabelBoxes boxes { OffsetBox {
                                 txtCdLabelLeftRight->text(), DirectionOf(optCdLabelLeft, optCdLabelRight) },
        OffsetBox { txtCdLabelUpDown->text(), DirectionOf(optCdLabelUp, optCdLabelDown) } };
    if (auto error = WriteOption(gDB, CdLabelAdjustOption(), CdLabelAdjustColumns(boxes)))
        ShowMessage(ErrorMessage(*error));
}

bool frmDetails::txtCdLabelLeftRight_Validate()
{
    return Apply(CheckCdLabelAcross(
                     OffsetBox { txtCdLabelLeftRight->text(), DirectionOf(optCdLabelLeft, optCdLabelRight) }),
        *this);
}

bool frmDetails::txtCdLabelUpDown_Validate()
{
    return Apply(
        CheckCdLabelDown(OffsetBox { txtCdLabelUpDown->text(), DirectionOf(optCdLabelUp, optCdLabelDown) }),
        *this);
}

void frmDetails::ReadCdLabelSettings()
{
    std::optional<Error> error;
    const std::optional<OptionRow> adjust = ReadOption(gDB, CdLabelAdjustOption(), &error);
    if (error) {
        ShowMessage(ErrorMessage(*error));
        // Leaves the offsets and the brand on the page as they were; the brand row isn't read at
        // all.
        return;
    }
    // What the page shows now goes along with the row, which may be absent without that being an
    // error.
    const LabelBoxes current { OffsetBox { txtCdLabelLeftRight->text(),
                                   DirectionOf(optCdLabelLeft, optCdLabelRight) },
        OffsetBox { txtCdLabelUpDown->text(), DirectionOf(optCdLabelUp, optCdLabelDown) } };
    const LabelBoxes shown = CdLabelBoxesFromRow(adjust, current);
    ShowMove(shown[0], txtCdLabelLeftRight, optCdLabelLeft, optCdLabelRight);
    ShowMove(shown[1], txtCdLabelUpDown, optCdLabelUp, optCdLabelDown);

    const QString brand = CdLabelBrandFromRow(ReadOption(gDB, CdLabelBrandOption(), &error));
    // The offsets shown above stay even if reading the brand fails.
    if (error) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // Selecting the stored brand acts as its click: the sample, and the row written again.
    const std::pair<QRadioButton*, void (frmDetails::*)()> options[]
        = { { OptAce, &frmDetails::OptAce_Click }, { optAvery, &frmDetails::optAvery_Click },
              { optCdStomper, &frmDetails::optCdStomper_Click }, { optNeato, &frmDetails::optNeato_Click },
              { optMemorex, &frmDetails::optMemorex_Click } };
    // If no caption equals the stored brand, the selection and the sample stay unchanged and
    // nothing is written.
    for (const auto& [option, click] : options) {
        if (option->text() == brand) {
            // Must come before the handler call, because SaveCDLabelBrand looks for the checked
            // option and would otherwise store the previous choice.
            option->setChecked(true);
            (this->*click)();
        }
    }
}

} // namespace alv
