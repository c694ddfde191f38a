// The icon strips of both panes and the cache folder behind them.
#include "FormFixture.h"
#include "Inspect.h"
#include "favorites/FavoritesStore.h"
#include "window/ListWidgets.h"

#include <QPainter>
#include <QtTest>

namespace {

// Reads one pixel of a row's cell. The strip stacks 16-pixel cells from top to bottom, so row 2 at
// the default point (8, 8) reads pixel (8, 40), the middle of the third cell.
QColor Cell(const IconStrip *strip, int row, QPoint at = {8, 8})
{
    return strip->image().pixelColor(at.x(), row * 16 + at.y());
}

// Copies the whole 16x16 cell of a row so it can be compared with a complete picture such as the
// fallback. For example, row 1 is the strip from y 16 to y 31.
QImage CellImage(const IconStrip *strip, int row)
{
    return strip->image().copy(0, row * 16, 16, 16);
}

// A picture of one colour in the program's icon cache.
void PutInCache(FormFixture &fixture, const QString &fileName, QColor color)
{
    // mkpath creates the cache folder when it is missing, so the save below works in a fresh home
    // folder.
    QDir().mkpath(fixture.home.programFolder() + "/cache");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(color);
    // The picture is saved as BMP under the file name exactly as given, which lets a test choose
    // the letter case of the cache entry. QVERIFY returns from this helper only; the failure is
    // still recorded against the calling test.
    QVERIFY(picture.save(fixture.home.programFolder() + "/cache/" + fileName, "BMP"));
}

// Creates a file holding a single script header line and returns its full path. A process entry
// can then point at an existing file with the wanted base name.
QString MakeExecutable(const QString &folder, const QString &name)
{
    const QString path = folder + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    return path;
}

// A data folder with one desktop entry: program "corvane-icon-probe", a red themed icon.
class IconData {
public:
    // Builds a data folder inside a temporary directory in the freedesktop layout. It holds a
    // 32x32 red PNG in the hicolor theme and a desktop entry whose Icon names that PNG and whose
    // Exec names the probe program, so an icon source given this folder can map the program name
    // to a red picture.
    IconData()
    {
        QImage png(32, 32, QImage::Format_ARGB32);
        png.fill(Qt::red);
        QDir().mkpath(m_dir.filePath("icons/hicolor/32x32/apps"));
        png.save(m_dir.filePath("icons/hicolor/32x32/apps/corvane-probe-red.png"));
        QDir().mkpath(m_dir.filePath("applications"));
        QFile entry(m_dir.filePath("applications/probe.desktop"));
        entry.open(QIODevice::WriteOnly);
        entry.write("[Desktop Entry]\nType=Application\nName=Probe\nIcon=corvane-probe-red\n"
                    "Exec=corvane-icon-probe\n");
    }
    // The root of the temporary folder; the tests pass it as the search folder of
    // DesktopEntryIcons.
    QString path() const { return m_dir.path(); }

private:
    // QTemporaryDir removes the folder and everything in it when IconData is destroyed, so the
    // data lives only as long as one test's scope.
    QTemporaryDir m_dir;
};

} // namespace

