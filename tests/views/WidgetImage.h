// A widget drawn into an image, for tests that look at its pixels.
#pragma once

#include <QImage>
#include <QWidget>

// The widget as it paints itself, on magenta where it paints nothing.
inline QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}
