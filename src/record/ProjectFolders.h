// The projects folder's layout: one folder per job number, its soundings in "CPT data".
#pragma once

#include <QString>

// The folder of a job's soundings, inside the job's folder.
inline const QString CptDataFolder = QStringLiteral("CPT data");

// AString with every occurrence of Character replaced by "_".
QString FilterAChar(const QString &AString, QChar Character);

// AString safe as part of a file name: the nine characters \ / : ? * " < > | and control
// characters become "_".
QString FilterNameChars(const QString &AString);

// A job number made safe as a whole folder name: FilterNameChars, and a name of dots gets "_" for
// each dot and an empty name becomes "_", so no name leads outside the folder it is put in.
QString FilterStringForChars(const QString &AString);

// Makes <ProjectsFolder>/<job>/CPT data, with any missing parents, and returns the part below
// ProjectsFolder: "<job>/CPT data/". The current folder of the process is left alone. A folder
// that cannot be made is not reported: writing the sounding reports it.
QString ProjectDir(const QString &ProjectsFolder, const QString &JobNumber);

// Makes Folder when it is missing (one level, as the settings name it).
void SetCheckProjectsDir(const QString &Folder);
