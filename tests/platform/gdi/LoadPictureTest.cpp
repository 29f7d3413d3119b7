/*
 * Loads icon and bitmap files and compares their type, size and pixels with known values. Icons
 * are judged by what they draw on a filled background, which shows colour, mask and alpha
 * together, while the bitmaps are read back directly. Other tests check that pictures free their
 * handles and that failed loads throw a RuntimeError with the expected number. For malformed files
 * standard error is captured as well, since a decoder message there counts as a failure.
 */
#include "LoadPicture.h"
#include "GdiFixture.h"
#include "RuntimeError.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

// What the process writes to its standard error while this lives, decoders' complaints included.
class StderrCapture
{
public:
    // Works on the file descriptor, so output from C libraries is caught as well as that of C++
    // streams. The flush comes first, or text buffered earlier would end up in the capture.
    StderrCapture()
    {
        std::fflush(stderr);
        // Keeps the real standard error open under another number, which restore needs to put it
        // back.
        m_saved = dup(STDERR_FILENO);
        // mkstemp replaces the X characters in place, so the name must be a writable array and can
        // be copied to m_path only after the call.
        char name[] = "/tmp/stderr-XXXXXX";
        m_fd = mkstemp(name);
        m_path = name;
        dup2(m_fd, STDERR_FILENO);
    }
    // Also runs after text, when restore has nothing left to do and only the temporary file
    // remains to be removed.
    ~StderrCapture()
    {
        restore();
        std::remove(m_path.c_str());
    }
    std::string text()
    {
        // Ends the capture before reading, so that buffered output reaches the file. Whatever is
        // written later goes to the real standard error.
        restore();
        std::ifstream in(m_path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    void restore()
    {
        // m_saved is -1 once the descriptor has been put back. Without this check the second call,
        // from the destructor after text, would close descriptors that may by then belong to
        // something else.
        if (m_saved < 0)
            return;
        // Flushed while the descriptor still points at the file; after dup2 the buffered text
        // would go to the real standard error and be missing from the capture.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        close(m_fd);
        m_saved = -1;
    }
    int m_saved = -1;
    int m_fd = -1;
    std::string m_path;
};

QString dataFile(const char *name)
{
    return QString::fromUtf8(KZR_TEST_DATA_DIR) + QLatin1Char('/') + QString::fromUtf8(name);
}

// The picture drawn into a fresh colour bitmap filled with a background.
gdi::PixelBuffer render(const StdPicture &pic, int width, int height, COLORREF background)
{
    MemoryBitmap dst(width, height);
    dst.fill(background);
    if (pic.Type() == PICTYPE_ICON) {
        // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so the background
        // left around it shows how large the chosen image is.
        DrawIconEx(dst.hdc, 0, 0, pic.icon(), 0, 0, 0, nullptr, DI_NORMAL);
    } else {
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(src, pic.bitmap());
        BitBlt(dst.hdc, 0, 0, width, height, src, 0, 0, SRCCOPY);
        // Takes the picture's bitmap out of the context again, since a bitmap can be selected into
        // only one context at a time and cannot be deleted while selected.
        SelectObject(src, old);
        DeleteDC(src);
    }
    return gdi::readPixels(dst.hdc);
}

TEST(LoadPicture, EmptyPathGivesEmptyPicture)
{
    const PicturePtr pic = LoadPicture(QString());
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Type(), PICTYPE_NONE);
    EXPECT_EQ(pic->Handle(), 0);
    EXPECT_EQ(pic->Width(), 0);
    EXPECT_EQ(pic->getProperty(DISPID_PICT_TYPE), 0);
}

TEST(LoadPicture, IconPicksThe32PixelImageWithItsMask)
{
    LeakCheck leaks;
    const PicturePtr pic = LoadPicture(dataFile("three_sizes.ico"));
    ASSERT_EQ(pic->Type(), PICTYPE_ICON);
    EXPECT_EQ(pic->getProperty(DISPID_PICT_TYPE), PICTYPE_ICON);
    EXPECT_EQ(pic->getProperty(DISPID_PICT_HANDLE), pic->Handle());
    EXPECT_EQ(reinterpret_cast<HICON>(pic->Handle()), pic->icon());
    // 32 * 2540 / 96 = 846.67, which rounds to 847.
    EXPECT_EQ(pic->Width(), 847); // 32 pixels at 96 per inch in 0.01 mm
    EXPECT_EQ(pic->Height(), 847);
    EXPECT_EQ(pic->getProperty(DISPID_PICT_WIDTH), 847);
    EXPECT_THROW(pic->getProperty(7), rt::RuntimeError);

    // One pixel larger than the icon each way, so row 32 keeps the background unless a larger
    // image was picked.
    const gdi::PixelBuffer px = render(*pic, 33, 33, RGB(0, 0, 255));
    EXPECT_EQ(px.colorAt(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(px.colorAt(15, 31), RGB(255, 0, 0));
    EXPECT_EQ(px.colorAt(16, 0), RGB(0, 0, 255)); // masked
    EXPECT_EQ(px.colorAt(31, 31), RGB(0, 0, 255));
    EXPECT_EQ(px.colorAt(0, 32), RGB(0, 0, 255)); // 32 rows, not 48
}

TEST(LoadPicture, IconsWithAlphaAndPngEntries)
{
    LeakCheck leaks;
    const PicturePtr alpha = LoadPicture(dataFile("alpha.ico"));
    gdi::PixelBuffer px = render(*alpha, 32, 32, RGB(0, 0, 0));
    EXPECT_EQ(px.colorAt(5, 0), RGB(0, 0, 255));
    EXPECT_EQ(px.colorAt(5, 31), RGB(128, 128, 128));

    const PicturePtr png = LoadPicture(dataFile("png_entry.ico"));
    ASSERT_EQ(png->Type(), PICTYPE_ICON);
    px = render(*png, 32, 32, RGB(0, 0, 255));
    // Equal to the background, so the icon is transparent here, while the pixel below it is drawn
    // in yellow.
    EXPECT_EQ(px.colorAt(3, 0), RGB(0, 0, 255));
    EXPECT_EQ(px.colorAt(3, 1), RGB(255, 255, 0));
}

// A bitmap file with the size and colours it must load as. The test reads width * height entries
// of pixels, so a case has to list exactly that many.
struct BitmapCase
{
    const char *file;
    int width;
    int height;
    std::vector<COLORREF> pixels; // row by row from the top
};

TEST(LoadPicture, BitmapsOfEveryDepthAndLayout)
{
    LeakCheck leaks;
    const BitmapCase cases[] = {
        {"rgb24.bmp",
         3,
         2,
         {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(10, 20, 30), RGB(255, 255, 255), 0}},
        {"indexed8_topdown.bmp",
         3,
         2,
         {RGB(200, 100, 50), RGB(1, 2, 3), RGB(255, 255, 255), RGB(255, 255, 255), 0,
          RGB(200, 100, 50)}},
        {"mono10.bmp",
         10,
         1,
         {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0),
          RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255)}},
        {"rle8.bmp",
         4,
         2,
         {RGB(250, 0, 250), RGB(9, 9, 9), RGB(250, 0, 250), RGB(9, 9, 9), RGB(9, 9, 9),
          RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9)}},
        {"rgb555.bmp", 2, 1, {RGB(255, 0, 0), RGB(0, 0, 255)}},
        {"bitfields32.bmp", 1, 1, {RGB(0x10, 0x20, 0x30)}},
    };
    for (const BitmapCase &c : cases) {
        // Adds the file name to failures in this pass, which matters because the checks below are
        // the same for all the files.
        SCOPED_TRACE(c.file);
        const PicturePtr pic = LoadPicture(dataFile(c.file));
        ASSERT_EQ(pic->Type(), PICTYPE_BITMAP);
        const gdi::PixelBuffer px = gdi::readPixels(pic->bitmap());
        ASSERT_EQ(px.width, c.width);
        ASSERT_EQ(px.height, c.height);
        EXPECT_EQ(pic->Width(), gdi::himetricFromPixels(c.width));
        // i counts along the rows: with a width of 3, i = 4 is column 4 % 3 = 1 in row 4 / 3 = 1.
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(px.colorAt(i % c.width, i / c.width), c.pixels[i]) << "pixel " << i;
    }
}

