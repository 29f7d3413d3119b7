/*
 * Chooses the toolbar that callers work on: the one set for testing if present, otherwise a new
 * wrapper around the main window's control.
 */
#include "ToolbarItemProperties.h"

#include "GlobalForms.h"
#include "HostedControl.h"
#include "ToolbarDispatchItems.h"

namespace {
std::shared_ptr<ToolbarItemProperties> &testToolbar()
{
    // Returned by reference, so the same variable serves for reading and replacing.
    static std::shared_ptr<ToolbarItemProperties> toolbar;
    return toolbar;
}
} // namespace

std::shared_ptr<ToolbarItemProperties> ToolbarItemProperties::categoryToolbar()
{
    if (testToolbar())
        return testToolbar();
    ::MDIForm1 *main = kzr::MDIForm1.peek();
    // Each test guards the pointer the next one follows.
    if (!main || !main->Toolbar1 || !main->Toolbar1->dispatch())
        return nullptr;
    return std::make_shared<ToolbarDispatchItems>(
        ole::ComPtr<IDispatch>(main->Toolbar1->dispatch()));
}

void ToolbarItemProperties::setCategoryToolbarForTesting(
    std::shared_ptr<ToolbarItemProperties> toolbar)
{
    testToolbar() = std::move(toolbar);
}
