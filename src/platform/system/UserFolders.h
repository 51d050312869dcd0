// The user's folders that the program keeps its settings and soundings in, from one place that
// tests point at a temporary folder.
#pragma once

#include <QString>

namespace sys {

// Application data: $XDG_CONFIG_HOME when set, else ~/.config. No trailing separator.
QString AppDataFolder();
// The user's documents: $XDG_DOCUMENTS_DIR when set, else the desktop's documents folder
// (xdg-user-dirs), else ~/Documents. No trailing separator.
QString PersonalFolder();

// Points the two folders elsewhere (tests); an empty path goes back to the environment's.
void SetUserFolders(const QString &appData, const QString &personal);

// The name of the account the program runs as, from the system's user database (not from the
// environment, which a start from a service or a script may leave without $USER). Empty when the
// system knows no name for it.
QString AccountName();

} // namespace sys
