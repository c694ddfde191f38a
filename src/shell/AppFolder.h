#pragma once

#include <QString>

// The folder the program keeps its files in ("MyFav.Affinity", "Hidden.txt", "cache/"), always
// ending in "/": the executable's own folder, so a copy carries its files along; when the
// program may not write there (a read-only medium) or is installed (its menu entry in the
// share/ folder beside its bin/), the per-user folder, so that nothing is lost silently.
QString ChooseAppFolder(const QString &executableFolder, bool executableFolderWritable,
                        const QString &perUserFolder);

// The same for the running executable: the per-user folder is $XDG_DATA_HOME/Corvane
// (~/.local/share/Corvane), created when it is chosen. The favorites and hidden names found
// beside the executable are copied into it when it has none yet, so a program folder that
// became read-only loses none of them.
QString ResolveAppFolder(const QString &executablePath);
