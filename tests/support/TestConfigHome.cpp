#include "TestConfigHome.h"

#include <QtGlobal>

TestConfigHome::TestConfigHome()
    : m_previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_previousHome(qgetenv("HOME"))
    , m_previousDataHome(qgetenv("XDG_DATA_HOME"))
{
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    qputenv("HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
}

TestConfigHome::~TestConfigHome()
{
    qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
    qputenv("HOME", m_previousHome);
    if (m_previousDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_previousDataHome);
}
