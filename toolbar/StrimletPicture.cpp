/*
 * Turns a path into a picture by checking the path first and the decoded contents afterwards, so
 * that each kind of failure raises its own runtime error.
 */
#include "StrimletPicture.h"

#include "RuntimeError.h"

#include <QFileInfo>
#include <QImageReader>

StrimletPicture StrimletPicture::load(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.exists())
        throw rt::RuntimeError(rt::ErrFileNotFound);
    if (!info.isFile() || !info.isReadable())
        throw rt::RuntimeError(rt::ErrPathFileAccess);
    QImageReader reader(path);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    // Decoding alone is not enough: a PNG that reads well is still refused, because m_type can
    // only tell icons from bitmaps.
    if (image.isNull() || (format != "ico" && format != "bmp"))
        throw rt::RuntimeError(rt::ErrInvalidPicture);
    StrimletPicture picture;
    picture.m_type = format == "ico" ? Type::Icon : Type::Bitmap;
    picture.m_image = image.convertToFormat(QImage::Format_ARGB32);
    return picture;
}
