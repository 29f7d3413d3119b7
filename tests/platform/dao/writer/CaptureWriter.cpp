// Adds page rows to the database named on the command line until it is killed, and prints
// the number of each row once it is stored.
#include "DBEngine.h"
#include "RuntimeError.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        for (int i = 0;; ++i) {
            auto db = dao::DBEngine::instance().OpenDatabase(path);
            auto rs = db->OpenRecordset(
                QStringLiteral("select [Title],[URL],[Text] from [tURL] Order by [Title]"));
            rs->AddNew();
            rs->Fields(QStringLiteral("Title")).setValue(QStringLiteral("page %1").arg(i));
            rs->Fields(QStringLiteral("URL")).setValue(QStringLiteral("http://host/%1").arg(i));
            rs->Fields(QStringLiteral("Text")).setValue(QString(256 * 1024, QChar(u'a' + i % 26)));
            rs->Update();
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    } catch (const rt::RuntimeError &error) {
        std::fprintf(stderr, "%s\n", error.description().c_str());
        return 1;
    }
}
