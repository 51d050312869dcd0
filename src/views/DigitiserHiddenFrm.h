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
    explicit TDigitiserHiddenForm(QWidget *parent = nullptr);
    // Takes its hooks away if they are still installed.
    ~TDigitiserHiddenForm() override;

    // Makes the form the logger link that the data code reaches through DigitiserLine, and the
    // one that the limit alarms drive the alarm valve through, and shows the link's own windows
    // for it; start-up calls it once the form is made.
    void InstallHooks();
    // Puts back the hooks that InstallHooks replaced.
    void RemoveHooks();

private:
    bool hooksInstalled = false;
    TDigitiserLine *previousLine = nullptr;
    TAlarmOutlets previousOutlets;
    TLinkGeneralWindows generalWindows;
    TLinkPeers *previousGeneralPeers = nullptr;
};

// The program's logger form; null until start-up creates it.
extern TDigitiserHiddenForm *DigitiserHiddenForm;
