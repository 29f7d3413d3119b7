/*
 * Shows one record of a page database at a time and lets the user browse, add, edit and delete
 * records. The design passed to the constructor supplies the file, the query and the layout, and
 * box number i stands for column i of the query. Form_Load opens the record set and
 * DisplayCurrentRecord copies the current record into the boxes; typed text goes back when a box
 * loses focus, and Update stores the record. Add and Edit switch the window into an editing state
 * that Update or Cancel ends, and outside that state typed characters are discarded. Steps wrapped
 * in reported show a runtime error and stop, while those in resumeNext carry on silently.
 */
#include "RecordEditor.h"

#include "BusyPointer.h"
#include "DBEngine.h"
#include "MsgBox.h"
#include "PageDatabaseFile.h"
#include "ResumeNext.h"
#include "RuntimeError.h"
#include "Screen.h"
#include "SendKeys.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;
using rt::resumeNext;

namespace {

const QColor kBlue(0, 0, 64);
// What the title and address boxes take typed; a longer stored value is shown and kept whole.
constexpr qsizetype kTypedLimit = 100;

// The design's measurements are in twips, so each rectangle passes through here before it reaches
// a widget.
QRect place(const RecordEditorDesign::Place &p)
{
    return twipsRect(p.left, p.top, p.width, p.height);
}

void report(const rt::RuntimeError &e)
{
    MsgBox(QString::fromStdString(e.description()));
}

// Runs the statement; a runtime error is shown and the caller stops.
template <typename Statement> bool reported(Statement &&statement)
{
    // Only rt::RuntimeError is caught; any other exception passes through to the caller. A return
    // inside the statement leaves the lambda only, so that still counts as success.
    try {
        statement();
        return true;
    } catch (const rt::RuntimeError &e) {
        report(e);
        return false;
    }
}

enum class Glyph { First, Previous, Next, Last };

QIcon glyph(Glyph kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Both triangles are drawn without a pen, so only their filled area shows. The left one has
    // its tip at x 5, the right one at x 11.
    const QPolygon left({QPoint(10, 3), QPoint(10, 12), QPoint(5, 8)});
    const QPolygon right({QPoint(6, 3), QPoint(6, 12), QPoint(11, 8)});
    switch (kind) {
    case Glyph::First:
        p.drawRect(3, 3, 2, 10);
        // Moved one pixel right, the tip lands on x 6 and stays clear of the bar, which fills
        // columns 3 and 4.
        p.drawPolygon(left.translated(1, 0));
        break;
    case Glyph::Previous:
        p.drawPolygon(left);
        break;
    case Glyph::Next:
        p.drawPolygon(right);
        break;
    case Glyph::Last:
        // The mirror case: moved one pixel left, the tip ends at x 10, just short of the bar that
        // starts at 11.
        p.drawPolygon(right.translated(-1, 0));
        p.drawRect(11, 3, 2, 10);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

RecordEditor::RecordEditor(const RecordEditorDesign &design)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , Form(this, design.name)
    , m_design(design)
{
    setWindowTitle(design.caption);
    setFixedSize(twipsSize(design.clientWidth, design.clientHeight));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBlue);
    setPalette(pal);

    QFont labelFont(u"MS Sans Serif"_s);
    labelFont.setPointSizeF(18);
    const QStringList labelTexts{u"Title:"_s, u"URL:"_s, u"Text:"_s};
    // Boxes and labels are paired by index, and there are three label texts, so a design can have
    // at most three boxes.
    for (std::size_t i = 0; i < design.boxes.size(); ++i) {
        auto *label = new QLabel(labelTexts.at(qsizetype(i)), this);
        label->setGeometry(place(design.labels[i]));
        label->setFont(labelFont);
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(lp);
        lblLabels.push_back(label);

        // Captured by value in the change handlers, so each box keeps reporting its own number
        // after the loop has moved on.
        const int index = int(i);
        QWidget *box;
        // The third box holds the long text and is the one multi-line editor; boxText and
        // setBoxText rely on there being just these two kinds of widget.
        if (i == 2) {
            auto *text = new QTextEdit(this);
            text->setAcceptRichText(false);
            // As in the single-line boxes, Tab moves on rather than typing a tab.
            text->setTabChangesFocus(true);
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            connect(text, &QTextEdit::textChanged, this,
                    [this, index] { txtFields_Change(index); });
            box = text;
        } else {
            auto *line = new QLineEdit(this);
            line->setMaxLength(kTypedLimit);
            connect(line, &QLineEdit::textChanged, this,
                    [this, index] { txtFields_Change(index); });
            box = line;
        }
        box->setGeometry(place(design.boxes[i]));
        // A size of zero or less leaves the box with the font it inherits.
        if (design.boxPoints > 0) {
            QFont font(u"MS Sans Serif"_s);
            font.setPointSizeF(design.boxPoints);
            box->setFont(font);
        }
        // The window filters the events of its boxes, and eventFilter turns them into the KeyPress
        // and LostFocus handlers.
        box->installEventFilter(this);
        txtFields.push_back(box);
    }

    picButtons = new QWidget(this);
    picButtons->setGeometry(place(design.strip));
    auto stripButton = [this](const QString &caption, int left) {
        auto *b = new QPushButton(caption, picButtons);
        b->setGeometry(twipsRect(left, 0, 975, 300));
        return b;
    };
    cmdAdd = stripButton(u"&Add"_s, 121);
    cmdEdit = stripButton(u"&Edit"_s, 1217);
    cmdDelete = stripButton(u"&Delete"_s, 2313);
    cmdRefresh = stripButton(u"&Refresh"_s, 3409);
    cmdClose = stripButton(u"&Close"_s, 4505);
    // Update and Cancel sit at the same places as Add and Edit (121 and 1217). They start hidden,
    // and SetBrowseButtons shows one set or the other, never both.
    cmdUpdate = stripButton(u"&Update"_s, 121);
    cmdCancel = stripButton(u"&Cancel"_s, 1217);
    cmdUpdate->hide();
    cmdCancel->hide();

    auto navButton = [this](const RecordEditorDesign::Place &p, Glyph kind) {
        auto *b = new QPushButton(this);
        b->setGeometry(place(p));
        b->setIcon(glyph(kind));
        return b;
    };
    cmdFirst = navButton(design.first, Glyph::First);
    cmdPrevious = navButton(design.previous, Glyph::Previous);
    lblStatus = new QLabel(this);
    lblStatus->setGeometry(place(design.status));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setFrameShape(QFrame::Box);
    lblStatus->setAutoFillBackground(true);
    QPalette sp = lblStatus->palette();
    sp.setColor(QPalette::Window, Qt::white);
    lblStatus->setPalette(sp);
    cmdNext = navButton(design.next, Glyph::Next);
    cmdLast = navButton(design.last, Glyph::Last);

    // The strip itself takes no focus; the boxes, then the strip's buttons, then the
    // navigation buttons from the right.
    QList<QWidget *> order(txtFields.begin(), txtFields.end());
    order << cmdAdd << cmdEdit << cmdDelete << cmdRefresh << cmdClose << cmdUpdate << cmdCancel
          << cmdLast << cmdNext << cmdPrevious << cmdFirst;
    // setTabOrder links just two widgets, so the chain has to be built pair by pair from the
    // front: first to second, then second to third.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(cmdAdd, &QPushButton::clicked, this, &RecordEditor::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &RecordEditor::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &RecordEditor::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &RecordEditor::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &RecordEditor::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &RecordEditor::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &RecordEditor::cmdClose_Click);
    connect(cmdFirst, &QPushButton::clicked, this, &RecordEditor::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &RecordEditor::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &RecordEditor::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &RecordEditor::cmdLast_Click);
    txtFields.front()->setFocus();
}

RecordEditor::~RecordEditor() = default;

// The handlers reach the record set through here. If opening it failed, they get a runtime error
// that reported or resumeNext can catch, instead of dereferencing null.
dao::Recordset &RecordEditor::rs() const
{
    if (!rsRecords)
        throw rt::RuntimeError(rt::ErrObjectNotSet);
    return *rsRecords;
}

QString RecordEditor::boxText(int index) const
{
    QWidget *box = txtFields.at(std::size_t(index));
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    // A box that is not a QLineEdit is the QTextEdit made in the constructor, so the static cast
    // holds.
    return static_cast<QTextEdit *>(box)->toPlainText();
}

// The typing limit is worked out again for each value: one of 250 characters raises it to 250, and
// a following one of 40 brings it back to 100.
void RecordEditor::setBoxText(int index, const QString &text)
{
    QWidget *box = txtFields.at(std::size_t(index));
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        // The limit would cut the value; it holds for typing only, so it grows to the value.
        line->setMaxLength(int(std::max(kTypedLimit, text.size())));
        line->setText(text);
    } else
        static_cast<QTextEdit *>(box)->setPlainText(text);
}

void RecordEditor::Form_Load()
{
    std::unique_ptr<dao::Database> db;
    // Opening the file and running the query are separate steps, and neither reports a failure. If
    // the file does not open, db stays null, the second step ends in ErrObjectNotSet and rsRecords
    // stays empty; DisplayCurrentRecord then shows the error when it asks for the record set.
    resumeNext([&] {
        db = dao::DBEngine::instance().OpenDatabase(PageDatabaseFile::path(m_design.file));
    });
    resumeNext([&] {
        if (!db)
            throw rt::RuntimeError(rt::ErrObjectNotSet);
        rsRecords = db->OpenRecordset(m_design.query, dao::dbOpenDynaset);
    });
    // The record set keeps the file open; the window holds no database object of its own.
    db.reset();
    resumeNext([&] { DisplayCurrentRecord(); });
    bFieldDirty = false;
}

void RecordEditor::Form_Unload(int &)
{
    // Whatever is pending goes with the record set.
    rsRecords.reset();
}

void RecordEditor::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}

void RecordEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example after minimizing. Together
    // with m_placed this centres the window on its first show only, so a position the user chose
    // survives later shows.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        Form_Resize();
    }
}

void RecordEditor::Form_Resize()
{
    // The steps build on each other, so their order matters: the status label's width places the
    // Next button, whose position places the Last button. Before rounding to pixels, a frame 6000
    // twips wide gives a label of 4500, Next at 5200 and Last at 5540.
    const int outer = pixelsToTwips(frameGeometry().width());
    resumeNext([&] { lblStatus->resize(twipsToPixels(outer - 1500), lblStatus->height()); });
    resumeNext([&] {
        cmdNext->move(twipsToPixels(pixelsToTwips(lblStatus->width()) + 700), cmdNext->y());
    });
    resumeNext(
        [&] { cmdLast->move(twipsToPixels(pixelsToTwips(cmdNext->x()) + 340), cmdLast->y()); });
}

// With show false the window is in its editing state: Update and Cancel replace the browse
// commands, and the navigation buttons are disabled so that they cannot leave a record with
// changes pending.
void RecordEditor::SetBrowseButtons(bool show)
{
    for (QPushButton *b : {cmdAdd, cmdEdit, cmdDelete, cmdClose, cmdRefresh})
        b->setVisible(show);
    for (QPushButton *b : {cmdUpdate, cmdCancel})
        b->setVisible(!show);
    for (QPushButton *b : {cmdNext, cmdFirst, cmdLast, cmdPrevious})
        b->setEnabled(show);
}

