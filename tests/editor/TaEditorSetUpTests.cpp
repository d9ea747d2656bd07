// The editor's set-up before the command line: the style sheet appended to
// the application's, or the status-bar message when it is absent; the
// resource file and the "gui" search path; the explorer row type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

#include "explorers/QTaItemExplorer.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaEditorStart.h"

namespace
{

QString ReadText(const QString& path)
{
    // Text mode turns "\r\n" into "\n", so the text compared below has plain line ends.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return "<unreadable>";
    return QTextStream(&file).readAll();
}

TEST(EditorSetUp, StyleSheetIsAppendedOrReportedMissing)
{
    const QString sheet = ReadText(TA_EDITOR_BIN_DIR "/gui/darkblue.stylesheet");
    ASSERT_FALSE(sheet.isEmpty());
    // A fresh temporary folder has no gui subfolder, which makes it the case of the absent style
    // sheet.
    QTemporaryDir empty;
    const struct
    {
        QString folder;
        bool present;
    } cases[] = {{TA_EDITOR_BIN_DIR, true}, {empty.path(), false}};
    for (const auto& c : cases)
    {
        // Starting from a rule that is not empty lets the comparison tell appending from
        // replacing.
        const QString before = "QLabel#probe { color: #123456; }\n";
        qApp->setStyleSheet(before);
        // Cleared so that a message left by an earlier case or test is not taken for this one's.
        QTaStatusBar::GetInstance()->clearMessage();
        TaEditorSetUp(c.folder);
        if (c.present)
        {
            EXPECT_EQ(before + sheet, qApp->styleSheet());
            EXPECT_EQ("", QTaStatusBar::GetInstance()->currentMessage());
        }
        else
        {
            EXPECT_EQ(before, qApp->styleSheet());
            EXPECT_EQ("Stylesheet not found", QTaStatusBar::GetInstance()->currentMessage());
        }
    }
    // The style sheet belongs to the whole application and would otherwise carry over into later
    // tests.
    qApp->setStyleSheet(QString());
}

TEST(EditorSetUp, ResourcesAndSearchPathResolve)
{
    TaEditorSetUp(TA_EDITOR_BIN_DIR);
    // Names starting with ":/" are looked up in the compiled-in resources and "gui:" names through
    // the search path, so the list covers both parts of the set-up.
    for (const char* name : {":/icon/icon.png", "gui:logo.png", "gui:launcher/new.png"})
    {
        EXPECT_TRUE(QFile::exists(name)) << name;
        // A file can exist and still not be readable as an image; the pixmap is null in that case.
        EXPECT_FALSE(QPixmap(name).isNull()) << name;
    }
    qApp->setStyleSheet(QString());
}

TEST(EditorSetUp, ItemExplorerSurvivesAStreamRoundTrip)
{
    TaEditorSetUp(TA_EDITOR_BIN_DIR);
    qApp->setStyleSheet(QString());
    // Looked up by name at run time, which gives UnknownType unless the set-up has registered the
    // type.
    const int type = QMetaType::type("QTaItemExplorer");
    ASSERT_NE(int(QMetaType::UnknownType), type);
    const QMetaType::TypeFlags flags = QMetaType::typeFlags(type);
    EXPECT_TRUE(flags & QMetaType::NeedsConstruction);
    EXPECT_TRUE(flags & QMetaType::NeedsDestruction);

    QTaItemExplorer item("Light_01");
    item.setData(QString("light"), Qt::UserRole + 1);
    // The value needs 37 bits, so a role cut to 32 bits would come back as 0x34567890 and fail.
    item.setData(qulonglong(0x1234567890ull), Qt::UserRole + 2);
    item.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable);

    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Going through QVariant uses the stream operators registered for the type, so a missing
        // registration would show here.
        out << QVariant::fromValue(item);
        ASSERT_EQ(QDataStream::Ok, out.status());
    }
    QVariant back;
    QDataStream in(bytes);
    in >> back;
    ASSERT_EQ(QDataStream::Ok, in.status());
    ASSERT_EQ(type, back.userType());
    const QTaItemExplorer copy = back.value<QTaItemExplorer>();
    EXPECT_EQ("Light_01", copy.text());
    EXPECT_EQ("light", copy.data(Qt::UserRole + 1).toString());
    EXPECT_EQ(0x1234567890ull, copy.data(Qt::UserRole + 2).toULongLong());
    EXPECT_EQ(item.flags(), copy.flags());
}

}  // namespace
