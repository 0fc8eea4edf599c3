/*
 * Builds the start-up window once, in its constructor, as a frame that fills the window and holds
 * a column of centred labels and the logo. The constructor ends by calling Form_Load, which puts
 * the program's real title and version into labels that must exist by then. ShowAndRepaint gets
 * the window onto the screen before the caller goes on with its work. A key press and a click on
 * the frame take separate routes into Unload, which gives up the shared slot and closes the
 * window.
 */
#include "common/frmSplash.h"

#include "common/DesignUnits.h"
#include "common/ProgramInfo.h"
#include "platform/ui/NestedWait.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace alv {

namespace {


// Plain text format keeps a title holding characters such as < or & from being read as markup. The
// parent owns the label, so no caller deletes it.
QLabel* TextLabel(QWidget* parent, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing also deletes the window, so nobody may keep using a pointer to it after Unload.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    const double dpi = logicalDpiX();
    // Sizes are kept in twips, 1440 to the inch, so the window keeps its proportions at other
    // resolutions: at 96 dpi this is 386 by 241 pixels.
    setFixedSize(TwipsToPixels(5790, dpi), TwipsToPixels(3615, dpi));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    // The frame covers the whole window, and plain labels pass a mouse press on to their parent,
    // so this one filter also catches clicks on the texts and the logo.
    Frame1->installEventFilter(this);

    const QString georgia = QStringLiteral("Georgia");
    lblProductName = TextLabel(Frame1, QStringLiteral("Product"), DesignFont(georgia, 24, true, true));
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QPalette navy = lblProductName->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblProductName->setPalette(navy);

    lblVersion = TextLabel(Frame1, QStringLiteral("Version"), DesignFont(georgia, 12, true, true));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    QLabel* maker = TextLabel(Frame1, MakerLine(), DesignFont(QStringLiteral("Arial Narrow"), 8.25, false, true));

    lblCompanyProduct = TextLabel(Frame1, MakerSiteText(), DesignFont(georgia, 18, true, true));
    lblCompanyProduct->setObjectName(QStringLiteral("lblCompanyProduct"));
    QPalette grey = lblCompanyProduct->palette();
    grey.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    lblCompanyProduct->setPalette(grey);

    lblLoading = TextLabel(Frame1, LoadingText(), DesignFont(georgia, 8.25, false, true));
    lblLoading->setObjectName(QStringLiteral("lblLoading"));

    imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    const int logoSide = TwipsToPixels(1425, dpi);
    imgLogo->setFixedSize(logoSide, logoSide);
    imgLogo->setScaledContents(true);
    imgLogo->setPixmap(QApplication::windowIcon().pixmap(logoSide, logoSide));

    auto* inner = new QVBoxLayout(Frame1);
    inner->addWidget(lblProductName);
    inner->addWidget(lblVersion);
    inner->addWidget(maker);
    inner->addWidget(imgLogo, 0, Qt::AlignHCenter);
    inner->addWidget(lblCompanyProduct);
    inner->addWidget(lblLoading);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);

    // The window's own centre is subtracted because move() sets the top left corner. With no
    // screen the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Form_Load();
}

void frmSplash::Form_Load()
{
    lblVersion->setText(ProgramVersionText());
    lblProductName->setText(ProgramTitle());
}

void frmSplash::ShowAndRepaint()
{
    // Qt lets events run while it shows a splash window before the program's
    // event loop runs, as this does after it.
    const NestedWait wait;
    show();
    raise();
    activateWindow();
    repaint();
    // A new window is drawn only once the window system has mapped it; let
    // that happen now, holding user input back, since slow work follows.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmSplash::keyPressEvent(QKeyEvent*)
{
    Form_KeyPress();
}

// Returning true ends the handling of the press here, so the frame does nothing more with it once
// the window is closing. Other events go on to the base class.
bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress) {
        Frame1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::Form_KeyPress()
{
    Unload();
}

void frmSplash::Frame1_Click()
{
    Unload();
}

// Called from the window's own event handlers, so the object goes at the
// next turn of the event loop; start-up's later unload finds nothing to do.
void frmSplash::Unload()
{
    // The slot is emptied before the close, so it no longer refers to a window that is about to be
    // deleted.
    Slot().clear();
    close();
}

} // namespace alv
