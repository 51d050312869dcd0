// The labels that the dissipation page's status bars put before their values, shared by the live
// test and the readers of stored tests.
#pragma once

#include <QString>

// Translated when asked for, so a language change shows at the next test.
QString ConePanelStr();
QString PPDPanelStr();
QString ProjectNumberPanelStr();
QString CPTFileStr();
QString DepthStr();
