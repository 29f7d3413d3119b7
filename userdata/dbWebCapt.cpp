/*
 * Supplies the data file, query and twips layout of the page-text editor and passes them to
 * RecordEditor, which does the rest.
 */
#include "dbWebCapt.h"

#include "DatabaseLookup.h"

using namespace Qt::StringLiterals;

namespace {

RecordEditorDesign design()
{
    RecordEditorDesign d;
    d.name = u"dbWebCapt"_s;
    d.caption = u"Edit Web Capture DB"_s;
    d.file = u"/webcapt.mdb"_s;
    d.query = DatabaseLookup::PageTextQuery;
    d.clientWidth = 5520;
    d.clientHeight = 3465;
    d.labels = {{600, 0, 975, 495}, {600, 600, 1095, 480}, {600, 1200, 855, 615}};
    // The third box, 1395 twips high, is the one RecordEditor makes multi-line, with a vertical
    // scroll bar.
    d.boxes = {{2040, 60, 3375, 285}, {2040, 720, 3375, 285}, {2040, 1200, 3375, 1395}};
    d.boxPoints = 0;
    d.strip = {0, 2760, 5460, 285};
    d.first = {120, 3120, 345, 300};
    d.previous = {480, 3120, 345, 300};
    d.status = {810, 3120, 3840, 285};
    d.next = {4680, 3120, 345, 300};
    d.last = {5040, 3120, 345, 300};
    return d;
}

} // namespace

dbWebCapt::dbWebCapt()
    : RecordEditor(design())
{
}
