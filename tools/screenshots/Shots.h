// The pictures of the README, each drawn offscreen into a PNG; false when it cannot be written.
#pragma once

#include <QString>

bool RenderConePage(const QString &output);
bool RenderCptInfoPage(const QString &output);
bool RenderZeroValuesPage(const QString &output);
