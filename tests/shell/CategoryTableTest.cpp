/*
 * Pins the contents of the category table and the several orders in which it can be walked. The
 * first tests hold literal copies of the toolbar and settings dialog rows and compare them by
 * position, so moving an entry fails just like changing one. Later tests check the orders and
 * pairings that differ between the dialogs and the start sequence, then the lookup by key and the
 * building of picture paths. Lookups are compared by address, which requires that they hand out
 * the table's own entries.
 */
#include "CategoryTable.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QStringList strings(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    for (const char16_t *s : list)
        out << QString::fromUtf16(s);
    return out;
}

} // namespace

TEST(CategoryTable, ToolbarOrderKeysWindowsAndPictures)
{
    struct Row
    {
        const char16_t *key, *member, *captionKey, *defaultCaption, *picture, *windowCaption;
        SiteDirectoryId directory;
    };
    // The position in this array is the toolbar order: the row at index i must have item number i
    // + 1.
    const Row expected[] = {
        {u"xone", u"News", u"tsone", u"News", u"\\one.ico", u"News and Information",
         SiteDirectoryId::Sites},
        {u"xtwo", u"Business", u"tstwo", u"Business", u"\\two.ico", u"Business and Finance",
         SiteDirectoryId::Finance},
        {u"xthree", u"Tool", u"tsthree", u"Tools", u"\\three.ico", u"Tools & Software",
         SiteDirectoryId::Tools},
        {u"xfour", u"Search", u"tsfour", u"Search", u"\\four.ico", u"Search The Net",
         SiteDirectoryId::None},
        {u"xfive", u"Sift", u"tsfive", u"Newsgroups", u"\\five.ico", u"Internet News Groups",
         SiteDirectoryId::None},
        {u"xcool", u"Comic", u"tscool", u"Techo Fix", u"\\six.ico", u"The Latest Techo News",
         SiteDirectoryId::None},
        {u"Pointers", u"Ads", u"", u"Pointers", u"\\seven.ico", u"Pointers Page",
         SiteDirectoryId::None},
    };
    const auto all = CategoryTable::all();
    // Sizes are asserted before the loop because both sequences are indexed with the same i.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        const Category &c = all[i];
        const Row &e = expected[i];
        SCOPED_TRACE(c.key.toString().toStdString());
        EXPECT_EQ(c.item, int(i) + 1);
        EXPECT_EQ(c.key, QStringView(e.key));
        EXPECT_EQ(c.windowMember, QStringView(e.member));
        EXPECT_EQ(c.captionKey, QStringView(e.captionKey));
        EXPECT_EQ(c.defaultCaption, QStringView(e.defaultCaption));
        EXPECT_EQ(c.pictureFile, QStringView(e.picture));
        EXPECT_EQ(c.windowCaption, QStringView(e.windowCaption));
        EXPECT_EQ(c.siteDirectory, e.directory);
        // Address checks: the lookups by window and by item must both lead back to the very entry
        // that was walked, not to an equal copy.
        EXPECT_EQ(&CategoryTable::of(c.window), &c);
        EXPECT_EQ(CategoryTable::byItem(c.item), &c);
    }
    EXPECT_EQ(CategoryTable::byItem(CategoryTable::EmptyItem), nullptr);
    // Four rows carry None, so it identifies no category and the lookup must give null instead of
    // the first match.
    EXPECT_EQ(CategoryTable::ofDirectory(SiteDirectoryId::None), nullptr);
}

// The box and key pairings of both dialogs are part of the stored settings' format.
TEST(CategoryTable, SettingsDialogRowsPairBoxesAndKeysAsStored)
{
    struct Row
    {
        CategoryWindow window;
        const char16_t *label, *box, *check, *addressKey, *checkKey;
        int startOrder;
    };
    // Box numbers do not follow the row order: Business is row 2 but uses SITE3, and Tools is row
    // 3 but uses SITE2. The address keys of the last two rows cross over against the toolbar keys:
    // Sift has toolbar key xfive but stores under scool, while Comic has xcool and stores under
    // sfive.
    const Row expected[] = {
        {CategoryWindow::News, u"Auto News", u"SITE1", u"Check1", u"sone", u"c1", 6},
        {CategoryWindow::Business, u"Auto Business", u"SITE3", u"Check3", u"sthree", u"c3", 4},
        {CategoryWindow::Tool, u"Auto Tools", u"SITE2", u"Check2", u"stwo", u"c2", 1},
        {CategoryWindow::Search, u"Auto Search", u"site4", u"Check4", u"sfour", u"c4", 2},
        {CategoryWindow::Sift, u"Newsgroups", u"SiTe6", u"Check6", u"scool", u"c6", 5},
        {CategoryWindow::Comic, u"Auto Techo", u"site5", u"Check5", u"sfive", u"c5", 3},
    };
    const auto rows = CategoryTable::inSettingsOrder();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &e = expected[i];
        // The dereference relies on inSettingsOrder returning just the categories that have a
        // start page row; Ads has none, as checked after the loop.
        const StartPageRow &r = *rows[i]->startPageRow;
        SCOPED_TRACE(QStringView(e.label).toString().toStdString());
        EXPECT_EQ(rows[i]->window, e.window);
        EXPECT_EQ(r.row, int(i) + 1);
        EXPECT_EQ(r.label, QStringView(e.label));
        EXPECT_EQ(r.addressBox, QStringView(e.box));
        EXPECT_EQ(r.checkBox, QStringView(e.check));
        EXPECT_EQ(r.addressKey, QStringView(e.addressKey));
        EXPECT_EQ(r.checkKey, QStringView(e.checkKey));
        EXPECT_EQ(r.startOrder, e.startOrder);
        EXPECT_TRUE(r.builtInStartPage.startsWith(u"https://"))
            << r.builtInStartPage.toString().toStdString();
    }
    EXPECT_FALSE(CategoryTable::of(CategoryWindow::Ads).startPageRow);
}