// Every slot builds its own FormFixture, so no test sees another test's cache or process table.
class TestListIcons : public QObject {
    Q_OBJECT
private slots:
    // Three processes share one executable. CountingIconSource counts extractions, so a count that
    // stays at 1 shows that the icon is looked up once per name and reused for all three rows.
    void threeProcessesOfOneExecutableExtractOnce()
    {
        IconData data;
        DesktopEntryIcons desktop({data.path()});
        CountingIconSource icons(&desktop);
        FormFixture fixture;
        fixture.icons = &icons;
        const QString exe = MakeExecutable(fixture.home.dataFolder(), "corvane-icon-probe");
        for (int i = 0; i < 3; ++i)
            fixture.table.Add("corvane-icon-probe", 0xF, exe);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QCOMPARE(icons.calls, 1);
        // The cache file name is the process name with its first letter raised and ".bmp" added:
        // "corvane-icon-probe" becomes "Corvane-icon-probe.bmp".
        QCOMPARE(FilesBelow(form.CacheFolder), QStringList{"Corvane-icon-probe.bmp"});
        QImage cached(form.CacheFolder + "Corvane-icon-probe.bmp");
        // The 32x32 themed icon is stored at 16x16, the size of a strip cell.
        QCOMPARE(cached.size(), QSize(16, 16));
        QCOMPARE(cached.pixelColor(8, 8), QColor(Qt::red));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Cell(form.ProcessPane.strip, row), QColor(Qt::red));
        // Later refreshes read the cache only.
        form.RefreshProcessPane();
        QCOMPARE(icons.calls, 1);
        // A deleted cache file is extracted and stored again.
        QFile::remove(form.CacheFolder + "Corvane-icon-probe.bmp");
        form.RefreshProcessPane();
        QCOMPARE(icons.calls, 2);
        QVERIFY(QFile::exists(form.CacheFolder + "Corvane-icon-probe.bmp"));
    }

    // Neither row has an icon. One has an executable with no desktop entry, and the other has an
    // empty path.
    void noIconShowsTheFallbackAndStoresNothing()
    {
        IconData data;
        DesktopEntryIcons desktop({data.path()});
        CountingIconSource icons(&desktop);
        FormFixture fixture;
        fixture.icons = &icons;
        fixture.table.Add("unknown.bin", 0xF, MakeExecutable(fixture.home.dataFolder(), "unknown.bin"));
        fixture.table.Add("gone.bin", 0xF, QString()); // path unreadable
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        // The fallback is a 16x16 resource. Converting it to RGB32 matches the strip's pixel
        // format, so the whole-cell comparison holds pixel for pixel.
        const QImage fallback(":/assets/fallback.bmp");
        QCOMPARE(fallback.size(), QSize(16, 16));
        QCOMPARE(CellImage(form.ProcessPane.strip, 0), fallback.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(CellImage(form.ProcessPane.strip, 1), fallback.convertToFormat(QImage::Format_RGB32));
        // A failed lookup stores nothing in the cache, which is why the next refresh asks the
        // source again.
        QCOMPARE(FilesBelow(form.CacheFolder), QStringList{});
        form.RefreshProcessPane();
        // Two processes asked on each of two refreshes gives four calls.
        QCOMPARE(icons.calls, 4); // tried again at the next refresh
    }

    // The cache holds "MYGAME.BIN.bmp" while the process is "mygame.bin". Zero calls to the source
    // show that a cache file is matched whatever its letter case.
    void cacheFileOfOtherLetterCaseIsUsed()
    {
        CountingIconSource icons;
        FormFixture fixture;
        fixture.icons = &icons;
        PutInCache(fixture, "MYGAME.BIN.bmp", Qt::blue);
        // "/bin/sh" is an existing path, so only the cache hit can keep the call count at 0.
        fixture.table.Add("mygame.bin", 0xF, "/bin/sh");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QCOMPARE(icons.calls, 0);
        QCOMPARE(Cell(form.ProcessPane.strip, 0), QColor(Qt::blue));
    }

    // Process names holding "..", slashes or both must still map to files that sit directly inside
    // cache/.
    void hostileNamesWriteNothingOutsideTheCache()
    {
        CountingIconSource icons;
        FormFixture fixture;
        fixture.icons = &icons;
        for (const char *name : {"../x", "a/b", "../../escape", ".."})
            fixture.table.Add(name, 0xF, "/bin/sh");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        // None of the four names is cached, so the source is asked once for each.
        QCOMPARE(icons.calls, 4);
        const QStringList files = FilesBelow(fixture.home.programFolder());
        // FilesBelow lists paths relative to the program folder. Five means the "corvane" program
        // file plus one picture for each of the four names.
        QCOMPARE(files.size(), 5); // the program and four pictures
        for (const QString &file : files)
            QVERIFY2(file == "corvane" || (file.startsWith("cache/") && !file.mid(6).contains('/')), qPrintable(file));
        QCOMPARE(FilesBelow(fixture.home.dataFolder()), QStringList{});
    }

    // A favorites row takes the cached picture when there is one and a white cell otherwise; the
    // icon source is never asked.
    void favoritesPaneReadsTheCacheOnly()
    {
        CountingIconSource icons;
        FormFixture fixture;
        fixture.icons = &icons;
        PutInCache(fixture, "Cached.exe.bmp", Qt::green);
        fixture.WriteProgramFile("MyFav.Affinity",
                                 CrLfFile({FavoriteEntry("Cached.exe", "0"), FavoriteEntry("Plain.exe", "1")}));
        Form1 &form = fixture.Load();
        QCOMPARE(Cell(form.FavoritesPane.strip, 0), QColor(Qt::green));
        // "Plain.exe" has no cache file, so its cell is plain white, not the fallback picture.
        QCOMPARE(Cell(form.FavoritesPane.strip, 1), QColor(Qt::white));
        QCOMPARE(icons.calls, 0);
    }

    // Covers both ways a picture is stored when a favorite is added. StoreIconAtAddTime extracts
    // the icon from an executable; StoreFallbackAtAddTime writes the fallback picture.
    void picturesStoredWhenFavoritesAreAdded()
    {
        IconData data;
        DesktopEntryIcons desktop({data.path()});
        CountingIconSource icons(&desktop);
        FormFixture fixture;
        fixture.icons = &icons;
        Form1 &form = fixture.Load();
        const QString exe = MakeExecutable(fixture.home.dataFolder(), "corvane-icon-probe");

        // Added by browsing: the executable's icon, under the file name as it is.
        form.StoreIconAtAddTime(exe, "corvane-icon-probe");
        // Here the name is stored exactly as passed, in lower case. The refresh path, by contrast,
        // raises the first letter.
        QCOMPARE(QImage(form.CacheFolder + "corvane-icon-probe.bmp").pixelColor(8, 8), QColor(Qt::red));
        form.StoreIconAtAddTime(exe, "CORVANE-ICON-PROBE"); // already there, in other case
        // The count is still one: the existing file matched despite the other letter case, so
        // nothing was extracted again.
        QCOMPARE(icons.calls, 1);
        form.StoreIconAtAddTime(MakeExecutable(fixture.home.dataFolder(), "no-icon.bin"), "no-icon.bin");
        // When no icon is found, no file is written.
        QVERIFY(!QFile::exists(form.CacheFolder + "no-icon.bin.bmp"));

        // Added from the process list: the fallback picture, unless one is there.
        form.StoreFallbackAtAddTime("Plain.bin");
        QCOMPARE(QImage(form.CacheFolder + "Plain.bin.bmp").convertToFormat(QImage::Format_RGB32),
                 QImage(":/assets/fallback.bmp").convertToFormat(QImage::Format_RGB32));
        form.StoreFallbackAtAddTime("Corvane-icon-probe");
        // An existing picture whose name differs only in letter case keeps its red content; the
        // fallback does not overwrite it.
        QCOMPARE(QImage(form.CacheFolder + "corvane-icon-probe.bmp").pixelColor(8, 8), QColor(Qt::red));
    }
};

// QTEST_MAIN supplies main, creates the application object that widgets need, and runs each
// private slot in turn.
QTEST_MAIN(TestListIcons)
#include "tst_listicons.moc"
