#include "DatabaseLookup.h"

#include "BusyPointer.h"
#include "Clipboard.h"
#include "DBEngine.h"
#include "EditorForms.h"
#include "GlobalForms.h"
#include "MDIForm1.h"
#include "MsgBox.h"
#include "PageDatabaseFile.h"
#include "ResumeNext.h"
#include "RuntimeError.h"
#include "Screen.h"
#include "SendKeys.h"
#include "StatusBar.h"
#include "Twips.h"
#include "WebBrowser.h"
#include "WebInputWait.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;
using rt::resumeNext;

namespace {

const QString kBookmarkFile = u"/url.mdb"_s;
const QString kPageTextFile = u"/webcapt.mdb"_s;
// A column name cannot be a query parameter, so it is put into the text through %1; the callers
// pass only the fixed names Title and Text. The search pattern takes the place of the question
// mark.
const QString kSearchQuery = u"select * from [tURL] where [%1] like ?"_s;
const QString kUpdateFailed =
    u"There was an error updating the database. You may already have an entry for this page!"_s;

QFont arial(qreal points)
{
    QFont font(u"Arial"_s);
    font.setPointSizeF(points);
    return font;
}

// Sets two pairs of roles because labels and frames draw with WindowText and Window, while edit
// fields and lists draw with Text and Base.
void setColors(QWidget *w, const QColor &text, const QColor &ground)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Window, ground);
    pal.setColor(QPalette::Base, ground);
    w->setPalette(pal);
}

QPushButton *button(QWidget *parent, const QString &caption, QRect place)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(place);
    return b;
}

} // namespace

const QString DatabaseLookup::BookmarkQuery =
    u"select [Title],[URL] from [tURL] Order by [Title]"_s;
const QString DatabaseLookup::PageTextQuery =
    u"select [Title],[URL],[Text] from [tURL] Order by [Title]"_s;

DatabaseLookup::DatabaseLookup(MDIForm1 &main)
    : QObject(&main)
    , m_main(main)
    , m_frame(main.Frame1)
{
    setObjectName(u"DatabaseLookup"_s);
    QGroupBox *frame = main.Frame1;
    frame->setAutoFillBackground(true);
    // The caption and the buttons, which name no font of their own, take the form's small
    // default; the platform's larger one clips "Search Web Pages" and lets the caption run
    // into the search box.
    frame->setFont(arial(8.25));
    setColors(frame, Qt::white, QColor(0xC0, 0xC0, 0xC0));

    qry = new QLineEdit(frame);
    qry->setObjectName(u"qry"_s);
    qry->setGeometry(twipsRect(240, 240, 5175, 315));
    qry->setFont(arial(8.25));
    setColors(qry, Qt::black, Qt::white);

    image1 = button(frame, u"Search DB"_s, twipsRect(5520, 240, 975, 255));
    image1->setObjectName(u"image1"_s);
    Command5 = button(frame, u"Search Web Pages"_s, twipsRect(6600, 240, 1575, 255));
    Command5->setObjectName(u"Command5"_s);

    List1 = new QListWidget(frame);
    List1->setObjectName(u"List1"_s);
    List1->setGeometry(twipsRect(240, 600, 7095, 960));
    List1->setFont(arial(9));
    List1->setSortingEnabled(false);
    setColors(List1, QColor(0xFF, 0xFF, 0x80), QColor(0x80, 0x80, 0x80));

    Command1 = button(frame, u"Clear"_s, twipsRect(7680, 720, 975, 255));
    Command1->setObjectName(u"Command1"_s);
    Command2 = button(frame, u"Hide"_s, twipsRect(7680, 1080, 975, 255));
    Command2->setObjectName(u"Command2"_s);

    Label1 = new QLabel(
        u"Type part of page title / content and click on search. This will search the database."_s,
        frame);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(twipsRect(600, 1560, 6495, 255));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(arial(8.25));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    setColors(Label1, Qt::white, Qt::transparent);

    // Menu handlers run once the menu is gone and the keyboard focus is back where it was, so
    // the capture's keystrokes reach the page and the band's focus is not taken back.
    connect(main.sdb, &QAction::triggered, this, &DatabaseLookup::sdb_Click, Qt::QueuedConnection);
    connect(main.adb, &QAction::triggered, this, &DatabaseLookup::adb_Click, Qt::QueuedConnection);
    connect(main.Capture, &QAction::triggered, this, &DatabaseLookup::Capture_Click,
            Qt::QueuedConnection);
    connect(main.eURL, &QAction::triggered, this, &DatabaseLookup::eURL_Click,
            Qt::QueuedConnection);
    connect(main.etext, &QAction::triggered, this, &DatabaseLookup::etext_Click,
            Qt::QueuedConnection);
    // A file from before the search index gets it on its first search; that takes a while on
    // a large file, so the program shows it is busy.
    dao::DBEngine::instance().setIndexBuildNotice(
        [self = QPointer<DatabaseLookup>(this), busy = std::shared_ptr<BusyPointer>(),
         status = QString()](const QString &path, bool building) mutable {
            if (!self)
                return;
            MDIForm1 &m_main = self->m_main;
            if (building) {
                status = m_main.StatusBar1->panelText(1);
                busy = std::make_shared<BusyPointer>();
                m_main.setStatusText(u"Preparing the search index of %1, please wait..."_s.arg(
                    QFileInfo(path).fileName()));
                // Drawn now: the build keeps the event loop from running until it ends.
                m_main.StatusBar1->repaint();
            } else {
                busy.reset();
                m_main.setStatusText(status);
            }
        });
    connect(image1, &QPushButton::clicked, this, &DatabaseLookup::Image1_Click);
    connect(Command5, &QPushButton::clicked, this, &DatabaseLookup::Command5_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &DatabaseLookup::List1_DblClick);
    connect(Command1, &QPushButton::clicked, this, &DatabaseLookup::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &DatabaseLookup::command2_Click);
    frame->installEventFilter(this);
}

