#pragma once

#include "Form.h"
#include "FormHolder.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The personal details dialog: eleven one-line details kept in section "personal". While it is
// loaded its boxes hold the details that the Personal menu types.
class Form3 : public QWidget, public Form
{
    Q_OBJECT
public:
    Form3();

    // The settings store's application name and section of the details.
    static const QString SettingsApp;
    static const QString SettingsSection;
    static constexpr int DetailCount = 11;
    // The settings key of detail 0 to 10, in the order of the boxes.
    static QString detailKey(int detail);
    // The eleven details as the settings store holds them, an absent key as ""; a detail that
    // cannot be read stays empty, so the box it goes to keeps its text.
    using Details = std::array<std::optional<QString>, DetailCount>;
    static Details readDetails();

    QLabel *Label11 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *first = nullptr;
    QLineEdit *family = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *url = nullptr;
    QLineEdit *street = nullptr;
    QLineEdit *city = nullptr;
    QLineEdit *state = nullptr;
    QLineEdit *zip = nullptr;
    QLineEdit *country = nullptr;
    QLineEdit *Phone = nullptr;
    QLineEdit *Fax = nullptr;
    QPushButton *Command10 = nullptr; // Save
    QPushButton *Command11 = nullptr; // Close

    // The box of detail 0 to 10.
    QLineEdit *box(int detail) const;
    // Sets the eleven boxes in order; a box that cannot be set keeps its text.
    void setDetails(const Details &details);

    void Command10_Click();
    void Command11_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *m_boxes[DetailCount] = {};
};

namespace kzr {
// The program's reference to the dialog; the first touch creates and loads it hidden.
inline FormHolder<::Form3> Form3;
} // namespace kzr
