// Small helpers that the sounding window's pages share: panels, the grids under the charts and
// texts on panels of either kind.
#pragma once

#include "views/ChartFrmPanel.h"

#include <QColor>
#include <QString>

class QTableWidget;
class QWidget;

// A raised panel with its caption centred.
TPanel *makePanel(QWidget *Parent, const char *Name);
// A two-column grid of four rows without headers: captions left, values right.
QTableWidget *makeInfoGrid(QWidget *Parent, const char *Name);
// Cell (ACol, ARow) of a grid, made when it is missing.
void setGridText(QTableWidget *Grid, int ACol, int ARow, const QString &Text);
QString gridText(const QTableWidget *Grid, int ACol, int ARow);
// The caption of a TPanel or the text of a label.
void SetCaptionOf(QWidget *Widget, const QString &Text);
QString CaptionOf(const QWidget *Widget);
// The fill colour of a TPanel or a label; invalid for a label that shows its parent's.
void SetColorOf(QWidget *Widget, const QColor &Color);
QColor ColorOf(const QWidget *Widget);
