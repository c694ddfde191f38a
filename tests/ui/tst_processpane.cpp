// The process pane over a process table under the test's control.
#include "FormFixture.h"
#include "Inspect.h"
#include "MessageBoxAnswer.h"
#include "process/ProcessEntry.h"
#include "window/ListWidgets.h"
#include "window/ProcessPane.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// Finds the row by process id rather than by text, because processes with equal names give equal
// rows. QVERIFY returns early from this helper when the pid is not listed, leaving the current row
// unchanged.
void Select(Form1 &form, qint32 pid)
{
    const int row = RowOfPid(form.List1, pid);
    QVERIFY(row >= 0);
    form.List1->setCurrentRow(row);
}

// The process of the row at the top of the pane's visible part, as a pointer there finds it.
qint32 PidFirstInView(Form1 &form)
{
    // Maps point (60, 2) of the pane's clip widget into the list's viewport. The item found is
    // then the one at the top edge of what is actually shown, even while the list is moved inside
    // the clip.
    const QPoint top = form.List1->viewport()->mapFrom(form.ProcessPane.clip, QPoint(60, 2));
    const QListWidgetItem *item = form.List1->itemAt(top);
    // Returns 0 when no row lies under the point, for example when the list is empty.
    return item ? item->data(kPidRole).toInt() : 0;
}

// Gives one character per button, in the fixed order Command7, Command8, Command1, Command5, with
// '1' for enabled. For example, "1011" means every button except the second is enabled.
QString Buttons(const Form1 &form)
{
    QString states;
    for (const QPushButton *button : {form.Command7, form.Command8, form.Command1, form.Command5})
        states += button->isEnabled() ? u'1' : u'0';
    return states;
}

// Gives one character per box, in Check11 order. For example, "1110" means boxes 0 to 2 are ticked
// and box 3 is not.
QString Ticks(const Form1 &form)
{
    QString ticks;
    for (const QCheckBox *box : form.Check11)
        ticks += box->isChecked() ? u'1' : u'0';
    return ticks;
}

// Puts a row straight into the favorites list, with no file behind it. The row has the same shape
// as a process row: the name field followed by the affinity text.
void AddFavorite(Form1 &form, const QString &name, const QString &affinity)
{
    form.List2->addItem(NameField(name) + affinity);
}

} // namespace

// Every slot builds its own fixture and process table, so the tests share no state.
class TestProcessPane : public QObject {
    Q_OBJECT
private slots:
    // There are 15 hidden names, three single processes and 38 workers, 56 processes in all. The
    // processes are named in lower case while Hidden.txt lists them with a capital, so hiding must
    // ignore case.
    void entriesAndCaption()
    {
        FormFixture fixture;
        QByteArray hidden;
        for (int i = 0; i < 15; ++i) {
            fixture.table.Add(QStringLiteral("hidden%1.bin").arg(i));
            hidden += "Hidden" + QByteArray::number(i) + ".bin\r\n";
        }
        fixture.WriteProgramFile("Hidden.txt", hidden);
        const qint32 notepad = fixture.table.Add("NOTEPAD.EXE", 0xF);
        fixture.table.Add("zsh", 0x1);
        fixture.table.Add("Alpha", 0x0); // affinity unreadable
        for (int i = 0; i < 38; ++i)
            fixture.table.Add(QStringLiteral("worker%1").arg(i, 2, 10, QChar('0')), 0x3);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();

        // The caption reads shown over total: 41 is the 56 processes minus the 15 hidden.
        QCOMPARE(form.Label2->text(), QString("Process (41/56)"));
        const QStringList rows = Rows(form.List1);
        QCOMPARE(rows.size(), 41);
        const int row = RowOfPid(form.List1, notepad);
        // A row is the name in proper case padded to 34 columns, then the CPU numbers of the
        // affinity. "Notepad.exe" has 11 characters, plus 23 spaces makes 34, and mask 0xF shows
        // as "0123".
        QCOMPARE(rows[row], "Notepad.exe" + QString(23, ' ') + "0123");
        // A mask of 0 counts as unreadable and shows as "?".
        QVERIFY(rows.contains("Alpha" + QString(29, ' ') + "?"));
        QVERIFY(rows.contains("Zsh" + QString(31, ' ') + "0"));
        // Rows are sorted case-insensitively over their whole text, which puts "Alpha" first.
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY2(QString::compare(rows[i - 1], rows[i], Qt::CaseInsensitive) <= 0, qPrintable(rows[i]));
        QVERIFY(rows.first().startsWith("Alpha"));
    }

