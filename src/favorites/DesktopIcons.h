#pragma once

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// Icons of executables. ELF files carry none: a program's icon is the Icon= of the desktop
// entry whose TryExec or first Exec word names the same file, found in the icon theme or as a
// file of its own.
class IconSource {
public:
    virtual ~IconSource() = default;
    // The 16 x 16 picture of the executable at the path, drawn over white; nullopt when it has
    // no icon.
    virtual std::optional<QImage> SmallIcon(const QString &executablePath) = 0;
};

// The keys of a desktop entry that matter here.
struct DesktopEntryFields {
    QString icon;
    QString tryExec;
    QString exec;
    bool hidden = false;
};

// Parses the [Desktop Entry] group of a .desktop file; other groups and unknown keys are
// ignored, localized keys (Icon[de]) too.
DesktopEntryFields ParseDesktopEntry(const QByteArray &content);

// The program an Exec line starts: its first word, quotes and escapes undone.
QString FirstExecWord(const QString &exec);

// Draws an icon at 16 x 16 over white.
QImage SmallPictureOf(const QIcon &icon);

class DesktopEntryIcons final : public IconSource {
public:
    // dataFolders: the XDG data folders, most important first ($XDG_DATA_HOME, then
    // $XDG_DATA_DIRS); the default is the user's.
    explicit DesktopEntryIcons(QStringList dataFolders = {});

    std::optional<QImage> SmallIcon(const QString &executablePath) override;

    // The Icon= value for an executable's file name; empty when no entry names it.
    QString IconNameFor(const QString &fileName);

private:
    void ReadEntries();
    QIcon Resolve(const QString &iconName) const;

    QStringList m_dataFolders;
    QHash<QString, QString> m_iconByProgram; // executable file name -> Icon= value
    bool m_read = false;
};
