/*
 * Builds the widgets of the two chart pages and divides the cone page's width among its groups. A
 * page is made in a fixed order: charts first, then the series that belong to them, then the
 * panels, and then group(), which takes a chart and its panels out of the page and into a box. The
 * cone page places its boxes by hand when its size or cone layout changes, while the magnetometer
 * page leaves that to a Qt layout. The two free functions at the end only pass on caption texts
 * and value ranges the caller has decided.
 */
#include "views/DepthChartPages.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Named.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using vcl::named;

namespace {

const QColor Blue(0, 0, 255);
const QColor Silver(192, 192, 192);
const QColor Red(255, 0, 0);
const QColor Maroon(128, 0, 0);
const QColor Teal(0, 128, 128);
const QColor Green(0, 128, 0);
const QColor Purple(128, 0, 128);
constexpr int SeriesLineWidth = 2;

// A live value under a chart. Its text changes with every logger line, and a label's size
// follows its text: each new value would lay the whole group out again and measure the text
// once more. The group gives the label its width, so only the height counts, and that is one
// line of the font whatever the figures.
class TValueLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Measures with a throwaway QLabel that copies this label's font, frame, alignment and margin,
    // because asking this class for its own hint would come straight back here. The height is kept
    // until the font or style changes, with 0 meaning not measured yet. The width is reported as
    // 0, so a long figure does not ask the group for more room.
    QSize sizeHint() const override
    {
        if (lineHeight == 0) {
            QLabel line(QStringLiteral("0"));
            line.setFont(font());
            line.setFrameStyle(frameStyle());
            line.setAlignment(alignment());
            line.setMargin(margin());
            lineHeight = line.sizeHint().height();
        }
        return {0, lineHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The kept height is dropped before the base class handles the event, so a hint asked for
    // during that handling is measured afresh. A change of frame or margin alone does not clear
    // it; panel() therefore has to set the frame before the font.
    void changeEvent(QEvent *Event) override
    {
        if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
            lineHeight = 0;
        QLabel::changeEvent(Event);
    }

private:
    mutable int lineHeight = 0;
};

// Bold starts above 10 points, so the captions at 9 points stay regular and the live values at 14
// points stand out.
QLabel *panel(QWidget *Parent, const char *Name, int PointSize, bool LiveValue = false)
{
    auto *label = named(LiveValue ? new TValueLabel(Parent) : new QLabel(Parent), Name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSize(PointSize);
    f.setBold(PointSize > 10);
    label->setFont(f);
    return label;
}

// A depth chart: value on the top axis, length down the inverted left axis, all bounds manual.
chart::TChart *depthChart(QWidget *Parent, const char *Name, double TopMin, double TopMax,
    double LeftMin, double LeftMax, bool DepthLabels)
{
    auto *c = named(new chart::TChart(Parent), Name);
    c->TopAxis().SetVisible(true);
    c->TopAxis().SetMinMax(TopMin, TopMax);
    c->BottomAxis().SetVisible(false);
    c->LeftAxis().SetInverted(true);
    c->LeftAxis().SetMinMax(LeftMin, LeftMax);
    // The leftmost chart of each page passes true here. Its neighbours are read against its depth
    // numbers, which works only while their depth ranges agree.
    c->LeftAxis().SetLabelsVisible(DepthLabels);
    if (DepthLabels)
        c->LeftAxis().SetTitle(QStringLiteral("Length [m]"));
    c->setMinimumSize(40, 80);
    return c;
}

chart::THorizLineSeries *series(chart::TChart *Chart, const char *Name, const QColor &Color)
{
    auto *s = new chart::THorizLineSeries(Chart);
    // The title is the identifier itself, so it does not change with the language.
    s->SetTitle(QString::fromLatin1(Name));
    s->SetColor(Color);
    s->SetLineWidth(SeriesLineWidth);
    return s;
}

QGroupBox *group(
    QWidget *Parent, const char *Name, chart::TChart *Chart, QLabel *Caption, QLabel *Value)
{
    auto *box = named(new QGroupBox(Parent), Name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The three widgets were created on the page. Moving them into the box makes the box their
    // owner, so hiding or deleting it takes them along.
    Chart->setParent(box);
    Caption->setParent(box);
    Value->setParent(box);
    // The chart alone has a stretch factor, so it takes all spare height and the two panels keep
    // the height of their text.
    layout->addWidget(Chart, 1);
    layout->addWidget(Caption);
    layout->addWidget(Value);
    return box;
}

// The buttons sit one above the other in the top of the chart's left margin, clear of the
// labels.
QToolButton *chartButton(chart::TChart *Chart, const char *Name, Qt::ArrowType Arrow, int Top)
{
    // The chart is the button's parent, so the button moves and hides with it.
    auto *b = named(new QToolButton(Chart), Name);
    if (Arrow == Qt::NoArrow)
        b->setText(QStringLiteral("..."));
    else
        b->setArrowType(Arrow);
    b->setAutoRaise(true);
    // Callers pass 2, 20 and 38 for Top: each button is 16 pixels high and leaves a gap of 2 to
    // the next.
    b->setGeometry(1, Top, 16, 16);
    return b;
}

} // namespace

TConePage::TConePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConePage"));
    qcChart = depthChart(this, "qcChart", 0, 10, 0, 5, true);
    fsChart = depthChart(this, "fsChart", 0, 0.8, 0, 5, false);
    RfChart = depthChart(this, "RfChart", 0, 10, 0, 5, false);
    // The Rf axis runs the other way: 0 lies at the right edge and 10 at the left.
    RfChart->TopAxis().SetInverted(true);
    UChart = depthChart(this, "UChart", 0, 2, 1.65, 6.65, false);
    IResChart = depthChart(this, "IResChart", 0, 25, 0, 5, false);

    qc_Series = series(qcChart, "qc_Series", Blue);
    Series3 = series(qcChart, "Series3", Silver);
    fs_Series = series(fsChart, "fs_Series", Red);
    Qst_Series = series(fsChart, "Qst_Series", Maroon);
    Rf_Series = series(RfChart, "Rf_Series", Teal);
    U_Series = series(UChart, "U_Series", Green);
    Ires_Series = series(IResChart, "Ires_Series", Purple);
    DebugTestSerieIresSeries = series(IResChart, "DebugTestSerieIresSeries", Silver);

    QcStrPanel = panel(this, "QcStrPanel", 9);
    FsStrPanel = panel(this, "FsStrPanel", 9);
    RfStrPanel = panel(this, "RfStrPanel", 9);
    UStrPanel = panel(this, "UStrPanel", 9);
    IResStrPanel = panel(this, "IResStrPanel", 9);
    QcStrPanel->setText(QStringLiteral("qc [MPa]"));
    FsStrPanel->setText(QStringLiteral("fs [MPa]"));
    RfStrPanel->setText(QStringLiteral("Rf [%]"));
    UStrPanel->setText(QStringLiteral("u [MPa]"));
    IResStrPanel->setText(QStringLiteral("Incl. [deg]"));
    QcValuePanel = panel(this, "QcValuePanel", 14, true);
    FsValuePanel = panel(this, "FsValuePanel", 14, true);
    RfValuePanel = panel(this, "RfValuePanel", 14, true);
    UValuePanel = panel(this, "UValuePanel", 14, true);
    IresValuePanel = panel(this, "IresValuePanel", 14, true);

    QcGroupBox = group(this, "QcGroupBox", qcChart, QcStrPanel, QcValuePanel);
    FsGroupBox = group(this, "FsGroupBox", fsChart, FsStrPanel, FsValuePanel);
    RfGroupBox = group(this, "RfGroupBox", RfChart, RfStrPanel, RfValuePanel);
    UGroupBox = group(this, "UGroupBox", UChart, UStrPanel, UValuePanel);
    IResGroupBox = group(this, "IResGroupBox", IResChart, IResStrPanel, IresValuePanel);

    QcChartMenuButton = chartButton(qcChart, "QcChartMenuButton", Qt::NoArrow, 2);
    QcScrollUpButton = chartButton(qcChart, "QcScrollUpButton", Qt::UpArrow, 20);
    QcScrollDownButton = chartButton(qcChart, "QcScrollDownButton", Qt::DownArrow, 38);
    DepthSimulationCheckBox = named(
        new QCheckBox(QStringLiteral("Depth simulation"), qcChart), "DepthSimulationCheckBox");
    // No layout manages what lies over the chart, so the position is fixed by hand. The buttons
    // end at 17 pixels, well left of the box at 64, and adjustSize() gives it the room its caption
    // needs.
    DepthSimulationCheckBox->move(64, 2);
    DepthSimulationCheckBox->adjustSize();
    DepthSimulationCheckBox->setVisible(false);
    // This comes last because it moves or hides all five boxes, which must exist by then.
    layoutGroups();
}

// The flags are kept, so later resizes use the same layout. Mechanical outranks U_pressent: with
// both true, the U group stays hidden.
void TConePage::SetConeLayout(bool Mechanical, bool U_pressent)
{
    mechanical = Mechanical;
    uPressent = U_pressent;
    layoutGroups();
}

// The page has no Qt layout, so without this call the boxes would keep their old geometry when the
// window changes size.
void TConePage::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    layoutGroups();
}

// Each left edge is the sum of the widths before it, so a changed share has to be carried through
// to every box on its right. The qc group gets about 1.7 times the width of each other group,
// except for a mechanical cone, where the two halves are equal. With pore pressure and a width of
// 1000, qc takes 0 to 298 and fs starts at 298 with a width of 175.
void TConePage::layoutGroups()
{
    const double w = width();
    const int h = height();
    // Showing the box matters as much as placing it, since an earlier layout may have hidden it.
    // Left and width are rounded separately, so neighbours can end up a pixel apart: at a width of
    // 1000 fs ends at 473 and U starts at 474.
    auto place = [h](QGroupBox *Box, double Left, double Width) {
        Box->setVisible(true);
        Box->setGeometry(int(rtl::Round(Left)), 0, int(rtl::Round(Width)), h);
    };
    if (mechanical) {
        UGroupBox->setVisible(false);
        RfGroupBox->setVisible(false);
        IResGroupBox->setVisible(false);
        place(QcGroupBox, 0, 0.5 * w);
        place(FsGroupBox, 0.5 * w, 0.5 * w);
    } else if (uPressent) {
        place(QcGroupBox, 0, 0.2982 * w);
        place(FsGroupBox, 0.2982 * w, 0.17544 * w);
        place(UGroupBox, 0.47364 * w, 0.17544 * w);
        place(RfGroupBox, 0.64908 * w, 0.17544 * w);
        place(IResGroupBox, 0.82452 * w, 0.17544 * w);
    } else {
        UGroupBox->setVisible(false);
        place(QcGroupBox, 0, 0.3617 * w);
        place(FsGroupBox, 0.3617 * w, 0.21276 * w);
        place(RfGroupBox, 0.57446 * w, 0.21276 * w);
        place(IResGroupBox, 0.78722 * w, 0.21276 * w);
    }
}

// All three groups are always shown in equal shares, so a horizontal layout does the work and this
// page needs no resize handling of its own.
TMagnetometerPage::TMagnetometerPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MagnetometerPage"));
    MagXChart = depthChart(this, "MagXChart", 1, 100, 0, 5, true);
    MagYChart = depthChart(this, "MagYChart", -100, 100, 0, 5, false);
    MagZChart = depthChart(this, "MagZChart", -100, 100, 1.65, 6.65, false);