TEST(CategoryTable, CaptionsDialogRowsRunInToolbarOrder)
{
    // Box names in the order of the captions dialog. SITE2 belongs to Business here but to Tools
    // in the settings dialog, and site5 to Sift here but to Comic there.
    const QStringList boxes = strings({u"SITE1", u"SITE2", u"SITE3", u"site4", u"site5", u"SiTe6"});
    QStringList settingsLabels;
    QSet<QString> settingsBoxes;
    for (const Category *c : CategoryTable::inSettingsOrder()) {
        settingsLabels << c->startPageRow->label.toString();
        settingsBoxes << c->startPageRow->addressBox.toString();
    }
    QStringList captionLabels;
    int row = 0;
    for (const Category &c : CategoryTable::all()) {
        // Skipped entries do not advance row, so row stays an index into boxes.
        if (!c.captionRow)
            continue;
        SCOPED_TRACE(c.key.toString().toStdString());
        // The dialog row can equal the toolbar item number because the one category without a
        // caption row, Ads, is the last item.
        EXPECT_EQ(c.captionRow->row, c.item);
        EXPECT_EQ(c.captionRow->box, boxes.at(row));
        EXPECT_FALSE(c.captionKey.isEmpty());
        captionLabels << c.captionRow->label.toString();
        ++row;
    }
    EXPECT_EQ(row, 6);
    EXPECT_FALSE(CategoryTable::of(CategoryWindow::Ads).captionRow);
    // Same six labels in the same order, same six box names, paired differently.
    EXPECT_EQ(captionLabels, settingsLabels);
    // Compared as sets, since the two dialogs assign the boxes in different orders.
    EXPECT_EQ(settingsBoxes, QSet<QString>(boxes.begin(), boxes.end()));
}

TEST(CategoryTable, StartPageStepOrder)
{
    std::vector<CategoryWindow> order;
    for (const Category *c : CategoryTable::inStartOrder())
        order.push_back(c->window);
    // Matches startOrder 1 to 6 in the settings rows above: Tool has 1 and comes first, News has 6
    // and comes last.
    const std::vector<CategoryWindow> expected{CategoryWindow::Tool,  CategoryWindow::Search,
                                               CategoryWindow::Comic, CategoryWindow::Business,
                                               CategoryWindow::Sift,  CategoryWindow::News};
    EXPECT_EQ(order, expected);
}

TEST(CategoryTable, KeysMatchExactlyOnly)
{
    // Differences in case, a trailing space and a mere prefix must each give null, so byKey may
    // neither fold case nor trim.
    struct Case
    {
        const char16_t *key;
        const Category *expected;
    } const cases[] = {
        {u"xone", &CategoryTable::of(CategoryWindow::News)},
        {u"xcool", &CategoryTable::of(CategoryWindow::Comic)},
        {u"Pointers", &CategoryTable::of(CategoryWindow::Ads)},
        {u"XONE", nullptr},
        {u"xOne", nullptr},
        {u"pointers", nullptr},
        {u"xone ", nullptr},
        {u"xon", nullptr},
        {u"", nullptr}, // the eighth item's key
        {u"NONE", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CategoryTable::byKey(c.key), c.expected)
            << QStringView(c.key).toString().toStdString();
}

TEST(CategoryTable, PicturePathIsProgramFolderThenFile)
{
    // The table stores the file with a leading backslash, "\one.ico", yet the path must come out
    // with a forward slash and no doubled separator.
    EXPECT_EQ(CategoryTable::picturePath(CategoryTable::of(CategoryWindow::News), u"/opt/kzr"_s),
              u"/opt/kzr/one.ico");
    EXPECT_EQ(CategoryTable::picturePath(CategoryTable::of(CategoryWindow::Ads), u"/opt/kzr"_s),
              u"/opt/kzr/seven.ico");
}
