// The calibration expiry warning: a borderless, half-transparent window that stays on top.
#pragma once

#include "record/NoodStop.h"

#include <QLabel>
#include <QWidget>

#include <cstdint>

class QPlainTextEdit;

// A panel with an outer and an inner bevel whose caption is always drawn in red, so the warning
// reads the same whatever the visual style's text colour.
class TNoodStopPanel : public QLabel
{
    Q_OBJECT

public:
    enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised };

    explicit TNoodStopPanel(QWidget *parent = nullptr);

    TBevelCut BevelInner = TBevelCut::bvNone;
    TBevelCut BevelOuter = TBevelCut::bvRaised;
    int BevelWidth = 1;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TNoodStopForm : public QWidget, public TExpiryWarning
{
    Q_OBJECT

public:
    explicit TNoodStopForm(QWidget *parent = nullptr);
    // Clears the global NoodStopForm when it still points here.
    ~TNoodStopForm() override;

    void ShowExpiryWarning(const QString &coneInfo) override;
    void HideExpiryWarning() override;

    TNoodStopPanel *Panel1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TNoodStopPanel *ConeInfoPanel = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    // The warning's texts in the language in use; the memo's is no text the translation walk
    // reaches.
    void writeTexts();
};
