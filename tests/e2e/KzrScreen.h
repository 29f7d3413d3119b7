#pragma once

#include <QPoint>
#include <QString>

// What the tests find of kzr on the screen: window titles, and places inside windows in pixels.
namespace KzrScreen {
inline const QString kSplash = QStringLiteral("KZR");               // the start-up screen
inline const QString kTray = QStringLiteral("K Z R - by Morlanth"); // the tray icon's tip
inline const QString kMain = QStringLiteral("Korzane");             // the main window
inline constexpr QPoint kOkButton(236, 308);                        // on the start-up screen
inline constexpr QPoint kAddressBox(500, 125);                      // in the main window
} // namespace KzrScreen
