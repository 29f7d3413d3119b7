#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

// The main window's members that hold the category windows.
enum class CategoryWindow { News, Business, Tool, Search, Sift, Comic, Ads };

// The drop-down site directories on the main window's top strip; None for categories without one.
enum class SiteDirectoryId { None, Sites, Finance, Tools };

// A start-page row of the Settings dialog (section "Startup"). The box and key names pair with
// the rows as stored settings expect; they differ from the captions dialog's pairing.
struct StartPageRow
{
    int row; // 1 to 6, top to bottom
    QStringView label;
    QStringView addressBox;
    QStringView checkBox;
    QStringView addressKey;
    QStringView checkKey;
    QStringView builtInStartPage;
    int startOrder; // position in the start-page step, 1 opens first
};

// A row of the captions dialog (section "Buts"); its caption key and default are the category's.
struct CaptionRow
{
    int row; // 1 to 6, top to bottom; equals the toolbar item number
    QStringView label;
    QStringView box;
};

struct Category
{
    int item; // toolbar item number, counted from 1 at the left
    QStringView key;
    CategoryWindow window;
    QStringView windowMember;
    QStringView captionKey; // empty: the caption is fixed
    QStringView defaultCaption;
    QStringView pictureFile; // appended directly to the program's folder
    QStringView windowCaption;
    SiteDirectoryId siteDirectory;
    std::optional<StartPageRow> startPageRow;
    std::optional<CaptionRow> captionRow;
};

// The seven categories that tie toolbar items, category windows, caption settings, pictures,
// start pages and site directories together. Every user reads them from here.
class CategoryTable
{
public:
    // The settings application and section that keep the captions of items 1 to 6.
    static constexpr QStringView CaptionApp = u"moKZR3";
    static constexpr QStringView CaptionSection = u"Buts";
    static constexpr QStringView StartPageSection = u"Startup";
    // The toolbar's eighth item after the categories: empty caption, key and picture.
    static constexpr int EmptyItem = 8;
    static constexpr int ItemCount = 8;

    // In toolbar order.
    static std::span<const Category> all();

    // Exact, case-sensitive match of a toolbar item key; nullptr when no category has it.
    static const Category *byKey(QStringView key);
    static const Category &of(CategoryWindow window);
    static const Category *byItem(int item);
    static const Category *ofDirectory(SiteDirectoryId directory);

    // Categories with a start-page row, in the order the start-page step opens them.
    static std::vector<const Category *> inStartOrder();
    // Categories with a start-page row, in the Settings dialog's order (top to bottom).
    static std::vector<const Category *> inSettingsOrder();

    // The picture file's full path. The stored name starts with the platform's folder separator,
    // which on this system is '/'.
    static QString picturePath(const Category &category, const QString &programFolder);
};