    // Two processes named alike give identical row texts, so only the pid kept in each item tells
    // them apart.
    void selectionFollowsThePid()
    {
        FormFixture fixture;
        fixture.table.Add("Same.bin");
        const qint32 second = fixture.table.Add("Same.bin");
        fixture.table.Add("Other.bin");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        Select(form, second);
        QCOMPARE(form.SelectedPid, second);
        // Two equal rows: the rebuild keeps the process, not the first of the equal texts.
        form.RefreshProcessPane();
        QCOMPARE(form.List1->currentItem()->data(kPidRole).toInt(), second);
        QCOMPARE(form.SelectedPid, second);
        // The selected process ends, and another takes its place in the list: nothing is
        // selected, nothing is the target of Apply, and the boxes keep what was ticked.
        form.Check11[3]->setChecked(false);
        // A new "Same.bin" takes the place of the removed one. Matching by text would reselect the
        // wrong process here.
        fixture.table.Remove(second);
        const qint32 successor = fixture.table.Add("Same.bin");
        form.RefreshProcessPane();
        // The successor lands at row 2, the row the ended process held.
        QCOMPARE(form.List1->item(2)->data(kPidRole).toInt(), successor); // where the ended one was
        QVERIFY(form.List1->selectedItems().isEmpty());
        QCOMPARE(form.SelectedPid, 0);
        QVERIFY(form.SelectedName.isEmpty());
        // With no selection every button is off. The ticks still show 1110 from the unticked box
        // 3.
        QCOMPARE(Buttons(form), QString("0000"));
        QCOMPARE(Ticks(form), QString("1110"));
        // Apply has no target now, whatever is clicked in code.
        form.Command5->click();
        // An empty setCalls shows that no affinity change was attempted.
        QVERIFY(fixture.table.setCalls.isEmpty());
        // A later rebuild does not pick one either.
        form.RefreshProcessPane();
        QVERIFY(form.List1->selectedItems().isEmpty());
    }

