// The self-colouring panel, and the small helpers the sounding window's pages share.
#include "views/ChartFrmPanel.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Named.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>

using vcl::named;

TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
    , color(palette().color(QPalette::Button))
{
    updateOpaque();
}

void TPanel::updateOpaque()
{
    // A panel that fills itself whole tells Qt so: a new caption then repaints the panel alone,
    // not the panels and the page behind it as well.
    setAttribute(Qt::WA_OpaquePaintEvent, !parentBackground && color.alpha() == 255);
}

void TPanel::SetCaption(const QString &Value)
{
    if (caption == Value)
        return;
    caption = Value;
    update();
}

void TPanel::SetShowCaption(bool Value)
{
    if (showCaption == Value)
        return;
    showCaption = Value;
    update();
}

void TPanel::SetColor(const QColor &Value)
{
    if (color == Value)
        return;
    color = Value;
    updateOpaque();
    update();
}

void TPanel::SetParentBackground(bool Value)
{
    if (parentBackground == Value)
        return;
    parentBackground = Value;
    updateOpaque();
    update();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (bevelOuter == Value)
        return;
    bevelOuter = Value;
    update();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (bevelInner == Value)
        return;
    bevelInner = Value;
    update();
}

void TPanel::SetBevelWidth(int Value)
{
    if (bevelWidth == Value)
        return;
    bevelWidth = Value;
    update();
}

void TPanel::SetBorderWidth(int Value)
{
    if (borderWidth == Value)
        return;
    borderWidth = Value;
    update();
}

void TPanel::SetAlignment(Qt::Alignment Value)
{
    if (alignment == Value)
        return;
    alignment = Value;
    update();
}

QFont TPanel::CaptionFont() const
{
    QFont f = font();
    const auto bevel = [this](TBevelCut Cut) { return Cut == TBevelCut::bvNone ? 0 : bevelWidth; };
    const int room = width() - 2 * (bevel(bevelOuter) + bevel(bevelInner) + borderWidth);
    // A caption that fits even if every letter were the font's widest needs no measuring: the
    // live panels get a new caption with every logger line, and measuring shapes the text anew.
    if (caption.size() * QFontMetrics(f).maxWidth() <= room)
        return f;
    while (
        f.pointSize() > MinimumCaptionPoints && QFontMetrics(f).horizontalAdvance(caption) > room)
        f.setPointSize(f.pointSize() - 1);
    return f;
}

bool TPanel::StyleActive()
{
    // The program's visual style is set as an application style sheet.
    return qApp && !qApp->styleSheet().isEmpty();
}

void TPanel::drawBevel(QPainter &Painter, QRect &Rect, TBevelCut Cut) const
{
    if (Cut == TBevelCut::bvNone)
        return;
    QColor highlight = palette().color(QPalette::Light);
    QColor shadow = palette().color(QPalette::Dark);
    if (Cut == TBevelCut::bvLowered)
        std::swap(highlight, shadow);
    // Each edge a rectangle one pixel wide: the pixels of a line drawn along it, at the cost of a
    // fill. The shadow goes last, so it takes the two corners it shares with the highlight.
    for (int i = 0; i < bevelWidth; ++i) {
        Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), highlight);
        Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), highlight);
        Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), shadow);
        Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), shadow);
        Rect.adjust(1, 1, -1, -1);
    }
}

void TPanel::paintEvent(QPaintEvent * /*Event*/)
{
    QPainter painter(this);
    QRect r = rect();
    const bool styled = StyleActive();
    const bool takesParent = styled && parentBackground;
    drawBevel(painter, r, bevelOuter);
    if (takesParent) {
        r.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
    } else if (borderWidth > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (int i = 0; i < borderWidth; ++i) {
            painter.drawRect(QRect(r.left(), r.top(), r.width(), 1));
            painter.drawRect(QRect(r.left(), r.bottom(), r.width(), 1));
            painter.drawRect(QRect(r.left(), r.top(), 1, r.height()));
            painter.drawRect(QRect(r.right(), r.top(), 1, r.height()));
            r.adjust(1, 1, -1, -1);
        }
    }
    drawBevel(painter, r, bevelInner);
    // A panel with its own colour keeps it whatever the style paints around it.
    if (!takesParent)
        painter.fillRect(r, color);
    if (showCaption && !caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(CaptionFont());
        painter.drawText(r, int(alignment | Qt::TextSingleLine), caption);
    }
}

// ---------------------------------------------------------------------------------------------

TPanel *makePanel(QWidget *Parent, const char *Name)
{
    auto *p = named(new TPanel(Parent), Name);
    p->SetAlignment(Qt::AlignCenter);
    return p;
}

QTableWidget *makeInfoGrid(QWidget *Parent, const char *Name)
{
    auto *grid = named(new QTableWidget(4, 2, Parent), Name);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setColumnWidth(0, 170);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    return grid;
}

void setGridText(QTableWidget *Grid, int ACol, int ARow, const QString &Text)
{
    if (ARow >= Grid->rowCount())
        Grid->setRowCount(ARow + 1);
    if (ACol >= Grid->columnCount())
        Grid->setColumnCount(ACol + 1);
    QTableWidgetItem *item = Grid->item(ARow, ACol);
    if (!item) {
        if (Text.isEmpty())
            return;
        item = new QTableWidgetItem;
        Grid->setItem(ARow, ACol, item);
    }
    item->setText(Text);
}

QString gridText(const QTableWidget *Grid, int ACol, int ARow)
{
    const QTableWidgetItem *item = Grid->item(ARow, ACol);
    return item ? item->text() : QString();
}

void SetCaptionOf(QWidget *Widget, const QString &Text)
{
    if (auto *panel = qobject_cast<TPanel *>(Widget))
        panel->SetCaption(Text);
    else if (auto *label = qobject_cast<QLabel *>(Widget))
        label->setText(Text);
}

QString CaptionOf(const QWidget *Widget)
{
    if (const auto *panel = qobject_cast<const TPanel *>(Widget))
        return panel->Caption();
    if (const auto *label = qobject_cast<const QLabel *>(Widget))
        return label->text();
    return {};
}

void SetColorOf(QWidget *Widget, const QColor &Color)
{
    if (auto *panel = qobject_cast<TPanel *>(Widget)) {
        panel->SetColor(Color);
    } else if (auto *label = qobject_cast<QLabel *>(Widget)) {
        // The alarm check colours its panels with every line; most lines keep the colour.
        if (label->autoFillBackground() && label->palette().color(label->backgroundRole()) == Color)
            return;
        QPalette palette = label->palette();
        palette.setColor(label->backgroundRole(), Color);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
}

QColor ColorOf(const QWidget *Widget)
{
    if (const auto *panel = qobject_cast<const TPanel *>(Widget))
        return panel->Color();
    if (const auto *label = qobject_cast<const QLabel *>(Widget))
        return label->autoFillBackground() ? label->palette().color(label->backgroundRole())
                                           : QColor();
    return {};
}

ConeWidths ConeGroupWidths(int W, bool Mechanical, bool U_pressent)
{
    auto r = [W](double Share) { return static_cast<int>(rtl::Round(Share * W)); };
    if (Mechanical)
        return {r(0.5), r(0.5), 0, 0, 0};
    if (U_pressent)
        return {r(0.2982), r(0.17544), r(0.17544), r(0.17544), r(0.17544)};
    return {r(0.3617), r(0.21276), 0, r(0.21276), r(0.21276)};
}
