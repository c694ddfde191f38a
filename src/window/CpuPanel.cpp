// CPU usage: the sampler, the CPU panel and its averages.
#include "Form1.h"
#include "PictureBox.h"
#include "monitor/PanelFormat.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Left edge of each CPU's 17-pixel column inside the four-column graph picture, for CPUs 0 to 3.
constexpr int kColumnX[4] = {0, 18, 35, 52};
// Top of each averages row, for CPUs 0 to 3; the meters, the average labels and the CPU labels
// beside them share these rows.
constexpr int kRowY[4] = {36, 52, 69, 85};

QLabel *PanelLabel(QWidget *parent, const char *name, const QString &text, QRect place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

// Each picture is loaded once from the resources, converted to RGB32 and kept under its name for
// later calls.
const QImage &Asset(const char *name)
{
    static QHash<QByteArray, QImage> assets;
    auto found = assets.find(name);
    if (found == assets.end())
        found = assets.insert(name, QImage(QStringLiteral(":/assets/") + QString::fromLatin1(name))
                                        .convertToFormat(QImage::Format_RGB32));
    return *found;
}

} // namespace

void Form1::CreateCpuPanel()
{
    QFrame *panel = cpuOptions;
    auto *heading = PanelLabel(panel, "Label1", QStringLiteral("    Current        |      Averages"), {18, 4, 135, 13});
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    // Widened to the text's size hint when that is wider, so the heading is not cut off.
    heading->resize(qMax(heading->width(), heading->sizeHint().width()), heading->height());
    PanelLabel(panel, "Label6_0", QStringLiteral(" 0   1"), {16, 20, 27, 13});
    LblCore2 = PanelLabel(panel, "LblCore2", QStringLiteral("2"), {51, 20, 10, 13});
    LblCore3 = PanelLabel(panel, "LblCore3", QStringLiteral("3"), {67, 20, 10, 13});
    VertGraph = new PictureBox(panel);
    VertGraph->setObjectName(QStringLiteral("VertGraph_0"));
    VertGraph->setGeometry(12, 34, 69, 61);
    VertGraph->SetImage(Asset("led_lit.png"));
    PanelLabel(panel, "Label6_2", QStringLiteral("0"), {87, kRowY[0], 10, 13});
    PanelLabel(panel, "Label6_1", QStringLiteral("1"), {87, kRowY[1], 10, 13});
    LblCore2A = PanelLabel(panel, "LblCore2A", QStringLiteral("2"), {87, kRowY[2], 10, 13});
    LblCore3A = PanelLabel(panel, "LblCore3A", QStringLiteral("3"), {87, kRowY[3], 10, 13});
    // CPUs 2 and 3 start greyed out; OpenUsageCounters enables the ones that are online.
    for (QLabel *label : {LblCore2, LblCore3, LblCore2A, LblCore3A})
        label->setEnabled(false);
    for (int cpu = 0; cpu < 4; ++cpu) {
        const QString tip = QStringLiteral("CPU %1 Average Usage").arg(cpu);
        Meter[cpu] = new PictureBox(panel, true);
        Meter[cpu]->setObjectName(QStringLiteral("Meter_%1").arg(cpu));
        Meter[cpu]->setGeometry(100, kRowY[cpu], 53, 10);
        Meter[cpu]->setToolTip(tip);
        Meter[cpu]->setEnabled(false);
        // Created under one shared name, then renamed with the CPU number.
        AvgUse[cpu] = PanelLabel(panel, "AvgUse", QStringLiteral("0"), {160, kRowY[cpu] - 2, 70, 13});
        AvgUse[cpu]->setObjectName(QStringLiteral("AvgUse_%1").arg(cpu));
        AvgUse[cpu]->setToolTip(tip);
        AvgUse[cpu]->setEnabled(false);
    }
    CPUTTL = PanelLabel(panel, "CPUTTL", QString(), {20, 99, 53, 13});
    CPUTTL->setAlignment(Qt::AlignCenter);
    CPUTTL->setToolTip(QStringLiteral("Total CPU Usage"));
    LblElapsed = PanelLabel(panel, "LblElapsed", QStringLiteral("00:00:00:00"), {222, 69, 65, 15});
    LblElapsed->setAlignment(Qt::AlignCenter);
    LblElapsed->setToolTip(QStringLiteral("Elapsed Time - Days:Hours:Minutes:Seconds"));
    Command11 = new QPushButton(QStringLiteral("Reset"), panel);
    Command11->setObjectName(QStringLiteral("Command11"));
    Command11->setGeometry(221, 36, 67, 22);
    Command11->setToolTip(QStringLiteral("Reset CPU Average Usage"));
    connect(Command11, &QPushButton::clicked, this, &Form1::ResetAverages);
}

