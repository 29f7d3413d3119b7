#pragma once

#include <QString>

// The browser control's own settings: the pages GoHome and GoSearch open. They are kept in
// the settings store under the control's own name ("WebBrowserControl", section "Main").
class WebBrowserSettings
{
public:
    static QString startPage();
    static QString searchPage();

    static QString defaultStartPage();
    static QString defaultSearchPage();
};