bool DatabaseLookup::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the frame itself; clicks on its controls go to them. The frame still sends
    // events while the main window's destructor takes it down, so this looks at the frame
    // only, never at the window.
    if (watched == m_frame && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        m_frame->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        Frame1_Click();
    return QObject::eventFilter(watched, event);
}

void DatabaseLookup::sdb_Click()
{
    // Shown first, because a hidden field cannot receive typing. The two steps are separate, so
    // the focus is still set if showing the band fails.
    resumeNext([&] { m_main.setBandVisible(3, true); });
    resumeNext([&] { qry->setFocus(Qt::OtherFocusReason); });
}

void DatabaseLookup::search(const QString &file, const QString &column, const QString &failure)
{
    List1->clear();
    try {
        auto db = dao::DBEngine::instance().OpenDatabase(PageDatabaseFile::path(file));
        // The hits are read in one read transaction, not one each.
        db->BeginTrans();
        // The search text is a parameter value: its pattern characters keep their meaning,
        // nothing in it reaches the query text.
        auto rs = db->OpenRecordset(kSearchQuery.arg(column), dao::dbOpenDynaset,
                                    {u'*' + qry->text() + u'*'});
        while (!rs->EOF_()) {
            const QVariant url = rs->Fields(u"URL"_s).Value();
            if (url.isNull())
                throw rt::RuntimeError(rt::ErrInvalidUseOfNull);
            List1->addItem(url.toString());
            rs->MoveNext();
        }
        rs->Close();
        db->CommitTrans();
        db->Close();
    } catch (const rt::RuntimeError &) {
        MsgBox(failure, vbOKOnly);
    }
}

void DatabaseLookup::Image1_Click()
{
    search(
        kBookmarkFile, u"Title"_s,
        u"There was an error accessing the database. Make sure the file 'URL.MDB' exists in the KZR directory."_s);
}

void DatabaseLookup::Command5_Click()
{
    search(
        kPageTextFile, u"Text"_s,
        u"There was an error accessing the database. Make sure the file 'WEBCAPT.MDB' exists in the KZR directory."_s);
}

void DatabaseLookup::addPage(const QString &file, const QString &query, bool withText)
{
    try {
        auto db = dao::DBEngine::instance().OpenDatabase(PageDatabaseFile::path(file));
        auto rs = db->OpenRecordset(query, dao::dbOpenDynaset);
        rs->AddNew();
        // Read at this moment; with no browser window this fails and the new row is dropped.
        rs->Fields(u"Title"_s).setValue(m_main.activeWeb1()->LocationName());
        rs->Fields(u"URL"_s).setValue(m_main.activeWeb1()->LocationURL());
        if (withText)
            rs->Fields(u"Text"_s).setValue(forms::Clipboard::GetText());
        rs->Update();
        rs->Close();
        db->Close();
    } catch (const rt::RuntimeError &) {
        MsgBox(kUpdateFailed, vbOKOnly);
        return;
    }
    MsgBox(withText ? u"All the text on this page has been added to your database."_s
                    : u"Bookmark has been added to your database."_s,
           vbOKOnly);
}

void DatabaseLookup::adb_Click()
{
    addPage(kBookmarkFile, BookmarkQuery, false);
}

// Works by remote control of the page: in SendKeys notation ^ stands for Ctrl, so the keys select
// everything and then copy it. The order matters, since copying needs the selection and addPage()
// reads the clipboard.
void DatabaseLookup::Capture_Click()
{
    // Sent whether or not a browser window is open: they go to whatever has the focus.
    resumeNext([] { forms::SendKeys(u"^A"_s, true); });
    copyToClipboard([] { resumeNext([] { forms::SendKeys(u"^C"_s, true); }); });
    addPage(kPageTextFile, PageTextQuery, true);
}

void DatabaseLookup::eURL_Click()
{
    // Modeless, so the browser windows stay usable while the editor is open.
    resumeNext([] { kzr::dbURL->Show(vbModeless); });
}

void DatabaseLookup::etext_Click()
{
    resumeNext([] { kzr::dbWebCapt->Show(vbModeless); });
}

void DatabaseLookup::List1_DblClick()
{
    resumeNext([&] {
        const QListWidgetItem *line = List1->currentItem();
        // The error raised for a missing line ends inside resumeNext, so nothing is navigated and
        // no message appears.
        if (!line)
            throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
        m_main.activeWeb1()->Navigate(line->text());
    });
}

void DatabaseLookup::Command1_Click()
{
    resumeNext([&] { qry->clear(); });
    resumeNext([&] { List1->clear(); });
}

// Unlike Clear, this leaves the search text in qry, where it is found again when the band is next
// shown.
void DatabaseLookup::command2_Click()
{
    resumeNext([&] { List1->clear(); });
    resumeNext([&] { m_main.setBandVisible(3, false); });
}

void DatabaseLookup::Frame1_Click()
{
    Beep();
}