void RecordEditor::DisplayCurrentRecord()
{
    const BusyPointer busy;
    // Setting a box's text fires the same change signal as typing. While this flag is set,
    // txtFields_Change does not take it for the user's edit.
    bFilling = true;
    reported([&] {
        dao::Recordset &r = rs();
        // Without a current record there are no fields to read, so the boxes are emptied instead.
        if (r.BOF() || r.EOF_() || r.RecordCount() == 0) {
            ClearDataFields();
            return;
        }
        const int count = r.FieldCount();
        for (int i = 0; i < count; ++i) {
            // Each field has its own error guard: one that cannot be shown gives a message and the
            // loop goes on with the next. A query with more columns than boxes therefore reports
            // an error for each extra column.
            reported([&] {
                const dao::Field field = r.Fields(i);
                const QString text =
                    field.Type() == dao::dbBinary ? u"[Binary]"_s : vFieldVal(field);
                if (std::size_t(i) >= txtFields.size())
                    throw rt::RuntimeError(rt::ErrNoSuchControlArrayElement);
                setBoxText(i, text);
            });
        }
    });
    // Reached after a reported error too, so the status text and the flag are reset either way.
    lblStatus->setText(u"View record"_s);
    bFilling = false;
}

void RecordEditor::ClearDataFields()
{
    bFilling = true;
    resumeNext([&] {
        const int count = rs().FieldCount();
        for (int i = 0; i < count; ++i)
            resumeNext([&] {
                if (std::size_t(i) >= txtFields.size())
                    throw rt::RuntimeError(rt::ErrNoSuchControlArrayElement);
                setBoxText(i, QString());
            });
    });
    // This ends the filling state for a caller as well, so DisplayCurrentRecord must not set
    // further boxes after calling here.
    bFilling = false;
}

