#pragma once

#include <QString>

class QFileDevice;

// One person's data on a machine shared with others: folders only the owner may enter (0700),
// files only the owner may read (0600). Only for the program's own folders and the files in
// them; what the user keeps elsewhere keeps its mode.
class PrivateFiles
{
public:
    // Makes the folder (missing parents get the usual mode), or tightens it where it is already.
    static bool makeFolder(const QString &path);
    // Restricts an open file to its owner; an atomic write's temporary file before it is moved.
    static bool restrict(QFileDevice &file);
    static bool restrict(const QString &path);
};
