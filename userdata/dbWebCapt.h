#pragma once

#include "RecordEditor.h"

// The page-text database's record editor.
class dbWebCapt : public RecordEditor
{
    Q_OBJECT
public:
    dbWebCapt();
};