    // Row 30 is scrolled to the top of the view with part of it hidden, and the process on it is
    // selected. The test then checks that this position, the selection, the ticks and the buttons
    // all hold through every kind of rebuild while processes start and end.
    void placeHoldsUnderChurn()
    {
        FormFixture fixture;
        for (int i = 0; i < 60; ++i)
            fixture.table.Add(QStringLiteral("proc%1").arg(i, 2, 10, QChar('0')));
        Form1 &form = fixture.Load();
        AddFavorite(form, "Zzz-favorite", "0");
        form.RefreshProcessPane();
        // The user scrolls down to proc30 and clicks it.
        form.findChild<QScrollBar *>("Vs1")->setValue(30 * kRowTwips + 100); // part of a row scrolled out
        const qint32 target = form.List1->item(30)->data(kPidRole).toInt();
        QCOMPARE(PidFirstInView(form), target);
        const QRect rowRect = form.List1->visualItemRect(form.List1->item(30));
        QTest::mouseClick(form.List1->viewport(), Qt::LeftButton, {}, rowRect.center());
        QCOMPARE(form.SelectedPid, target);
        // The offset is kept so its remainder modulo kRowTwips can be compared later. Rows added
        // above the target move the offset only by whole rows.
        const int offset = form.ProcessScrollOffset();
        // The item pointer is kept to show afterwards that the very same QListWidgetItem survived
        // every rebuild.
        const QListWidgetItem *targetItem = form.List1->item(30);
        form.Check11[3]->setChecked(false); // and is ticking CPUs

        // Processes start and end above and below it between every step, and the pane is
        // rebuilt in every way it can be.
        int started = 0;
        // others holds every listed pid except the target, in list order.
        std::vector<qint32> others;
        for (int i = 0; i < form.List1->count(); ++i)
            if (form.List1->item(i)->data(kPidRole).toInt() != target)
                others.push_back(form.List1->item(i)->data(kPidRole).toInt());
        for (int round = 0; round < 20; ++round) {
            // Names starting with "aaa" sort before "proc" and those starting with "zzz" sort
            // after it, so each round adds one row above the target and one below.
            fixture.table.Add(QStringLiteral("aaa%1").arg(started++));
            fixture.table.Add(QStringLiteral("zzz%1").arg(started++));
            fixture.table.Remove(others[size_t(round) * 2]);     // above it
            fixture.table.Remove(others[others.size() - 1 - size_t(round)]); // below it
            // Every fourth round adds a process whose name matches the favorite "Zzz-favorite"
            // ignoring case.
            if (round % 4 == 3)
                fixture.table.Add("zzz-favorite", 0x3); // Set Now has a process to set
            // Cycles through four ways of rebuilding the pane, each used five times in the 20
            // rounds.
            switch (round % 4) {
            case 0: form.RefreshProcessPane(); break;             // the watcher, window shown
            case 1: form.BuildProcessList(); form.LayoutProcessPane(); break; // window away, then shown
            case 2: QTest::mouseClick(form.ShowAll, Qt::LeftButton); break;
            case 3: form.Command3_Click(); break;                 // Set Now
            }
            QCOMPARE(PidFirstInView(form), target);
            // Only the part of a row that is scrolled out must stay the same, since the whole-row
            // offset shifts as rows come and go above.
            QCOMPARE(form.ProcessScrollOffset() % kRowTwips, offset % kRowTwips);
            QCOMPARE(form.SelectedPid, target);
            QCOMPARE(Ticks(form), QString("1110"));
            // The target is a plain process, which in buttonTable gives "1011".
            QCOMPARE(Buttons(form), QString("1011"));
        }
        // Its row was never made again: a pointer over it stays over it.
        QCOMPARE(form.List1->itemAt(form.List1->visualItemRect(targetItem).center()), targetItem);

        // Apply: the user sees the result on the row they changed, where it was.
        QTest::mouseClick(form.Command5, Qt::LeftButton);
        // Boxes 0 to 2 stay ticked, giving mask 0x7.
        QCOMPARE(fixture.table.processes[target].mask, CpuMask::FromBits(0x7));
        QCOMPARE(PidFirstInView(form), target);
        // After Apply, the row shows "012" beside the proper-cased name "Proc30".
        QCOMPARE(RowTextOfPid(form.List1, target), NameField("Proc30") + "012");
        QCOMPARE(form.SelectedPid, target);

        // The selected process ends: nothing is selected, Apply is off, the boxes stay ticked;
        // the row that followed it is first in view.
        const int row = form.List1->row(form.List1->selectedItems().first());
        // follower is the pid of the row just below the selected one, taken before the removal.
        const qint32 follower = form.List1->item(row + 1)->data(kPidRole).toInt();
        fixture.table.Remove(target);
        form.RefreshProcessPane();
        QVERIFY(form.List1->selectedItems().isEmpty());
        QVERIFY(!form.Command5->isEnabled());
        QCOMPARE(Ticks(form), QString("1110"));
        // Once the selected row is gone, the row that followed it moves up to the top of the view.
        QCOMPARE(PidFirstInView(form), follower);
    }

