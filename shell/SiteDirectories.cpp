/*
 * Holds three fixed lists of web sites and the lookups over them. A caller gets a directory from
 * all or by its id from of, then hands it to find with a title to get the matching entry and so
 * its address. The tables are compile-time constants that nothing changes, so the lookups share no
 * mutable state and need no set-up call. What they return refers into these tables: it stays valid
 * for the whole run and the caller must not free it.
 */
#include "SiteDirectories.h"

#include "RuntimeError.h"

#include <array>

namespace {

// Each row pairs a title with an address. The title is also the key that find compares, so
// changing its spelling, spacing or punctuation changes which text finds the row; the single
// spaces between the letters of one title here count too. Titles must stay distinct within a
// table, because a second row with the same title could never be found. The same title in two
// tables does no harm, since find searches one directory at a time.
constexpr Site kNewsSites[] = {
    {u"CitySearch Sydney", u"http://sydney.citysearch.com.au/"},
    {u"PC Week Australia", u"https://www.zdnet.com/au/"},
    {u"The Age", u"https://www.theage.com.au/"},
    {u"news.com.au", u"https://www.news.com.au/"},
    {u"ZD Net AnchorDesk", u"http://www.zdnet.com/anchordesk/"},
    {u"PC World Online!", u"https://www.pcworld.com/"},
    {u"Yahoo! Internet Life", u"http://www.zdnet.com/yil/"},
    {u"Fairfax", u"http://www.fairfax.com.au/"},
    {u"slashdot.org", u"https://slashdot.org/"},
    {u"ABC News", u"https://www.abc.net.au/news/"},
    {u"BrowserWatch", u"http://browserwatch.internet.com/"},
    {u"R E U T E R S", u"https://www.reuters.com/"},
    {u"AAP InfoCentre", u"https://www.aap.com.au/"},
    {u"100hot Websites", u"http://www.100hot.com"},
    {u"One World News Service", u"http://www.oneworld.org/news/"},
    {u"Beat Magazine", u"https://www.beat.com.au/"},
    {u"Pathfinder", u"http://www.pathfinder.com/"},
    {u"Yahoo's List of News Resources", u"http://dir.yahoo.com/News_and_Media/"},
    {u"WinMag", u"http://www.winmag.com/"},
    {u"Kidsmart", u"https://www.kidsmart.org.uk/"},
    {u"cnet.com", u"https://www.cnet.com/"},
    {u"Windows Sources", u"http://www.zdnet.com/wsources/"},
    {u"Denounce - News Wire", u"https://www.prnewswire.com/"},
    {u"@vantage", u"http://www.atvantage.com.au/"},
    {u"Webmonkey", u"https://www.webmonkey.com/"},
    {u"Reuters Health Information Services",
     u"https://www.reuters.com/business/healthcare-pharmaceuticals/"},
    {u"PC Magazine Online", u"https://www.pcmag.com/"},
    {u"Wired News", u"https://www.wired.com/"},
    {u"PC Week", u"http://www.pcweek.com/"},
    {u"Computerworld", u"https://www.computerworld.com/"},
    {u"NetBuyer", u"http://www.netbuyer.com/"},
    {u"Interactive Week", u"http://www.interactive-week.com/"},
    {u"Web Review Magazine", u"http://www.webreview.com/"},
    {u"WebMaster Magazine", u"http://www.cio.com/WebMaster/"},
    {u"NewbieNet", u"http://www.newbie.net/"},
    {u"The Development Exchange", u"https://www.devx.com/"},
    {u"APN Net", u"http://www.apn.com.au/"},
    {u"Create your own Newspaper", u"http://www.crayon.net/"},
    {u"InfoWorld", u"https://www.infoworld.com/"},
    {u"Internet World", u"http://www.iw.com/"},
    {u"Web Developer Magazine", u"http://www.webdeveloper.com/"},
    {u"AVATAR", u"http://www.avatar.com.au/"},
    {u"SMH - Australian News", u"https://www.smh.com.au/national/"},
    {u"Electronic Newsstand", u"http://www.enews.com/"},
    {u"The Australian", u"https://www.theaustralian.com.au/"},
    {u"USA Today", u"https://www.usatoday.com/"},
    {u"Newspage", u"http://www.newspage.com"},
    {u"Australian Daily Net News", u"http://www.dailynetnews.com.au/"},
    {u"CNN Newsroom", u"https://www.cnn.com/cnn10"},
    {u"Time Daily", u"http://www.pathfinder.com/time/daily/"},
};

// The addresses are plain text that nothing here parses or completes. Some end in a slash, one
// carries a port number and one begins without a scheme, so code that uses them cannot assume a
// uniform form. One title contains the sign U+00AE, written as an escape; it is a single character
// in the table, and a text typed without it does not match.
constexpr Site kBusinessSites[] = {
    {u"Corporate Finance Network", u"http://www.corpfinet.com/"},
    {u"Dialog\u00AE Web", u"http://www.dialogweb.com/"},
    {u"The Investext Group", u"http://www.investext.com/"},
    {u"Citibank", u"https://www.citibank.com/"},
    {u"Indonesia NET Exchange", u"http://www.indoexchange.com/"},
    {u"The Wall Street Forum", u"http://www.wallstreetforum.com/"},
    {u"Manufacturing Marketplace", u"https://www.manufacturing.net/"},
    {u"J B Were & Son Online", u"http://www.jbwere.com.au/"},
    {u"DMG Australia", u"http://www.dmg.com.au/"},
    {u"NEC Global Website", u"https://www.nec.com/"},
    {u"Standard & Poor's - Global Markets Live", u"https://www.spglobal.com/ratings/en/"},
    {u"PC Financial Network", u"www.pcfn.com"},
    {u"Stockwatch", u"https://www.stockwatch.com.au/"},
    {u"Australian Business On-Line", u"https://business.gov.au/"},
    {u"Personal Investment Magazine", u"http://www.personalinvestment.com.au/"},
    {u"Commonwealth Securities", u"https://www.commsec.com.au/"},
    {u"Microsoft Investor", u"https://www.msn.com/en-us/money"},
    {u"Business Review Weekly", u"http://www.brw.com.au/"},
    {u"CNN Finance", u"https://edition.cnn.com/business"},
    {u"American Stock Exchange", u"http://www.amex.com"},
    {u"Australian Stock Exchange", u"https://www.asx.com.au/"},
    {u"Your Mortgage Magazine", u"https://www.yourmortgage.com.au/"},
    {u"Sydney Futures Exchange", u"http://www.sfe.com.au"},
    {u"Australian Securities Commission", u"https://asic.gov.au/"},
    {u"CPA Online", u"https://www.cpaaustralia.com.au/"},
    {u"Austrade World Direct", u"https://www.austrade.gov.au/"},
    {u"Australia Post", u"https://auspost.com.au/"},
    {u"Australian Stockmarket Page", u"http://www.stockmarket.com.au/"},
    {u"Financial Review", u"https://www.afr.com/markets"},
    {u"Yahoo Links", u"https://finance.yahoo.com/"},
    {u"Wall Street Journal", u"https://www.wsj.com/"},
    {u"Australian Finance Links", u"http://www.financelinks.com.au/"},
    {u"Web Investor Dictionary", u"https://www.investorwords.com/"},
    {u"Wall Street Directory", u"http://www.wsdinc.com/"},
    {u"IT Research Center", u"http://www.itresearch.com/"},
    {u"Bloomberg", u"https://www.bloomberg.com/"},
    {u"Financial Times", u"https://www.ft.com/"},
    {u"Advance Bank", u"http://www.advance.com.au/"},
    {u"Adelaide Bank", u"https://www.adelaidebank.com.au/"},
    {u"ANZ Bank", u"https://www.anz.com.au/"},
    {u"Commonwealth Bank", u"https://www.commbank.com.au/"},
    {u"Macquarie Bank", u"https://www.macquarie.com.au/"},
    {u"National Australia Bank", u"https://www.nab.com.au/"},
    {u"St.George Bank", u"https://www.stgeorge.com.au/"},
    {u"Westpac Banking Corporation", u"https://www.westpac.com.au/"},
    {u"AMP", u"https://www.amp.com.au/"},
    {u"Bankers Trust Australia", u"http://www.bankerstrust.com.au/"},
    {u"Night Ridder Finance", u"http://www.krf.com:8080/markets/"},
    {u"Dow Jones Business", u"https://www.dowjones.com/professional/"},
    {u"Financial Resource Guide", u"http://www.financialresourceguide.com/"},
    {u"StockMaster", u"http://www.stockmaster.com/"},
    {u"The Street", u"https://www.thestreet.com/"},
    {u"The Moltley Fool", u"https://www.fool.com/"},
};

// A row can be added or removed without adjusting a count, because the array takes its length from
// its rows and find walks whatever the directory holds. Row order has no effect on which entry
// find returns as long as the titles differ, but it is the order in which a caller walking the
// directory meets them.
constexpr Site kToolSites[] = {
    {u"Virtual Software Library", u"http://vsl.cnet.com/"},
    {u"Telstra Springboard", u"http://www.telstra.com.au/springboard/"},
    {u"FREECODE", u"http://www.freecode.com/"},
    {u"Yahoo - Software", u"http://dir.yahoo.com/Computers_and_Internet/Software/"},
    {u"Research-It!", u"http://www.itools.com/research-it/"},
    {u"download.com", u"http://www.download.com/"},
    {u"Tucows Software Archive", u"https://www.tucows.com/"},
    {u"winfiles.com", u"http://www.winfiles.com/"},
    {u"shareware.com", u"http://www.shareware.com/"},
    {u"jumbo.com", u"http://www.jumbo.com/"},
    {u"Games Domain", u"http://www.gamesdomain.com/"},
    {u"simtel.net", u"http://www.simtel.net/"},
    {u"Dave Central Software Archive", u"http://www.davecentral.com/"},
    {u"Microsoft", u"https://www.microsoft.com/en-au/"},
    {u"windows95.com", u"http://www.windows95.com/"},
    {u"FINDOUT", u"http://www.findout.com/"},
    {u"MSN", u"https://www.msn.com/en-au"},
    {u"ANZWERS", u"http://www.anzwers.com.au/"},
    {u"Foxtel", u"https://www.foxtel.com.au/"},
    {u"ASP Developer Network", u"http://www.aspdeveloper.net/"},
    {u"Freeware Favorites", u"http://www.freewarefavorites.com/"},
    {u"OAK Software Repository", u"http://oak.oakland.edu/pub/"},
    {u"Internet Sleuth", u"http://www.isleuth.com"},
    {u"Four 11 Directory Services", u"http://www.four11.com"},
    {u"Shareware Zone", u"http://www.sharewarezone.com/"},
    {u"Windows Users Group Net", u"http://www.wugnet.com/"},
    {u"webopedia.com", u"https://www.webopedia.com/"},
    {u"Jasc", u"https://www.paintshoppro.com/en/"},
    {u"Scavengers Quest", u"http://www.scavengersquest.com/"},
    {u"The Spreadsheet Page", u"http://j-walk.com/ss/"},
    {u"Australian Internet Directories", u"https://www.webwombat.com.au/directory/"},
    {u"Welcome to Net Classifieds", u"http://www.netclassifieds.com.au/"},
    {u"Trading Post", u"https://www.tradingpost.com.au/"},
    {u"Australian Television Guide", u"https://www.yourtv.com.au/guide/"},
    {u"W e b S o u r ce - Search Australia", u"http://www.websource.com.au/"},
    {u"Writer's Block", u"http://www.writersblock.ca/"},
    {u"Telstra Yellow Pages", u"https://www.yellowpages.com.au/"},
    {u"WebCrawler Searching", u"https://www.webcrawler.com/"},
    {u"Company Info Database", u"https://www.sec.gov/edgar/search/"},
    {u"World Telephone Directories", u"https://www.infobel.com/en/world/"},
    {u"United States Postal Service", u"https://tools.usps.com/zip-code-lookup.htm"},
    {u"World Times", u"https://www.timeanddate.com/worldclock/"},
    {u"Dictionaries", u"https://dictionary.cambridge.org/dictionary/"},
    {u"Morlanth", u"http://www.morlanth.example/"},
};
// Ties each id to its table, and has to follow the tables because it names them. The second text
// of a row matches the name of a combo box member in MDIForm1: sites, finance or tools. The third
// is a prompt and not a title in the table, so find returns null for it. A new directory needs a
// new id, a row here and a larger array size: with too small a size the code does not compile.
constexpr std::array<SiteDirectory, 3> kDirectories{{
    {SiteDirectoryId::Sites, u"sites", u"Click for more News sites.", kNewsSites},
    {SiteDirectoryId::Finance, u"finance", u"Click for more Business sites.", kBusinessSites},
    {SiteDirectoryId::Tools, u"tools", u"Click for more Tool sites", kToolSites},
}};

} // namespace

