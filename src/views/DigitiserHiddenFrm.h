// The hidden logger form: the logger link as a window that is created at start-up and never
// shown. It exists for its timers and its state; everything it does is TDigitiserLink's.
#pragma once

#include "links/DigitiserLink.h"
#include "links/alarm.h"
#include "views/ErrorMessageFrm.h"

#include <QWidget>

class TDigitiserHiddenForm : public QWidget, public TDigitiserLink
{
    Q_OBJECT

public:
    // Becomes the logger link that the data code reaches through DigitiserLine, and the one that
    // the limit alarms drive the alarm valve through; the link's own windows are shown for it.
    explicit TDigitiserHiddenForm(QWidget *parent = nullptr);
    ~TDigitiserHiddenForm() override;

private:
    TDigitiserLine *previousLine;
    TAlarmOutlets previousOutlets;
    TLinkGeneralWindows generalWindows;
    TLinkPeers *previousGeneralPeers;
};

// The program's logger form; null until start-up creates it.
extern TDigitiserHiddenForm *DigitiserHiddenForm;
