/*
 * Visible MDI windows are cascaded by Qt or tiled in one row or column; SetWindowShowState stores
 * the choice and ArrangeWindows applies it.
 */
#include "shell/WindowArrangement.h"

#include "shell/mainform.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void TileInLine(QMdiArea &Area, Qt::Orientation Orientation)
{
    // Hidden windows are left out, or each would take a share of the area and leave a hole.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : Area.subWindowList(QMdiArea::CreationOrder))
        if (!window->isHidden())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = Area.viewport()->rect();
    const auto count = static_cast<int>(windows.size());
    const bool sideBySide = Orientation == Qt::Horizontal;
    const int length = sideBySide ? area.width() : area.height();
    for (int i = 0; i < count; ++i) {
        // The last window takes what the division leaves, so the windows fill the area.
        const int from = length * i / count;
        // Both edges come from one formula, so a window ends where the next begins: 100 pixels
        // over 3 windows gives 0-33, 33-66 and 66-100.
        const int to = length * (i + 1) / count;
        QMdiSubWindow *window = windows[i];
        // A maximised window would ignore its new place.
        window->showNormal();
        window->setGeometry(sideBySide ? QRect(from, 0, to - from, area.height())
                                       : QRect(0, from, area.width(), to - from));
    }
}

void TMainAppForm::ArrangeWindows()
{
    switch (WindowShowState) {
    case TWindowShowState::wstCascade:
        MdiArea->cascadeSubWindows();
        break;
    case TWindowShowState::wstTileVert:
        TileInLine(*MdiArea, Qt::Horizontal);
        break;
    case TWindowShowState::wstTileHori:
        TileInLine(*MdiArea, Qt::Vertical);
        break;
    }
}

void TMainAppForm::SetWindowShowState(TWindowShowState State)
{
    // Stored first, because ArrangeWindows reads the field.
    WindowShowState = State;
    ArrangeWindows();
}