// The span is a view of the static array, not a copy, so returning it is valid although the array
// is local to this source file. Callers see the rows in the order Sites, Finance, Tools.
std::span<const SiteDirectory> SiteDirectories::all()
{
    return kDirectories;
}

// Compares ids instead of using the id as an index, so the rows may stand in a different order
// from the enumeration. For Finance the first row fails the test and the second is returned. The
// result is a reference to the static row, which a caller may keep.
const SiteDirectory &SiteDirectories::of(SiteDirectoryId id)
{
    for (const SiteDirectory &d : kDirectories) {
        if (d.id == id)
            return d;
    }
    // Reached when no row carries the id, for instance after a new id was added without its row. A
    // reference cannot be null, so an exception is the way to report it.
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
}

// Returns null when nothing matches, which is an ordinary result for text that is not a title; the
// caller must test for it before using the entry. An empty text also gives null, as no title in
// the tables is empty. Only the given directory is searched, so a title from the Tools table is
// not found through Finance.
const Site *SiteDirectories::find(const SiteDirectory &directory, QStringView text)
{
    for (const Site &site : directory.sites) {
        // The whole text must be equal, including case and outer spaces: in the Tools table
        // "Dictionaries" finds its row, while "dictionaries" or "Dictionaries " with a trailing
        // space does not. The first equal title ends the search.
        if (site.title.compare(text, Qt::CaseSensitive) == 0)
            return &site;
    }
    return nullptr;
}
