#pragma once

#include <QImage>
#include <QString>

// A picture loaded from a file, as the control holds it for an item or its background.
class StrimletPicture
{
public:
    enum class Type { None, Bitmap, Icon };

    StrimletPicture() = default;
    // An empty path gives the empty picture; a file that is missing, unreadable or no picture
    // fails with the runtime's file or picture error.
    static StrimletPicture load(const QString &path);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::None; }
    const QImage &image() const { return m_image; }

private:
    Type m_type = Type::None;
    QImage m_image;
};
