// The picture side of the details window's Front Cover, Back Cover and CD
// Label pages: getting, pasting, deleting, showing and saving the pictures.

#include "details/frmDetails.h"

#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "covers/BackCoverLayout.h"
#include "covers/DibSection.h"
#include "covers/PictureFiles.h"
#include "covers/ReadPicture.h"
#include "covers/SaveJpg.h"
#include "details/CoverPictures.h"
#include "details/CoverWidgets.h"
#include "details/DetailsWidgets.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"

#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace alv {

namespace {

// The controls one panel's commands switch.
struct PanelControls {
    // The picture and its text preview lie in the same place, and ShowPanel decides which of them
    // is visible.
    PictureImage* image;
    PreviewBox* preview;
    QLabel* fileLabel;
    QPushButton* get;
    QPushButton* clear;
    QPushButton* showPicture;
    QPushButton* showText;
    // Front and Inside have the same Save and Print buttons, so switching either one for one panel
    // switches it for the other.
    QPushButton* save;
    QPushButton* print;
    // Points at the window's own flag, so a write through a short-lived copy of this struct still
    // reaches the window. Front and Inside point at the same flag.
    bool* changed;
};

// Maps a panel to its widgets, so that loading, taking, clearing and saving a picture are written
// once for the four panels. It copies the pointers as they are at the time of the call, so it can
// be used only after the pages are built. The values are listed in the order of the fields in
// PanelControls, and both must be changed together.
PanelControls Controls(frmDetails& w, CoverPanel panel)
{
    switch (panel) {
    case CoverPanel::Front:
        return { w.imgFrontCover, w.picFrontCover, w.lblFrontCoverFilename, w.cmdGetFrontCoverFromFile,
            w.cmdClearFrontCover, w.cmdShowFrontPicture, w.cmdDefaultFrontCover, w.cmdSaveFrontCover,
            w.cmdPrintFrontCover, &w.mFrontCoverChanged };
    case CoverPanel::Inside:
        return { w.imgInsideCover, w.picInsideCover, w.lblInsideCoverFileName, w.cmdGetInsideCoverFromFile,
            w.cmdClearInsideCover, w.cmdShowInsidePicture, w.cmdDefaultInsideCover, w.cmdSaveFrontCover,
            w.cmdPrintFrontCover, &w.mFrontCoverChanged };
    case CoverPanel::Back:
        return { w.imgBackCover, w.picBackCover, w.lblBackCoverFilename, w.cmdGetBackCoverFromFile,
            w.cmdClearBackCover, w.cmdShowBackPicture, w.cmdDefaultBackCover, w.cmdSaveBackCover,
            w.cmdPrintBackCover, &w.mBackCoverChanged };
    // Label is answered after the switch, which gives the function a return value on every path.
    case CoverPanel::Label:
        break;
    }
    return { w.imgCDLabel, w.picCdLabel, w.lblCDLabelFileName, w.cmdGetCDLabelFromFile, w.cmdClearCDLabel,
        w.cmdShowCDPicture, w.cmdShowCDText, w.cmdSaveCDLabel, w.cmdPrintCD, &w.mCdLabelChanged };
}

QString PicturePath(const QString& pictureKey, CoverPanel panel)
{
    return PictureFilePath(gPicturesPath, pictureKey, CoverLetter(panel));
}

// The thumbnail is stored under the same picture key as the covers and differs only by its letter,
// so albums that share a key share the thumbnail too.
QString ThumbnailPath(const QString& pictureKey)
{
    return PictureFilePath(gPicturesPath, pictureKey, QLatin1Char('T'));
}

QPushButton* MakeButton(
    QWidget* parent, const char* name, const QString& caption, const QString& tip, bool enabled = true)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setToolTip(tip);
    // Enter pressed elsewhere in a dialog must not set off one of these commands.
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    return button;
}

// The file label under a panel: a whole path wraps rather than being cut.
QLabel* MakeFileLabel(QWidget* parent, const char* name, int width)
{
    auto* label = MakeLabel(parent, name, QString());
    label->setWordWrap(true);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines is kept even while the label is empty, so the buttons below do not move
    // when a path of one or two lines appears.
    label->setMinimumHeight(2 * label->fontMetrics().lineSpacing());
    return label;
}

