#pragma once

#include <QString>

// Where a page database ("url.mdb", "webcapt.mdb") is opened, for every command, search and
// editor alike. It is the delivered file in the program's folder wherever that can be written
// (the build folder, a copy unpacked into the home). In an installed copy it is the user's own
// copy in $XDG_DATA_HOME/KZR (~/.local/share/KZR), made from the delivered file on first use,
// atomically and once: a copy the user has is never replaced, not by a newer delivered file
// either. The copy and its folder are the user's alone.
class PageDatabaseFile
{
public:
    // The file name may carry the leading separator the design appends to the program's folder.
    static QString path(const QString &fileName);
};
