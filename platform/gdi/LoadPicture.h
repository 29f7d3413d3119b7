#pragma once

#include "StdPicture.h"

#include <QString>

#include <cstddef>

// The runtime's LoadPicture: "" gives an empty picture; .ico files give an icon (the 32 x 32
// image when there are several, with its mask) and .bmp files a bitmap, told apart by their
// contents. Fails with rt::RuntimeError: 53 "File not found", 75 "Path/File access error" for a
// file that cannot be read, 481 "Invalid picture" for anything that is not a sound picture.
PicturePtr LoadPicture(const QString &path);

namespace gdi {
// The decoding half of LoadPicture, on a file's bytes.
PicturePtr loadPictureFromMemory(const unsigned char *data, std::size_t size);
}