    // The buttons column uses the order of Buttons(). A favorite with auto set turns all four off;
    // a favorite without it leaves only the last one on.
    void buttonTable_data()
    {
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("autoSet");
        QTest::addColumn<QString>("buttons"); // H, U, Add to Fav, Apply
        QTest::newRow("plain") << false << false << false << "1011";
        QTest::newRow("plain with auto set") << false << false << true << "1011";
        QTest::newRow("favorite") << true << false << false << "0001";
        QTest::newRow("favorite with auto set") << true << false << true << "0000";
        QTest::newRow("hidden") << false << true << false << "0111";
        QTest::newRow("hidden favorite") << true << true << false << "0001";
        QTest::newRow("hidden favorite with auto set") << true << true << true << "0000";
    }
    void buttonTable()
    {
        QFETCH(bool, favorite);
        QFETCH(bool, hidden);
        QFETCH(bool, autoSet);
        FormFixture fixture;
        const qint32 pid = fixture.table.Add("Target.bin", 0x5);
        if (hidden)
            fixture.WriteProgramFile("Hidden.txt", "Target.bin\r\n");
        Form1 &form = fixture.Load();
        if (favorite)
            AddFavorite(form, "Target.bin", "0");
        // ShowAll is ticked so a hidden process is still listed and can be selected.
        form.ShowAll->setChecked(true);
        form.Check1->setChecked(autoSet);
        form.RefreshProcessPane();
        Select(form, pid);
        QTEST(Buttons(form), "buttons");
        // Mask 0x5 means CPUs 0 and 2, so the ticks read "1010" in every row of the table.
        QCOMPARE(Ticks(form), QString("1010"));
        // The selected name of a hidden process carries the leading "<" that its row shows.
        QCOMPARE(form.SelectedName, hidden ? QString("<Target.bin") : QString("Target.bin"));
    }

