#pragma once

#include "RecordEditor.h"

// The bookmark database's record editor.
class dbURL : public RecordEditor
{
    Q_OBJECT
public:
    dbURL();
};
