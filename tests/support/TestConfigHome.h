#pragma once

#include <QString>
#include <QTemporaryDir>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME (its "data" folder) and HOME at a fresh temporary folder
// for as long as it lives, so a test can never read or write the user's real settings or data.
class TestConfigHome
{
public:
    TestConfigHome();
    ~TestConfigHome();
    TestConfigHome(const TestConfigHome &) = delete;
    TestConfigHome &operator=(const TestConfigHome &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousConfigHome;
    QByteArray m_previousHome;
    QByteArray m_previousDataHome;
};
