// The program's files: the favorites and the hidden names, read at start-up, written shortly
// after each change (so a crash loses nothing) and at the exit, and never written over a
// file that could not be read.
#include "Form1.h"
#include "ListWidgets.h"
#include "favorites/FavoritesStore.h"
#include "process/HiddenNames.h"

#include <QTimer>

#include <functional>

namespace {
const QString kFavoritesFile = QStringLiteral("MyFav.Affinity");
const QString kHiddenFile = QStringLiteral("Hidden.txt");
constexpr int kSaveDelayMs = 700;

QStringList Names(const clsSimpleArray &names)
{
    QStringList all;
    for (int i = 0; i < names.ListCount(); ++i)
        all.append(names.List(i));
    return all;
}

// A file that was there but could not be read holds something the program does not know:
// it is never written over.
bool KeptAway(FileProblem readProblem)
{
    return readProblem != FileProblem::None && readProblem != FileProblem::Missing;
}
} // namespace

void Form1::LoadFavorites()
{
    const TextFile file = LoadFavoriteLines(AppFolder + kFavoritesFile);
    List2->clear();
    List2->addItems(file.lines);
    m_favoritesRead = file.problem;
    m_favoritesSaved = file.lines;
}

void Form1::LoadHidden()
{
    m_hiddenRead = LoadHiddenNames(AppFolder + kHiddenFile, HiddenNames);
    m_hiddenSaved = Names(HiddenNames);
}

void Form1::ReportReadProblems()
{
    QStringList lines;
    for (const auto &[file, problem] : {std::pair{kFavoritesFile, m_favoritesRead}, std::pair{kHiddenFile, m_hiddenRead}}) {
        if (KeptAway(problem))
            lines << QStringLiteral("%1 could not be read: %2.").arg(file, DescribeProblem(problem));
    }
    if (lines.isEmpty())
        return;
    lines << QStringLiteral("Corvane goes on without it and will not write over it.");
    ShowMessage(lines.join(u'\n'), QMessageBox::Warning);
}

void Form1::SaveSoon()
{
    // The first change of a burst starts the wait; the ones after it are saved with it.
    if (!SaveTimer.isActive())
        SaveTimer.start(kSaveDelayMs);
}

QStringList Form1::SaveChanges()
{
    QStringList problems;
    // Writes the file when what it is to hold changed since it was read or last written.
    const auto save = [&](const QString &file, FileProblem readProblem, const QStringList &lines, QStringList &saved,
                          const std::function<FileProblem(const QString &)> &write) {
        if (lines == saved)
            return;
        const FileProblem problem = KeptAway(readProblem) ? readProblem : write(AppFolder + file);
        if (problem == FileProblem::None)
            saved = lines;
        else
            problems << QStringLiteral("%1 could not be saved: %2.").arg(file, DescribeProblem(problem));
    };
    if (FavoritesChanged) {
        const QStringList rows = RowTexts(List2);
        save(kFavoritesFile, m_favoritesRead, rows, m_favoritesSaved,
             [&](const QString &path) { return SaveFavoriteLines(path, rows); });
    }
    if (HiddenChanged) {
        save(kHiddenFile, m_hiddenRead, Names(HiddenNames), m_hiddenSaved,
             [&](const QString &path) { return SaveHiddenNames(path, HiddenNames); });
    }
    return problems;
}

void Form1::SaveTimer_Timer()
{
    const QStringList problems = SaveChanges();
    if (problems.isEmpty() || m_saveProblemShown)
        return;
    m_saveProblemShown = true; // once: the next saves try again without a word
    ReportSaveProblems(problems);
}

void Form1::ReportSaveProblems(const QStringList &problems)
{
    ShowMessage(problems.join(u'\n') + QStringLiteral("\nThe changes stay in use while Corvane runs."),
                QMessageBox::Warning);
}
