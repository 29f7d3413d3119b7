/*
 * Redirects the configuration variables to a temporary folder and puts the old values back before
 * that folder is removed.
 */
#include "TestConfigHome.h"

#include <QtGlobal>

TestConfigHome::TestConfigHome()
    : m_previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_previousHome(qgetenv("HOME"))
{
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    qputenv("HOME", m_dir.path().toLocal8Bit());
}

TestConfigHome::~TestConfigHome()
{
    qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
    qputenv("HOME", m_previousHome);
}
