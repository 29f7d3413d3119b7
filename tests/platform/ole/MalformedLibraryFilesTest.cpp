// The readers of a library file (its ".ole_resources" section, the type library in it) over
// the malformed corpus: every file there is refused, quickly and without reading outside it
// (the sanitizer build checks the latter), and the fuzz targets' finds join that corpus.
#include "LibraryResources.h"
#include "TypeLibrary.h"

#include <RuntimeError.h>

#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>

namespace {

QByteArray contents(const std::filesystem::path &path)
{
    QFile f(QString::fromStdString(path.string()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return f.readAll();
}

// What the type-library reader makes of some bytes: read, or refused with its own error.
enum class Outcome { Read, Refused, OtherError };

Outcome readTypeLibrary(const QByteArray &bytes, std::string &why)
{
    try {
        ole::TypeLibrary lib(bytes);
        return Outcome::Read;
    } catch (const rt::RuntimeError &e) {
        why = e.description();
        return e.number() == rt::ErrInvalidProcedureCall ? Outcome::Refused : Outcome::OtherError;
    } catch (const std::bad_alloc &) {
        why = "out of memory";
        return Outcome::OtherError;
    }
}

TEST(MalformedLibraryFiles, GeneratorWritesTheShapeTheReaderReads)
{
    // The corpus's type libraries are this file broken in one place each.
    const ole::TypeLibrary lib(contents(KZR_TEST_DATA_DIR "/one_function.tlb"));
    ASSERT_EQ(lib.types.size(), 1u);
    EXPECT_EQ(lib.types[0].kind, ole::TypeLibrary::Dispatch);
    ASSERT_EQ(lib.types[0].functions.size(), 1u);
    EXPECT_EQ(lib.types[0].functions[0].memid, 0x60000000);
    EXPECT_EQ(lib.types[0].functions[0].params.size(), 2u);
}

TEST(MalformedLibraryFiles, EveryFileIsRefused)
{
    int elfFiles = 0, typeLibraries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(KZR_TEST_DATA_DIR "/malformed")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const QByteArray bytes = contents(entry.path());
        if (entry.path().extension() == ".so") {
            ++elfFiles;
            for (const char *type : {"TYPELIB", "BITMAP", "VERSION"})
                EXPECT_FALSE(ole::libraryResourceIn(bytes, QString::fromLatin1(type), 1));
            continue;
        }
        ++typeLibraries;
        std::string why;
        EXPECT_EQ(readTypeLibrary(bytes, why), Outcome::Refused) << why;
        EXPECT_EQ(why.rfind("Not a valid type library: ", 0), 0u) << why;
    }
    EXPECT_GE(elfFiles, 6);
    EXPECT_GE(typeLibraries, 8);
}

TEST(MalformedLibraryFiles, TruncatedLibraryNeverReads)
{
    // Every prefix of a well-formed library is refused or reads; none escapes another way.
    const QByteArray whole = contents(KZR_TEST_DATA_DIR "/one_function.tlb");
    for (qsizetype n = 0; n < whole.size(); ++n) {
        std::string why;
        EXPECT_NE(readTypeLibrary(whole.left(n), why), Outcome::OtherError) << n << ": " << why;
    }
}

} // namespace
