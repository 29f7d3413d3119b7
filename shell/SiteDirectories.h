#pragma once

#include "CategoryTable.h"

#include <QStringView>

#include <span>

struct Site
{
    QStringView title;   // the list entry, compared exactly on a pick
    QStringView address; // handed to the browser exactly as stored
};

// One drop-down site directory of the main window's top strip.
struct SiteDirectory
{
    SiteDirectoryId id;
    QStringView control;     // the combo box's designed name
    QStringView placeholder; // its initial text, not a list entry
    std::span<const Site> sites;

    // The category whose window shows the directory's sites.
    const Category &category() const { return *CategoryTable::ofDirectory(id); }
};

// The three built-in site tables, fixed at build time.
class SiteDirectories
{
public:
    // News, Business, Tool: the order in which the lists are filled.
    static std::span<const SiteDirectory> all();
    static const SiteDirectory &of(SiteDirectoryId id);

    // The first site whose title equals the text, character for character; nullptr otherwise.
    static const Site *find(const SiteDirectory &directory, QStringView text);
};