// The image and its text preview in one place; ShowPanel shows one of them.
QGridLayout* Stack(PictureImage* image, PreviewBox* preview)
{
    // Both widgets go into cell 0,0. A grid layout takes no account of hidden widgets, so the cell
    // follows the size of the one that shows.
    auto* stack = new QGridLayout;
    stack->addWidget(image, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    stack->addWidget(preview, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    return stack;
}

QHBoxLayout* HeaderRow(QLineEdit* artist, QLineEdit* title)
{
    auto* row = new QHBoxLayout;
    row->addWidget(artist);
    row->addWidget(title);
    return row;
}

// Writes one picture as a JPEG file; the writer reports its own failure.
bool WritePicture(const QImage& picture, const QString& path)
{
    // Without a path there is nowhere to write, so this counts as a failure before the writer is
    // called.
    if (path.isEmpty())
        return false;
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    return SaveJPG(dib, path, 75);
}

} // namespace

// ---- Building --------------------------------------------------------------------------

void frmDetails::BuildCoverPages()
{
    // The three page builders come first because the later steps use their widgets: the adjust
    // buttons search the finished layouts, ShowPanel reaches its widgets through Controls, and the
    // connections need existing senders.
    BuildFrontCoverPage();
    BuildBackCoverPage();
    BuildCdLabelPage();
    BuildCoverAdjustButtons();
    BuildFrontPrintChecks();
    // Each panel starts on its text side. This hides the picture widgets and gives mShowsPicture a
    // value for the four panels before anything asks for it.
    for (CoverPanel panel : { CoverPanel::Front, CoverPanel::Inside, CoverPanel::Back, CoverPanel::Label })
        ShowPanel(panel, false);

    mnuDetailsCoverPopup = new QMenu(QStringLiteral("Details Cover Popup"), this);
    mnuDetailsCoverPopup->setObjectName(QStringLiteral("mnuDetailsCoverPopup"));
    // The menu owns each action, and the handler is a member function without arguments. The panel
    // it works on is therefore not passed along but read from mPopupCover, which CoverMouseUp
    // sets.
    const auto item = [this](const char* name, const QString& caption, void (frmDetails::*handler)()) {
        QAction* action = mnuDetailsCoverPopup->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuPopupCoverCopy
        = item("mnuPopupCoverCopy", QStringLiteral("&Copy"), &frmDetails::mnuPopupCoverCopy_Click);
    mnuPopupCoverPaste
        = item("mnuPopupCoverPaste", QStringLiteral("&Paste"), &frmDetails::mnuPopupCoverPaste_Click);
    mnuDetailsCoverPopup->addSeparator();
    mnuPopupCoverGetFile = item(
        "mnuPopupCoverGetFile", QStringLiteral("&Get Picture"), &frmDetails::mnuPopupCoverGetFile_Click);
    mnuPopupCoverPrint
        = item("mnuPopupCoverPrint", QStringLiteral("Print"), &frmDetails::mnuPopupCoverPrint_Click);

    // The popup is offered on the pictures and previews of Front, Inside and Back. The CD label's
    // widgets are not connected, and PopupPanel does not look for that panel either.
    connect(imgFrontCover, &PictureImage::MouseUp, this, &frmDetails::imgFrontCover_MouseUp);
    connect(imgInsideCover, &PictureImage::MouseUp, this, &frmDetails::imgInsideCover_MouseUp);
    connect(imgBackCover, &PictureImage::MouseUp, this, &frmDetails::imgBackCover_MouseUp);
    connect(picFrontCover, &PreviewBox::MouseUp, this, &frmDetails::picFrontCover_MouseUp);
    connect(picInsideCover, &PreviewBox::MouseUp, this, &frmDetails::picInsideCover_MouseUp);
    connect(picBackCover, &PreviewBox::MouseUp, this, &frmDetails::picBackCover_MouseUp);

    // Wrapping the call in a lambda drops the checked argument of clicked and ignores the result,
    // so handlers that return bool, such as the Save ones, connect in the same way as those that
    // return nothing.
    const auto on = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(cmdGetFrontCoverFromFile, &frmDetails::cmdGetFrontCoverFromFile_Click);
    on(cmdGetInsideCoverFromFile, &frmDetails::cmdGetInsideCoverFromFile_Click);
    on(cmdGetBackCoverFromFile, &frmDetails::cmdGetBackCoverFromFile_Click);
    on(cmdGetCDLabelFromFile, &frmDetails::cmdGetCDLabelFromFile_Click);
    on(cmdPasteFrontCover, &frmDetails::cmdPasteFrontCover_Click);
    on(cmdPasteInsideCover, &frmDetails::cmdPasteInsideCover_Click);
    on(cmdPasteBackCover, &frmDetails::cmdPasteBackCover_Click);
    on(cmdPasteCDLabel, &frmDetails::cmdPasteCDLabel_Click);
    on(cmdClearFrontCover, &frmDetails::cmdClearFrontCover_Click);
    on(cmdClearInsideCover, &frmDetails::cmdClearInsideCover_Click);
    on(cmdClearBackCover, &frmDetails::cmdClearBackCover_Click);
    on(cmdClearCDLabel, &frmDetails::cmdClearCDLabel_Click);
    on(cmdShowFrontPicture, &frmDetails::cmdShowFrontPicture_Click);
    on(cmdShowInsidePicture, &frmDetails::cmdShowInsidePicture_Click);
    on(cmdShowBackPicture, &frmDetails::cmdShowBackPicture_Click);
    on(cmdShowCDPicture, &frmDetails::cmdShowCDPicture_Click);
    on(cmdShowCDText, &frmDetails::cmdShowCDText_Click);
    on(cmdDefaultFrontCover, &frmDetails::cmdDefaultFrontCover_Click);
    on(cmdDefaultInsideCover, &frmDetails::cmdDefaultInsideCover_Click);
    on(cmdDefaultBackCover, &frmDetails::cmdDefaultBackCover_Click);
    on(cmdSaveFrontCover, &frmDetails::cmdSaveFrontCover_Click);
    on(cmdSaveBackCover, &frmDetails::cmdSaveBackCover_Click);
    on(cmdSaveCDLabel, &frmDetails::cmdSaveCDLabel_Click);
    on(cmdPrintFrontCover, &frmDetails::cmdPrintFrontCover_Click);
    on(cmdPrintBackCover, &frmDetails::cmdPrintBackCover_Click);
    on(cmdPrintCD, &frmDetails::cmdPrintCD_Click);
    connect(
        cbHideSongTitlesBackCover, &QCheckBox::clicked, this, &frmDetails::cbHideSongTitlesBackCover_Click);
}

// Builds two equal panels, Front on the left and Inside on the right, with one Save and one Print
// button between them that serve both. The widgets are created first and placed afterwards, so the
// layout part can be read on its own.
void frmDetails::BuildFrontCoverPage()
{
    QWidget* page = frameFrontCover;
    const double dpi = logicalDpiX();
    // A twip is 1/1440 of an inch, so 3900 twips at 96 dots per inch come to 260 pixels. Both
    // sides use the horizontal resolution, which keeps a square given in twips square on the
    // screen.
    const auto twips = [dpi](int w, int h) { return QSize(TwipsToPixels(w, dpi), TwipsToPixels(h, dpi)); };
    txtFrontCoverArtist = MakeHeaderLine(page, QStringLiteral("txtFrontCoverArtist"));
    txtFrontCoverAlbum = MakeHeaderLine(page, QStringLiteral("txtFrontCoverAlbum"));

    const QSize cover = twips(3900, 3900);
    imgFrontCover = new PictureImage(page, QStringLiteral("imgFrontCover"), cover);
    picFrontCover = new PreviewBox(page, QStringLiteral("picFrontCover"), cover);
    lblFrontCoverFilename = MakeFileLabel(page, "lblFrontCoverFilename", cover.width());
    imgInsideCover = new PictureImage(page, QStringLiteral("imgInsideCover"), cover);
    picInsideCover = new PreviewBox(page, QStringLiteral("picInsideCover"), cover);
    lblInsideCoverFileName = MakeFileLabel(page, "lblInsideCoverFileName", cover.width());
    // Hidden and not part of the layout: it holds the small picture made by SaveThumbnail, and its
    // width decides how wide that picture becomes.
    picThumbnail = new PictureImage(page, QStringLiteral("picThumbnail"), twips(1455, 1455));
    picThumbnail->hide();

    const QString getPicture = QStringLiteral("Get Picture");
    const QString pastePicture = QStringLiteral("Paste Picture");
    const QString deleteCover = QStringLiteral("Delete Cover ");
    const QString showPicture = QStringLiteral("Show Picture");
    const QString showText = QStringLiteral("Show Text");
    cmdGetFrontCoverFromFile = MakeButton(page, "cmdGetFrontCoverFromFile", getPicture,
        QStringLiteral("Gets a front cover image from a file you specify."));
    cmdPasteFrontCover = MakeButton(page, "cmdPasteFrontCover", pastePicture,
        QStringLiteral("Paste a front cover image from the Windows Clipboard."));
    // Delete starts disabled and is switched on when the panel gets a picture or a text.
    cmdClearFrontCover = MakeButton(page, "cmdClearFrontCover", deleteCover,
        QStringLiteral("Clears the current picture or text for the front cover."), false);
    cmdShowFrontPicture = MakeButton(
        page, "cmdShowFrontPicture", showPicture, QStringLiteral("Displays the front cover image."));
    cmdDefaultFrontCover = MakeButton(
        page, "cmdDefaultFrontCover", showText, QStringLiteral("Displays the text for the front cover."));
    cmdGetInsideCoverFromFile = MakeButton(page, "cmdGetInsideCoverFromFile", getPicture,
        QStringLiteral("Gets an inside cover image from a file you specify."));
    cmdPasteInsideCover = MakeButton(page, "cmdPasteInsideCover", pastePicture,
        QStringLiteral("Paste an inside cover image from the Windows Clipboard."));
    cmdClearInsideCover = MakeButton(page, "cmdClearInsideCover", deleteCover,
        QStringLiteral("Clears the current picture or text for the inside cover."), false);
    cmdShowInsidePicture = MakeButton(
        page, "cmdShowInsidePicture", showPicture, QStringLiteral("Displays the inside cover image."));
    cmdDefaultInsideCover = MakeButton(
        page, "cmdDefaultInsideCover", showText, QStringLiteral("Displays the text for the inside cover."));
    // Save is enabled and disabled by SetCoverChanged together with the change flag, so it starts
    // disabled like the flag's unchanged state.
    cmdSaveFrontCover = MakeButton(page, "cmdSaveFrontCover", QStringLiteral("&Save"),
        QStringLiteral("Saves the front and inside cover images."), false);
    cmdPrintFrontCover = MakeButton(page, "cmdPrintFrontCover", QStringLiteral("&Print"),
        QStringLiteral("Print the front and inside cover images on one page."), false);

    // Lays out one panel as a column: picture or preview, file name, then two rows of buttons.
    // Both panels go through it, so they keep the same shape. The stretch at the end gathers spare
    // height below the buttons.
    const auto panel = [](PictureImage* image, PreviewBox* preview, QLabel* file, QPushButton* get,
                           QPushButton* paste, QPushButton* clear, QPushButton* show, QPushButton* text) {
        auto* column = new QVBoxLayout;
        column->addLayout(Stack(image, preview));
        column->addWidget(file);
        auto* buttons = new QGridLayout;
        buttons->addWidget(get, 0, 0);
        buttons->addWidget(paste, 0, 1);
        buttons->addWidget(clear, 0, 2);
        buttons->addWidget(show, 1, 0);
        buttons->addWidget(text, 1, 1);
        column->addLayout(buttons);
        column->addStretch();
        return column;
    };
    auto* commands = new QVBoxLayout;
    // The stretches above and below centre the two buttons. BuildCoverAdjustButtons later searches
    // this column for the Print button and inserts its own right after it.
    commands->addStretch();
    commands->addWidget(cmdSaveFrontCover);
    commands->addWidget(cmdPrintFrontCover);
    commands->addStretch();
    auto* panels = new QHBoxLayout;
    panels->addLayout(panel(imgFrontCover, picFrontCover, lblFrontCoverFilename, cmdGetFrontCoverFromFile,
        cmdPasteFrontCover, cmdClearFrontCover, cmdShowFrontPicture, cmdDefaultFrontCover));
    panels->addLayout(commands);
    panels->addLayout(panel(imgInsideCover, picInsideCover, lblInsideCoverFileName, cmdGetInsideCoverFromFile,
        cmdPasteInsideCover, cmdClearInsideCover, cmdShowInsidePicture, cmdDefaultInsideCover));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(HeaderRow(txtFrontCoverArtist, txtFrontCoverAlbum));
    layout->addLayout(panels, 1);
}

// Builds the picture and its notes on the left and a single grid of commands on the right. It also
// creates the arrow lines and the text-on-picture box, which start hidden and appear only in
// certain states of the page.
void frmDetails::BuildBackCoverPage()
{
    QWidget* page = frameBackCover;
    const double dpi = logicalDpiX();
    const auto twips = [dpi](int w, int h) { return QSize(TwipsToPixels(w, dpi), TwipsToPixels(h, dpi)); };
    txtBackCoverArtist = MakeHeaderLine(page, QStringLiteral("txtBackCoverArtist"));
    txtBackCoverAlbum = MakeHeaderLine(page, QStringLiteral("txtBackCoverAlbum"));

    // The picture and the preview have separate sizes here, unlike on the other pages. The file
    // label below takes its width from the preview.
    imgBackCover = new PictureImage(page, QStringLiteral("imgBackCover"), twips(5385, 4185));
    picBackCover
        = new PreviewBox(page, QStringLiteral("picBackCover"), twips(kPreviewBackWidth, kPreviewBackHeight));
    lblBackCoverFilename = MakeFileLabel(page, "lblBackCoverFilename", twips(kPreviewBackWidth, 0).width());
    cmdGetBackCoverFromFile = MakeButton(page, "cmdGetBackCoverFromFile", QStringLiteral("Get  Picture"),
        QStringLiteral("Gets a back cover image from a file you specify."));
    cmdPasteBackCover = MakeButton(page, "cmdPasteBackCover", QStringLiteral("Paste Picture"),
        QStringLiteral("Paste a back cover image from the Windows Clipboard."));
    cmdClearBackCover = MakeButton(page, "cmdClearBackCover", QStringLiteral("Delete Cover "),
        QStringLiteral("Clears the current picture or text for the back cover."), false);
    cmdShowBackPicture = MakeButton(page, "cmdShowBackPicture", QStringLiteral("Show Picture"),
        QStringLiteral("Displays the back cover image."));
    cmdDefaultBackCover = MakeButton(page, "cmdDefaultBackCover", QStringLiteral("Show Text"),
        QStringLiteral("Displays the text for the back cover."));
    cmdSaveBackCover = MakeButton(page, "cmdSaveBackCover", QStringLiteral("&Save"),
        QStringLiteral("Saves the back cover image."), false);
    cmdPrintBackCover = MakeButton(page, "cmdPrintBackCover", QStringLiteral("&Print"),
        QStringLiteral("Print the back cover image."), false);
    cbBackCoverTextOnPicture
        = Named(new QCheckBox(QStringLiteral("Print text on picture"), page), "cbBackCoverTextOnPicture");
    // The choice makes sense only with a picture, so GetCover and TakePicture show it and
    // ClearCover hides it when the picture is gone.
    cbBackCoverTextOnPicture->hide();
    cbHideSongTitlesBackCover
        = Named(new QCheckBox(QStringLiteral("Hide song titles"), page), "cbHideSongTitlesBackCover");
    cbHideTrackArtists
        = Named(new QCheckBox(QStringLiteral("Hide track artists"), page), "cbHideTrackArtists");
    cbSmallPrint = Named(new QCheckBox(QStringLiteral("Print using small font"), page), "cbSmallPrint");
    lblBackCoverNote = MakeLabel(page, "lblBackCoverNote",
        QStringLiteral("NOTE: The actual printed output fits more songs than appear on this screen.      "
                       "Track artist names are also printed if they exist."));
    lblBackCoverNote->setWordWrap(true);

    // The arrow from the Show Text button towards the preview's right spine.
    auto* arrow = new QWidget(page);
    // The three lines fit in 24 by 15 pixels: the shaft runs from x 1 to 22 at height 7, and the
    // two strokes leave its left end at 1,7 for 7,1 and 7,13, so the head points left, away from
    // the buttons.
    arrow->setFixedSize(24, 15);
    Line1 = new LineControl(arrow, QStringLiteral("Line1"), QLine(1, 7, 22, 7));
    Line2 = new LineControl(arrow, QStringLiteral("Line2"), QLine(1, 7, 7, 1));
    Line3 = new LineControl(arrow, QStringLiteral("Line3"), QLine(1, 7, 7, 13));
    // Only the lines are hidden, not the widget that holds them, so the arrow's place in the grid
    // stays reserved and the buttons do not shift when it appears.
    for (LineControl* line : { Line1, Line2, Line3 })
        line->hide();

    auto* left = new QVBoxLayout;
    left->addLayout(Stack(imgBackCover, picBackCover));
    left->addWidget(lblBackCoverFilename);
    left->addWidget(lblBackCoverNote);
    left->addStretch();
    // The arrow sits left of the buttons, beside Show Text.
    auto* commands = new QGridLayout;
    // row counts the grid's rows as they fill: four buttons in 0 to 3, Show Text in 4, the
    // text-on-picture box in 5, a stretch in 6, three check boxes in 7 to 9, Save in 10 and Print
    // in 11.
    int row = 0;
    for (QPushButton* button :
        { cmdGetBackCoverFromFile, cmdPasteBackCover, cmdClearBackCover, cmdShowBackPicture })
        commands->addWidget(button, row++, 1);
    // The arrow does not advance row, so the Show Text button lands beside it in row 4.
    commands->addWidget(arrow, row, 0);
    commands->addWidget(cmdDefaultBackCover, row++, 1);
    commands->addWidget(cbBackCoverTextOnPicture, row++, 1);
    // This row holds no widget; it takes the spare height and so keeps the print options and Save
    // at the bottom.
    commands->setRowStretch(row++, 1);
    for (QCheckBox* box : { cbHideSongTitlesBackCover, cbHideTrackArtists, cbSmallPrint })
        commands->addWidget(box, row++, 1);
    commands->addWidget(cmdSaveBackCover, row++, 1);
    // Print has to stay in the last row, because the adjust buttons are added in new rows at the
    // end of this grid and should come directly below it.
    commands->addWidget(cmdPrintBackCover, row, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(commands);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(HeaderRow(txtBackCoverArtist, txtBackCoverAlbum));
    layout->addLayout(body, 1);
}

void frmDetails::BuildCdLabelPage()
{
    QWidget* page = frameCDLabel;
    // Width and height are converted with their own resolutions here, so the label keeps its
    // measure in inches on both axes. At 96 dots per inch, 5145 twips are 343 pixels.
    const QSize label(TwipsToPixels(5145, logicalDpiX()), TwipsToPixels(5145, logicalDpiY()));
    imgCDLabel = new PictureImage(page, QStringLiteral("imgCDLabel"), label);
    picCdLabel = new PreviewBox(page, QStringLiteral("picCdLabel"), label);
    lblCDLabelFileName = MakeFileLabel(page, "lblCDLabelFileName", label.width());
    cmdGetCDLabelFromFile = MakeButton(page, "cmdGetCDLabelFromFile", QStringLiteral("Get Picture"),
        QStringLiteral("Gets a CD label image from a file you specify."));
    cmdPasteCDLabel = MakeButton(page, "cmdPasteCDLabel", QStringLiteral("Paste Picture"),
        QStringLiteral("Paste a CD label image from the Windows Clipboard."));
    cmdClearCDLabel = MakeButton(page, "cmdClearCDLabel", QStringLiteral("Delete Picture"),
        QStringLiteral("Clears the current picture for the CD label"), false);
    lblShowCDPictureOrText = MakeLabel(page, "lblShowCDPictureOrText", QStringLiteral("Show:"));
    // The caption and the two buttons after it start disabled, since choosing between picture and
    // text needs a picture. GetCover or TakePicture enables the caption once there is one.
    lblShowCDPictureOrText->setEnabled(false);
    cmdShowCDPicture = MakeButton(page, "cmdShowCDPicture", QStringLiteral("Picture"),
        QStringLiteral("Displays the CD label image"), false);
    cmdShowCDText = MakeButton(
        page, "cmdShowCDText", QStringLiteral("Text"), QStringLiteral("Displays the CD label text"), false);
    cmdSaveCDLabel = MakeButton(
        page, "cmdSaveCDLabel", QStringLiteral("&Save"), QStringLiteral("Saves the CD label image"), false);
    // Print is enabled from the start here, unlike on the cover pages, so a label can be printed
    // without a picture.
    cmdPrintCD = MakeButton(page, "cmdPrintCD", QStringLiteral("Print"), QStringLiteral("Prints a CD label"));
    cbCDTextOnPicture
        = Named(new QCheckBox(QStringLiteral("Print text on picture"), page), "cbCDTextOnPicture");
    cbCDTextOnPicture->setToolTip(QStringLiteral(
        "Prints the artist name, album title, and song titles on top of your CD label picture."));
    cbCDTextOnPicture->hide();

    auto* left = new QVBoxLayout;
    left->addLayout(Stack(imgCDLabel, picCdLabel));
    left->addWidget(lblCDLabelFileName);
    left->addStretch();
    auto* show = new QHBoxLayout;
    show->addWidget(lblShowCDPictureOrText);
    show->addWidget(cmdShowCDPicture);
    show->addWidget(cmdShowCDText);
    auto* commands = new QVBoxLayout;
    commands->addWidget(cmdGetCDLabelFromFile);
    commands->addWidget(cmdPasteCDLabel);
    commands->addWidget(cmdClearCDLabel);
    commands->addLayout(show);
    commands->addWidget(cbCDTextOnPicture);
    commands->addStretch();
    commands->addWidget(cmdSaveCDLabel);
    commands->addWidget(cmdPrintCD);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(commands);
    layout->addLayout(BuildCdLabelSettings());
    layout->addStretch();
}

// ---- Loading ---------------------------------------------------------------------------

void frmDetails::GetFrontCover()
{
    GetCover(CoverPanel::Front);
}

void frmDetails::GetInsideCover()
{
    GetCover(CoverPanel::Inside);
}

void frmDetails::GetBackCover()
{
    GetCover(CoverPanel::Back);
}

// Puts a panel into the state of its stored picture. ShowStoredPicture does the part common to the
// panels; the switch adds what is special to Back and Label and, where no file exists, has the
// text of Front, Inside or Back drawn. SaveCover calls it as well, to bring back a picture the
// user chose to keep.
void frmDetails::GetCover(CoverPanel panel)
{
    const PanelControls c = Controls(*this, panel);
    Hourglass::SetBusy();
    switch (ShowStoredPicture(panel)) {
    // ShowStoredPicture has already restored the cursor and told the user, so nothing is left to
    // do. The change flag is not reset on this path.
    case StoredPicture::Unreadable:
        return;
    case StoredPicture::Shown:
        if (panel == CoverPanel::Back) {
            cbBackCoverTextOnPicture->show();
            // A picture now covers the text, so the button has to offer the text again and the
            // arrow has to go.
            ResetBackTextButton();
        } else if (panel == CoverPanel::Label) {
            lblShowCDPictureOrText->setEnabled(true);
            cbCDTextOnPicture->show();
        }
        break;
    case StoredPicture::Missing:
        // Without a picture the label page is left on the side it already shows, and just its
        // text-on-picture choice is taken away.
        if (panel == CoverPanel::Label) {
            cbCDTextOnPicture->hide();
            break;
        }
        // The text is drawn by the same handlers as the Show Text buttons, so a loaded page and a
        // pressed button give the same preview.
        if (panel == CoverPanel::Back)
            ShowBackCoverText();
        else if (panel == CoverPanel::Front)
            cmdDefaultFrontCover_Click();
        else
            cmdDefaultInsideCover_Click();
        ShowPanel(panel, false);
        // Delete works on a text too: its first press leaves the text for the empty picture, as
        // ClearCover describes.
        c.clear->setEnabled(true);
        c.fileLabel->clear();
        if (panel == CoverPanel::Back)
            cbBackCoverTextOnPicture->hide();
        break;
    }
    // Loading is no change, so Save goes off. This comes last, after the handlers above have run.
    // Front and Inside share the flag, so loading one of them clears it for both.
    SetCoverChanged(panel, false);
    Hourglass::SetNormal();
}

void frmDetails::LoadCdLabelPicture()
{
    // A picture on the page, saved or not, is what the user last saw: it stays.
    if (imgCDLabel->HasPicture() || mCdLabelChanged)
        return;
    // An unsaved deletion leaves no picture but sets mCdLabelChanged, so the test above keeps the
    // stored picture from coming back before the user has saved or given up the deletion.
    GetCover(CoverPanel::Label);
}

// Loads the panel's file and sets the controls that the panels have in common. The result tells
// GetCover which of three cases it has: no file, a file that could not be read and was reported
// here, or a picture now on the page.
frmDetails::StoredPicture frmDetails::ShowStoredPicture(CoverPanel panel)
{
    const QString path = PicturePath(mPictureKey, panel);
    // An empty path is treated like a file that does not exist, so both lead to the text side.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return StoredPicture::Missing;
    QImage picture;
    if (auto error = ReadPictureFile(path, picture)) {
        // The cursor goes back to normal before the message, which waits for the user.
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return StoredPicture::Unreadable;
    }
    const PanelControls c = Controls(*this, panel);
    // The stored picture is no change: saving again would only re-encode it.
    c.image->SetPicture(picture);
    c.image->SetChanged(false);
    c.clear->setEnabled(true);
    c.print->setEnabled(true);
    // The picture is what shows now, so only the way to the text is offered.
    c.showPicture->setEnabled(false);
    c.showText->setEnabled(true);
    ShowPanel(panel, true);
    c.fileLabel->setText(path);
    return StoredPicture::Shown;
}

// ---- Get, Paste, Delete ------------------------------------------------------------------

void frmDetails::cmdGetFrontCoverFromFile_Click()
{
    GetPicture(CoverPanel::Front);
}

void frmDetails::cmdGetInsideCoverFromFile_Click()
{
    GetPicture(CoverPanel::Inside);
}

void frmDetails::cmdGetBackCoverFromFile_Click()
{
    GetPicture(CoverPanel::Back);
}

void frmDetails::cmdGetCDLabelFromFile_Click()
{
    GetPicture(CoverPanel::Label);
}

void frmDetails::cmdPasteFrontCover_Click()
{
    PastePicture(CoverPanel::Front);
}

void frmDetails::cmdPasteInsideCover_Click()
{
    PastePicture(CoverPanel::Inside);
}

void frmDetails::cmdPasteBackCover_Click()
{
    PastePicture(CoverPanel::Back);
}

void frmDetails::cmdPasteCDLabel_Click()
{
    PastePicture(CoverPanel::Label);
}

// Lets the user choose a file and puts its picture on the page. Nothing is copied into the picture
// folder yet; that happens when SaveCover writes the panel, which is also when the file label gets
// its new path.
void frmDetails::GetPicture(CoverPanel panel)
{
    // It offers the last file named, where the last file dialog opened.
    CommonDialog& dialog = CmDialog1();
    const std::optional<CommonDialogAnswer> answer = dialog.Show({ .mode = CommonDialogMode::Open,
        .title = PictureFileDialogTitle(),
        .filter = PictureFileFilter(),
        .initDir = dialog.LastFolder(),
        .fileName = dialog.LastFileName(),
        .flags = CdlFlags::FileMustExist });
    // No answer means that the dialog was cancelled, and the panel stays as it was.
    if (!answer)
        return;
    Hourglass::SetBusy();
    QImage picture;
    // The error is kept rather than handled at once, so the cursor is restored on both outcomes
    // before a message can appear.
    const std::optional<Error> error = ReadPictureFile(answer->files.first(), picture);
    Hourglass::SetNormal();
    if (error) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    TakePicture(panel, picture);
}

void frmDetails::PastePicture(CoverPanel panel)
{
    const QImage picture = Clipboard().Image();
    // The clipboard gives a null image when it holds no picture, for example when it holds plain
    // text.
    if (picture.isNull()) {
        ShowMessage(NothingToPaste());
        return;
    }
    TakePicture(panel, picture);
}

// The common end of Get and Paste. It marks the picture as changed, shows it and enables the
// commands that now make sense, then adjusts what differs between the panels. A picture that was
// there before is replaced on the page, while its file stays until the panel is saved.
void frmDetails::TakePicture(CoverPanel panel, const QImage& picture)
{
    const PanelControls c = Controls(*this, panel);
    c.image->SetPicture(picture);
    // SaveCover looks at this mark on the image and not at the window's flag, so without it the
    // new picture would not be written.
    c.image->SetChanged(true);
    ShowPanel(panel, true);
    c.clear->setEnabled(true);
    SetCoverChanged(panel, true);
    c.print->setEnabled(true);
    switch (panel) {
    case CoverPanel::Front:
    case CoverPanel::Inside:
        c.showText->setEnabled(true);
        break;
    case CoverPanel::Back:
        cbBackCoverTextOnPicture->show();
        c.showText->setEnabled(true);
        // The back's text button may have been switched to its other use while the text showed;
        // with a picture on top it must offer the text again.
        ResetBackTextButton();
        break;
    case CoverPanel::Label:
        // The label page has its own pair of buttons, of which just the one for the side not
        // showing is enabled.
        cmdShowCDPicture->setEnabled(false);
        cmdShowCDText->setEnabled(true);
        lblShowCDPictureOrText->setEnabled(true);
        cbCDTextOnPicture->show();
        break;
    }
}

void frmDetails::cmdClearFrontCover_Click()
{
    ClearCover(CoverPanel::Front);
}

void frmDetails::cmdClearInsideCover_Click()
{
    ClearCover(CoverPanel::Inside);
}

void frmDetails::cmdClearBackCover_Click()
{
    ClearCover(CoverPanel::Back);
}

// Delete works in two steps when the text is showing: the first press goes over to the picture
// side, and the second removes the picture. With the picture already showing, one press is enough.
// The file is not touched here; SaveCover deletes it, after a question if other albums use it.
void frmDetails::ClearCover(CoverPanel panel)
{
    const PanelControls c = Controls(*this, panel);
    if (ShowsPicture(panel)) {
        // An empty picture with the changed mark is how a deletion is recorded: SaveCover reads
        // the two together as a file to be deleted.
        c.image->SetPicture({});
        c.image->SetChanged(true);
        SetCoverChanged(panel, true);
        c.clear->setEnabled(false);
        c.showPicture->setEnabled(false);
        c.fileLabel->clear();
    } else {
        // The first press only leaves the text for the (empty or not) picture.
        ShowPanel(panel, true);
        if (panel == CoverPanel::Back)
            ResetBackTextButton();
    }
    // This also applies when the first press has uncovered an empty picture. Front and Inside are
    // left out because they share one Print button, and the other panel may still have something
    // to print.
    if (panel == CoverPanel::Back && !c.image->HasPicture()) {
        c.print->setEnabled(false);
        cbBackCoverTextOnPicture->hide();
    }
    c.showText->setEnabled(true);
    // The Delete button may just have been disabled, so the focus goes to a button that can still
    // be used.
    c.get->setFocus();
}

// Unlike ClearCover it removes the picture in one press, whichever side is showing, and then turns
// to the text side. With no picture left there is nothing to choose between, so both Show buttons
// and their caption are disabled.
void frmDetails::cmdClearCDLabel_Click()
{
    imgCDLabel->SetPicture({});
    imgCDLabel->SetChanged(true);
    SetCoverChanged(CoverPanel::Label, true);
    cmdClearCDLabel->setEnabled(false);
    ShowPanel(CoverPanel::Label, false);
    cmdGetCDLabelFromFile->setFocus();
    cmdShowCDPicture->setEnabled(false);
    cmdShowCDText->setEnabled(false);
    lblShowCDPictureOrText->setEnabled(false);
    lblCDLabelFileName->clear();
    cbCDTextOnPicture->hide();
}

// ---- Picture or text --------------------------------------------------------------------

void frmDetails::cmdShowFrontPicture_Click()
{
    ShowCoverPicture(CoverPanel::Front);
}

void frmDetails::cmdShowInsidePicture_Click()
{
    ShowCoverPicture(CoverPanel::Inside);
}

void frmDetails::cmdShowBackPicture_Click()
{
    ShowCoverPicture(CoverPanel::Back);
}

// With no picture the user is told so and the panel keeps its present side. In both cases Show
// Picture is then disabled, and the focus moves on to Show Text, which is enabled just before
// since a disabled button cannot take the focus.
void frmDetails::ShowCoverPicture(CoverPanel panel)
{
    const PanelControls c = Controls(*this, panel);
    if (!c.image->HasPicture()) {
        ShowMessage(NoImageToDisplay(panel));
    } else {
        ShowPanel(panel, true);
        if (panel == CoverPanel::Back)
            ResetBackTextButton();
    }
    c.showPicture->setEnabled(false);
    c.showText->setEnabled(true);
    c.showText->setFocus();
}

void frmDetails::cmdShowCDPicture_Click()
{
    if (!imgCDLabel->HasPicture()) {
        // The text-on-picture choice follows the picture: hidden when there is none, shown again
        // when the picture comes up.
        cbCDTextOnPicture->hide();
        ShowMessage(NoImageToDisplay(CoverPanel::Label));
    } else {
        ShowPanel(CoverPanel::Label, true);
        cbCDTextOnPicture->show();
    }
    cmdShowCDPicture->setEnabled(false);
    cmdShowCDText->setEnabled(true);
    cmdShowCDText->setFocus();
}

void frmDetails::cmdShowCDText_Click()
{
    ShowPanel(CoverPanel::Label, false);
    // Show Picture has to be enabled before it can take the focus from the button that is disabled
    // next.
    cmdShowCDPicture->setEnabled(true);
    cmdShowCDText->setEnabled(false);
    cmdShowCDPicture->setFocus();
}

void frmDetails::ShowCoverText(CoverPanel panel)
{
    // Clears the box; the caller draws the panel's preview on it.
    const PanelControls c = Controls(*this, panel);
    c.preview->Clear();
    ShowPanel(panel, false);
    c.clear->setEnabled(true);
    c.print->setEnabled(true);
    // The way back to the picture is open only if there is one, and the focus goes there under the
    // same condition, as a disabled button would not accept it.
    c.showPicture->setEnabled(c.image->HasPicture());
    if (c.image->HasPicture())
        c.showPicture->setFocus();
    // The back's button stays enabled while the text shows, because it has a further use then;
    // ResetBackTextButton puts its first caption back.
    if (panel != CoverPanel::Back)
        c.showText->setEnabled(false);
}

// Records the side that shows and switches the two widgets to match, so that exactly one of them
// is set visible. Changing a widget's visibility elsewhere would leave mShowsPicture wrong, and
// ClearCover decides by it whether a press removes the picture.
void frmDetails::ShowPanel(CoverPanel panel, bool picture)
{
    // The panel's enum value is the index, so mShowsPicture needs a place for every panel.
    mShowsPicture[std::size_t(panel)] = picture;
    const PanelControls c = Controls(*this, panel);
    c.image->setVisible(picture);
    c.preview->setVisible(!picture);
}

bool frmDetails::ShowsPicture(CoverPanel panel) const
{
    // The recorded side is used because isVisible() is also false for a picture on a page that is
    // not showing at the moment.
    return mShowsPicture[std::size_t(panel)];
}

// Takes the back's text button out of its spine editing state. The flag, the caption, the tooltip
// and the arrow lines belong to one state and are therefore put back together.
void frmDetails::ResetBackTextButton()
{
    mSpineEditOffered = false;
    cmdDefaultBackCover->setText(QStringLiteral("Show Text"));
    cmdDefaultBackCover->setToolTip(QStringLiteral("Displays the text for the back cover."));
    for (LineControl* line : { Line1, Line2, Line3 })
        line->hide();
}

// ---- Saving ------------------------------------------------------------------------------

bool frmDetails::cmdSaveFrontCover_Click()
{
    // The inside is not written after a front that failed: both stay unsaved.
    if (!SaveCover(CoverPanel::Front))
        return false;
    // The inside is tried once the front is written or was unchanged, and its result is the result
    // of the whole save.
    const bool saved = SaveCover(CoverPanel::Inside);
    // SaveCover clears the flag shared by both panels after the front, although the inside may
    // still be unsaved. It is therefore worked out again from the two images: with the front
    // written and the inside failed, the flag is true and Save stays enabled.
    SetCoverChanged(CoverPanel::Front, imgFrontCover->Changed() || imgInsideCover->Changed());
    return saved;
}

bool frmDetails::cmdSaveBackCover_Click()
{
    return SaveCover(CoverPanel::Back);
}

bool frmDetails::cmdSaveCDLabel_Click()
{
    return SaveCover(CoverPanel::Label);
}

// Brings the stored file in line with the panel: a changed picture is written, a removed one has
// its file deleted. True means that nothing is left to save, which includes an unchanged panel and
// a deletion the user took back. On false the image keeps its changed mark, so the panel still
// counts as unsaved.
bool frmDetails::SaveCover(CoverPanel panel)
{
    const PanelControls c = Controls(*this, panel);
    if (!c.image->Changed())
        return true;
    const QString path = PicturePath(mPictureKey, panel);
    if (c.image->HasPicture()) {
        Hourglass::SetBusy();
        if (!WritePicture(c.image->Picture(), path)) {
            // The cursor is restored on the failing path too, and before the message is shown.
            Hourglass::SetNormal();
            ShowMessage(PictureSaveFailed(panel, path));
            return false;
        }
        c.fileLabel->setText(path);
        // The thumbnail is made from the front alone and renewed with each front that is written,
        // so the two do not drift apart.
        if (panel == CoverPanel::Front)
            SaveThumbnail(c.image->Picture());
        Hourglass::SetNormal();
    } else {
        // A changed image without a picture is a deletion, and the file may belong to other albums
        // as well, so the user may have to be asked first.
        switch (AskBeforeDeletingShared(panel)) {
        case PictureDeletion::Failed:
            return false;
        case PictureDeletion::Keep:
            // The files stay, and with them the album's picture: the panel shows it again.
            GetCover(panel);
            break;
        case PictureDeletion::Delete:
            if (auto error = DeletePictureFile(path)) {
                ShowMessage(ErrorMessage(*error));
                return false;
            }
            c.fileLabel->clear();
            if (panel == CoverPanel::Front) {
                // The thumbnail goes with the front it was made from. If it cannot be deleted the
                // save counts as failed, although the front's own file has been dealt with.
                if (auto error = DeletePictureFile(ThumbnailPath(mPictureKey))) {
                    ShowMessage(ErrorMessage(*error));
                    return false;
                }
                // The main window may still be showing the thumbnail that was just deleted.
                if (mRoles.thumbnail.IsLoaded())
                    mRoles.thumbnail.HideThumbnail();
            }
            c.clear->setEnabled(false);
            break;
        }
    }
    // Written, deleted and kept pictures all arrive here, and in each case the page and the file
    // agree.
    c.image->SetChanged(false);
    // The focus leaves for Close before the next line disables Save, which may be the button that
    // was just pressed.
    cmdClose->setFocus();
    SetCoverChanged(panel, false);
    return true;
}

// Keeps the flag and the Save button in step, so Save is enabled exactly when the flag says there
// is something to save. For Front and Inside it is the same flag and button, so false for one also
// hides a change in the other; cmdSaveFrontCover_Click corrects that.
void frmDetails::SetCoverChanged(CoverPanel panel, bool changed)
{
    const PanelControls c = Controls(*this, panel);
    *c.changed = changed;
    c.save->setEnabled(changed);
}

// Decides whether a removed picture's files may go. The user is asked only when a file exists and
// another album uses the same key. Failed means that the albums could not be read; SaveCover then
// stops without deleting.
frmDetails::PictureDeletion frmDetails::AskBeforeDeletingShared(CoverPanel panel)
{
    QStringList files { PicturePath(mPictureKey, panel) };
    if (panel == CoverPanel::Front)
        files.append(ThumbnailPath(mPictureKey));
    // With no file on disk there is nothing other albums could lose. This is the case when a
    // picture was pasted and removed again before it was ever saved. For the front, a thumbnail
    // alone is enough to go on to the question.
    if (std::none_of(
            files.cbegin(), files.cend(), [](const QString& file) { return QFileInfo::exists(file); }))
        return PictureDeletion::Delete;
    // Stays empty unless the key is an album's, so that the id of another kind of node is not
    // taken for an album's id.
    std::optional<qint64> albumId;
    if (KindOfKey(mAlbumKey) == NodeKind::Album)
        albumId = IdOfKey(mAlbumKey);
    QList<PictureKeyUser> others;
    if (auto error = AlbumsUsingPictureKey(gDB, mPictureKey, albumId, others)) {
        ShowMessage(ErrorMessage(*error));
        return PictureDeletion::Failed;
    }
    if (others.isEmpty())
        return PictureDeletion::Delete;
    // Only a clear Yes deletes; any other answer keeps the files. The question names the first of
    // the other albums and how many there are.
    return ShowMessage(SharedPictureQuestion(panel, others.first().title, others.size())) == MsgResult::Yes
        ? PictureDeletion::Delete
        : PictureDeletion::Keep;
}

void frmDetails::SaveThumbnail(const QImage& front)
{
    // The hidden widget both sets the width of the small picture and holds the result for the two
    // uses below.
    picThumbnail->SetPicture(Thumbnail(front, picThumbnail->width()));
    // A thumbnail that cannot be written is reported by the writer alone; the front is saved.
    WritePicture(picThumbnail->Picture(), ThumbnailPath(mPictureKey));
    // The main window gets the picture from memory, so it is up to date even if the file could not
    // be written.
    if (mRoles.thumbnail.IsLoaded())
        mRoles.thumbnail.ShowThumbnail(picThumbnail->Picture());
}

// ---- Popup and printing --------------------------------------------------------------------

void frmDetails::imgFrontCover_MouseUp(Qt::MouseButton button)
{
    CoverMouseUp(CoverPanel::Front, true, button);
}

void frmDetails::imgInsideCover_MouseUp(Qt::MouseButton button)
{
    CoverMouseUp(CoverPanel::Inside, true, button);
}

void frmDetails::imgBackCover_MouseUp(Qt::MouseButton button)
{
    CoverMouseUp(CoverPanel::Back, true, button);
}

void frmDetails::picFrontCover_MouseUp(Qt::MouseButton button)
{
    CoverMouseUp(CoverPanel::Front, false, button);
}

void frmDetails::picInsideCover_MouseUp(Qt::MouseButton button)
{
    CoverMouseUp(CoverPanel::Inside, false, button);
}

void frmDetails::picBackCover_MouseUp(Qt::MouseButton button)
{
    CoverMouseUp(CoverPanel::Back, false, button);
}

// Opens the popup for a right click and prepares it for the panel under the mouse. overImage tells
// whether the click fell on the picture or on the text preview, which decides about Copy and
// Print.
void frmDetails::CoverMouseUp(CoverPanel panel, bool overImage, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    const bool hasPicture = Controls(*this, panel).image->HasPicture();
    // popup() returns at once and the menu's handlers run later without knowing the panel, so its
    // name is left here for them.
    mPopupCover = PopupCoverName(panel);
    // The text preview cannot be copied, even when a picture lies hidden behind it.
    mnuPopupCoverCopy->setEnabled(overImage && hasPicture);
    mnuPopupCoverPaste->setEnabled(!Clipboard().Image().isNull());
    mnuPopupCoverGetFile->setEnabled(true);
    // Print is off in just one case, the back's picture side without a picture. Over the back's
    // text, and anywhere on Front or Inside, it is on.
    mnuPopupCoverPrint->setEnabled(!(overImage && panel == CoverPanel::Back) || hasPicture);
    mnuDetailsCoverPopup->popup(QCursor::pos());
}

namespace {

std::optional<CoverPanel> PopupPanel(const QString& name)
{
    // Goes from the name back to the panel by comparing with the names PopupCoverName gives, so
    // the two directions cannot disagree. A name that matches none gives no panel, and the menu
    // handlers for Copy, Paste and Get Picture then do nothing.
    for (CoverPanel panel : { CoverPanel::Front, CoverPanel::Inside, CoverPanel::Back }) {
        if (name == PopupCoverName(panel))
            return panel;
    }
    return std::nullopt;
}

} // namespace

void frmDetails::mnuPopupCoverCopy_Click()
{
    const std::optional<CoverPanel> panel = PopupPanel(mPopupCover);
    if (!panel)
        return;
    const PictureImage* image = Controls(*this, *panel).image;
    // Checked again here although the menu item is disabled without a picture, so the clipboard is
    // not emptied for nothing.
    if (!image->HasPicture())
        return;
    Clipboard().Clear();
    Clipboard().SetImage(image->Picture());
}

void frmDetails::mnuPopupCoverPaste_Click()
{
    if (const std::optional<CoverPanel> panel = PopupPanel(mPopupCover))
        PastePicture(*panel);
}

void frmDetails::mnuPopupCoverGetFile_Click()
{
    if (const std::optional<CoverPanel> panel = PopupPanel(mPopupCover))
        GetPicture(*panel);
}

void frmDetails::mnuPopupCoverPrint_Click()
{
    // The literal must stay equal to the name PopupCoverName gives the back. Any other name that
    // is not empty means Front or Inside, which are printed together by one command.
    if (mPopupCover == QLatin1String("Back"))
        cmdPrintBackCover_Click();
    else if (!mPopupCover.isEmpty())
        cmdPrintFrontCover_Click();
}

} // namespace alv
