#pragma once

#include "DatabaseLookup.h"
#include "MsgBox.h"
#include "TestConfigHome.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>
#include <memory>

class MDIForm1;
class form1;

// The main window with its page databases, over a private program folder that holds fresh
// copies of the delivered database files; message boxes are answered and recorded.
class PageDatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString dbPath(const QString &file) const;
    // A browser child window on the given page, shown and current.
    form1 *openPage(const QString &url, const QString &title);
    // Rows of tURL as "title|url" (or "title|url|text"), null shown as "<null>", in rowid order.
    QStringList rows(const QString &file) const;
    void exec(const QString &file, const QString &sql) const;

    // Browsers on the fake engine unless a test needs the real one.
    bool m_fakeWeb = true;
    MDIForm1 *main = nullptr;
    DatabaseLookup *lookup = nullptr;
    QStringList messages;
    QList<MsgBoxRequest> requests;

private:
    std::unique_ptr<TestConfigHome> m_home;
    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<ScopedMsgBoxAnswerer> m_answerer;
    QPointer<MDIForm1> m_main;
};