bool Form1::OpenUsageCounters()
{
    // Any failure shows a message and returns false, which makes the caller abort the start.
    switch (Usage.Open(OnlineCpus)) {
    case UsageSampler::OpenResult::Unreadable:
        ShowMessage(QStringLiteral("Windows Performance Service disabled or broken?"), QMessageBox::NoIcon);
        return false;
    case UsageSampler::OpenResult::NoCpuLines:
        ShowMessage(QStringLiteral("CPU usage query failed!"), QMessageBox::NoIcon);
        return false;
    case UsageSampler::OpenResult::Ok:
        break;
    }
    ReadTrayOptions();
    // Indexed by CPU number up to the highest online one; the slots of offline CPUs stay zero.
    CpuUsageNow.assign(size_t(OnlineCpus.Highest() + 1), 0.0);
    // The sums start as a same-sized copy of those zeros.
    CpuUsageSum = CpuUsageNow;
    // The averages stay with CPUs 0 to 3; the graph shows every CPU, the labels over it the
    // range when there are more than four.
    for (int cpu = 0; cpu < 4; ++cpu) {
        AvgUse[cpu]->setEnabled(OnlineCpus.Has(cpu));
        AvgUse[cpu]->setText(QStringLiteral("0"));
        Meter[cpu]->setEnabled(OnlineCpus.Has(cpu));
        Meter[cpu]->SetImage(Asset("meter_empty.png"));
    }
    LblCore2->setEnabled(OnlineCpus.Has(2));
    LblCore2A->setEnabled(OnlineCpus.Has(2));
    LblCore3->setEnabled(OnlineCpus.Has(3));
    LblCore3A->setEnabled(OnlineCpus.Has(3));
    // With more than four CPUs, the labels for 2 and 3 are hidden and one centred label spans the
    // graph: a highest CPU of 7 gives "0-7".
    if (ManyCpus()) {
        LblCore2->hide();
        LblCore3->hide();
        QLabel *graphLabel = cpuOptions->findChild<QLabel *>(QStringLiteral("Label6_0"));
        graphLabel->setText(QStringLiteral("0-%1").arg(OnlineCpus.Highest()));
        graphLabel->setGeometry(12, 20, 69, 13);
        graphLabel->setAlignment(Qt::AlignCenter);
    }
    return true;
}

void Form1::CloseUsageCounters()
{
    Usage.Close();
}

void Form1::SampleTick()
{
    // Collect returns a busy figure for each CPU number; only the online ones are read.
    const std::vector<double> busy = Usage.Collect();
    SampleCount += 1;
    double total = 0; // the whole machine's: the mean of its online CPUs
    for (const int cpu : OnlineCpus.Cpus()) {
        CpuUsageNow[size_t(cpu)] = busy[size_t(cpu)];
        total += busy[size_t(cpu)];
        CpuUsageSum[size_t(cpu)] += busy[size_t(cpu)];
    }
    // The machine total is the mean over the online CPUs: two CPUs at 30 and 50 give 40.
    total /= OnlineCpus.Count();
    UpdateTrayIcon(total);
    // The sums and the sample count above keep growing while the panel is hidden, so the averages
    // are still right when it shows again.
    if (!isVisible() || isMinimized() || isMaximized())
        return; // nobody sees the panel: sampling and the tray only

    for (int cpu = 0; cpu < 4; ++cpu) {
        if (!OnlineCpus.Has(cpu))
            continue;
        // SampleCount was raised above, so it is at least 1 here: a sum of 150 over 3 samples
        // shows 50.
        const double average = CpuUsageSum[size_t(cpu)] / SampleCount;
        AvgUse[cpu]->setText(FormatPercent(average, 2));
        QImage meter = Asset("meter_empty.png");
        if (const int width = MeterWidth(average); width > 0) // an empty source means the whole bar
            QPainter(&meter).drawImage(QPoint(0, 0), Asset("meter_bar.png"), QRect(0, 0, width, 10));
        Meter[cpu]->SetImage(meter);
    }
    VertGraph->SetImage(GraphColumns());
    CPUTTL->setText(FormatPercent(total, 1));
    LblElapsed->setText(FormatElapsed(SampleStart.secsTo(QDateTime::currentDateTime())));
}

