/*
 * Checks the built-in site directories row by row, then the lookup by title. The first test
 * compares each table with a row of expected figures and applies the same rules to every title and
 * address, while tallies run along and are compared at the end of the table or of the whole run.
 * The second test tries near misses to show that a title is found by its exact text only. A change
 * to a table therefore has to be carried over to the expected figures.
 */
#include "SiteDirectories.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// True for lower-case names with at least one dot, such as "news.test"; "The Age" fails on its
// capitals and its space. The pattern is compiled once and shared by all calls.
bool isDomainTitle(QStringView title)
{
    static const QRegularExpression domain(u"^[a-z0-9-]+(\\.[a-z0-9-]+)+$"_s);
    return domain.match(title).hasMatch();
}

} // namespace

TEST(SiteDirectories, TablesAndTheirAddressForms)
{
    // Along with names and row counts, each entry fixes how many addresses carry a path and how
    // many titles are domain names.
    struct Expected
    {
        SiteDirectoryId id;
        const char16_t *control, *placeholder;
        CategoryWindow window;
        int rows;
        const char16_t *first, *last;
        int withPath, domainTitles;
    } const expected[] = {
        {SiteDirectoryId::Sites, u"sites", u"Click for more News sites.", CategoryWindow::News, 50,
         u"CitySearch Sydney", u"Time Daily", 12, 3},
        {SiteDirectoryId::Finance, u"finance", u"Click for more Business sites.",
         CategoryWindow::Business, 53, u"Corporate Finance Network", u"The Moltley Fool", 6, 0},
        {SiteDirectoryId::Tools, u"tools", u"Click for more Tool sites", CategoryWindow::Tool, 44,
         u"Virtual Software Library", u"Morlanth", 15, 7},
    };
    const auto all = SiteDirectories::all();
    // The loop uses one index for both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(all.size(), std::size(expected));
    QSet<QString> everyTitle;
    int bareHosts = 0, withPort = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const SiteDirectory &d = all[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(d.control.toString().toStdString());
        EXPECT_EQ(d.id, e.id);
        // Addresses are compared, so `of` must return the very entry that `all` lists and not an
        // equal copy.
        EXPECT_EQ(&SiteDirectories::of(e.id), &d);
        EXPECT_EQ(d.control, QStringView(e.control));
        EXPECT_EQ(d.placeholder, QStringView(e.placeholder));
        EXPECT_EQ(d.category().window, e.window);
        // The link has to hold in both directions: the directory names its category window, and
        // that window's category names the directory.
        EXPECT_EQ(CategoryTable::of(e.window).siteDirectory, e.id);
        ASSERT_EQ(qsizetype(d.sites.size()), e.rows);
        EXPECT_EQ(d.sites.front().title, QStringView(e.first));
        EXPECT_EQ(d.sites.back().title, QStringView(e.last));
        // The placeholder must not be a title as well, or the text shown before any pick would
        // lead to a site.
        EXPECT_EQ(SiteDirectories::find(d, d.placeholder), nullptr);

        int withPath = 0, domainTitles = 0, hostOnly = 0, hostOnlySlash = 0;
        QSet<QString> titles;
        for (const Site &site : d.sites) {
            const QString title = site.title.toString();
            const QString address = site.address.toString();
            SCOPED_TRACE(title.toStdString());
            EXPECT_FALSE(title.isEmpty());
            EXPECT_EQ(title, title.trimmed());
            EXPECT_FALSE(titles.contains(title)) << "twice in its table";
            EXPECT_FALSE(everyTitle.contains(title)) << "in two directories";
            titles.insert(title);
            // The result must be this very row. If a title occurred twice, the lookup could return
            // just one of the two.
            EXPECT_EQ(SiteDirectories::find(d, site.title), &site);

            const QUrl url(address, QUrl::StrictMode);
            // This row leaves the loop early, so it counts in none of the tallies for paths, ports
            // or domain titles.
            if (title == u"PC Financial Network") {
                // Handed over without a scheme, as stored.
                ++bareHosts;
                EXPECT_TRUE(QRegularExpression(u"^[a-z0-9.-]+$"_s).match(address).hasMatch());
                continue;
            }
            ASSERT_TRUE(url.isValid()) << address.toStdString();
            EXPECT_TRUE(url.scheme() == u"http" || url.scheme() == u"https");
            EXPECT_FALSE(url.host().isEmpty());
            EXPECT_TRUE(url.userInfo().isEmpty() && url.query().isEmpty() &&
                        url.fragment().isEmpty());
            // QUrl gives -1 when the address names no port.
            if (url.port() != -1) {
                ++withPort;
                EXPECT_EQ(title, u"Night Ridder Finance");
            }
            // An empty path and a lone slash both count as host only; the slashes are tallied
            // separately for the comparison after the loop.
            if (url.path().isEmpty() || url.path() == u"/") {
                ++hostOnly;
                hostOnlySlash += url.path() == u"/" ? 1 : 0;
            } else {
                ++withPath;
            }
            if (isDomainTitle(title)) {
                ++domainTitles;
                QString host = url.host();
                if (host.startsWith(u"www."))
                    host.remove(0, 4);
                EXPECT_EQ(title, host);
            }
        }
        // Added once the table is finished, so a repeat within one table and a repeat across
        // tables are reported as different failures.
        everyTitle.unite(titles);
        EXPECT_EQ(withPath, e.withPath);
        EXPECT_EQ(domainTitles, e.domainTitles);
        // Requires more than half: 10 slashes among 19 addresses pass, as 20 is greater than 19,
        // while 10 among 20 do not.
        EXPECT_GT(hostOnlySlash * 2, hostOnly) << "most host-only addresses close with a slash";
    }
    // These two tallies run over all the directories together, unlike the ones that start again
    // with each table.
    EXPECT_EQ(bareHosts, 1);
    EXPECT_EQ(withPort, 1);
}

TEST(SiteDirectories, FindComparesTheWholeTextExactly)
{
    const SiteDirectory &finance = SiteDirectories::of(SiteDirectoryId::Finance);
    const SiteDirectory &news = SiteDirectories::of(SiteDirectoryId::Sites);
    const Site *dialog = SiteDirectories::find(finance, u"Dialog\u00AE Web");
    ASSERT_NE(dialog, nullptr);
    // The registered sign is a single character: 6 letters, the sign at index 6, a space and 3
    // letters make 11.
    EXPECT_EQ(dialog->title.size(), 11);
    EXPECT_EQ(dialog->title.at(6), QChar(0x00AE));

    // The misses differ from a real title by case, by a space at either end, by a replaced or
    // dropped sign, or by belonging to the other directory.
    struct Case
    {
        const SiteDirectory *directory;
        const char16_t *text;
        bool found;
    } const cases[] = {
        {&finance, u"Citibank", true},    {&finance, u"citibank", false},
        {&finance, u"Citibank ", false},  {&finance, u" Citibank", false},
        {&finance, u"Dialog Web", false}, {&finance, u"Dialog(R) Web", false},
        {&finance, u"", false},           {&news, u"Citibank", false}, // another directory's title
        {&news, u"R E U T E R S", true},  {&news, u"REUTERS", false},
    };
    for (const Case &c : cases) {
        const Site *site = SiteDirectories::find(*c.directory, c.text);
        EXPECT_EQ(site != nullptr, c.found) << QStringView(c.text).toString().toStdString();
        if (site) {
            EXPECT_EQ(site->title, QStringView(c.text));
        }
    }
}
