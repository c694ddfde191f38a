// Storage as users and systems make it: a read-only program folder, a full file system, a
// link, a read-only file, permissions, files that are not files. The test runs in a user and
// mount namespace of its own, where it may mount a read-only view and a tiny tmpfs.
#include "FormFixture.h"
#include "MessageBoxAnswer.h"
#include "favorites/FavoritesStore.h"
#include "window/ListWidgets.h"

#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Unmounts when the test ends, before its temporary folders go.
class Mount {
public:
    explicit Mount(QString target) : m_target(std::move(target)) {}
    ~Mount() { ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH); }

private:
    QString m_target;
};

mode_t ModeOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode;
}

// A favorite added by browsing, as the "Add" button does.
void AddFavorite(Form1 &form, const QString &path)
{
    form.AddFavoriteDialog = [path] { return QStringList{path}; };
    QTest::mouseClick(form.Command9, Qt::LeftButton);
}

const QByteArray kOld = (FavoriteEntry("Old.bin", "0") + "\r\n").toUtf8();
const QByteArray kOldAndNew = kOld + (FavoriteEntry("New.bin", "0123") + "\r\n").toUtf8();

// Makes the path a file that is not a regular one: "fifo", "zero" (a link to /dev/zero),
// "folder", or "big" (a regular file of 50 MB, larger than any list).
void MakeOddFile(const QString &path, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    else if (kind == "zero")
        QVERIFY(QFile::link("/dev/zero", path));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "big") {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(50 * 1024 * 1024));
    }
}

// What the odd file is, as lstat sees it: kind and size.
QPair<mode_t, qint64> Identity(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return {info.st_mode & S_IFMT, qint64(info.st_size)};
}

bool WriteProcFile(const char *path, const QByteArray &content)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return ok;
}

} // namespace

class TestStorage : public QObject {
    Q_OBJECT
private slots:
    void readOnlyProgramFolder()
    {
        FormFixture fixture;
        qputenv("XDG_DATA_HOME", fixture.home.dataFolder().toLocal8Bit());
        const QByteArray favorites = (FavoriteEntry("Old.bin", "0") + "\r\n").toUtf8();
        fixture.WriteProgramFile("MyFav.Affinity", favorites);
        fixture.WriteProgramFile("Hidden.txt", "Quiet.bin\r\n");
        const QByteArray folder = QFile::encodeName(fixture.home.programFolder());
        QCOMPARE(::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr), 0);
        Mount unmount(fixture.home.programFolder());
        QCOMPARE(::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);

