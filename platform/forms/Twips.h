#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Places and sizes of the designed windows are twips (1/1440 inch). This screen counts 15
// twips per pixel; every conversion between the two goes through this header.
inline constexpr int TwipsPerPixel = 15;

// A length in screen pixels.
class Pixels
{
public:
    constexpr Pixels() = default;
    constexpr explicit Pixels(int value)
        : m_value(value)
    {
    }
    constexpr int value() const { return m_value; }
    friend constexpr bool operator==(Pixels, Pixels) = default;

private:
    int m_value = 0;
};

// A length in twips.
class Twips
{
public:
    constexpr Twips() = default;
    constexpr explicit Twips(int value)
        : m_value(value)
    {
    }
    constexpr int value() const { return m_value; }
    friend constexpr bool operator==(Twips, Twips) = default;

    // Nearest whole pixel (15 is odd, so there is no tie to break).
    constexpr Pixels toPixels() const
    {
        constexpr int half = TwipsPerPixel / 2;
        return Pixels(m_value >= 0 ? (m_value + half) / TwipsPerPixel
                                   : -((-m_value + half) / TwipsPerPixel));
    }
    static constexpr Twips fromPixels(Pixels p) { return Twips(p.value() * TwipsPerPixel); }

private:
    int m_value = 0;
};

constexpr int twipsToPixels(int twips)
{
    return Twips(twips).toPixels().value();
}
constexpr int pixelsToTwips(int pixels)
{
    return Twips::fromPixels(Pixels(pixels)).value();
}

// Unrounded conversions, for pointer positions and for parts placed between whole pixels.
constexpr double twipsToExactPixels(double twips)
{
    return twips / TwipsPerPixel;
}
constexpr double pixelsToExactTwips(double pixels)
{
    return pixels * TwipsPerPixel;
}

// A place and size given in twips, as the design tables list them (left, top; width x height).
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}
inline QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}