// A null value and a value that cannot be read both come back as empty text, so the box looks the
// same for either.
QString RecordEditor::vFieldVal(const dao::Field &field)
{
    QString text;
    resumeNext([&] {
        const QVariant value = field.Value();
        if (!value.isNull())
            text = value.toString();
    });
    return text;
}

void RecordEditor::cmdAdd_Click()
{
    reported([&] {
        // Comes first so that a failure leaves the window in its browsing state.
        rs().AddNew();
        lblStatus->setText(u"Add record"_s);
        bAdding = true;
        // The type stored in vReturnMark tells cmdCancel_Click where to go: a bookmark means
        // return to that record, and the empty string used for an empty set means go to the first
        // one.
        if (rs().RecordCount() > 0)
            vReturnMark = rs().Bookmark();
        else
            vReturnMark = QString();
        SetBrowseButtons(false);
        // The boxes are emptied under bFilling, so blanking them does not count as an edit; a box
        // is written to the new record only after its text changes.
        ClearDataFields();
    });
}

void RecordEditor::cmdEdit_Click()
{
    // The guard ends before an error is reported, so the message has the ordinary pointer.
    reported([&] {
        const BusyPointer busy;
        // The flag and buttons change only after Edit succeeds; otherwise the boxes go on refusing
        // typed characters.
        rs().Edit();
        lblStatus->setText(u"Edit record"_s);
        bEditing = true;
        vReturnMark = rs().Bookmark();
        SetBrowseButtons(false);
    });
}

void RecordEditor::cmdUpdate_Click()
{
    reported([&] {
        const BusyPointer busy;
        // The boxes are not read here; their text reaches the record through txtFields_LostFocus.
        // If Update fails, the rest is skipped and the window stays in its editing state, so the
        // user can correct the entry or cancel.
        rs().Update();
        // Tested before the flag is cleared below: after an addition the window goes to the last
        // record, while after an edit it stays where it is.
        if (bAdding)
            rs().MoveLast();
        bEditing = false;
        bAdding = false;
        SetBrowseButtons(true);
        DisplayCurrentRecord();
        bFieldDirty = false;
    });
}

void RecordEditor::cmdCancel_Click()
{
    resumeNext([&] { SetBrowseButtons(true); });
    bEditing = false;
    bAdding = false;
    resumeNext([&] {
        // Add on an empty set leaves a string here rather than a byte array. MoveFirst may then
        // fail, which resumeNext absorbs.
        if (vReturnMark.typeId() == QMetaType::QByteArray)
            rs().setBookmark(vReturnMark.toByteArray());
        else
            rs().MoveFirst();
    });
    resumeNext([&] { DisplayCurrentRecord(); });
    bFieldDirty = false;
}

void RecordEditor::cmdDelete_Click()
{
    bool empty = true;
    // A count that cannot be read stops the command as an empty set does.
    resumeNext([&] { empty = rs().RecordCount() == 0; });
    if (empty)
        return;
    // The position then moves on to the next record. Deleting the last of three runs past the end,
    // so MoveLast goes back to the second; deleting the only record leaves a count of 0, and the
    // display is cleared.
    resumeNext([&] { rs().Delete(); });
    resumeNext([&] { rs().MoveNext(); });
    resumeNext([&] {
        if (rs().EOF_() && rs().RecordCount() > 0)
            rs().MoveLast();
    });
    resumeNext([&] { DisplayCurrentRecord(); });
}

