// The pictures of the README, each drawn offscreen into a PNG; false when it cannot be written.
#pragma once

#include <QString>

bool RenderConePage(const QString &output);
bool RenderCptInfoPage(const QString &output);
bool RenderZeroValuesPage(const QString &output);
// main-window.png, cone-page-push.png (and -nl, -de), dissipation-page.png and
// stored-sounding.png into folder, from a sounding against the simulated logger that sits next to
// this program.
bool RenderSoundingShots(const QString &folder);
