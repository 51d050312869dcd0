// The panel that every panel of the sounding window uses: bevels, border and caption as a form
// panel draws them, and its own colour kept under the visual style, so alarm panels stay red.
#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

#include <cstdint>

class TPanel : public QFrame
{
    Q_OBJECT

public:
    enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised };

    explicit TPanel(QWidget *parent = nullptr);

    QString Caption() const { return caption; }
    void SetCaption(const QString &Value);
    bool ShowCaption() const { return showCaption; }
    void SetShowCaption(bool Value);
    // The panel's own colour; it fills the panel unless ParentBackground is set under a style.
    QColor Color() const { return color; }
    void SetColor(const QColor &Value);
    bool ParentBackground() const { return parentBackground; }
    void SetParentBackground(bool Value);
    TBevelCut BevelOuter() const { return bevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return bevelInner; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return bevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return borderWidth; }
    void SetBorderWidth(int Value);
    Qt::Alignment Alignment() const { return alignment; }
    void SetAlignment(Qt::Alignment Value);
    // The font the caption is drawn in: the panel's, a point smaller at a time while the caption
    // would not fit between the bevels (never below MinimumCaptionPoints), so that the longest
    // language's caption shows whole.
    QFont CaptionFont() const;
    static constexpr int MinimumCaptionPoints = 7;

    // Whether a visual style is active for the program (its palette's edge colours apply).
    static bool StyleActive();

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void updateOpaque();
    void drawBevel(class QPainter &Painter, QRect &Rect, TBevelCut Cut) const;

    QString caption;
    bool showCaption = true;
    QColor color;
    bool parentBackground = false;
    TBevelCut bevelOuter = TBevelCut::bvRaised;
    TBevelCut bevelInner = TBevelCut::bvNone;
    int bevelWidth = 1;
    int borderWidth = 0;
    Qt::Alignment alignment = Qt::AlignCenter;
};
