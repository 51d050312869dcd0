// How a sounding window shows a stored sounding file read into its record: the window before
// the read, and its panels, info grids, depth window and value axes after it.
#pragma once

#include <QString>

class TChartFrm;

// Before the read: the bottom panels hidden and the file's name (without folder) in the cone
// resistance and magnetometer X value panels.
void PrepareStoredSoundingWindow(TChartFrm &Window, const QString &FileName);

// After a successful read of Window's record: its tabs, project panel, info grids, a 25 m depth
// window from the top, and the captions and value axes of the charts its signals use. With
// ModuleInfo the magnetometer page's grid gets the start time too, and a conductivity module's
// signals their own captions and axis. The window writes its texts again after a change of
// language.
void ShowStoredSounding(TChartFrm &Window, bool ModuleInfo);