TEST(LoadPicture, PictureFreesItsHandle)
{
    const gdi::LiveObjects before = gdi::liveObjects();
    {
        const PicturePtr bmp = LoadPicture(dataFile("rgb24.bmp"));
        const PicturePtr ico = LoadPicture(dataFile("three_sizes.ico"));
        // Both pictures are alive here, yet only one bitmap is added, so loading the icon must not
        // leave its colour or mask bitmap in the count. The end of the scope then releases both.
        EXPECT_EQ(gdi::liveObjects().bitmaps, before.bitmaps + 1);
        EXPECT_EQ(gdi::liveObjects().icons, before.icons + 1);
    }
    EXPECT_EQ(gdi::liveObjects(), before);
}

TEST(LoadPicture, FileErrors)
{
    QTemporaryDir dir;
    // A folder exists but cannot be read as a file, so it must give a different error from a path
    // that is missing.
    const struct
    {
        QString path;
        int number;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.ico")), rt::ErrFileNotFound},
        {dir.path(), rt::ErrPathFileAccess},
    };
    for (const auto &c : cases) {
        // ADD_FAILURE records the problem without leaving the test, unlike FAIL, so the remaining
        // paths are still tried.
        try {
            LoadPicture(c.path);
            ADD_FAILURE() << c.path.toStdString() << " loaded";
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
            EXPECT_EQ(e.description(), rt::standardErrorText(c.number));
        }
    }
}

TEST(LoadPicture, EveryMalformedFileFailsAsInvalidPicture)
{
    LeakCheck leaks;
    StderrCapture console;
    // Counted so that an empty folder cannot pass: with no files the loop would check nothing, and
    // the test asks for more than 20.
    int files = 0;
    // The folder is joined at compile time as two adjacent literals, so KZR_TEST_DATA_DIR has to
    // be a string literal.
    for (const auto &entry : std::filesystem::directory_iterator(KZR_TEST_DATA_DIR "/malformed")) {
        ++files;
        const std::string name = entry.path().filename().string();
        try {
            LoadPicture(QString::fromStdString(entry.path().string()));
            ADD_FAILURE() << name << " loaded";
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), rt::ErrInvalidPicture) << name;
        }
    }
    EXPECT_GT(files, 20);
    EXPECT_EQ(console.text(), "") << "a damaged file fails quietly";
}

} // namespace
