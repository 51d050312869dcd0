// The borehole plan window: the site's numbered test positions as markers on a grid, where the
// crew picks the position of the next sounding or opens the file of a measured one.
#pragma once

#include "views/BorePlan.h"

#include <QDialog>
#include <QFrame>

#include <cstdint>
#include <functional>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

// One test position: a numbered circle filled by its state.
class TBoreHole : public QWidget, public TBoreHoleData
{
    Q_OBJECT

public:
    TBoreHole(const TBoreHoleData &Data, QWidget *parent);

    // Fill colour, 0x00BBGGRR.
    std::uint32_t Color() const { return fillColor; }
    void SetColor(std::uint32_t Value);

signals:
    void clicked();
    void mouseEntered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    std::uint32_t fillColor = BoreHoleNotMeasuredColor;
    bool pressed = false;
};

// The numbered axis strips beside the plan; their numbers follow the plan panel when it moves.
class TAxisPanel : public QWidget
{
public:
    TAxisPanel(QWidget *BoreholePanel, QWidget *parent);
    QWidget *f_BoreholePanel;
};

class TXasPanel : public TAxisPanel
{
public:
    using TAxisPanel::TAxisPanel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TYasPanel : public TAxisPanel
{
public:
    using TAxisPanel::TAxisPanel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TBoreholeViewForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBoreholeViewForm(QWidget *parent = nullptr);

    // True: view only (a measured position opens its file); false: choose a position.
    bool Viewmode = false;
    // The position chosen last.
    int BoreholeNumber = 0;
    double X_Offset = 0;
    double Y_Offset = 0;
    double User_X_coordinate = 0;
    double User_Y_coordinate = 0;
    TBoreHole *ChosenBorehole = nullptr;
    // Dragging the plan panel.
    bool FDragging = false;
    int Old_X = 0;
    int Old_Y = 0;
    // The workbook or CSV file imported last.
    QString ExcelFilename;

    // ---- Components ----
    QMenuBar *MainMenu1;
    QMenu *FileMenu;
    QAction *ImportExcelMenuItem;
    QAction *ImportCSVMenuItem;
    QAction *DeleteBorePlanMenuItem;
    // Hidden: saves the plan as Test.xml in the projects folder.
    QAction *SaveXMLMenuItem;
    QAction *OpenXMLMenuItem;
    QFrame *ContainerPanel;
    QWidget *ScrollbarPanel;
    QFrame *BoreholePanel;
    QScrollBar *HorScrollBar;
    QScrollBar *VerScrollBar;
    TXasPanel *XAsPanel;
    TYasPanel *YAsPanel;
    // In the plan's area, in place of the plan, while it holds no marker: how to get a plan, and
    // the commands for it.
    QWidget *NoPlanHint;
    QLabel *NoPlanLabel;
    QPushButton *ImportExcelButton;
    QPushButton *ImportCSVButton;
    QPushButton *OpenXMLButton;
    // The import dialog, for workbooks and CSV files alike.
    QFileDialog *OpenExcel;
    QFileDialog *XMLBoreholeflpndlg1;

    // The markers, in plan order, and the plan they make.
    QList<TBoreHole *> Boreholes() const;
    TBorePlan Plan() const;

    // Replaces the plan with a BorePlan file's. A missing file changes nothing; a file that is no
    // plan or too large to show is reported and changes nothing. True when the plan was replaced.
    bool LoadBoreholeXMLfile(const QString &Filename);
    // Empty on success, else the message to show; the old file stays whole on failure.
    QString SaveBoreholeXMLfile(const QString &Filename) const;
    // Replaces the plan with an import file's; false, after the message and with the plan as it
    // was, when the import failed part way or found no position.
    bool LoadBoreholeCSVfile(const QString &Filename);
    bool LoadBoreholeExcelfile(const QString &Filename);
    // Removes every marker.
    void DelAllBoreHoles();
    // The end of a sounding at the chosen position: measured with the sounding's file, and the
    // plan saved to XMLFile. Empty on success, else the message to show.
    QString SetBoreholeMeasured(
        TBoreHole &Borehole, const QString &FileName, std::uint32_t Color, const QString &XMLFile);

    // Menu and marker events.
    void ImportExcelMenuItemClick();
    void ImportCSVMenuItemClick();
    void DeleteBorePlanMenuItemClick();
    void SaveXMLMenuItemClick();
    void OpenXMLMenuItemClick();
    void pnl1Click(TBoreHole *Borehole);
    void Shape1MouseEnter(TBoreHole *Borehole);
    void BoreHoleScrollBoxResize();
    void Panel3MouseDown(const QPoint &Pos);
    void Panel3MouseMove(const QPoint &Pos);
    void Panel3MouseUp();
    void HorScrollBarScroll(int ScrollPos);

    // The stored sounding of a measured position, opened once this window is closed; the main
    // window sets it.
    std::function<void(const QString &FileName)> OnOpenCptFile;

signals:
    // Every marker is gone: a marker chosen for the sounding in progress no longer exists.
    void boreholesRemoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static constexpr int NoPlanHintWidth = 420;
    // The hint shows, and the empty plan does not, exactly while there is no marker.
    void showNoPlanHint();
    // Shows Plan's markers on a panel of its size.
    void showPlan(const TBorePlan &Plan);
    // Why an import gives no plan (it failed part way, or found no position); empty when it
    // gives one.
    static QString importProblem(const TBorePlanLoad &Load, const QString &Filename);
    // Shows what an import read; false, after the message, when it gives no plan.
    bool showImport(const TBorePlanLoad &Load, const QString &Filename);
    // The position becomes the one the next sounding is measured at.
    void choose(TBoreHole &Borehole);
    void openCptFileOf(const TBoreHole &Borehole);
    // The menu's imports: load, save the plan beside the source, then show it and make it the
    // plan file.
    void importFrom(const QString &Filter, TBorePlanLoad (*Load)(const QString &Filename));
    void repaintAxes();

    // The bounds the markers are placed by, kept for the resize.
    TPlanBounds planBounds;
};
