/*
 * Supplies a blue look as a proxy over Fusion and installs it on the application by name. The
 * proxy replaces the palette, draws two kinds of frame itself and shifts the parts of group boxes
 * to suit; other drawing goes on to the base style. One set of colour constants feeds both the
 * palette and the frames. A successful switch also records the style's name, which stays empty
 * until then.
 */
#include "platform/vcl/Styles.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace vcl {

namespace {

QString activeStyleName;

// The look's colours: pale blue faces, white fields, a deep blue for selections and edges.
const QColor SkyFace(0xDD, 0xEB, 0xF7);
const QColor SkyButton(0xC9, 0xDF, 0xF2);
const QColor SkyBase(0xFF, 0xFF, 0xFF);
const QColor SkyAlternate(0xEE, 0xF5, 0xFB);
const QColor SkyText(0x1E, 0x39, 0x5B);
const QColor SkyHighlight(0x3A, 0x8F, 0xD9);
const QColor SkyEdge(0x8C, 0xB4, 0xDB);

} // namespace

TSkyStyle::TSkyStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("Sky"));
}

QPalette TSkyStyle::standardPalette() const
{
    // Qt derives the roles not set below from these button and window colours.
    QPalette palette(SkyButton, SkyFace);
    palette.setColor(QPalette::Window, SkyFace);
    palette.setColor(QPalette::WindowText, SkyText);
    palette.setColor(QPalette::Base, SkyBase);
    palette.setColor(QPalette::AlternateBase, SkyAlternate);
    palette.setColor(QPalette::Text, SkyText);
    palette.setColor(QPalette::Button, SkyButton);
    palette.setColor(QPalette::ButtonText, SkyText);
    palette.setColor(QPalette::Highlight, SkyHighlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, SkyBase);
    palette.setColor(QPalette::ToolTipText, SkyText);
    palette.setColor(QPalette::Mid, SkyEdge);
    // setColor without a group writes all colour groups, so these disabled colours have to come
    // after the general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, SkyEdge);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, SkyEdge);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, SkyEdge);
    return palette;
}

void TSkyStyle::polish(QPalette &palette)
{
    // Whatever palette comes in is replaced whole, not adjusted.
    palette = standardPalette();
}

void TSkyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (element == PE_Frame || element == PE_FrameGroupBox) {
        painter->save();
        painter->setPen(SkyEdge);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, so a
        // 100 by 20 rect is drawn as 99 by 19 to keep its right and bottom edges inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect TSkyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
    SubControl subControl, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_GroupBox)
        return rect;
    // The flat frame runs round the whole box: the title and the contents move in from it.
    constexpr int TitleInset = 4;
    // The title moves right and down by 4 with its size unchanged, while the contents only lose 4
    // from the top: a top of 20 becomes 24 and the bottom stays put.
    if (subControl == SC_GroupBoxLabel || subControl == SC_GroupBoxCheckBox)
        rect.translate(TitleInset, TitleInset);
    else if (subControl == SC_GroupBoxContents)
        rect.setTop(rect.top() + TitleInset);
    return rect;
}

QStringList TStyleManager::StyleNames()
{
    return {QStringLiteral("Sky")};
}

bool TStyleManager::TrySetStyle(const QString &Name)
{
    // Case is ignored, so "sky" works too, but the name recorded below is always spelled "Sky".
    if (Name.compare(QStringLiteral("Sky"), Qt::CaseInsensitive) != 0)
        return false;
    auto *style = new TSkyStyle; // the application takes it over
    // Qt deletes the application's previous style here, so pointers to that one must not be kept.
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    activeStyleName = QStringLiteral("Sky");
    return true;
}

QString TStyleManager::ActiveStyleName()
{
    return activeStyleName;
}

} // namespace vcl
