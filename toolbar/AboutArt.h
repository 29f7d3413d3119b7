#pragma once

#include <QPixmap>

// The picture of the About page and the about window: a small drawn toolbar, so the library
// carries no picture files.
QPixmap aboutPicture(QSize size);
