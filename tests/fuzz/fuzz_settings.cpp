// The settings file as the program reads it: whatever it holds, every value read is in its
// range.
#include "FuzzCheck.h"
#include "shell/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The folder is static, so every run writes over the same file in it.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Ostrevin.ini"));
    {
        // The scope closes the QFile before QSettings opens the same path, so the bytes are on
        // disk first.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Tallowmere"));
    // Whatever the file holds, the value read must land in 0 to 7, with 5 given as the default.
    const int color = ReadSetting(settings, QStringLiteral("TrayForeColor"), 5, 0, 7);
    FUZZ_CHECK(color >= 0 && color <= 7);
    for (const char *key : {"TrayAsNum", "ConfirmRemvFav", "AutoSet", "MiniMe", "SortFavByAff"}) {
        const int value = ReadCheckSetting(settings, QString::fromLatin1(key), 1);
        FUZZ_CHECK(value == 0 || value == 1);
    }
    // Only the lower bound of 1 is checked here.
    const int height = ReadSetting(settings, QStringLiteral("Height"), 4995, 1, INT_MAX);
    FUZZ_CHECK(height >= 1);
    // Top allows the whole int range, so this read only runs the parsing and checks nothing.
    ReadSetting(settings, QStringLiteral("Top"), 0, INT_MIN, INT_MAX);
    return 0;
}
