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

constexpr int kColumnX[4] = {0, 18, 35, 52};
constexpr int kRowY[4] = {36, 52, 69, 85};

QLabel *PanelLabel(QWidget *parent, const char *name, const QString &text, QRect place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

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
    for (QLabel *label : {LblCore2, LblCore3, LblCore2A, LblCore3A})
        label->setEnabled(false);
    for (int cpu = 0; cpu < 4; ++cpu) {
        const QString tip = QStringLiteral("CPU %1 Average Usage").arg(cpu);
        Meter[cpu] = new PictureBox(panel, true);
        Meter[cpu]->setObjectName(QStringLiteral("Meter_%1").arg(cpu));
        Meter[cpu]->setGeometry(100, kRowY[cpu], 53, 10);
        Meter[cpu]->setToolTip(tip);
        Meter[cpu]->setEnabled(false);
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
    switch (Usage.Open(MaxCpu)) {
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
    for (int cpu = 0; cpu <= MaxCpu; ++cpu) {
        CpuUsageNow[cpu] = 0;
        CpuUsageSum[cpu] = 0;
        AvgUse[cpu]->setEnabled(true);
        Meter[cpu]->setEnabled(true);
        Check11[cpu]->setEnabled(true);
    }
    LblCore2->setEnabled(MaxCpu > 1);
    LblCore2A->setEnabled(MaxCpu > 1);
    LblCore3->setEnabled(MaxCpu == 3);
    LblCore3A->setEnabled(MaxCpu == 3);
    for (int cpu = 0; cpu < 4; ++cpu) {
        Meter[cpu]->SetImage(Asset("meter_empty.png"));
        AvgUse[cpu]->setText(QStringLiteral("0"));
    }
    return true;
}

void Form1::CloseUsageCounters()
{
    Usage.Close();
}

void Form1::SampleTick()
{
    const std::array<double, 4> busy = Usage.Collect();
    SampleCount += 1;
    double total = 0;
    for (int cpu = 0; cpu <= MaxCpu; ++cpu) {
        CpuUsageNow[cpu] = busy[cpu];
        total += busy[cpu];
        CpuUsageSum[cpu] += busy[cpu];
    }
    total /= MaxCpu + 1;
    UpdateTrayIcon(total);
    if (!isVisible() || isMinimized() || isMaximized())
        return; // nobody sees the panel: sampling and the tray only

    for (int cpu = 0; cpu <= MaxCpu; ++cpu) {
        const double average = CpuUsageSum[cpu] / SampleCount;
        AvgUse[cpu]->setText(FormatPercent(average, 2));
        QImage meter = Asset("meter_empty.png");
        if (const int width = MeterWidth(average); width > 0) // an empty source means the whole bar
            QPainter(&meter).drawImage(QPoint(0, 0), Asset("meter_bar.png"), QRect(0, 0, width, 10));
        Meter[cpu]->SetImage(meter);
    }
    QImage columns = Asset("led_lit.png");
    {
        QPainter painter(&columns);
        for (int cpu = 0; cpu < 4; ++cpu) {
            if (const int rows = UnlitRows(CpuUsageNow[cpu]); rows > 0)
                painter.drawImage(QPoint(kColumnX[cpu], 0), Asset("led_unlit.png"), QRect(kColumnX[cpu], 0, 17, rows));
        }
    }
    VertGraph->SetImage(columns);
    CPUTTL->setText(FormatPercent(total, 1));
    LblElapsed->setText(FormatElapsed(SampleStart.secsTo(QDateTime::currentDateTime())));
}

void Form1::ResetAverages()
{
    Timer3.stop();
    VertGraph->SetImage(Asset("led_lit.png"));
    CPUTTL->setText(QStringLiteral("------"));
    LblElapsed->setText(QStringLiteral("--:--:--:--"));
    for (int cpu = 0; cpu <= MaxCpu; ++cpu) {
        CpuUsageSum[cpu] = 0;
        AvgUse[cpu]->setText(QStringLiteral("------"));
        Meter[cpu]->SetImage(Asset("meter_bar.png"));
    }
    QCoreApplication::processEvents();
    SampleCount = 0;
    SampleStart = QDateTime::currentDateTime();
    Timer3.start();
}
