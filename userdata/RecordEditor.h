#pragma once

#include "Form.h"
#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

// What sets one record editor window apart from the other: its data and its layout (twips).
struct RecordEditorDesign
{
    struct Place
    {
        int left, top, width, height;
    };
    QString name;
    QString caption;
    QString file; // appended to the program's folder
    QString query;
    int clientWidth, clientHeight;
    std::vector<Place> labels; // one per box
    std::vector<Place> boxes;  // the last one multi-line when there are three
    qreal boxPoints;           // 0: the window's default font
    Place strip;
    Place first, previous, status, next, last;
};

// A window that browses and edits one database's records one at a time through a dynaset.
// The two designed editors differ only in their design.
class RecordEditor : public QWidget, public Form
{
    Q_OBJECT
public:
    ~RecordEditor() override;

    std::vector<QWidget *> txtFields; // QLineEdit, or QTextEdit for the multi-line box
    std::vector<QLabel *> lblLabels;
    QWidget *picButtons;
    QPushButton *cmdAdd;
    QPushButton *cmdEdit;
    QPushButton *cmdDelete;
    QPushButton *cmdRefresh;
    QPushButton *cmdClose;
    QPushButton *cmdUpdate;
    QPushButton *cmdCancel;
    QPushButton *cmdFirst;
    QPushButton *cmdPrevious;
    QPushButton *cmdNext;
    QPushButton *cmdLast;
    QLabel *lblStatus;

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void txtFields_Change(int index);
    void txtFields_KeyPress(int index, int &KeyAscii);
    void txtFields_LostFocus(int index);
    void Form_Resize();

    QString boxText(int index) const;
    void setBoxText(int index, const QString &text);
    dao::Recordset *recordset() const { return rsRecords.get(); }
    bool editing() const { return bEditing; }
    bool adding() const { return bAdding; }

protected:
    explicit RecordEditor(const RecordEditorDesign &design);

    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    dao::Recordset &rs() const;
    void SetBrowseButtons(bool show);
    void DisplayCurrentRecord();
    void ClearDataFields();
    static QString vFieldVal(const dao::Field &field);

    RecordEditorDesign m_design;
    std::unique_ptr<dao::Recordset> rsRecords;
    bool bFilling = false;
    QVariant vReturnMark; // a bookmark, or an empty text
    bool bEditing = false;
    bool bAdding = false;
    bool bFieldDirty = false;
    bool m_placed = false; // centred on the first show only
};