    MagX_Series = series(MagXChart, "MagX_Series", Green);
    MagX2_Series = series(MagXChart, "MagX2_Series", Blue);
    MagX_Dif_Series = series(MagXChart, "MagX_Dif_Series", Red);
    MagY_Series = series(MagYChart, "MagY_Series", Green);
    MagY2_Series = series(MagYChart, "MagY2_Series", Blue);
    MagY_Dif_Series = series(MagYChart, "MagY_Dif_Series", Red);
    MagZ_Series = series(MagZChart, "MagZ_Series", Green);
    MagZ2_Series = series(MagZChart, "MagZ2_Series", Blue);
    MagZ_Dif_Series = series(MagZChart, "MagZ_Dif_Series", Red);

    MagXStrPanel = panel(this, "MagXStrPanel", 9);
    MagYStrPanel = panel(this, "MagYStrPanel", 9);
    MagZStrPanel = panel(this, "MagZStrPanel", 9);
    MagXStrPanel->setText(QStringLiteral("Mag X [uT]"));
    MagYStrPanel->setText(QStringLiteral("Mag Y [uT]"));
    MagZStrPanel->setText(QStringLiteral("Mag Z [uT]"));
    MagxValuePanel = panel(this, "MagxValuePanel", 14, true);
    MAGYValuePanel = panel(this, "MAGYValuePanel", 14, true);
    MAGZValuePanel = panel(this, "MAGZValuePanel", 14, true);

