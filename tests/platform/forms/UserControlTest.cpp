/*
 * Exercises arrays of control parts that grow by copying a template. A PartArray is handed the
 * template as element 0, Load adds an element with the template's properties at that moment, and
 * Unload removes one again. The fixture supplies the host widget and the control on which the
 * parts are built. Wrong use of an index must throw a RuntimeError, which errorNumber turns into a
 * plain number for comparison.
 */
#include "UserControl.h"

#include "Gdi.h"
#include "RuntimeError.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives 0 when the call throws nothing, so a missing error shows up as a wrong number. Exceptions
// of other types pass through to the test framework.
int errorNumber(const std::function<void()> &call)
{
    try {
        call();
    } catch (const rt::RuntimeError &error) {
        return error.number();
    }
    return 0;
}

class UserControlParts : public ::testing::Test
{
protected:
    // Declared before control, which receives its address, so the widget is built first and
    // destroyed last.
    QWidget host;
    UserControl control{&host};
};

TEST_F(UserControlParts, NewElementCopiesTheTemplateAsItIsThenAndStartsHidden)
{
    UserControl::PartArray<UserControl::Label> labels(
        u"x_text"_s, std::make_unique<UserControl::Label>(control));
    // This reference is used again after Load(1), so adding an element must not move the template.
    UserControl::Label &templ = labels(0);
    EXPECT_FALSE(templ.Visible()) << "the template is hidden";
    templ.Move(15, 38, 63, 14);
    templ.setCaption(u"template"_s);
    templ.setForeColor(0x123456);
    templ.setFontName(u"Serif"_s);
    templ.setFontSize(12);
    templ.setFontBold(true);
    labels.Load(1);
    // Changed between the two loads: element 1 must keep 0x123456 and upright text, while element
    // 2 takes 0x654321 and italic.
    templ.setForeColor(0x654321);
    templ.setFontItalic(true);
    labels.Load(2);

    const UserControl::Label &one = labels(1);
    EXPECT_FALSE(one.Visible());
    EXPECT_EQ(one.Index(), 1);
    EXPECT_EQ(one.pixelRect(), QRect(15, 38, 63, 14));
    EXPECT_EQ(one.Caption(), u"template"_s);
    EXPECT_EQ(one.FontName(), u"Serif"_s);
    EXPECT_DOUBLE_EQ(one.FontSize(), 12);
    EXPECT_TRUE(one.FontBold());
    EXPECT_EQ(one.ForeColor(), 0x123456u) << "a later change of the template is not copied";
    EXPECT_FALSE(one.FontItalic());
    EXPECT_EQ(labels(2).ForeColor(), 0x654321u);
    EXPECT_TRUE(labels(2).FontItalic());

    UserControl::PartArray<UserControl::IconBox> boxes(
        u"x_image"_s, std::make_unique<UserControl::IconBox>(control));
    UserControl::IconBox &box0 = boxes(0);
    box0.Move(30, 5, 32, 32);
    box0.setBackColor(0x00FF00);
    // One red pixel on the green background tells a copy of the drawn image from a copy of the
    // background colour alone; pixel (0, 0) stays green for comparison.
    SetPixel(box0.hDC(), 3, 4, RGB(255, 0, 0));
    boxes.Load(1);
    box0.setEnabled(false);
    boxes.Load(2);
    EXPECT_EQ(boxes(1).geometry(), QRect(30, 5, 32, 32));
    EXPECT_EQ(boxes(1).BackColor(), 0x00FF00u);
    EXPECT_EQ(GetPixel(boxes(1).hDC(), 3, 4), RGB(255, 0, 0)) << "the image is copied";
    EXPECT_EQ(GetPixel(boxes(1).hDC(), 0, 0), RGB(0, 255, 0));
    EXPECT_TRUE(boxes(1).Enabled());
    EXPECT_FALSE(boxes(2).Enabled());
    EXPECT_FALSE(boxes(2).Visible());

    UserControl::PartArray<UserControl::LineShape> lines(
        u"x_tl"_s, std::make_unique<UserControl::LineShape>(control));
    // For a line the last two arguments are the end point and not a size: X2 is expected as 3, not
    // 1 + 3.
    lines(0).Move(1, 2, 3, 4);
    lines(0).setBorderColor(0x808080);
    // Index 7 follows directly on 0, so indices may have gaps.
    lines.Load(7);
    EXPECT_DOUBLE_EQ(lines(7).X2(), 3);
    EXPECT_DOUBLE_EQ(lines(7).Y2(), 4);
    EXPECT_EQ(lines(7).BorderColor(), 0x808080u);
    EXPECT_FALSE(lines(7).Visible());
}

TEST_F(UserControlParts, ElementErrorsCarryTheRuntimesNumbers)
{
    UserControl::PartArray<UserControl::Label> labels(
        u"x_text"_s, std::make_unique<UserControl::Label>(control));
    labels.Load(1);
    // The lambdas hold labels by reference and run one after the other in the loop below. Each
    // must fail without changing the array, so the template and element 1 still give a Count of 2
    // afterwards.
    const struct
    {
        const char *name;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"element not loaded", [&] { labels(2); }, rt::ErrNoSuchControlArrayElement},
        {"unload of one not loaded", [&] { labels.Unload(2); }, rt::ErrNoSuchControlArrayElement},
        {"negative index", [&] { labels.Load(-1); }, rt::ErrNoSuchControlArrayElement},
        {"loaded twice", [&] { labels.Load(1); }, rt::ErrObjectAlreadyLoaded},
        {"the template", [&] { labels.Unload(0); }, rt::ErrCantUnloadDesignTime},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorNumber(c.call), c.number) << c.name;
    EXPECT_EQ(labels.Count(), 2);
    labels.Unload(1);
    EXPECT_FALSE(labels.exists(1));
    EXPECT_TRUE(labels.exists(0));
}

} // namespace
