#include "ToolbarItemProperties.h"

namespace {
ToolbarItemProperties *g_categoryToolbar = nullptr;
}

ToolbarItemProperties *ToolbarItemProperties::categoryToolbar()
{
    return g_categoryToolbar;
}

void ToolbarItemProperties::setCategoryToolbar(ToolbarItemProperties *toolbar)
{
    g_categoryToolbar = toolbar;
}
