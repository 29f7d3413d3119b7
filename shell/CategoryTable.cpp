/*
 * Holds the fixed table of categories and answers lookups and orderings over it. Results point
 * into static constant storage, so they stay valid for the whole run and callers must not free
 * them. Lookups scan in table order and take the first match, while the two ordered lists gather
 * the categories that have a start-page row and sort them by different fields of it.
 */
#include "CategoryTable.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace {

using W = CategoryWindow;
using D = SiteDirectoryId;

// The names in the two rows of a category cannot be derived from each other or from the item
// number: category 2 has SITE3 in its start-page row and SITE2 in its caption row, category 3 the
// reverse.
constexpr std::array<Category, 7> kCategories{{
    {1, u"xone", W::News, u"News", u"tsone", u"News", u"\\one.ico", u"News and Information",
     D::Sites,
     StartPageRow{1, u"Auto News", u"SITE1", u"Check1", u"sone", u"c1",
                  u"https://www.theaustralian.com.au/", 6},
     CaptionRow{1, u"Auto News", u"SITE1"}},
    {2, u"xtwo", W::Business, u"Business", u"tstwo", u"Business", u"\\two.ico",
     u"Business and Finance", D::Finance,
     StartPageRow{2, u"Auto Business", u"SITE3", u"Check3", u"sthree", u"c3",
                  u"https://www.afr.com/", 4},
     CaptionRow{2, u"Auto Business", u"SITE2"}},
    {3, u"xthree", W::Tool, u"Tool", u"tsthree", u"Tools", u"\\three.ico", u"Tools & Software",
     D::Tools,
     StartPageRow{3, u"Auto Tools", u"SITE2", u"Check2", u"stwo", u"c2", u"https://www.tucows.com/",
                  1},
     CaptionRow{3, u"Auto Tools", u"SITE3"}},
    {4, u"xfour", W::Search, u"Search", u"tsfour", u"Search", u"\\four.ico", u"Search The Net",
     D::None,
     StartPageRow{4, u"Auto Search", u"site4", u"Check4", u"sfour", u"c4",
                  u"https://www.webwombat.com.au/", 2},
     CaptionRow{4, u"Auto Search", u"site4"}},
    {5, u"xfive", W::Sift, u"Sift", u"tsfive", u"Newsgroups", u"\\five.ico",
     u"Internet News Groups", D::None,
     StartPageRow{5, u"Newsgroups", u"SiTe6", u"Check6", u"scool", u"c6",
                  u"https://groups.google.com/", 5},
     CaptionRow{5, u"Newsgroups", u"site5"}},
    {6, u"xcool", W::Comic, u"Comic", u"tscool", u"Techo Fix", u"\\six.ico",
     u"The Latest Techo News", D::None,
     StartPageRow{6, u"Auto Techo", u"site5", u"Check5", u"sfive", u"c5",
                  u"https://www.zdnet.com/au/", 3},
     CaptionRow{6, u"Auto Techo", u"SiTe6"}},
    {7,
     u"Pointers",
     W::Ads,
     u"Ads",
     {},
     u"Pointers",
     u"\\seven.ico",
     u"Pointers Page",
     D::None,
     std::nullopt,
     std::nullopt},
}};

// Leaving out categories without a start-page row, here only Pointers, lets the sort comparators
// dereference startPageRow without a check.
std::vector<const Category *> withStartPageRow()
{
    std::vector<const Category *> rows;
    for (const Category &c : kCategories) {
        if (c.startPageRow)
            rows.push_back(&c);
    }
    return rows;
}

} // namespace

std::span<const Category> CategoryTable::all()
{
    return kCategories;
}

const Category *CategoryTable::byKey(QStringView key)
{
    for (const Category &c : kCategories) {
        // The match is exact: "xone" finds the first category, "XONE" gives nullptr.
        if (c.key.compare(key, Qt::CaseSensitive) == 0)
            return &c;
    }
    return nullptr;
}

const Category &CategoryTable::of(CategoryWindow window)
{
    const auto it = std::find_if(kCategories.begin(), kCategories.end(),
                                 [window](const Category &c) { return c.window == window; });
    // Q_ASSERT is compiled out of release builds, so a new CategoryWindow value needs its table
    // row before it is passed here.
    Q_ASSERT(it != kCategories.end());
    return *it;
}

const Category *CategoryTable::byItem(int item)
{
    for (const Category &c : kCategories) {
        if (c.item == item)
            return &c;
    }
    return nullptr;
}

const Category *CategoryTable::ofDirectory(SiteDirectoryId directory)
{
    // Several categories carry None; without this test the scan would return the first of them,
    // Search.
    if (directory == SiteDirectoryId::None)
        return nullptr;
    for (const Category &c : kCategories) {
        if (c.siteDirectory == directory)
            return &c;
    }
    return nullptr;
}

std::vector<const Category *> CategoryTable::inStartOrder()
{
    auto rows = withStartPageRow();
    // The two integers of a start-page row rank the same six entries differently, so this list and
    // that of inSettingsOrder() are not interchangeable. Both are free of duplicates, so the
    // unstable sort still gives one fixed order.
    std::sort(rows.begin(), rows.end(), [](const Category *a, const Category *b) {
        return a->startPageRow->startOrder < b->startPageRow->startOrder;
    });
    return rows;
}

std::vector<const Category *> CategoryTable::inSettingsOrder()
{
    auto rows = withStartPageRow();
    std::sort(rows.begin(), rows.end(), [](const Category *a, const Category *b) {
        return a->startPageRow->row < b->startPageRow->row;
    });
    return rows;
}

QString CategoryTable::picturePath(const Category &category, const QString &programFolder)
{
    QString file = category.pictureFile.toString();
    // The leading backslash of the picture name becomes the joint to the folder, so programFolder
    // is expected without a trailing separator: on Linux "/opt/app" and "\one.ico" give
    // "/opt/app/one.ico".
    file.replace(u'\\', QDir::separator());
    return programFolder + file;
}
