#pragma once

#include <QString>

// The controls KZR ships in its program folder register themselves on the first start, the
// way an installer would: a control that is not registered yet is registered from the file
// beside the program. A registration that names a working copy of the control is left alone;
// one that names a missing file or another library is replaced by the copy beside the program.
class ControlRegistration
{
public:
    // Returns whether the control is registered afterwards; 'error' says why not.
    static bool registerToolbar(const QString &programFolder, QString *error = nullptr);
};
