#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn in code: the navigation buttons, the main window's icon
// (also the tray icon), the browser child window's icon and the start-up picture.
class Pictures
{
public:
    // Button n (1 to 7) of the navigation bar: Back, Forward, Stop, Refresh, Home, Search, Loadit.
    static QIcon navigationButton(int n);
    static QIcon mainIcon();
    static QIcon childIcon();
    // The start-up screen's picture, width x height pixels.
    static QPixmap startupPicture(int width, int height);
};