        Form1 &form = fixture.Load();
        const QString perUser = fixture.home.dataFolder() + "/Corvane/";
        QCOMPARE(form.AppFolder, perUser);
        QCOMPARE(form.List2->count(), 1); // the favorites came along
        QCOMPARE(form.HiddenNames.ListCount(), 1);
        form.AddFavoriteDialog = [] { return QStringList{"/opt/tools/new.bin"}; };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        QVERIFY(QFileInfo(form.CacheFolder).isDir());
        form.RealExit();
        QCOMPARE(ReadAll(perUser + "MyFav.Affinity"),
                 (FavoriteEntry("Old.bin", "0") + "\r\n" + FavoriteEntry("New.bin", "0123") + "\r\n").toUtf8());
        QCOMPARE(ReadAll(fixture.home.programFolder() + "/MyFav.Affinity"), favorites);
    }

    void fullFileSystemAtExit()
    {
        FormFixture fixture;
        const QByteArray folder = QFile::encodeName(fixture.home.programFolder());
        QCOMPARE(::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k"), 0);
        Mount unmount(fixture.home.programFolder());
        const QByteArray favorites = (FavoriteEntry("Old.bin", "0") + "\r\n").toUtf8();
        fixture.WriteProgramFile("MyFav.Affinity", favorites);
        fixture.WriteProgramFile("Hidden.txt", "Quiet.bin\r\n");
        fixture.table.Add("noisy.bin");
        Form1 &form = fixture.Load();
        // Fill every block that is left.
        {
            QFile filler(fixture.home.programFolder() + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        // Edits to both files: a favorite added, a name hidden.
        form.AddFavoriteDialog = [] { return QStringList{"/opt/tools/new.bin"}; };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        form.RefreshProcessPane();
        form.List1->setCurrentRow(0);
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QVERIFY(form.FavoritesChanged && form.HiddenChanged);
        form.RealExit();
        // Neither could be written; both are as they were, and no half-written file is left.
        QCOMPARE(ReadAll(fixture.home.programFolder() + "/MyFav.Affinity"), favorites);
        QCOMPARE(ReadAll(fixture.home.programFolder() + "/Hidden.txt"), QByteArray("Quiet.bin\r\n"));
        QStringList files = QDir(fixture.home.programFolder()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{"Hidden.txt", "MyFav.Affinity", "filler"}));
    }

    void aLinkStaysALink()
    {
        FormFixture fixture;
        const QString target = fixture.home.dataFolder() + "/elsewhere/favorites";
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kOld);
        file.close();
        const QString link = fixture.home.programFolder() + "/MyFav.Affinity";
        QVERIFY(QFile::link("../data/elsewhere/favorites", link)); // a relative link, as users make them
        Form1 &form = fixture.Load();
        QCOMPARE(form.List2->count(), 1);
        AddFavorite(form, "/opt/tools/new.bin");
        // Saved shortly after the change, through the link.
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(target), kOldAndNew, 3000);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
        // No temporary file left beside the link or beside its target.
        for (const QString &folder : {fixture.home.programFolder(), QFileInfo(target).path()})
            QCOMPARE(QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList{});
        form.RealExit();
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void readOnlyFilesAreLeftAlone_data()
    {
        QTest::addColumn<bool>("hidden"); // Hidden.txt, or MyFav.Affinity
        QTest::newRow("favorites") << false;
        QTest::newRow("hidden names") << true;
    }
    void readOnlyFilesAreLeftAlone()
    {
        QFETCH(bool, hidden);
        FormFixture fixture;
        const QString name = hidden ? "Hidden.txt" : "MyFav.Affinity";
        const QByteArray content = hidden ? QByteArray("Quiet.bin\r\n") : kOld;
        fixture.WriteProgramFile(name, content);
        const QString path = fixture.home.programFolder() + "/" + name;
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)); // 0444
        fixture.table.Add("noisy.bin");
        MessageBoxAnswer answer;
        Form1 &form = fixture.Load();
        if (hidden) {
            form.RefreshProcessPane();
            form.List1->setCurrentRow(0);
            QTest::mouseClick(form.Command7, Qt::LeftButton);
        } else {
            AddFavorite(form, "/opt/tools/new.bin");
        }
        // One message, shortly after the change; the file as it was.
        const QString told = name + " could not be saved: it is read-only.";
        QTRY_VERIFY_WITH_TIMEOUT(!answer.seen.isEmpty(), 3000);
        QVERIFY2(answer.texts().first().startsWith(told), qPrintable(answer.texts().first()));
        QCOMPARE(answer.seen.first().title, QString("Corvane"));
        QTest::qWait(1500); // later saves try again without a word
        QCOMPARE(answer.seen.size(), 1);
        // "Exit Corvane" says it once more, as the changes are lost then.
        form.mnuExit->trigger();
        QCOMPARE(answer.seen.size(), 2);
        QCOMPARE(ReadAll(path), content);
        QCOMPARE(ModeOf(path) & 07777, mode_t(0444));
    }

    void permissionsSurvive_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
    }
    void permissionsSurvive()
    {
        QFETCH(int, mode);
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", kOld);
        const QString path = fixture.home.programFolder() + "/MyFav.Affinity";
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        Form1 &form = fixture.Load();
        AddFavorite(form, "/opt/tools/new.bin");
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(path), kOldAndNew, 3000);
        QCOMPARE(ModeOf(path) & 07777, mode_t(mode));
        form.RealExit();
    }

    void nothingChangedNothingWritten()
    {
        // A run that reorders the favorites but edits none leaves the file byte for byte.
        FormFixture fixture;
        const QByteArray odd = "  Zeta.bin                          0\r\n\r\nAlpha.bin                         1\n";
        fixture.WriteProgramFile("MyFav.Affinity", odd);
        const QString path = fixture.home.programFolder() + "/MyFav.Affinity";
        const QDateTime written = QFileInfo(path).lastModified();
        Form1 &form = fixture.Load();
        QTest::mouseClick(form.SortFavByAff, Qt::LeftButton);
        QTest::qWait(1200);
        form.RealExit();
        QCOMPARE(ReadAll(path), odd);
        QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    void filesThatAreNotFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO") << "fifo" << "it is not a regular file";
        QTest::newRow("a link to /dev/zero") << "zero" << "it is not a regular file";
        QTest::newRow("a folder") << "folder" << "it is not a regular file";
        QTest::newRow("a file of 50 MB") << "big" << "it is far larger than any list of Corvane";
    }
    void filesThatAreNotFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        FormFixture fixture;
        const QString path = fixture.home.programFolder() + "/MyFav.Affinity";
        MakeOddFile(path, kind);
        const auto before = Identity(path);
        MessageBoxAnswer answer;
        QElapsedTimer clock;
        clock.start();
        Form1 &form = fixture.Load();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString("start-up took %1 ms").arg(clock.elapsed())));
        QCOMPARE(form.List2->count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!answer.seen.isEmpty(), 3000);
        QCOMPARE(answer.texts().first(), "MyFav.Affinity could not be read: " + reason
                                             + ".\nCorvane goes on without it and will not write over it.");
        // A favorite added then is not written into it.
        AddFavorite(form, "/opt/tools/new.bin");
        QTRY_VERIFY_WITH_TIMEOUT(answer.seen.size() == 2, 3000);
        QVERIFY(answer.texts().last().startsWith("MyFav.Affinity could not be saved: " + reason));
        form.RealExit();
        QCOMPARE(Identity(path), before);
    }

    void theProgramStartsAndEndsBesideThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        for (const char *kind : {"fifo", "zero", "folder", "big"})
            QTest::addRow("MyFav.Affinity: %s", kind) << kind << "MyFav.Affinity";
        QTest::newRow("Hidden.txt: fifo") << "fifo" << "Hidden.txt";
    }
    void theProgramStartsAndEndsBesideThem()
    {
        // The real program: it starts at once (nothing waits on a FIFO, nothing reads
        // /dev/zero for ever), and SIGTERM ends it while it says so.
        QFETCH(QString, kind);
        QFETCH(QString, file);
        ProgramHome home;
        const QString path = home.programFolder() + "/" + file;
        MakeOddFile(path, kind);
        const auto before = Identity(path);
        QProcess program;
        home.start(program);
        QVERIFY(program.waitForStarted(5000));
        QTest::qWait(1500);
        QCOMPARE(program.state(), QProcess::Running);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(5000), "SIGTERM did not end the program");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(Identity(path), before);
    }
};

int main(int argc, char *argv[])
{
    // Before any thread exists: a user namespace (mapping this user to root in it) and a mount
    // namespace, whose mounts nobody else sees.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "cannot make a user and mount namespace: %s\n", std::strerror(errno));
        return 1;
    }
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
        || !WriteProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")
        || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "cannot set up the namespaces: %s\n", std::strerror(errno));
        return 1;
    }
    QApplication app(argc, argv);
    TestStorage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage.moc"
