#pragma once

#include <QObject>
#include <QString>

class MDIForm1;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The main window's page databases: the Database menu's commands and the Database Lookup
// band (the controls inside Frame1). Lives as a child of the main window and adds itself to
// it; the handlers are the main window's designed handlers for these items.
class DatabaseLookup : public QObject
{
    Q_OBJECT
public:
    explicit DatabaseLookup(MDIForm1 &main);

    // The record-set queries of the two files.
    static const QString BookmarkQuery;
    static const QString PageTextQuery;

    // Controls of the band, inside Frame1.
    QLineEdit *qry;
    QPushButton *image1;
    QPushButton *Command5;
    QListWidget *List1;
    QPushButton *Command1;
    QPushButton *Command2;
    QLabel *Label1;

    // Database menu.
    void sdb_Click();
    void adb_Click();
    void Capture_Click();
    void eURL_Click();
    void etext_Click();
    // Band.
    void Image1_Click();
    void Command5_Click();
    void List1_DblClick();
    void Command1_Click();
    void command2_Click();
    void Frame1_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &file, const QString &column, const QString &failure);
    void addPage(const QString &file, const QString &query, bool withText);

    MDIForm1 &m_main;
    QWidget *m_frame; // Frame1, whose own clicks are watched; compared, not owned
};
