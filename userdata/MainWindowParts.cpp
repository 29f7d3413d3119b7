#include "MainWindowParts.h"

#include "DatabaseLookup.h"
#include "GlobalForms.h"
#include "MDIForm1.h"
#include "PersonalDetails.h"
#include "WebInputWait.h"

void MainWindowParts::attach(MDIForm1 &main)
{
    new DatabaseLookup(main);
    new PersonalDetails(main);
}

void MainWindowParts::install()
{
    kzr::MDIForm1.setFactory([] {
        auto *main = new ::MDIForm1;
        attach(*main);
        return main;
    });
    // Both parts type into web pages and wait for the page to have handled the keys.
    installWebInputWait();
}
