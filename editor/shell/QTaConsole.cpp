/*
 * Turns the output of a process into coloured paragraphs. Signals connected by ConnectProcess lead
 * to ReadLines, which cuts a channel into lines; ShowLine picks the colour from the tag and
 * AddColoredText appends the paragraph. Colours come from a hash table of styles owned by the
 * console, so SetColors or SetDefaultColors has to run before the first line is shown.
 */
#include "shell/QTaConsole.h"

#include <QHash>
#include <QIODevice>
#include <QProcess>

namespace
{
// Must be a power of two: FindSlot uses size - 1 as a bit mask, here 255.
const int INITIAL_STYLE_SLOTS = 256;
}  // namespace

QTaConsole::QTaConsole() : m_aStyles(INITIAL_STYLE_SLOTS, nullptr)
{
    setReadOnly(true);
}

QTaConsole::~QTaConsole()
{
    qDeleteAll(m_aStyles);
}

void QTaConsole::SetDefaultColors()
{
    SetColors(QColor(Qt::white), QColor(0x00, 0xff, 0x00), QColor(0x00, 0xff, 0xff), QColor(0xff, 0x00, 0x00));
}

void QTaConsole::SetColors(const QColor& standard, const QColor& info, const QColor& warning, const QColor& error)
{
    InsertStyle({"Standard", standard, true});
    InsertStyle({"Info", info, false});
    InsertStyle({"Warning", warning, false});
    InsertStyle({"Error", error, false});
}

// Returns the slot holding the name, or the free slot where it belongs. The probe ends because
// InsertStyle keeps most slots null.
int QTaConsole::FindSlot(const QString& name) const
{
    const int mask = m_aStyles.size() - 1;
    int slot = int(qHash(name) & uint(mask));
    while (m_aStyles[slot] && m_aStyles[slot]->m_sName != name)
        slot = (slot + 1) & mask;
    return slot;
}

void QTaConsole::InsertStyle(const SMessageStyle& style)
{
    if (FindStyle(style.m_sName))
        return;
    // With 256 slots the 65th style doubles the table, as 4 * 64 reaches 256.
    if (4 * m_iStyleCount >= m_aStyles.size())
    {
        // After the swap the member is the empty larger table, so FindSlot below probes with the
        // new mask. Only pointers move; a style found earlier stays valid.
        QVector<SMessageStyle*> entries(m_aStyles.size() * 2, nullptr);
        entries.swap(m_aStyles);
        for (SMessageStyle* entry : entries)
        {
            if (entry)
                m_aStyles[FindSlot(entry->m_sName)] = entry;
        }
    }
    m_aStyles[FindSlot(style.m_sName)] = new SMessageStyle(style);
    ++m_iStyleCount;
}

const QTaConsole::SMessageStyle* QTaConsole::FindStyle(const QString& name) const
{
    return m_aStyles[FindSlot(name)];
}

QColor QTaConsole::GetStyleColor(const char* name) const
{
    const SMessageStyle* style = FindStyle(QString::fromLatin1(name));
    // An unknown name gives an invalid colour, whose name() is "#000000", so the text comes out
    // black.
    return style ? style->m_color : QColor();
}

void QTaConsole::ConnectProcess(QProcess* process, bool standardOutput, bool standardError)
{
    if (!process)
        return;
    if (standardOutput)
        connect(process, &QProcess::readyReadStandardOutput, this, &QTaConsole::SlotReadyReadStandardOutput);
    if (standardError)
        connect(process, &QProcess::readyReadStandardError, this, &QTaConsole::SlotReadyReadStandardError);
    // The process has ended and its pipes are drained: a last line without a
    // line break would otherwise never be shown.
    connect(process, &QProcess::readChannelFinished, this, [this, process, standardOutput, standardError] {
        // Reading switches the process's current channel, so it is remembered and restored for
        // other readers.
        const QProcess::ProcessChannel current = process->readChannel();
        if (standardOutput)
        {
            process->setReadChannel(QProcess::StandardOutput);
            ReadLines(process, GetStyleColor("Standard"), true);
        }
        if (standardError)
        {
            process->setReadChannel(QProcess::StandardError);
            ReadLines(process, GetStyleColor("Error"), true);
        }
        process->setReadChannel(current);
    });
}

void QTaConsole::AddInfo(const QString& text)
{
    AddColoredText(GetStyleColor("Info"), text);
}

void QTaConsole::AddError(const QString& text)
{
    AddColoredText(GetStyleColor("Error"), text);
}

void QTaConsole::AddColoredText(const QColor& color, const QString& text)
{
    // Both values go into one arg call, so a "%1" inside the text is not replaced. The pre-wrap
    // style keeps runs of spaces.
    append(QString("<font color=\"%1\" style=\"white-space: pre-wrap;\">%2</font>")
               .arg(color.name(), text.toHtmlEscaped()));
}

bool QTaConsole::IsTaggedLine(const QString& line)
{
    return line.startsWith('#') && line.contains(": ");
}

QString QTaConsole::GetLineTag(const QString& line)
{
    if (!IsTaggedLine(line))
        return QString();
    // In "#Error: no file" the ": " is at 6, so the tag is the 5 characters from 1, and the body
    // starts at 8.
    return line.mid(1, line.indexOf(": ") - 1);
}

QString QTaConsole::GetLineText(const QString& line)
{
    if (!IsTaggedLine(line))
        return line;
    return line.mid(line.indexOf(": ") + 2);
}

void QTaConsole::SlotReadyRead()
{
    if (QIODevice* device = qobject_cast<QIODevice*>(sender()))
        ReadLines(device, GetStyleColor("Standard"), false);
}

void QTaConsole::SlotReadyReadStandardOutput()
{
    if (QProcess* process = qobject_cast<QProcess*>(sender()))
    {
        process->setReadChannel(QProcess::StandardOutput);
        ReadLines(process, GetStyleColor("Standard"), false);
    }
}

void QTaConsole::SlotReadyReadStandardError()
{
    if (QProcess* process = qobject_cast<QProcess*>(sender()))
    {
        process->setReadChannel(QProcess::StandardError);
        ReadLines(process, GetStyleColor("Error"), false);
    }
}

void QTaConsole::ReadLines(QIODevice* device, const QColor& channelColor, bool rest)
{
    // An incomplete line stays buffered until its line break arrives, so a UTF-8 character is not
    // cut in two.
    while (device->canReadLine())
        ShowLine(QString::fromUtf8(device->readLine()), channelColor);
    if (rest && device->bytesAvailable() > 0)
        ShowLine(QString::fromUtf8(device->readAll()), channelColor);
}

void QTaConsole::ShowLine(QString line, const QColor& channelColor)
{
    line.remove('\r');
    line.remove('\n');
    if (IsTaggedLine(line))
    {
        // A tag that names no style falls through, and the line shows whole in the channel's
        // colour.
        if (const SMessageStyle* style = FindStyle(GetLineTag(line)))
        {
            AddColoredText(style->m_color, style->m_bStripTag ? GetLineText(line) : line);
            return;
        }
    }
    AddColoredText(channelColor, line);
}
