#include "../PageDatabaseFixture.h"

#include "Clipboard.h"
#include "MDIForm1.h"
#include "SendKeys.h"
#include "WebBrowser.h"
#include "WebInputWait.h"
#include "form1.h"

#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

namespace {

class CaptureEngine : public PageDatabaseFixture
{
protected:
    CaptureEngine() { m_fakeWeb = false; }

    // The page in a new browser window on the real engine, once its title has come; null if
    // it did not load. url is set to its address.
    QWebEngineView *showPage(const QString &html, const QString &title)
    {
        QFile file(m_pages.filePath(QStringLiteral("page.html")));
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(html.toUtf8());
        file.close();
        form1 *child = main->createForm1();
        child->Show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main))
            return nullptr;
        url = QUrl::fromLocalFile(file.fileName()).toString();
        child->Web1->Navigate(url);
        if (!QTest::qWaitFor([&] { return child->Web1->LocationName() == title; }, 30000))
            return nullptr;
        return child->Web1->findChild<QWebEngineView *>();
    }
    // As a click into the page does.
    static bool focusPage(QWebEngineView *view)
    {
        QWidget *page = view->focusProxy() ? view->focusProxy() : view;
        page->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([&] { return QApplication::focusWidget() == page; }, 5000);
    }

    QString url;

private:
    QTemporaryDir m_pages;
};

// A local page through the real engine: select all and copy in the page, then the row holds
// the page's whole text.
TEST_F(CaptureEngine, PageTextArrivesWhole)
{
    QStringList paragraphs;
    for (int i = 0; i < 400; ++i)
        paragraphs << QStringLiteral("Paragraph %1 says 'hello' & \"bye\"; ünïcödé €.").arg(i);
    QString html = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Local "
                                  "page</title></head><body>");
    for (const QString &p : paragraphs)
        html += QStringLiteral("<p>") + p.toHtmlEscaped() + QStringLiteral("</p>");
    html += QStringLiteral("<p>THE END</p></body></html>");
    QWebEngineView *view = showPage(html, QStringLiteral("Local page"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(focusPage(view)); // the user clicks into the page first

    installWebInputWait();
    main->Capture->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 10000);
    ASSERT_EQ(messages, QStringList{QStringLiteral(
                            "All the text on this page has been added to your database.")});
    const QStringList stored = rows(QStringLiteral("webcapt.mdb"));
    ASSERT_EQ(stored.size(), 1);
    const QString row = stored[0];
    EXPECT_TRUE(row.startsWith(QStringLiteral("Local page|") + url + u'|'))
        << qPrintable(row.left(200));
    const QString text = row.section(u'|', 2);
    qsizetype at = 0;
    for (const QString &p : paragraphs) {
        at = text.indexOf(p, at);
        ASSERT_GE(at, 0) << qPrintable(p) << " in: " << qPrintable(text.left(300));
    }
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("THE END")));
}

} // namespace

