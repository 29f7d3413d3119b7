#pragma once

#include "Database.h"

#include <QString>

#include <functional>
#include <memory>

namespace dao {

// The one data-access engine of the program, created on the first database use.
class DBEngine
{
public:
    static DBEngine &instance();

    // Opens an existing file shared, for reading and writing; a missing file is an error.
    std::unique_ptr<Database> OpenDatabase(const QString &path);

    // Told when a file's search index starts and ends being built, which on a large file
    // takes a while; the program shows that it is busy.
    using IndexBuildNotice = std::function<void(const QString &path, bool building)>;
    void setIndexBuildNotice(IndexBuildNotice notice) { m_indexBuildNotice = std::move(notice); }
    const IndexBuildNotice &indexBuildNotice() const { return m_indexBuildNotice; }
    void reportIndexBuild(const QString &path, bool building) const
    {
        if (m_indexBuildNotice)
            m_indexBuildNotice(path, building);
    }

private:
    DBEngine();

    IndexBuildNotice m_indexBuildNotice;
};

} // namespace dao
