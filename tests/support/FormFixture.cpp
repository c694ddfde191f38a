/*
 * Builds a real Form1 over the fixture's FakeProcessTable and ProgramHome folders. The constructor
 * points user INI settings and XDG_CONFIG_HOME at the home's config folder, so nothing reaches the
 * user's own files. Files and settings are written before Create or Load builds the window, and
 * the destructor exits the window if it is still running.
 */
#include "FormFixture.h"

#include <QSettings>

FormFixture::FormFixture()
{
    // Settings that the program opens by user scope land in the test's folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
    qputenv("XDG_CONFIG_HOME", home.configFolder().toLocal8Bit()); // the autostart folder
}

FormFixture::~FormFixture()
{
    // RealExit runs only for a window that was made and has not ended yet.
    if (m_form && !m_form->HasEnded())
        m_form->RealExit();
}

void FormFixture::WriteProgramFile(const QString &name, const QByteArray &content) const
{
    QFile file(home.programFolder() + "/" + name);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QByteArray FormFixture::ReadProgramFile(const QString &name) const
{
    QFile file(home.programFolder() + "/" + name);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool FormFixture::ProgramFileExists(const QString &name) const
{
    return QFile::exists(home.programFolder() + "/" + name);
}

void FormFixture::WriteSettings(const QList<std::pair<QString, QString>> &values) const
{
    QSettings settings(home.settingsFile(), QSettings::IniFormat);
    // Every key goes under the "Tallowmere" group.
    for (const auto &[key, value] : values)
        settings.setValue("Tallowmere/" + key, value);
}

Form1 &FormFixture::Create()
{
    // Without icons of the test's own, no icon at all: the user's desktop entries stay out.
    static NoIconSource none;
    Platform platform{table, home.programPath(), home.runtimeFolder(), icons ? icons : &none, procStatPath};
    // trayHost is read on each call, so a test may change it after Create.
    platform.trayAvailable = [this] { return trayHost; };
    // Calling Create again replaces the previous window and destroys it.
    m_form = std::make_unique<Form1>(platform);
    return *m_form;
}

Form1 &FormFixture::Load()
{
    // A window that was already made is loaded as it is, not rebuilt.
    if (!m_form)
        Create();
    m_form->Load();
    return *m_form;
}