namespace {

QString runScript(QWebEngineView *view, const QString &script)
{
    QString result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value.toString();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return result;
}

// Text escaped for the keystroke syntax reaches a page's focused field character for
// character, and the wait returns only once the page has it.
TEST_F(CaptureEngine, EscapedKeysReachThePagesFocusedField)
{
    QWebEngineView *view = showPage(
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Form</title>"
                       "</head><body><input id=\"f\" size=\"80\"></body></html>"),
        QStringLiteral("Form"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(focusPage(view));
    runScript(view, QStringLiteral("document.getElementById('f').focus(); 1"));

    installWebInputWait();
    const QString text = QStringLiteral("Jo O'Neil + {Co} (50%) ~ ^caret [x] \"q\"; Zoë");
    forms::SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(runScript(view, QStringLiteral("document.getElementById('f').value")), text);
}

} // namespace

namespace {

// A page's copy may land on the clipboard after its keys are through: with the focus in a
// page the copy waits for it, elsewhere it does not wait at all.
TEST_F(CaptureEngine, CopyWaitsForALateClipboardOnlyInAPage)
{
    QWebEngineView *view =
        showPage(QStringLiteral(
                     "<!doctype html><html><head><title>Blank</title></head><body>x</body></html>"),
                 QStringLiteral("Blank"));
    ASSERT_NE(view, nullptr);

    const auto lateCopy = [](const QString &text) {
        return [text] { QTimer::singleShot(300, [text] { forms::Clipboard::SetText(text); }); };
    };
    lookup->sdb_Click();
    lookup->qry->setFocus();
    QTRY_VERIFY(lookup->qry->hasFocus());
    forms::Clipboard::SetText(QStringLiteral("before"));
    copyToClipboard(lateCopy(QStringLiteral("outside")));
    EXPECT_EQ(forms::Clipboard::GetText().toStdString(), "before");
    QTRY_COMPARE(forms::Clipboard::GetText(), QStringLiteral("outside"));

    ASSERT_TRUE(focusPage(view));
    copyToClipboard(lateCopy(QStringLiteral("from the page")));
    EXPECT_EQ(forms::Clipboard::GetText().toStdString(), "from the page");
}

} // namespace

namespace {

const char kFieldsPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Fields</title></head><body>"
    "<form action=\"about:blank\"><input id=\"f\" size=\"80\"><textarea id=\"t\"></textarea>"
    "</form></body></html>";

// A page busy for longer than both waits answers after they are over: the keys cost the
// waits and nothing else, and the late answers find nothing gone.
TEST_F(CaptureEngine, APageThatAnswersAfterTheWaitCostsOnlyTheWait)
{
    QWebEngineView *view = showPage(
        QStringLiteral("<!doctype html><html><head><title>Slow</title></head><body><input id=\"f\" "
                       "onkeydown=\"if (!window.slowed) { window.slowed = 1; const t = Date.now(); "
                       "while (Date.now() - t < 8000) {} }\"></body></html>"),
        QStringLiteral("Slow"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(focusPage(view));
    runScript(view, QStringLiteral("document.getElementById('f').focus(); 1"));

    installWebInputWait();
    forms::SendKeys(QStringLiteral("x"), true);
    // The page is still busy: its answers to the waits come now, then this one.
    EXPECT_EQ(runScript(view, QStringLiteral("document.getElementById('f').value")),
              QStringLiteral("x"));
    // And the next keys wait as before.
    forms::SendKeys(QStringLiteral("yz"), true);
    EXPECT_EQ(runScript(view, QStringLiteral("document.getElementById('f').value")),
              QStringLiteral("xyz"));
}

// Long text with every reserved character arrives whole, each character a key of its own.
TEST_F(CaptureEngine, TwoThousandCharactersArriveWhole)
{
    QWebEngineView *view = showPage(QString::fromUtf8(kFieldsPage), QStringLiteral("Fields"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(focusPage(view));
    runScript(view,
              QStringLiteral("document.getElementById('f').focus();"
                             "window.keys = 0; addEventListener('keydown', () => ++keys); 1"));
    installWebInputWait();
    const QString mix = QStringLiteral("{}+^%~()[]ab");
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += mix[i % mix.size()];
    forms::SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(runScript(view, QStringLiteral("document.getElementById('f').value")).toStdString(),
              text.toStdString());
    EXPECT_EQ(runScript(view, QStringLiteral("String(keys)")), QStringLiteral("2000"));
}

struct UnicodeCase
{
    const char *name;
    const char *text;
};

// Every character arrives as itself, in and outside the basic plane.
TEST_F(CaptureEngine, EveryCharacterArrivesAsItself)
{
    const UnicodeCase cases[] = {
        {"accents", "Zoë Çağlar-Müller, Ångström, naïve façade, Łódź"},
        {"CJK", "山田太郎 東京都 서울 ひらがな"},
        {"Greek", "Ωμέγα Αθήνα λ"},
        {"emoji", "😀 👍🏽 a🎉b 𝄞"},
        {"mixed", "é中Ω😀+(1)"},
    };
    QWebEngineView *view = showPage(QString::fromUtf8(kFieldsPage), QStringLiteral("Fields"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(focusPage(view));
    installWebInputWait();
    for (const UnicodeCase &c : cases) {
        runScript(view, QStringLiteral("document.getElementById('f').value = '';"
                                       "document.getElementById('f').focus(); 1"));
        const QString text = QString::fromUtf8(c.text);
        forms::SendKeys(forms::escapeSendKeys(text), true);
        EXPECT_EQ(
            runScript(view, QStringLiteral("document.getElementById('f').value")).toStdString(),
            text.toStdString())
            << c.name;
    }
}

// A line break arrives as one in a text area and as a space in a one-line field, where it
// never submits the form; a tab never leaves the field.
TEST_F(CaptureEngine, LineBreaksFollowTheField)
{
    QWebEngineView *view = showPage(QString::fromUtf8(kFieldsPage), QStringLiteral("Fields"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(focusPage(view));
    runScript(view, QStringLiteral("window.submitted = 0; document.forms[0].addEventListener("
                                   "'submit', e => { ++submitted; e.preventDefault(); }); 1"));
    installWebInputWait();
    const QString text = QStringLiteral("line1\nline2\r\nline3\tend");

    runScript(view, QStringLiteral("document.getElementById('t').focus(); 1"));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QInputMethodQueryEvent query(Qt::ImHints);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
            return query.value(Qt::ImHints).toInt() & Qt::ImhMultiLine;
        }(),
        5000);
    forms::SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(runScript(view, QStringLiteral("JSON.stringify(document.getElementById('t').value)")),
              QStringLiteral("\"line1\\nline2\\nline3\\tend\""));

    runScript(view, QStringLiteral("document.getElementById('f').focus(); 1"));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QInputMethodQueryEvent query(Qt::ImHints);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
            return !(query.value(Qt::ImHints).toInt() & Qt::ImhMultiLine);
        }(),
        5000);
    forms::SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(runScript(view, QStringLiteral("document.getElementById('f').value")),
              QStringLiteral("line1 line2 line3 end"));
    EXPECT_EQ(runScript(view, QStringLiteral("document.activeElement.id + submitted")),
              QStringLiteral("f0"));
}

} // namespace
