/*
 * Tests the parts a UserControl is made of and the way it paints. Part arrays start from a
 * template at index 0, and Load adds an element that copies the template's current state, so the
 * order of changes and loads decides what an element looks like. Painting is checked by counting
 * paints while the event loop settles.
 */
#include "UserControl.h"

#include "PaintCounter.h"

#include "Gdi.h"
#include "RuntimeError.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives 0 when the call throws nothing, so a missing error shows up as 0 against the expected
// number. Exceptions of other types pass through.
int errorNumber(const std::function<void()> &call)
{
    try {
        call();
    } catch (const rt::RuntimeError &error) {
        return error.number();
    }
    return 0;
}

// The host is declared first because members are destroyed in reverse order. The control is then
// gone before its parent, which would otherwise try to delete a child that it does not own on the
// heap.
class UserControlParts : public ::testing::Test
{
protected:
    QWidget host;
    UserControl control{&host};
};

TEST_F(UserControlParts, NewElementCopiesTheTemplateAsItIsThenAndStartsHidden)
{
    UserControl::PartArray<UserControl::Label> labels(
        u"x_text"_s, std::make_unique<UserControl::Label>(control));
    UserControl::Label &templ = labels(0);
    EXPECT_FALSE(templ.Visible()) << "the template is hidden";
    templ.Move(15, 38, 63, 14);
    templ.setCaption(u"template"_s);
    templ.setForeColor(0x123456);
    templ.setFontName(u"Serif"_s);
    templ.setFontSize(12);
    templ.setFontBold(true);
    // Element 1 is loaded before the template changes colour and turns italic, element 2 after it,
    // so only the second one shows those changes.
    labels.Load(1);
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
    // One red pixel on the green background tells a copied image from one that was merely filled
    // with the copied back colour.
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
    lines(0).Move(1, 2, 3, 4);
    lines(0).setBorderColor(0x808080);
    // Indexes need not follow one another: 7 is loaded with nothing between it and the template.
    // For a line the last two arguments of Move are its end point, not a width and a height.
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
    // The calls share one array and run in order. Each has to fail without changing it, which the
    // count of 2 afterwards confirms.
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

// A control that draws a grip with the graphics method and recolours a label from its paint
// handler, as the toolbar does.
class GripControl : public UserControl
{
public:
    using UserControl::UserControl;
    UserControl::Label caption{*this};

protected:
    void UserControl_Paint() override
    {
        Line(5, 3, 10, ScaleHeight() - 3, 0x808080, LineStyle::BoxFilled);
        Line(5, 3, 5, ScaleHeight() - 3, 0xFFFFFF);
        Line(2, 2, 4, 4, 0x000000, LineStyle::Box);
        // Setting a colour normally asks for a repaint. If it did so from within the paint
        // handler, each paint would cause the next one without end.
        caption.setForeColor(0x0000FF);
    }
};

TEST(UserControlPaint, DrawingFromThePaintHandlerSchedulesNoFurtherPaint)
{
    QWidget host;
    host.resize(200, 60);
    GripControl control(&host);
    control.setGeometry(0, 0, 200, 40);
    control.caption.Move(20, 5, 60, 14);
    control.caption.setCaption(u"caption"_s);
    PaintCounter counter(control);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Lets the paints caused by showing the window finish, so that they are not counted later.
    PaintCounter::settle();
    ASSERT_GT(counter.paints, 0) << "the shown control is painted";
    // Column 7 lies inside the grey box, which spans columns 5 to 10, and clear of the white line
    // at 5. The mask removes the alpha byte.
    EXPECT_EQ(control.grab().toImage().pixel(7, 10) & 0xFFFFFF, 0x808080u)
        << "the grip drawn in the paint handler shows";

    // Starts again from zero, because grabbing the control renders it too.
    counter.paints = 0;
    PaintCounter::settle();
    EXPECT_EQ(counter.paints, 0) << "a control left alone is not painted again";

    // Outside the paint handler the graphics method shows its drawing at once.
    control.Line(100, 5, 120, 20, 0x00FF00, UserControl::LineStyle::BoxFilled);
    PaintCounter::settle();
    EXPECT_EQ(counter.paints, 1);
}

} // namespace