QImage Form1::GraphColumns() const
{
    QImage columns = Asset("led_lit.png");
    QPainter painter(&columns);
    // Covers the top rows of a lit column with the same rows of the unlit picture, as many rows as
    // UnlitRows gives for the busy figure.
    const auto unlit = [&](int left, int width, double busy) {
        if (const int rows = UnlitRows(busy); rows > 0)
            painter.drawImage(QPoint(left, 0), Asset("led_unlit.png"), QRect(left, 0, width, rows));
    };
    if (!ManyCpus()) {
        for (int cpu = 0; cpu < 4; ++cpu)
            unlit(kColumnX[cpu], 17, OnlineCpus.Has(cpu) ? CpuUsageNow[size_t(cpu)] : 0.0);
        return columns;
    }
    // One column a CPU, side by side across the graph's width, made of one LED stripe of the
    // four-column picture, with a dark gap between columns where there is room for one.
    columns.fill(Qt::black);
    const std::vector<int> cpus = OnlineCpus.Cpus();
    const int width = columns.width();
    const int height = columns.height();
    // A one-pixel-wide source: the LED stripe at x 8, stretched sideways to each column's width.
    const QRect stripe(8, 0, 1, height);
    for (size_t i = 0; i < cpus.size(); ++i) {
        // Columns split the width by integer division, less one pixel for a gap when a column is
        // at least 3 wide. For a width of 69 with 8 CPUs, the second column spans 8 to 17 and is
        // drawn 8 wide. With 40 CPUs, the first column spans 0 to 1 and stays 1 wide with no gap.
        const int left = int(i) * width / int(cpus.size());
        const int right = int(i + 1) * width / int(cpus.size());
        const int columnWidth = qMax(1, right - left - (right - left >= 3 ? 1 : 0));
        painter.drawImage(QRect(left, 0, columnWidth, height), Asset("led_lit.png"), stripe);
        if (const int rows = UnlitRows(CpuUsageNow[size_t(cpus[i])]); rows > 0)
            painter.drawImage(QRect(left, 0, columnWidth, rows), Asset("led_unlit.png"), stripe.adjusted(0, 0, 0, rows - height));
    }
    return columns;
}

void Form1::ResetAverages()
{
    // Stopped so that no sample runs between clearing the sums and restarting.
    Timer3.stop();
    VertGraph->SetImage(Asset("led_lit.png"));
    CPUTTL->setText(QStringLiteral("------"));
    LblElapsed->setText(QStringLiteral("--:--:--:--"));
    std::fill(CpuUsageSum.begin(), CpuUsageSum.end(), 0.0);
    for (int cpu = 0; cpu < 4; ++cpu) {
        if (!OnlineCpus.Has(cpu))
            continue;
        AvgUse[cpu]->setText(QStringLiteral("------"));
        // Each online meter shows the full bar, and its label shows dashes, until the first sample
        // after the reset.
        Meter[cpu]->SetImage(Asset("meter_bar.png"));
    }
    // Paints the dashes now, before the timer starts again.
    QCoreApplication::processEvents();
    // Zeroed before the timer restarts; SampleTick raises it before dividing, so the division
    // never sees zero.
    SampleCount = 0;
    SampleStart = QDateTime::currentDateTime();
    Timer3.start();
}
