#include "ProcessEntry.h"

namespace {
bool StartsWord(QChar previous)
{
    switch (previous.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\0':
        return true;
    default:
        return false;
    }
}
} // namespace

QString ProperCase(const QString &text)
{
    QString result = text.toLower();
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (i == 0 || StartsWord(result.at(i - 1)))
            result[i] = result.at(i).toUpper();
    }
    return result;
}

QString NameField(const QString &name)
{
    return name.leftJustified(kNameFieldWidth, u' ', true);
}

QString ProcessEntry(const QString &nameField, bool favorite, bool hidden, const QString &affinityText)
{
    QString field = nameField;
    if (favorite)
        field = (u'*' + field).left(kNameFieldWidth);
    if (hidden)
        field = (u'<' + field).left(kNameFieldWidth);
    return field + affinityText;
}

ProcessListing MakeListing(qint32 pid, const QString &name, bool favorite, bool hidden, const QString &affinity)
{
    return {pid, name, favorite, hidden, affinity, ProcessEntry(NameField(name), favorite, hidden, affinity)};
}

bool ListedBefore(const ProcessListing &a, const ProcessListing &b)
{
    if (const int byCase = QString::compare(a.text, b.text, Qt::CaseInsensitive))
        return byCase < 0;
    if (const int exact = QString::compare(a.text, b.text, Qt::CaseSensitive))
        return exact < 0;
    return a.pid < b.pid;
}

QString EntryAffinity(const QString &entry)
{
    return entry.mid(kNameFieldWidth);
}

QString EntryNameField(const QString &entry)
{
    return entry.left(kNameFieldWidth);
}

QString CutAtNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString TrimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}