void RecordEditor::cmdRefresh_Click()
{
    resumeNext([&] { rs().Requery(); });
    resumeNext([&] { DisplayCurrentRecord(); });
    Screen::setMousePointer(vbDefault);
}

void RecordEditor::cmdClose_Click()
{
    Screen::setMousePointer(vbDefault);
    resumeNext([&] { Unload(); });
}

void RecordEditor::cmdFirst_Click()
{
    reported([&] {
        rs().MoveFirst();
        DisplayCurrentRecord();
        bFieldDirty = false;
        Screen::setMousePointer(vbDefault);
    });
}

void RecordEditor::cmdLast_Click()
{
    reported([&] {
        rs().MoveLast();
        DisplayCurrentRecord();
        bFieldDirty = false;
    });
}

void RecordEditor::cmdNext_Click()
{
    reported([&] {
        // Moving on from the last record reaches the end position, where there is nothing to show,
        // so the window beeps and returns to the last record. With an empty set the count is 0: no
        // beep, and the boxes are cleared.
        if (!rs().EOF_())
            rs().MoveNext();
        if (rs().EOF_() && rs().RecordCount() > 0) {
            Beep();
            rs().MoveLast();
        }
        DisplayCurrentRecord();
        bFieldDirty = false;
    });
}

void RecordEditor::cmdPrevious_Click()
{
    reported([&] {
        // The same at the other end: stepping back from the first record beeps and stays on the
        // first.
        if (!rs().BOF())
            rs().MovePrevious();
        if (rs().BOF() && rs().RecordCount() > 0) {
            Beep();
            rs().MoveFirst();
        }
        DisplayCurrentRecord();
        bFieldDirty = false;
    });
}

void RecordEditor::txtFields_Change(int)
{
    if (!bFilling)
        bFieldDirty = true;
}

// Setting KeyAscii to 0 tells eventFilter to swallow the key. While adding or editing, Enter (13)
// becomes a Tab to the next box, so the text box gets no line break from it; otherwise each
// character that arrives here is dropped, which keeps the boxes read-only though they can still be
// focused and selected.
void RecordEditor::txtFields_KeyPress(int, int &KeyAscii)
{
    if (bEditing || bAdding) {
        if (KeyAscii == 13) {
            KeyAscii = 0;
            resumeNext([] { forms::SendKeys(u"{TAB}"_s); });
        }
    } else {
        KeyAscii = 0;
    }
}

void RecordEditor::txtFields_LostFocus(int index)
{
    // The box number serves as the field number, so the query's columns must be in the order of
    // the boxes.
    if (bFieldDirty)
        reported([&] { rs().Fields(index).setValue(boxText(index)); });
    // One flag serves all the boxes, so it is cleared even when the write failed; otherwise the
    // next box to lose focus would be written without having changed.
    bFieldDirty = false;
}

bool RecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = std::find(txtFields.begin(), txtFields.end(), watched);
    // Events of objects other than the boxes go straight to the base class.
    if (it == txtFields.end())
        return QWidget::eventFilter(watched, event);
    const int index = int(it - txtFields.begin());
    if (event->type() == QEvent::FocusOut) {
        txtFields_LostFocus(index);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only typed characters reach the handler; Delete, the editing keys and the focus keys
        // do not, so Tab still leaves a locked box.
        const QString text = key->text();
        // Backspace has a text of its own, code 8, and is not excluded here, so it is refused like
        // a letter while browsing. Arrow keys carry no text and pass through.
        const bool typed = !text.isEmpty() && text.at(0) != QChar(0x7f) &&
                           key->key() != Qt::Key_Delete && key->key() != Qt::Key_Tab &&
                           key->key() != Qt::Key_Backtab;
        if (typed) {
            // Return and the keypad's Enter are both passed on as 13, the value txtFields_KeyPress
            // looks for.
            int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                           ? 13
                           : int(text.at(0).unicode());
            txtFields_KeyPress(index, code);
            // Returning true keeps the key from the box. An "A" typed while browsing goes in as
            // 65, comes back as 0 and stops here; while editing it comes back as 65 and is typed.
            if (code == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
