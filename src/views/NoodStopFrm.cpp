/*
 * Builds the red expiry warning out of two bevelled panels with a read-only memo between them, and
 * shows or hides it on request. The constructor creates the three children before it calls
 * writeTexts, which uses them without a null test and runs again at each language change. The
 * cone's text is not part of that: it comes from the caller of ShowExpiryWarning and stays as
 * given until the next call or HideExpiryWarning.
 */
#include "views/NoodStopFrm.h"

#include "platform/gettext/gnugettext.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

const QColor WarningRed(255, 0, 0);

QFont boldFont(const QString &family, int pointSize)
{
    QFont font(family, pointSize);
    font.setBold(true);
    return font;
}

} // namespace

TNoodStopPanel::TNoodStopPanel(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

// Paints without QLabel's own painting, so of the label only its text, font and alignment have
// effect. Each bevel drawn shrinks the area for what follows: Panel1, 81 pixels high with two
// bevels of width 2, leaves its caption 73.
void TNoodStopPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect area = rect();
    painter.fillRect(area, palette().window());
    for (TBevelCut cut : {BevelOuter, BevelInner}) {
        // A bevel that is off takes no room either, so the next one starts at the same edge.
        if (cut == TBevelCut::bvNone)
            continue;
        qDrawShadePanel(&painter, area, palette(), cut == TBevelCut::bvLowered, BevelWidth);
        area.adjust(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
    }
    painter.setPen(WarningRed);
    painter.setFont(font());
    painter.drawText(area, int(alignment()), text());
}

TNoodStopForm::TNoodStopForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("NoodStopForm"));

    Panel1 = new TNoodStopPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(81);
    Panel1->BevelInner = TNoodStopPanel::TBevelCut::bvRaised;
    Panel1->BevelOuter = TNoodStopPanel::TBevelCut::bvLowered;
    Panel1->BevelWidth = 2;
    Panel1->setFont(boldFont(QStringLiteral("Arial"), 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(boldFont(QStringLiteral("Tahoma"), 16));
    QPalette memoPalette = Memo1->palette();
    // The memo takes on the button colour as its background, to look like a panel and not like a
    // field.
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    memoPalette.setColor(QPalette::Text, WarningRed);
    Memo1->setPalette(memoPalette);

    ConeInfoPanel = new TNoodStopPanel(this);
    ConeInfoPanel->setObjectName(QStringLiteral("ConeInfoPanel"));
    ConeInfoPanel->setFixedHeight(41);
    ConeInfoPanel->BevelInner = TNoodStopPanel::TBevelCut::bvLowered;
    ConeInfoPanel->BevelOuter = TNoodStopPanel::TBevelCut::bvNone;
    ConeInfoPanel->setFont(boldFont(QStringLiteral("Tahoma"), 16));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // Only the memo stretches: of the 195 pixels set below it gets what the fixed 81 and 41 leave,
    // 73.
    layout->addWidget(Memo1, 1);
    layout->addWidget(ConeInfoPanel);

    resize(795, 195);
    // Centring uses the window's own rectangle, so the resize has to come first. Without a screen
    // the position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    writeTexts();
    FormCreate();
}

void TNoodStopForm::writeTexts()
{
    setWindowTitle(_("Noodstop"));
    Panel1->setText(_("Warning!"));
    Memo1->setPlainText(_("The calibration of the selected cone / measuring head has expired. You "
                          "can no longer use this ") +
        QLatin1Char('\n') + _("instrument! Please have the instrument recalibrated by Mervotek."));
}

void TNoodStopForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeTexts();
}

TNoodStopForm::~TNoodStopForm()
{
    if (NoodStopForm == this)
        NoodStopForm = nullptr;
}

void TNoodStopForm::FormCreate()
{
    // Half transparent, so what lies under the warning stays readable.
    setWindowOpacity(150.0 / 255.0);
}

void TNoodStopForm::ShowExpiryWarning(const QString &coneInfo)
{
    // Set before showing, so the window never appears with the previous cone's text.
    ConeInfoPanel->setText(coneInfo);
    show();
    raise();
}

void TNoodStopForm::HideExpiryWarning()
{
    ConeInfoPanel->clear();
    hide();
}
