// QTaConsole: the read-only text view that shows what a child process prints
// (the asset compiler, the project updater) together with its window's own
// progress lines, one paragraph per line, coloured by a style tag at the
// line's start.
//
// Line format, which the command-line tools follow: "#" + style name + ": " +
// text. A line is tagged when it starts with "#" and holds ": "; the tag runs
// from after the "#" to the first ": ", the body follows it. A tag naming a
// style shows the line in the style's colour (the body alone when the style
// strips its tag); any other line shows whole in its channel's colour:
// "Standard" for standard output, "Error" for standard error.
//
// Every line is shown exactly as printed: markup in it is text. Output is read
// line by line as it arrives; when the process's output ends, whatever is left
// on a channel without a closing line break is shown as its last line.
#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>
#include <QVector>

class QIODevice;
class QProcess;

class QTaConsole : public QTextEdit
{
    Q_OBJECT
public:
    // One style: its name, its colour, and whether a tagged line of the
    // style is shown without its tag.
    struct SMessageStyle
    {
        QString m_sName;
        QColor m_color;
        bool m_bStripTag = false;
    };

    // Read-only, without styles, without parent (the owning window puts it
    // into a layout).
    QTaConsole();
    ~QTaConsole() override;

    // SetColors with white, green, cyan and red.
    void SetDefaultColors();
    // The four styles "Standard" (tag stripped), "Info", "Warning" and
    // "Error" with these colours; a style already present keeps its record.
    void SetColors(const QColor& standard, const QColor& info, const QColor& warning, const QColor& error);
    // Shows the chosen channels of the process as they arrive; nothing for a
    // null process.
    void ConnectProcess(QProcess* process, bool standardOutput, bool standardError);

    // A line in the "Info" or the "Error" colour.
    void AddInfo(const QString& text);
    void AddError(const QString& text);
    // One paragraph holding the text in the colour; the text is shown as it
    // stands (no markup).
    void AddColoredText(const QColor& color, const QString& text);

    static bool IsTaggedLine(const QString& line);
    // The tag of a tagged line, "" for any other.
    static QString GetLineTag(const QString& line);
    // The body of a tagged line, the whole line for any other.
    static QString GetLineText(const QString& line);

    // The style of that name, null when none.
    const SMessageStyle* FindStyle(const QString& name) const;

public Q_SLOTS:
    // Reads the lines of the sender's current read channel (any device).
    void SlotReadyRead();
    // Reads the lines of the sending process's standard output.
    void SlotReadyReadStandardOutput();
    // Reads the lines of the sending process's standard error.
    void SlotReadyReadStandardError();

private:
    // Shows every whole line the device holds; with `rest`, then also what
    // is left without a line break.
    void ReadLines(QIODevice* device, const QColor& channelColor, bool rest);
    // Shows one line read from a channel whose untagged lines take that colour.
    void ShowLine(QString line, const QColor& channelColor);
    QColor GetStyleColor(const char* name) const;
    // Adds the style unless one of its name is there; the table doubles first
    // when it is a quarter full.
    void InsertStyle(const SMessageStyle& style);
    int FindSlot(const QString& name) const;

    // Open addressing, linear probing; a null slot is free.
    QVector<SMessageStyle*> m_aStyles;
    int m_iStyleCount = 0;
};