    MagXGroupBox = group(this, "MagXGroupBox", MagXChart, MagXStrPanel, MagxValuePanel);
    MagYGroupBox = group(this, "MagYGroupBox", MagYChart, MagYStrPanel, MAGYValuePanel);
    MagZGroupBox = group(this, "MagZGroupBox", MagZChart, MagZStrPanel, MAGZValuePanel);
    SMPTemeratuurPanel = panel(this, "SMPTemeratuurPanel", 9);
    // The box's layout stacks downwards, so adding the panel after group() has filled it puts the
    // temperature under the value.
    MagZGroupBox->layout()->addWidget(SMPTemeratuurPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QGroupBox *box : {MagXGroupBox, MagYGroupBox, MagZGroupBox})
        layout->addWidget(box, 1);

    MagXChartMenuButton = chartButton(MagXChart, "MagXChartMenuButton", Qt::NoArrow, 2);
    MagXScrollUpButton = chartButton(MagXChart, "MagXScrollUpButton", Qt::UpArrow, 20);
    MagXScrollDownButton = chartButton(MagXChart, "MagXScrollDownButton", Qt::DownArrow, 38);
}

void WriteChartCaptions(const std::vector<TChartCaption> &Captions)
{
    // Each entry must carry a label; only its chart may be absent.
    for (const TChartCaption &caption : Captions)
        caption.Caption->setText(caption.Text);
}

// Entries without a chart are passed over, so their default range of 0 to 0 reaches no axis. Only
// the value axis is set and the depth range stays as it was. Where two entries name the same
// chart, the later range stands.
void OpenChartRanges(const std::vector<TChartCaption> &Captions)
{
    for (const TChartCaption &caption : Captions)
        if (caption.Chart)
            caption.Chart->TopAxis().SetMinMax(caption.Minimum, caption.Maximum);
}
