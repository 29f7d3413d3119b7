/*
 * Supplies the data file, query and twips layout of the bookmark editor; the behaviour comes from
 * RecordEditor, which the constructor hands the finished design.
 */
#include "dbURL.h"

#include "DatabaseLookup.h"

using namespace Qt::StringLiterals;

namespace {

RecordEditorDesign design()
{
    RecordEditorDesign d;
    d.name = u"dbURL"_s;
    d.caption = u"Edit Bookmark DB"_s;
    d.file = u"/url.mdb"_s;
    d.query = DatabaseLookup::BookmarkQuery;
    d.clientWidth = 5595;
    d.clientHeight = 2790;
    d.labels = {{480, 60, 975, 495}, {480, 975, 1095, 480}};
    // With only two boxes there is no index 2, so both are single-line.
    d.boxes = {{1680, 120, 3375, 285}, {1680, 975, 3375, 285}};
    d.boxPoints = 9.75;
    d.strip = {0, 2040, 5505, 300};
    d.first = {120, 2400, 345, 300};
    d.previous = {480, 2400, 345, 300};
    d.status = {840, 2400, 3960, 285};
    d.next = {4800, 2400, 345, 300};
    d.last = {5160, 2400, 345, 300};
    return d;
}

} // namespace

dbURL::dbURL()
    : RecordEditor(design())
{
}