    void emptyListDisablesTheButtons()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        // With no processes the list is empty, all four buttons are off and the caption reads 0 of
        // 0.
        QCOMPARE(form.List1->count(), 0);
        QCOMPARE(Buttons(form), QString("0000"));
        QCOMPARE(form.Label2->text(), QString("Process (0/0)"));
    }

    void apply()
    {
        FormFixture fixture;
        const qint32 pid = fixture.table.Add("Game.bin", 0xF);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        Select(form, pid);

        // No box ticked: a message, and nothing is set.
        for (QCheckBox *box : form.Check11)
            box->setChecked(false);
        {
            // Each MessageBoxAnswer lives only within its braces, so its checks cover just the
            // click made inside them.
            MessageBoxAnswer answer;
            QTest::mouseClick(form.Command5, Qt::LeftButton);
            QCOMPARE(answer.texts(), QStringList{"Please set the affinity first!"});
            QCOMPARE(answer.seen.first().icon, QMessageBox::Information);
            QCOMPARE(answer.seen.first().title, QString("Corvane"));
        }
        QVERIFY(fixture.table.setCalls.isEmpty());
        QVERIFY(form.Timer1.isActive());

        form.Check11[1]->setChecked(true);
        form.Check11[3]->setChecked(true);
        {
            MessageBoxAnswer answer;
            QTest::mouseClick(form.Command5, Qt::LeftButton);
            QVERIFY(answer.seen.isEmpty());
        }
        // Boxes 1 and 3 give binary 1010, that is 0xA, and the row shows "13".
        QCOMPARE(fixture.table.processes[pid].mask, CpuMask::FromBits(0xA));
        QCOMPARE(form.List1->item(RowOfPid(form.List1, pid))->text(), NameField("Game.bin") + "13");
        // The refreshed row is selected again, and the ticks are loaded from its new mask.
        QCOMPARE(Ticks(form), QString("0101")); // the refreshed row is selected again

        // A set that fails: the message, and the row still shows what the process has.
        fixture.table.processes[pid].setFails = true;
        form.Check11[0]->setChecked(true);
        // The snapshot count goes up by one even though the set fails, so the row is rebuilt from
        // the table. It still reads "13", not the "013" that was asked for.
        const int snapshots = fixture.table.snapshots;
        {
            MessageBoxAnswer answer;
            QTest::mouseClick(form.Command5, Qt::LeftButton);
            QCOMPARE(answer.texts(), QStringList{"Unable to set CPU affinity on one or more files!"});
            QCOMPARE(answer.seen.first().icon, QMessageBox::Critical);
        }
        QCOMPARE(fixture.table.snapshots, snapshots + 1);
        QCOMPARE(form.List1->item(RowOfPid(form.List1, pid))->text(), NameField("Game.bin") + "13");

        // The process ended since it was listed.
        fixture.table.Remove(pid);
        {
            MessageBoxAnswer answer;
            QTest::mouseClick(form.Command5, Qt::LeftButton);
            QCOMPARE(answer.texts(), QStringList{"Unable to set CPU affinity on one or more files!"});
        }
        // After the failed Apply on an ended process, its row is gone.
        QCOMPARE(RowOfPid(form.List1, pid), -1);
    }

    void ticksSurviveARebuildOfTheSameRow()
    {
        FormFixture fixture;
        const qint32 pid = fixture.table.Add("Game.bin", 0x3);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        Select(form, pid);
        // Mask 0x3 ticks boxes 0 and 1.
        QCOMPARE(Ticks(form), QString("1100"));
        form.Check11[1]->setChecked(false); // the user is choosing CPUs
        fixture.table.Add("other.bin");      // something else starts
        form.RefreshProcessPane();
        QCOMPARE(Ticks(form), QString("1000"));
        // The process's affinity changed meanwhile: the row shows it, the boxes keep what the
        // user ticked, and the process stays selected.
        fixture.table.processes[pid].mask = CpuMask::FromBits(0x4);
        form.RefreshProcessPane();
        // Mask 0x4 is CPU 2, so the row shows "2" while the boxes keep the user's "1000".
        QCOMPARE(RowTextOfPid(form.List1, pid), NameField("Game.bin") + "2");
        QCOMPARE(form.SelectedPid, pid);
        QCOMPARE(Ticks(form), QString("1000"));
    }

    void hideAndShowAllRoundTrip()
    {
        FormFixture fixture;
        const qint32 notepad = fixture.table.Add("notepad.exe");
        fixture.table.Add("calc.exe");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        Select(form, notepad);
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QCOMPARE(RowOfPid(form.List1, notepad), -1);
        // Hiding takes notepad out of the list, leaving one of two processes shown.
        QCOMPARE(form.Label2->text(), QString("Process (1/2)"));

        // Show All lists it again with the hidden mark; U is the only way back.
        QTest::mouseClick(form.ShowAll, Qt::LeftButton);
        // Clicking Show All makes the process pane the active one.
        QCOMPARE(form.ActivePane, 1);
        // The hidden mark takes the first column, so "<" plus 11 characters plus 22 spaces still
        // fills the 34-column field.
        QCOMPARE(form.List1->item(RowOfPid(form.List1, notepad))->text(), "<Notepad.exe" + QString(22, ' ') + "0123");
        form.RealExit();
        // The name is written on exit in proper case, with a CRLF line ending.
        QCOMPARE(fixture.ReadProgramFile("Hidden.txt"), QByteArray("Notepad.exe\r\n"));
    }

    void hiddenNamesHideWholeNames()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("Hidden.txt", "svchost.exe\r\n   \r\ngnome-shell\r\n");
        fixture.table.Add("svchost.exe");
        fixture.table.Add("SVCHOST.EXE");
        // Neither a name inside a hidden one nor one holding it is hidden.
        fixture.table.Add("host.exe");
        fixture.table.Add("sh");
        fixture.table.Add("svchost.exe.bak");
        fixture.table.Add("gnome-shell");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        // Only whole names hide, ignoring case, so both svchost rows are gone. "host.exe" lies
        // inside a hidden name, "sh" lies inside "gnome-shell" and "svchost.exe.bak" holds one;
        // all three stay listed, and the blank line hides nothing.
        QCOMPARE(Rows(form.List1), (QStringList{NameField("Host.exe") + "0123", NameField("Sh") + "0123",
                                                NameField("Svchost.exe.bak") + "0123"}));
        // Nothing was hidden or un-hidden: the file stays byte for byte, blank line and all.
        form.RealExit();
        // Nothing was hidden or shown again, so the file is left exactly as written.
        QCOMPARE(fixture.ReadProgramFile("Hidden.txt"), QByteArray("svchost.exe\r\n   \r\ngnome-shell\r\n"));
    }

    // Names with "*" or "<" inside them; these marks count only as the first character of a row.
    void marksOnlyInFront_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a star inside") << "st*r";
        QTest::newRow("a less-than inside") << "we<ird";
        QTest::newRow("both inside") << "a<b*c";
    }
    void marksOnlyInFront()
    {
        QFETCH(QString, name);
        FormFixture fixture;
        const qint32 pid = fixture.table.Add(name);
        fixture.table.Add("other.bin");
        Form1 &form = fixture.Load();
        AddFavorite(form, "Other.bin", "0");
        form.RefreshProcessPane();
        Select(form, pid);
        // A plain row: neither a favorite nor hidden, whatever its name holds.
        QCOMPARE(RowTextOfPid(form.List1, pid), NameField(ProperCase(name)) + "0123");
        QCOMPARE(Buttons(form), QString("1011"));
        QCOMPARE(form.SelectedName, ProperCase(name));
        // H hides it and U shows it again, by its name as it is.
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QCOMPARE(RowTextOfPid(form.List1, pid), QString());
        QTest::mouseClick(form.ShowAll, Qt::LeftButton);
        Select(form, pid);
        // On a hidden row, "<" comes first and the name field is cut to 33 characters, so the
        // affinity still starts in column 35.
        QCOMPARE(RowTextOfPid(form.List1, pid), "<" + NameField(ProperCase(name)).left(33) + "0123");
        QCOMPARE(Buttons(form), QString("0111"));
        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QCOMPARE(RowTextOfPid(form.List1, pid), NameField(ProperCase(name)) + "0123");
        QCOMPARE(form.HiddenNames.ListCount(), 0);
    }

    // 34 characters fill the name field exactly; 60 characters run past it.
    void longNamesHideAndShow_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("34 characters") << 34;
        QTest::newRow("60 characters") << 60;
    }
    void longNamesHideAndShow()
    {
        QFETCH(int, length);
        const QString name = "Long" + QString(length - 4, 'x');
        FormFixture fixture;
        const qint32 pid = fixture.table.Add(name);
        // A name of the same length that differs in its last character stays listed.
        const qint32 twin = fixture.table.Add("Long" + QString(length - 5, 'x') + "y");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        Select(form, pid);
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QCOMPARE(RowTextOfPid(form.List1, pid), QString());
        QVERIFY(!RowTextOfPid(form.List1, twin).isEmpty());
        // The hidden list keeps the whole name, not the cut field.
        QCOMPARE(form.HiddenNames.List(0), name); // the whole name
        QTest::mouseClick(form.ShowAll, Qt::LeftButton);
        Select(form, pid);
        QVERIFY(form.Command8->isEnabled());
        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QCOMPARE(RowTextOfPid(form.List1, pid), NameField(name) + "0123");
        QCOMPARE(form.HiddenNames.ListCount(), 0);
        form.RealExit();
        QCOMPARE(fixture.ReadProgramFile("Hidden.txt"), QByteArray());
    }

    // An entry holding only the first 34 characters of a long name still hides the process, and
    // the Command8 click removes that entry.
    void oldEntriesOfLongNamesStillHide()
    {
        // Before, "H" kept a long name cut to the 34-column field.
        const QString name = "Long" + QString(56, 'x');
        FormFixture fixture;
        fixture.WriteProgramFile("Hidden.txt", name.left(34).toUtf8() + "\r\n");
        const qint32 pid = fixture.table.Add(name);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QCOMPARE(RowTextOfPid(form.List1, pid), QString());
        QTest::mouseClick(form.ShowAll, Qt::LeftButton);
        Select(form, pid);
        QTest::mouseClick(form.Command8, Qt::LeftButton); // U takes the old entry out
        QCOMPARE(RowTextOfPid(form.List1, pid), NameField(name) + "0123");
    }

    void unhidingTheLastNameLeavesAnEmptyFile()
    {
        FormFixture fixture;
        // The file ends its line with LF alone and is still read as one name.
        fixture.WriteProgramFile("Hidden.txt", "Notepad.exe\n");
        const qint32 notepad = fixture.table.Add("notepad.exe");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QCOMPARE(form.List1->count(), 0);
        QTest::mouseClick(form.ShowAll, Qt::LeftButton);
        Select(form, notepad);
        QVERIFY(form.Command8->isEnabled());
        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QCOMPARE(form.List1->item(0)->text(), NameField("Notepad.exe") + "0123");
        QVERIFY(form.Command7->isEnabled());
        form.RealExit();
        // After the last name is taken out, the file is still there, now empty.
        QVERIFY(fixture.ProgramFileExists("Hidden.txt"));
        QCOMPARE(fixture.ReadProgramFile("Hidden.txt"), QByteArray());
    }

    void keyboardDoesNothingInTheList()
    {
        FormFixture fixture;
        for (const char *name : {"a.bin", "b.bin", "c.bin"})
            fixture.table.Add(name);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.List1->setCurrentRow(1);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_C})
            QTest::keyClick(form.List1, key);
        // None of the keys moves the current row away from 1.
        QCOMPARE(form.List1->currentRow(), 1);
    }

    // For each sequence of clicks, gives which of the two panels should be showing at the end.
    void optionPanels_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("options");
        QTest::addColumn<bool>("cpu");
        QTest::newRow("Options") << QStringList{"Command4"} << true << false;
        QTest::newRow("CPU") << QStringList{"Command13"} << false << true;
        QTest::newRow("Options then CPU") << QStringList{"Command4", "Command13"} << false << true;
        QTest::newRow("CPU then Options") << QStringList{"Command13", "Command4"} << true << false;
        QTest::newRow("Options closed by its X") << QStringList{"Command4", "Command6"} << false << false;
        QTest::newRow("other X leaves Options") << QStringList{"Command4", "Command12"} << true << false;
        QTest::newRow("CPU closed by its X") << QStringList{"Command13", "Command12"} << false << false;
        QTest::newRow("click on a pane frame") << QStringList{"Command4", "MainBox2"} << false << false;
        QTest::newRow("click in the process list") << QStringList{"Command13", "List1"} << false << false;
    }
    void optionPanels()
    {
        QFETCH(QStringList, clicks);
        FormFixture fixture;
        fixture.table.Add("a.bin");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        for (const QString &name : clicks) {
            auto *widget = form.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            // A list is clicked inside its viewport, on the first row. Any other widget is clicked
            // 3 pixels in from its lower right corner.
            if (auto *list = qobject_cast<QListWidget *>(widget))
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
            else
                QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() - 3, widget->height() - 3));
        }
        QTEST(form.Picture2->isVisible(), "options");
        QTEST(form.cpuOptions->isVisible(), "cpu");
    }

    void longListEveryRowReachable()
    {
        FormFixture fixture;
        for (int i = 0; i < 400; ++i)
            fixture.table.Add(QStringLiteral("proc%1").arg(i, 3, 10, QChar('0')));
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QCOMPARE(form.List1->count(), 400);
        auto *bar = form.findChild<QScrollBar *>("Vs1");
        QVERIFY(bar->isVisible());
        // rowVisible tests the row's centre against the clip rectangle, because the list itself is
        // larger than what is shown.
        const QRect clip = form.ProcessPane.clip->rect();
        const auto rowVisible = [&](int row) {
            const QRect rect = form.List1->visualItemRect(form.List1->item(row));
            return clip.contains(form.List1->mapTo(form.ProcessPane.clip, rect.center()));
        };
        QVERIFY(rowVisible(0));
        QVERIFY(!rowVisible(399));

        // The scroll bar reaches the last row.
        bar->setValue(bar->maximum());
        // The list is moved up inside the clip by exactly the bar's value, so the offset is its
        // negative.
        QCOMPARE(form.ProcessScrollOffset(), -bar->maximum());
        QVERIFY(rowVisible(399));
        bar->setValue(0);
        QVERIFY(rowVisible(0));

        // So does the wheel, once a click made the process pane the active one.
        QTest::mouseClick(form.List1->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
        QCOMPARE(form.ActivePane, 1);
        // 500 notches of -120 are far more than the list needs, so the bar must stop at its
        // maximum rather than run past it.
        for (int step = 0; step < 500; ++step) {
            QWheelEvent wheel(QPointF(50, 50), form.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form.List1->viewport(), &wheel);
        }
        QVERIFY(rowVisible(399));
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Names are added in reverse order, so sorting really has to reorder them. Masks cycle through
    // 1 to 15, and P0042 is hidden, leaving 9999 rows.
    void tenThousandProcesses()
    {
        FormFixture fixture;
        for (int i = 0; i < 10000; ++i)
            fixture.table.Add(QStringLiteral("p%1.bin").arg(9999 - i, 4, 10, QChar('0')), 1u + (i % 15));
        fixture.WriteProgramFile("Hidden.txt", "P0042.bin\r\n");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QCOMPARE(form.List1->count(), 9999);
        QCOMPARE(form.Label2->text(), QString("Process (9999/10000)"));
        const QStringList rows = Rows(form.List1);
        // P0000.bin was added last, at i = 9999, and 9999 % 15 is 9, so its mask is 10.
        QCOMPARE(rows.first(), NameField("P0000.bin") + AffinityTexts[1 + (9999 % 15)]);
        QCOMPARE(rows.last(), NameField("P9999.bin") + AffinityTexts[1]);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(QString::compare(rows[i - 1], rows[i], Qt::CaseInsensitive) <= 0);
        // The last of them is reached by the scroll bar.
        auto *bar = form.findChild<QScrollBar *>("Vs1");
        bar->setValue(bar->maximum());
        const QRect last = form.List1->visualItemRect(form.List1->item(9998));
        QVERIFY(form.ProcessPane.clip->rect().contains(form.List1->mapTo(form.ProcessPane.clip, last.center())));
        // Hiding and selecting still work at this size.
        form.List1->setCurrentRow(5000);
        // Row 5000 holds P5001.bin because the hidden P0042 moves every later name up one row.
        QCOMPARE(form.SelectedName, QString("P5001.bin"));
    }

    void wheelBeforeAnyPaneIsActiveDoesNothing()
    {
        FormFixture fixture;
        for (int i = 0; i < 40; ++i)
            fixture.table.Add(QStringLiteral("p%1").arg(i));
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        // No pane is active until one is clicked, so the first wheel turn leaves the offset at 0.
        QCOMPARE(form.ActivePane, 0);
        form.MouseWheel(-120);
        QCOMPARE(form.ProcessScrollOffset(), 0);
        form.ActivePane = 1;
        form.MouseWheel(-120);
        // Once a pane is active, a delta of -120 scrolls the list by 240.
        QCOMPARE(form.ProcessScrollOffset(), -240);
        form.MouseWheel(120);
        form.MouseWheel(120);
        QCOMPARE(form.ProcessScrollOffset(), 0);
    }

    void panesFollowTheWindowHeight()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        QCOMPARE(form.width(), 717);
        form.resize(form.width(), 500);
        // Height 500 is 7500 twips. Taking off 100 and 945 twips leaves the frame's height, which
        // is then turned back into pixels.
        QCOMPARE(form.ProcessPane.frame->height(), TwipsToPixels(500 * 15 - 100 - 945));
        QCOMPARE(form.FavoritesPane.frame->height(), form.ProcessPane.frame->height());
        // Vs2 follows the pane height as well.
        QCOMPARE(form.findChild<QScrollBar *>("Vs2")->height(), form.ProcessPane.frame->height());
        // At 1560 twips (104 pixels) or less the panes keep their height.
        const int before = form.ProcessPane.frame->height();
        form.resize(form.width(), 100);
        QCOMPARE(form.ProcessPane.frame->height(), before);
        form.resize(900, 300);
        // Only the height follows a resize; the width stays at 717.
        QCOMPARE(form.width(), 717); // the width is fixed
    }
};

QTEST_MAIN(TestProcessPane)
#include "tst_processpane.moc"
