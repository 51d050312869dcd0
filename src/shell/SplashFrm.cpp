/*
 * Shows a fixed-size dialog that stays on top, with a drawn picture, a version text and a few
 * lines on support and licence. The constructor builds all controls in code, and each showing that
 * the program itself causes centres the dialog on the primary screen and fills in the version. It
 * serves in two ways: as a startup screen, closed by a click on the picture, and as an about box
 * through ShowAboutBox, which adds a close button and waits until the user is done.
 */
#include "shell/SplashFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <iterator>

namespace {

constexpr int SplashIntervalMs = 4000;
constexpr QSize PictureSize(480, 300);

// The screen's picture: a rig's push rod going down into layered ground under the name.
QPixmap drawLogo()
{
    // A new pixmap has undefined content, so the sky and the ground layers together must cover all
    // of it.
    QPixmap picture(PictureSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const int groundTop = PictureSize.height() / 2;
    QLinearGradient sky(0, 0, 0, groundTop);
    sky.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
    sky.setColorAt(1, QColor(0xb9, 0xd9, 0xf2));
    painter.fillRect(0, 0, PictureSize.width(), groundTop, sky);
    const QColor layers[] = {QColor(0x8d, 0x6e, 0x4c), QColor(0xc8, 0xa9, 0x6e),
        QColor(0x6f, 0x5a, 0x45), QColor(0xd6, 0xbf, 0x8a)};
    // Whole division leaves a rest: (300 - 150) / 4 is 37, and four layers of 37 end at 298. The
    // last layer is therefore given the full picture height, and the painter clips what falls
    // outside.
    const int layerHeight = (PictureSize.height() - groundTop) / int(std::size(layers));
    for (int i = 0; i < int(std::size(layers)); ++i)
        painter.fillRect(0, groundTop + i * layerHeight, PictureSize.width(),
            i + 1 == int(std::size(layers)) ? PictureSize.height() : layerHeight, layers[i]);
    // At 480 wide the rod's centre lies at 360. The rod runs from 140 to 250, and the tip joins it
    // there and ends at 262.
    const int rodX = PictureSize.width() * 3 / 4;
    painter.fillRect(rodX - 30, groundTop - 70, 60, 70, QColor(0xe0, 0x7b, 0x1f));
    painter.fillRect(rodX - 4, groundTop - 10, 8, 110, QColor(0x40, 0x40, 0x40));
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    painter.setPen(Qt::NoPen);
    const QPointF tip[] = {{rodX - 4.0, groundTop + 100.0}, {rodX + 4.0, groundTop + 100.0},
        {double(rodX), groundTop + 112.0}};
    painter.drawPolygon(tip, 3);
    // The pen was switched off to draw the tip without an outline; without a pen the name would
    // not appear either.
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(32);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(
        QRect(24, 24, PictureSize.width() / 2, 60), Qt::AlignLeft, QStringLiteral("Sondara"));
    return picture;
}

} // namespace

TStartupScreen::TStartupScreen(QWidget *parent)
    : QDialog(parent,
          Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
              Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("StartupScreen"));
    setWindowTitle(QStringLiteral("Sondara"));

    // The picture must be created before the other controls: Qt stacks later siblings above
    // earlier ones, and the texts have to lie on top of it.
    LogoImage = new QLabel(this);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setPixmap(drawLogo());
    LogoImage->setScaledContents(true);
    // A QLabel has no click signal, so eventFilter watches for the mouse button being released on
    // it.
    LogoImage->installEventFilter(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));

    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setFrameShape(QFrame::NoFrame);
    InfoMemo->setReadOnly(true);
    // The walk reaches no memo: its lines go in translated.
    InfoMemo->setPlainText(QStringList({_("Sondara, data acquisition for cone penetration testing"),
                                           _("Support: the Sondara project's issue tracker"),
                                           _("Manual: README.md beside the program"),
                                           _("Licence and sources: see the program's folder")})
                               .join(QLatin1Char('\n')));
    InfoMemo->setMaximumHeight(InfoMemo->fontMetrics().lineSpacing() * 5);

    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Hidden by default; ShowAboutBox makes it visible.
    CloseButton->setVisible(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    // The picture fills the form; the texts lie on it.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The picture spans all three rows, and each of the other controls shares one of those rows
    // with it, which makes them overlap.
    layout->addWidget(LogoImage, 0, 0, 3, 1);
    layout->addWidget(Label1, 0, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(InfoMemo, 1, 0, Qt::AlignBottom);
    layout->addWidget(CloseButton, 2, 0, Qt::AlignRight | Qt::AlignBottom);
    setFixedSize(PictureSize);

    SplashTimer = new vcl::TTimer(this);
    SplashTimer->setObjectName(QStringLiteral("SplashTimer"));
    SplashTimer->SetInterval(SplashIntervalMs);
    SplashTimer->OnTimer = [this] { SplashTimerTimer(); };
    SplashTimer->SetEnabled(true);

    // Comes last because it walks the finished form: the caption "Close" was set untranslated and
    // is picked up here.
    gnugettext::TranslateComponent(this);
}

void TStartupScreen::FormShow()
{
    Label1->setText(QStringLiteral("MRV Sondara V0.86"));
}

// The screen stays until it is clicked or closed; the timer only marks the time.
void TStartupScreen::SplashTimerTimer() { }

void TStartupScreen::LogoImageClick()
{
    close();
}

void TStartupScreen::ShowAboutBox(QWidget *Owner)
{
    // The dialog lives on the stack, so it must be shown modally: it is destroyed as soon as this
    // method returns.
    TStartupScreen screen(Owner);
    screen.SplashTimer->SetEnabled(false);
    screen.CloseButton->setVisible(true);
    vcl::ShowModal(&screen);
}

void TStartupScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when the window is restored.
    // Skipping them keeps the dialog where the user has moved it.
    if (event->spontaneous())
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    FormShow();
}

bool TStartupScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on to the base class as well, so the label still gets it.
    if (watched == LogoImage && event->type() == QEvent::MouseButtonRelease)
        LogoImageClick();
    return QDialog::eventFilter(watched, event);
}
