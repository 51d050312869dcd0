// The program's visual styles, chosen by name as the application's look: "Sky", a light blue
// look of our own on top of Qt's Fusion style.
#pragma once

#include <QProxyStyle>
#include <QString>
#include <QStringList>

class QApplication;

namespace vcl {

class TSkyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TSkyStyle();

    QPalette standardPalette() const override;
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;
    // Panels and frames drawn flat with a blue edge, as the look has them.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    // A group box's title sits inside its frame, clear of the edge.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
        SubControl subControl, const QWidget *widget = nullptr) const override;
};

class TStyleManager
{
public:
    // The names that TrySetStyle accepts.
    static QStringList StyleNames();
    // Makes the named style the application's style and palette; false (nothing changes) for a
    // name it does not know.
    static bool TrySetStyle(const QString &Name);
    // The name of the style set last; empty before.
    static QString ActiveStyleName();
};

} // namespace vcl
